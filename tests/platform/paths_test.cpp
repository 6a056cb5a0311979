#include "platform/paths.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fixture.h"

namespace fs = std::filesystem;

class PathsTest : public Q3mTest {
 protected:
  void Touch(const std::string& host, const std::string& text = "x") { std::ofstream(host) << text; }
};

TEST_F(PathsTest, DrivesAndBackslashesMapToHostFolders) {
  EXPECT_EQ(plat::HostPath("C:\\Q3MConfig"), settingsDir_);
  EXPECT_EQ(plat::HostPath("c:\\q3mconfig\\new.prm"), settingsDir_ + "/new.prm")
      << "existing folders are found in any case; new names keep theirs";
  EXPECT_EQ(plat::HostPath(".\\sub\\a.txt"), "./sub/a.txt");
  EXPECT_FALSE(plat::DirExists("Q:\\anything")) << "an unmapped drive holds nothing";
  EXPECT_FALSE(plat::MkDir("Q:\\anything"));
}

TEST_F(PathsTest, WinPathIsTheInverseOfHostPath) {
  EXPECT_EQ(plat::WinPath(settingsDir_), "C:\\Q3MConfig");
  EXPECT_EQ(plat::WinPath(driveC_), "C:\\");
  EXPECT_EQ(plat::HostPath(plat::CurDir()), progDir_);
  EXPECT_EQ(plat::HostPath(plat::ExePath()), progDir_);
}

// The program folder follows a mapped drive C: (a desk's files and logs stay on the desk);
// the files that come with the program stay beside the program file.
TEST_F(PathsTest, TheProgramFolderFollowsAMappedDriveC) {
  plat::SetExePath("");
  const std::string programFile = fs::read_symlink("/proc/self/exe").parent_path().string();
  EXPECT_EQ(plat::ExePath(), "C:\\");
  EXPECT_EQ(plat::HostPath(plat::ExePath()), driveC_);
  EXPECT_EQ(plat::HostPath(plat::OwnFilesPath()), programFile);

  plat::SetDriveRoot('C', "/");  // not mapped: both are the program file's folder
  EXPECT_EQ(plat::HostPath(plat::ExePath()), programFile);
  EXPECT_EQ(plat::HostPath(plat::OwnFilesPath()), programFile);

  plat::SetExePath(progDir_);  // a test's program folder holds both
  EXPECT_EQ(plat::HostPath(plat::ExePath()), progDir_);
  EXPECT_EQ(plat::HostPath(plat::OwnFilesPath()), progDir_);
}

TEST_F(PathsTest, DotDotStopsAtTheRootOfTheDrive) {
  fs::create_directories(settingsDir_ + "/Sub");
  struct Case {
    const char* name;
    std::string host;
  };
  const Case fromDrive[] = {
      {"C:\\..\\..\\x.prm", driveC_ + "/x.prm"},
      {"C:\\Q3MConfig\\..\\..\\..\\x.prm", driveC_ + "/x.prm"},
      {"C:\\q3mconfig\\sub\\..\\x.prm", settingsDir_ + "/x.prm"},
      {"C:\\none\\..\\q3mconfig", settingsDir_},
      {"C:..", driveC_},
  };
  for (const Case& c : fromDrive) EXPECT_EQ(plat::HostPath(c.name), c.host) << c.name;

  // A relative name climbs from the current folder and stops at its drive's root.
  ASSERT_TRUE(plat::ChDir("C:\\Q3MConfig\\Sub"));
  const Case fromCurrent[] = {
      {"..\\..\\..\\..\\x.prm", driveC_ + "/x.prm"},
      {"..\\x.prm", settingsDir_ + "/x.prm"},
      {".\\..\\..\\Q3MConfig\\Sub", settingsDir_ + "/Sub"},
  };
  for (const Case& c : fromCurrent) EXPECT_EQ(plat::HostPath(c.name), c.host) << c.name;
  ASSERT_TRUE(plat::WriteLines("..\\..\\..\\esc.txt", {"x"}));
  EXPECT_TRUE(fs::exists(driveC_ + "/esc.txt"));
  EXPECT_FALSE(fs::exists(root_ + "/esc.txt"));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(plat::ChDir(".."));
  EXPECT_EQ(plat::CurDir(), "C:\\");

  // Outside every drive ".." is the host's own.
  ASSERT_TRUE(plat::ChDir(plat::ExePath()));
  EXPECT_EQ(plat::HostPath("..\\prog"), progDir_);
}

