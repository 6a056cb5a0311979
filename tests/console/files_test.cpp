/*
 * Checks FileExist, which gives -1 when a plain file is found and 0 otherwise, on files made in
 * the fixture's program and settings folders. Bare and ".\" names are looked up in the program
 * folder and C:\Q3MConfig names in the settings folder, whatever the letter case or slash;
 * wildcards, folders, dot-files, empty and missing names give 0.
 */
#include "console/files.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "fixture.h"

class FileExistTest : public Q3mTest {
 protected:
  // Writes one byte so that a real file stands at the host path.
  void Touch(const std::string& host) { std::ofstream(host) << "x"; }
};

TEST_F(FileExistTest, FindsFilesWhateverTheCase) {
  Touch(progDir_ + "/LOG.TXT");
  Touch(settingsDir_ + "/x.hex");
  EXPECT_EQ(FileExist("log.txt"), -1);
  EXPECT_EQ(FileExist("LOG.TXT"), -1);
  EXPECT_EQ(FileExist(".\\Log.Txt"), -1);
  EXPECT_EQ(FileExist("C:\\Q3MConfig\\X.HEX"), -1);
  EXPECT_EQ(FileExist("c:\\q3mconfig\\x.hex"), -1);
  EXPECT_EQ(FileExist("C:/Q3MConfig/x.hex"), -1);
  EXPECT_EQ(FileExist("missing.txt"), 0);
  EXPECT_EQ(FileExist("C:\\Missing\\x.hex"), 0);
  EXPECT_EQ(FileExist(""), 0);
}

TEST_F(FileExistTest, PatternsFoldersAndHiddenFilesDoNotCount) {
  Touch(settingsDir_ + "/x.hex");
  Touch(progDir_ + "/.hidden");
  std::filesystem::create_directories(progDir_ + "/sub");
  EXPECT_EQ(FileExist("C:\\Q3MConfig\\*.hex"), 0);
  EXPECT_EQ(FileExist("C:\\Q3MConfig\\x.he?"), 0);
  EXPECT_EQ(FileExist("C:\\Q3MConfig"), 0);
  EXPECT_EQ(FileExist("C:\\Q3MConfig\\"), 0);
  EXPECT_EQ(FileExist("sub"), 0);
  EXPECT_EQ(FileExist(".hidden"), 0);
}

TEST_F(FileExistTest, ReadOnlyFilesCount) {
  Touch(progDir_ + "/ro.dat");
  // 0444 takes write permission from everyone, and the file must still be found.
  chmod((progDir_ + "/ro.dat").c_str(), 0444);
  EXPECT_EQ(FileExist("RO.DAT"), -1);
}
