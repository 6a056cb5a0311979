/*
 * Checks FileSel, DirSel and EditTxtList by scripting keys before each call, then reading the
 * captured screen, the returned name, the ending key and the current folder. Sel runs one
 * selection and checks that the clear flag comes back as 0. SelUntilKeysRunOut lets the selector
 * run until the key script is empty, where the fixture throws KeysExhausted, so the screen can be
 * read as drawn while waiting. The cursor, the long-name style and the last extension carry over
 * between calls, and several tests depend on that order.
 */
#include "console/file_selector.h"

#include <filesystem>
#include <fstream>

#include "console/settings.h"
#include "console/keycodes.h"
#include "fixture.h"
#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;

class FileSelTest : public Q3mTest {
 protected:
  void SetUp() override {
    Q3mTest::SetUp();
    // Each test starts with three .HEX files that sort differently by text and by number, a
    // non-matching a.txt and one subfolder.
    for (const char* f : {"A1.HEX", "A10.HEX", "A2.HEX", "a.txt"}) Touch(f);
    fs::create_directory(progDir_ + "/sub");
  }
  void Touch(const std::string& name) { std::ofstream(progDir_ + "/" + name) << "x"; }

  // One selection; returns the result and leaves the ending key in key_.
  std::string Sel(const std::string& ext, int mode, const plat::KeyCode& key = "") {
    std::string result = "unset";
    key_ = key;
    int clr = 1;
    FileSel("Load firmware", "<F1>Mod ", err_, ext, result, mode, key_, clr);
    EXPECT_EQ(clr, 0);
    return result;
  }
  // A selection that runs out of keys while showing its screen, so the screen can be read.
  void SelUntilKeysRunOut(const std::string& ext, int mode) {
    std::string result;
    int clr = 1;
    EXPECT_THROW(FileSel("Load firmware", "<F1>Mod ", err_, ext, result, mode, key_, clr),
                 plat::KeysExhausted);
  }
  // The file pane's list rows start at screen row 7, column 39, and are 40 wide.
  std::string FileRow(int i) { return Text(6 + i, 39, 40); }

  plat::KeyCode key_;
  std::string err_;
};

// w must be at least s.size(), since the difference is unsigned.
std::string Padded(const std::string& s, size_t w) { return s + std::string(w - s.size(), ' '); }

TEST_F(FileSelTest, ShowsFoldersAndFilesInNaturalOrder) {
  Press({"F1"});
  // F1 is not a selector key, so it ends the selection with the file under the cursor and is
  // handed back in key_.
  EXPECT_EQ(Sel("hex", 0), "A1.HEX");  // an unused key returns the file under the cursor
  EXPECT_EQ(key_, KeyF1);
  EXPECT_EQ(FileRow(1), Padded("A1.HEX", 40));
  EXPECT_EQ(FileRow(2), Padded("A2.HEX", 40));
  EXPECT_EQ(FileRow(3), Padded("A10.HEX", 40));
  EXPECT_EQ(FileRow(4), std::string(40, ' '));
  // The folder pane lists ".", ".." and sub from row 7, column 3, while the file pane cursor
  // starts on the first file.
  EXPECT_EQ(Text(7, 3, 33), Padded(".", 33));
  EXPECT_EQ(Text(8, 3, 33), Padded("..", 33));
  EXPECT_EQ(Text(9, 3, 33), Padded("sub", 33));
  EXPECT_TRUE(Coloured(7, 38, 42, 0, 15));  // the active file pane's cursor
  EXPECT_TRUE(Coloured(7, 2, 35, 7, 0));

  EXPECT_EQ(Text(2, 2, 78), Padded(" Load firmware", 78));
  EXPECT_TRUE(Coloured(2, 2, 78, 15, 1));
  EXPECT_EQ(Text(4, 2, 6), " Path:");
  EXPECT_EQ(Text(4, 8, 72), " " + Padded(plat::CurDir(), 70) + " ");
  EXPECT_TRUE(Coloured(4, 8, 72, 7, 0));
  EXPECT_EQ(Text(6, 2, 35), Padded(" Directories:", 35));
  EXPECT_EQ(Text(6, 38, 42), " " + Padded("Files: *.hex", 40) + " ");
  EXPECT_EQ(Text(22, 3, 72),
            Padded("File Sel Keys: Lf Rg Tab Up Dw Pup Pdw Home End A-Z 0-9 Enter Esc Ctrl-A", 72));
  EXPECT_TRUE(Coloured(22, 3, 72, 7, 8));
  EXPECT_EQ(Text(24, 3, 77), Padded("<F1>Mod ", 77));
  EXPECT_TRUE(Coloured(24, 3, 77, 15, 8));
  EXPECT_FALSE(Screen().CursorVisible());
}