// However a name is typed, it stays in the folder its drive is mapped to: a rooted name
// lies at the root of the current folder's drive, as on a drive.
TEST_F(PathsTest, EveryFormOfANameStaysOnItsDrive) {
  fs::create_directories(settingsDir_ + "/Sub");
  const std::string driveM = root_ + "/m";
  fs::create_directories(driveM + "/Deep");
  plat::SetDriveRoot('M', driveM);
  std::string hostRoot = root_;  // a host folder outside every drive, typed as a name
  std::replace(hostRoot.begin(), hostRoot.end(), '/', '\\');
  struct Case {
    std::string name, host;
  };
  const Case fromC[] = {
      {"x", "x"},  // in the current folder, C:\Q3MConfig\Sub
      {"\\x", driveC_ + "/x"},
      {"/x", driveC_ + "/x"},
      {"C:\\x", driveC_ + "/x"},
      {"C:x", driveC_ + "/x"},
      {"..\\..\\x", driveC_ + "/x"},
      {"..\\..\\..\\..\\x", driveC_ + "/x"},
      {"\\..\\x", driveC_ + "/x"},
      {"/../../x", driveC_ + "/x"},
      {"\\tmp\\y.prm", driveC_ + "/tmp/y.prm"},
      {"\\q3mconfig\\sub\\x", settingsDir_ + "/Sub/x"},
      {hostRoot + "\\esc", driveC_ + root_ + "/esc"},
      {hostRoot + "\\prog\\..\\m\\x", driveC_ + root_ + "/m/x"},
      {"M:\\..\\x", driveM + "/x"},
  };
  ASSERT_TRUE(plat::ChDir("C:\\Q3MConfig\\Sub"));
  for (const Case& c : fromC) EXPECT_EQ(plat::HostPath(c.name), c.host) << c.name;
  ASSERT_TRUE(plat::WriteLines("\\esc.txt", {"x"}));
  EXPECT_TRUE(fs::exists(driveC_ + "/esc.txt"));
  EXPECT_FALSE(plat::WriteLines(hostRoot + "\\esc.txt", {"x"})) << "no such folder on drive C:";
  EXPECT_FALSE(fs::exists(root_ + "/esc.txt"));

  // The root is the current folder's drive's.
  ASSERT_TRUE(plat::ChDir("M:\\Deep"));
  EXPECT_EQ(plat::HostPath("\\x"), driveM + "/x");
  EXPECT_EQ(plat::HostPath("/..\\x"), driveM + "/x");

  // The program's own folders keep their host names from any folder.
  EXPECT_EQ(plat::HostPath(plat::ExePath()), progDir_);
  EXPECT_EQ(plat::HostPath(plat::ExePath() + "\\a.prm"), progDir_ + "/a.prm");
  EXPECT_EQ(plat::HostPath(plat::ExePath() + "\\..\\x"), driveM + root_ + "/x") << "but not what lies beside them";
  ASSERT_TRUE(plat::ChDir(plat::ExePath()));
  EXPECT_EQ(plat::CurDir(), plat::ExePath());
}

// Names from the command line or a scenario file are the shell's: rooted and climbing
// forms are the host's own, drive letters and case as for every name.
TEST_F(PathsTest, ArgumentsKeepTheHostsRootedAndClimbingForms) {
  fs::create_directories(root_ + "/Scn");
  Touch(root_ + "/Scn/My.scn");
  fs::create_directories(settingsDir_ + "/Sub");
  ASSERT_TRUE(plat::ChDir("C:\\Q3MConfig\\Sub"));
  struct Case {
    std::string name, host;
  };
  const Case cases[] = {
      {root_ + "/Scn/My.scn", root_ + "/Scn/My.scn"},
      {root_ + "/scn/MY.SCN", root_ + "/Scn/My.scn"},
      {"../../x.scn", "../../x.scn"},
      {"x.scn", "x.scn"},
      {"C:\\q3mconfig\\x.scn", settingsDir_ + "/x.scn"},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::ArgumentPath(c.name), c.host) << c.name;
  EXPECT_EQ(plat::HostPath(root_ + "/Scn/My.scn"), driveC_ + root_ + "/Scn/My.scn") << "typed in: on the drive";
}