// Mode 1 changes the title colour and ends the key help with Ins. In mode -1 the help shrinks to
// the pane and letter keys, and the path pane is shown active here.
TEST_F(FileSelTest, TitleColourAndKeyHelpFollowTheModeAndPane) {
  SelUntilKeysRunOut("hex", 1);
  EXPECT_TRUE(Coloured(2, 2, 78, 15, 4));
  EXPECT_EQ(Text(22, 3, 72),
            Padded("File Sel Keys: Lf Rg Tab Up Dw Pup Pdw Home End A-Z 0-9 Enter Esc Ins", 72));
  Press({"Right"});
  SelUntilKeysRunOut("hex", -1);
  EXPECT_TRUE(Coloured(2, 2, 78, 15, 5));
  EXPECT_EQ(Text(22, 3, 72), Padded("File Sel Keys: Lf Rg Tab A-Z", 72));
  EXPECT_TRUE(Coloured(4, 8, 72, 0, 15));  // the path pane is active
}

TEST_F(FileSelTest, TypedLettersWithinOnePointTwoSecondsSearchTogether) {
  for (const char* f : {"T1.HEX", "TA.HEX", "TE.HEX", "TX.HEX", "EA.HEX"}) Touch(f);
  struct Case {
    int gapMs;
    const char* want;
  };
  // T and then E within 1.2 s search for "TE" and land on TE.HEX. At 1.2 s or more E starts a
  // fresh search and lands on EA.HEX. F2 then ends the call with the file under the cursor.
  const Case cases[] = {{500, "TE.HEX"}, {1100, "TE.HEX"}, {1200, "EA.HEX"}, {3000, "EA.HEX"}};
  for (const Case& c : cases) {
    const int64_t t = NowMs();
    PressAt(t + 100, "T");
    PressAt(t + 100 + c.gapMs, "E");
    PressAt(t + 200 + c.gapMs, "F2");
    EXPECT_EQ(Sel("hex", 0), c.want) << "gap " << c.gapMs;
  }
}

TEST_F(FileSelTest, InsMakesANameWithTheExtension) {
  struct Case {
    const char* typed;
    const char* want;
  };
  // The typed name is trimmed and gets ".hex" unless it already ends in exactly ".hex", so ".HEX"
  // gains a second extension.
  const Case cases[] = {{"abc", "abc.hex"}, {"abc.hex", "abc.hex"}, {"abc.HEX", "abc.HEX.hex"},
                        {"  spaced  ", "spaced.hex"}};
  for (const Case& c : cases) {
    Press({"Ins", c.typed, "Enter"});
    EXPECT_EQ(Sel("hex", 1), c.want) << c.typed;
    EXPECT_EQ(key_, KeyIns);
  }
}

// A name the operator's platform would refuse is refused with a message, and the
// selector goes on; a drive letter's colon and folders are names like any other.
TEST_F(FileSelTest, InsRefusesANameThePlatformRefuses) {
  const std::string message = Padded(" Invalid name - not allowed: * ? | < > : \" and control characters", 76);
  // Colons are refused except as a drive letter's colon at the start. The refusal is shown on row
  // 24, and err_ is not touched.
  for (const char* typed : {"a*b", "a?", "x|y", "<a", "a>", "ab:c", "C:x:y", ":x", "\"q\"", "del\x7F"}) {
    Press({"Ins", typed, "Enter"});
    SelUntilKeysRunOut("hex", 1);  // no name returned: the selector waits for a key
    EXPECT_EQ(Text(24, 3, 76), message) << typed;
    EXPECT_TRUE(Coloured(24, 3, 76, 15, 12)) << typed;
    EXPECT_EQ(err_, "");
  }
  const struct {
    const char* typed;
    const char* want;
  } taken[] = {{"C:\\x", "C:\\x.hex"}, {"c:y", "c:y.hex"}, {"\\tmp\\z", "\\tmp\\z.hex"}, {"a b", "a b.hex"}};
  for (const auto& c : taken) {
    Press({"Ins", c.typed, "Enter"});
    EXPECT_EQ(Sel("hex", 1), c.want) << c.typed;
  }

  // The same check guards folder creation in the folder pane, so no folder is made.
  Press({"Left", "Ins", "new*dir", "Enter"});
  SelUntilKeysRunOut("hex", 1);
  EXPECT_EQ(Text(24, 3, 76), message);
  EXPECT_FALSE(fs::exists(progDir_ + "/new*dir"));
}

TEST_F(FileSelTest, InsOnAnExistingNamePutsTheCursorOnThatFile) {
  // "a10" gains ".hex" and matches A10.HEX without regard to case. The cursor moves onto that
  // file, nothing new is created, and the selection goes on until F1.
  Press({"Ins", "a10", "Enter", "F1"});
  EXPECT_EQ(Sel("hex", 1), "A10.HEX");
  EXPECT_EQ(key_, KeyF1);
  EXPECT_TRUE(fs::exists(progDir_ + "/A10.HEX"));
  EXPECT_FALSE(fs::exists(progDir_ + "/a10.hex"));
}

TEST_F(FileSelTest, QuickStepMovesWithoutShowingTheSelector) {
  const char* want[] = {"A2.HEX", "A10.HEX", "A10.HEX"};  // stays on the last file
  for (const char* w : want) {
    // In mode 0, "+" and "-" step the file cursor and return at once with KeyEnter. The cursor
    // stops at the last file, and the screen is cleared on return.
    EXPECT_EQ(Sel("hex", 0, "+"), w);
    EXPECT_EQ(key_, KeyEnter);
  }
  EXPECT_EQ(Sel("hex", 0, "-"), "A2.HEX");
  EXPECT_TRUE(Coloured(1, 1, 80, 7, 8));  // cleared to dark grey
  EXPECT_EQ(Row(2), std::string(80, ' '));
  // In mode 1 the "+" opens the selector.
  Press({"Esc"});
  EXPECT_EQ(Sel("hex", 1, "+"), "");
}

// Switching extension resets the cursor to the first file, so "+" on bin gives b2.bin. The cursor
// is still reset when the extension switches back.
TEST_F(FileSelTest, ANewExtensionStartsAtTheFirstFile) {
  Touch("b1.bin");
  Touch("b2.bin");
  EXPECT_EQ(Sel("hex", 0, "+"), "A2.HEX");
  EXPECT_EQ(Sel("bin", 0, "+"), "b2.bin");  // from 1, one step
  EXPECT_EQ(Sel("bin", 0, "-"), "b1.bin");  // kept
  EXPECT_EQ(Sel("hex", 0, "+"), "A2.HEX");
  Press({"F1"});
  EXPECT_EQ(Sel("hex", 0), "A2.HEX");  // the selector opens where it was left
}

// In mode 1, Enter on an existing file asks on row 24's right half. "n" resumes the selection,
// while "y" returns the file with KeyEnter and clears the screen.
TEST_F(FileSelTest, Mode1AsksBeforeReturningAnExistingFile) {
  Press({"Enter"});
  SelUntilKeysRunOut("hex", 1);
  EXPECT_EQ(Row(24).substr(0, 78), std::string(37, ' ') + Padded(" File Already Exists! Continue [N]?", 41));
  EXPECT_TRUE(Coloured(24, 38, 42, 15, 12));
  EXPECT_TRUE(Coloured(24, 1, 37, 7, 8));

  Press({"Down", "Enter", "n", "F1"});
  EXPECT_EQ(Sel("hex", 1), "A2.HEX");
  EXPECT_EQ(key_, KeyF1);  // "n" went on with the selection

  Press({"Enter", "y"});
  EXPECT_EQ(Sel("hex", 1), "A2.HEX");
  EXPECT_EQ(key_, KeyEnter);
  EXPECT_EQ(Row(2), std::string(80, ' '));  // cleared on return
}

TEST_F(FileSelTest, CtrlASelectsAllFilesAfterConfirmation) {
  // The first Ctrl-A is declined with "n". The second is accepted with an upper-case "Y", and the
  // selector returns an empty name with Ctrl-A's code as the key.
  Press({"Ctrl-A", "n", "Ctrl-A", "Y"});
  EXPECT_EQ(Sel("hex", 0), "");
  EXPECT_EQ(key_, "\x01");
  Press({"Ctrl-A", "F3"});  // mode 1: Ctrl-A does nothing
  EXPECT_EQ(Sel("hex", 1), "A1.HEX");
  EXPECT_EQ(key_, KeyF3);
}