TEST_F(PathsTest, FilesAreFoundWhateverTheCase) {
  Touch(settingsDir_ + "/LOG.TXT", "line");
  EXPECT_TRUE(plat::FileExists("C:\\q3mconfig\\log.txt"));
  EXPECT_EQ(plat::FileLen("C:\\Q3MCONFIG\\Log.Txt"), 4);
  EXPECT_FALSE(plat::FileExists("C:\\Q3MConfig")) << "a folder is not a file";
  EXPECT_EQ(plat::FileLen("C:\\Q3MConfig\\none"), -1);
}

TEST_F(PathsTest, ChDirAndRelativeNames) {
  ASSERT_TRUE(plat::ChDir("C:\\Q3MCONFIG"));
  EXPECT_EQ(plat::CurDir(), "C:\\Q3MConfig");
  ASSERT_TRUE(plat::WriteLines("a.prm", {"k=1"}));
  EXPECT_TRUE(fs::exists(settingsDir_ + "/a.prm"));
  EXPECT_FALSE(plat::ChDir("C:\\missing"));
}

TEST_F(PathsTest, TextFilesWithCrLfRoundTrip) {
  ASSERT_TRUE(plat::WriteLines("t.txt", {"one", "", "three"}));
  std::ifstream in(progDir_ + "/t.txt", std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(raw, "one\r\n\r\nthree\r\n");
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadLines("T.TXT", lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "three"}));
  EXPECT_FALSE(plat::ReadLines("missing.txt", lines));

  // Appending keeps what the file held (found whatever the case), and makes a new one.
  ASSERT_TRUE(plat::AppendLines("T.txt", {"four"}));
  ASSERT_TRUE(plat::ReadLines("t.txt", lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "", "three", "four"}));
  ASSERT_TRUE(plat::AppendLines("new.txt", {"a"}, false));
  std::ifstream made(progDir_ + "/new.txt", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(made)), {}), "a\n");
}

TEST_F(PathsTest, ListingGivesAttributes) {
  fs::create_directory(progDir_ + "/sub");
  Touch(progDir_ + "/a.hex");
  Touch(progDir_ + "/.hidden");
  Touch(progDir_ + "/ro.txt");
  fs::permissions(progDir_ + "/ro.txt", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  auto list = plat::ListDir(".");
  ASSERT_GE(list.size(), 6u);
  EXPECT_EQ(list[0].name, ".");
  EXPECT_EQ(list[1].name, "..");
  auto find = [&](const std::string& n) {
    for (auto& e : list)
      if (e.name == n) return e;
    ADD_FAILURE() << n << " not listed";
    return plat::DirEntry{};
  };
  EXPECT_TRUE(find("sub").folder);
  EXPECT_TRUE(find("a.hex").archive);
  EXPECT_FALSE(find("a.hex").folder);
  EXPECT_TRUE(find(".hidden").hidden);
  if (geteuid() != 0) {
    EXPECT_TRUE(find("ro.txt").readOnly);  // root may write anything
  }
  auto root = plat::ListDir("C:\\");
  for (auto& e : root) {
    EXPECT_NE(e.name, "..") << "a drive's root has no parent entry";
  }
}

TEST(Wildcards, MatchWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"A1.HEX", "*.hex", true}, {"a1.hex", "*.HEX", true}, {"a.hex.bak", "*.hex", false},
      {"noext", "*.*", true},    {"ab.c", "a?.c", true},    {"abc.c", "a?.c", false},
      {"x.hex", "*.he", false},  {"", "*", true},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::MatchWild(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}