TEST_F(FileSelTest, EscReturnsNothingAndClearsTheScreen) {
  // Esc clears the screen to the background colour held in G.gBkColor.
  G.gBkColor = 1;
  Press({"Esc"});
  EXPECT_EQ(Sel("hex", 0), "");
  EXPECT_EQ(key_, KeyEsc);
  EXPECT_TRUE(Coloured(12, 1, 80, 7, 1));
  EXPECT_EQ(Row(12), std::string(80, ' '));
}

TEST_F(FileSelTest, FolderPaneWalksIntoAndOutOfFolders) {
  fs::create_directories(settingsDir_ + "/sub");
  std::ofstream(settingsDir_ + "/sub/deep.hex") << "x";
  ASSERT_TRUE(plat::ChDir("C:\\Q3MConfig"));
  // Shift-Tab moves to the folder pane, End picks sub, and Enter goes into it, so the file pane
  // lists deep.hex.
  Press({"Shift-Tab", "End", "Enter", "F1"});
  EXPECT_EQ(Sel("hex", 0), "deep.hex");
  EXPECT_EQ(plat::CurDir(), "C:\\Q3MConfig\\sub");
  EXPECT_EQ(Text(4, 8, 18), " C:\\Q3MConfig\\sub ");

  // After Left the folder cursor starts on ".", so Down reaches "..".
  Press({"Left", "Down", "Enter", "F1"});  // ".."
  Sel("hex", 0);
  EXPECT_EQ(plat::CurDir(), "C:\\Q3MConfig");

  Press({"Left", "Down", "Enter", "F1"});  // ".." of a folder in the root
  Sel("hex", 0);
  EXPECT_EQ(plat::CurDir(), "C:\\");
  // At a root the folder list starts directly with the subfolders.
  EXPECT_EQ(Text(7, 3, 10), Padded("Q3MConfig", 10));  // no "." or ".." in a root

  ASSERT_TRUE(plat::ChDir("C:\\Q3MConfig\\sub"));
  // Choosing "." jumps straight to the drive's root, not to the parent folder.
  Press({"Left", "Home", "Enter", "F1"});  // "." goes to the drive's root
  Sel("hex", 0);
  EXPECT_EQ(plat::CurDir(), "C:\\");
}

TEST_F(FileSelTest, DriveLetterInThePathPaneChangesDrive) {
  const std::string z = root_ + "/z";
  fs::create_directories(z + "/inside");
  std::ofstream(z + "/top.hex") << "x";
  plat::SetDriveRoot('Z', z);
  const std::string home = plat::CurDir();
  // Typing a drive letter in the path pane changes drive only when that letter is mapped.
  Press({"Tab", "Q", "F1"});  // an unmapped drive leaves the folder alone
  Sel("hex", 0);
  EXPECT_EQ(plat::CurDir(), home);

  Press({"Tab", "Z", "F1"});
  EXPECT_EQ(Sel("hex", 0), "top.hex");
  EXPECT_EQ(plat::CurDir(), "Z:\\");
  EXPECT_EQ(Text(7, 3, 6), "inside");  // no "." or ".." at a drive's root
}

TEST_F(FileSelTest, AnEmptyFileListReturnsAnEmptyName) {
  // Navigation keys do nothing on an empty list, and the unused F5 returns an empty name. All 14
  // file rows are left blank.
  Press({"Up", "PgDn", "F5"});
  EXPECT_EQ(Sel("xyz", 0), "");
  EXPECT_EQ(key_, KeyF5);
  for (int i = 1; i <= 14; ++i) EXPECT_EQ(FileRow(i), std::string(40, ' ')) << i;
  Press({"Enter"});
  std::string result = "unset";
  // Literal error text and clear flag are accepted as arguments too.
  FileSel("Title", "", "", "xyz", result, 0, key_, 1);  // fixed error text and clear flag
  EXPECT_EQ(result, "");
  EXPECT_EQ(key_, KeyEnter);
}

TEST_F(FileSelTest, ErrorTextShowsOnceAndIsEmptied) {
  err_ = "File not found";
  // A non-empty error text is shown once in the error colours on row 24 and then emptied. The next
  // call shows the help text again.
  SelUntilKeysRunOut("hex", 0);
  EXPECT_EQ(Text(24, 3, 76), Padded(" File not found", 76));
  EXPECT_TRUE(Coloured(24, 3, 76, 15, 12));
  EXPECT_EQ(err_, "");
  Press({"Down"});
  SelUntilKeysRunOut("hex", 0);
  EXPECT_EQ(Text(24, 3, 77), Padded("<F1>Mod ", 77));
}

TEST_F(FileSelTest, BlankSwitchesHowLongNamesAreShortened) {
  const std::string name = "a_very_long_file_name_that_does_not_fit_the_pane.hex";
  Touch(name);
  SelUntilKeysRunOut("hex", 0);
  // A 52-character name keeps its first 37 characters plus "..." to fill the 40 columns. A blank
  // key switches to keeping the last 37.
  EXPECT_EQ(FileRow(4), name.substr(0, 37) + "...");
  Press({" "});
  SelUntilKeysRunOut("hex", 0);
  EXPECT_EQ(FileRow(4), "..." + name.substr(name.size() - 37));
  SelUntilKeysRunOut("hex", 0);  // kept between calls
  EXPECT_EQ(FileRow(4), "..." + name.substr(name.size() - 37));
}

TEST_F(FileSelTest, InsInTheFolderPaneMakesAFolder) {
  // Ins in the folder pane creates the folder only in mode 1; in mode 0 the name is dropped.
  Press({"Left", "Ins", "newdir", "Enter", "Esc"});
  Sel("hex", 1);
  EXPECT_TRUE(fs::is_directory(progDir_ + "/newdir"));
  Press({"Left", "Ins", "other", "Enter", "Esc"});  // mode 0 makes none
  Sel("hex", 0);
  EXPECT_FALSE(fs::exists(progDir_ + "/other"));
}

TEST_F(FileSelTest, DirSelReturnsOnEnterInThePathPane) {
  // The keys go into sub, and the two Tabs bring the path pane forward, where Enter ends DirSel.
  // The folder change stays in effect after the call.
  Press({"Right", "End", "Enter", "Tab", "Tab", "Enter"});
  std::string err;
  plat::KeyCode key;
  int clr = 0;
  const std::string home = plat::CurDir();
  DirSel("Pick folder", "", err, "*", 1, key, clr);
  EXPECT_EQ(key, KeyEnter);
  EXPECT_EQ(plat::CurDir(), home + "\\sub");
}

class EditTxtListTest : public Q3mTest {
 protected:
  void SetUp() override {
    Q3mTest::SetUp();
    // Five slots hold three unsorted lines, with the cursor on "pear".
    list_.Dim(1, 5);
    const char* lines[] = {"pear", "apple", "fig"};
    for (int i = 0; i < 3; ++i) list_(i + 1) = lines[i];
  }
  BArr<std::string> list_;
  int count_ = 3, cursor_ = 1;
};

TEST_F(EditTxtListTest, SortsAndKeepsTheCursorOnItsEntry) {
  Press({"Enter"});
  // The list is sorted when shown, and the cursor follows "pear" from slot 1 to slot 3.
  EditTxtList("Lines", list_, count_, cursor_, 0);
  EXPECT_EQ(list_(1), "apple");
  EXPECT_EQ(list_(3), "pear");
  EXPECT_EQ(cursor_, 3);  // still on "pear"
}

TEST_F(EditTxtListTest, InsertsAndDeletesWithTheEditFlag) {
  // After sorting the cursor sits on "pear". The insert puts "banana" in sorted place and the
  // cursor stays on "pear", so the confirmed Del removes it.
  Press({"Ins", "banana", "Enter", "Del", "y", "Enter"});
  EditTxtList("Lines", list_, count_, cursor_, 1);
  // "banana" went in before "pear", the cursor stayed on "pear", Del removed it.
  EXPECT_EQ(count_, 3);
  EXPECT_EQ(list_(1), "apple");
  EXPECT_EQ(list_(2), "banana");
  EXPECT_EQ(list_(3), "fig");

  // Without the edit flag Del and y change nothing, and Down moves the cursor, but Esc restores
  // the cursor the call started with.
  Press({"Del", "y", "Down", "Esc"});
  cursor_ = 2;
  EditTxtList("Lines", list_, count_, cursor_, 0);  // no editing without the flag
  EXPECT_EQ(count_, 3);
  EXPECT_EQ(cursor_, 2);  // Esc gives the cursor back as it was
}

TEST_F(EditTxtListTest, CtrlXEndsTheProgram) {
  Press({"Ctrl-X"});
  // Ctrl-X ends the whole program with status 0 instead of returning.
  EXPECT_PROGRAM_END(EditTxtList("Lines", list_, count_, cursor_, 1), 0);
}

}  // namespace
