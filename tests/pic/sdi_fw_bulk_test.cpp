// Verifying and updating every SDI I/O board against the firmware list: the targets and
// their labels, the lines of each outcome with their colours, and what is written.
#include "pic/sdi_fw_bulk.h"

#include <gtest/gtest.h>

#include "sdi_fw_support.h"
#include "settings/global_vars.h"

namespace {

// The description a board shows when its information reports build 01.07. Several tests expect it
// after the label on every board that runs the preloaded 0107 image.
constexpr const char* kDesc107 = "2U2S_A1   Comp=10  BL=03  FW=01.07";

// Builds a two-entry firmware list with its HEX files, fills board memory with build 0107, and
// reads screen rows back with their trailing blanks removed.
class SdiFwBulkTest : public SdiFwTest {
 protected:
  // The firmware list of two builds (0105 the default) and their files; false without
  // gpasm. Boards run 0107 unless the scenario says otherwise.
  bool Builds(const std::string& scenario) {
    // The board firmware setting comes first, so a scenario's own lines follow it and can override
    // it for single modules.
    Install("sdi.firmware = 0x0107\n" + scenario);
    // Marks codec boards as found and modules 0 to 3 as active (bits 0 to 3). Clearing either one
    // takes the modules out of the targets.
    G.gN4mModFound = 1;
    G.gModAct = 0x0F;
    // A false result from here makes SKIP_WITHOUT_GPASM skip the test.
    if (!Assemble("pic16f1.asm", "T05R01C10L03_0107.hex")) return false;
    // The 0105 file is written by hand: one 16-byte record at 0x0400 and an end record. This is
    // enough for the list to have a second build.
    WriteHex("T05R01C10L03_0105.hex", {hextest::Rec(0, 0x0400, hextest::Bytes(16, 0x20)), hextest::kEnd});
    // The '>' marks 0105 as the default build. The unmarked 0107 is the other listed build.
    WriteList({"' SDI I/O boards", ">T05R01C10L03_0105", "T05R01C10L03_0107"});
    return true;
  }
  // The 0107 build in the memory of codec module m's board.
  void Runs107(int m) {
    // Byte-wide mode 0 loads the image as the program reads it. Preload then copies every page
    // below 0x10000 into board m's memory, so that board holds the whole build.
    Load("T05R01C10L03_0107.hex", 0);
    Preload(Boards().Pic(m).Boot(), 0x10000);
  }
  std::string Line(int row) const {
    std::string r = Row(row);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0. The whole string is
    // then erased and the result is "".
    return r.erase(r.find_last_not_of(' ') + 1);
  }
};

#define SKIP_WITHOUT_GPASM(expr) \
  if (!(expr)) GTEST_SKIP() << "gpasm not found on PATH (install gputils)"

TEST_F(SdiFwBulkTest, VerifyingModules0To3ThatRunTheirListedBuildComparesOk) {
  SKIP_WITHOUT_GPASM(Builds(""));
  for (int m = 0; m < 4; ++m) Runs107(m);
  int Sx = 0x0000;
  // Arguments: selector, verbose 1, first target 0, last target 3.
  Zulp_VerifyAllFw(Sx, 1, 0, 3);
  const char* letters = "ABCD";
  for (int m = 0; m < 4; ++m) {
    EXPECT_EQ(Line(1 + m), std::string(" N4M-1 ") + letters[m] + "...: " + kDesc107 + " - Compare OK") << m;
    // The label is drawn in colour 7, and the description from column 14 in colour 10.
    EXPECT_EQ(Fg(1 + m, 2), 7);
    EXPECT_EQ(Fg(1 + m, 14), 10);
    EXPECT_EQ(Boards().Pic(m).Mode(), sim::SdiPic::State::Bootloader);
    // Verifying only reads: no page is written and the board stays in its bootloader.
    EXPECT_EQ(Boards().Pic(m).Boot().PagesWritten(), 0);
  }
  // Four result lines from row 1 plus the closing line break leave the cursor on row 6.
  EXPECT_EQ(Screen().CsrLin(), 6) << "a line break after the last";
  EXPECT_EQ(Sx, 0x0000);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SdiFwBulkTest, VerifyingReportsDifferencesUnknownBuildsAndMissingBoards) {
  // Module 1 reports build 0109. Mask 0x7F7 has bit 3 clear, so module 3 has no board.
  SKIP_WITHOUT_GPASM(Builds("sdi.firmwares = 1:0109\nsdi.boards = 0x7F7"));
  Runs107(0);
  // Three zeroed words give "Nbr of Error=3".
  for (int a : {0x0400, 0x0442, 0x7FC4}) Boards().Pic(0).Boot().SetWord(a, 0);
  Boards().Pic(2).SetInfo({2, 1, 0x10, 3, 0, 0, 0x01, 0x07});
  G.gPath1Avail = 0;
  int Sx = 0x0000;
  Zulp_VerifyAllFw(Sx, 1, 0, 9);
  EXPECT_EQ(Line(1), std::string(" N4M-1 A...: ") + kDesc107 + " - Nbr of Error=3");
  // The label takes 13 columns and the description 34, so column 50 is the blank of " - " in
  // colour 10. The outcome begins at column 51 in colour 12.
  EXPECT_EQ(Fg(1, 50), 10);
  EXPECT_EQ(Fg(1, 51), 12);
  EXPECT_EQ(Line(2), " N4M-1 B...: 2U2S_A1   Comp=10  BL=03  FW=01.09 - Tulp Firmware Unknown!");
  EXPECT_EQ(Fg(2, 14), 12);
  EXPECT_EQ(Line(3), " N4M-1 C...: 4F2U_A1   Comp=10  BL=03  FW=01.07 - Tulp Config Unknown!");
  EXPECT_EQ(Line(4), " N4M-1 D...: No Tulp Board Detected");
  EXPECT_EQ(Fg(4, 14), 14);
  EXPECT_EQ(Line(5), "") << "module 4 is not fitted, the host links are not available";
  EXPECT_EQ(Screen().CsrLin(), 6);
}

TEST_F(SdiFwBulkTest, WithoutTheUpdateFlagTheUpdateOnlyReportsWhatItWouldDo) {
  SKIP_WITHOUT_GPASM(Builds("sdi.firmwares = 0:0105 3:0109"));
  for (int m = 1; m < 3; ++m) Runs107(m);
  Boards().Pic(2).Boot().SetWord(0x0400, 0);
  int Sx = 0x0000;
  // Arguments: selector, verbose, first 0, last 3, mode 2, update flag 0. With these, every board
  // is judged against 0107, including the newer 0109.
  Zulp_UpdAllFw(Sx, 1, 0, 3, 2, 0);
  EXPECT_EQ(Line(1), " N4M-1 A...: 2U2S_A1   Comp=10  BL=03  FW=01.05 - Need upgrade to 0107");
  EXPECT_EQ(Fg(1, 14), 10);
  // Column 63 lies inside the outcome text. Its colour is 14 for an upgrade, 10 for none needed
  // and 12 for a reflash.
  EXPECT_EQ(Fg(1, 63), 14);
  EXPECT_EQ(Line(2), std::string(" N4M-1 B...: ") + kDesc107 + " - Update Not Needed");
  EXPECT_EQ(Fg(2, 63), 10);
  EXPECT_EQ(Line(3), std::string(" N4M-1 C...: ") + kDesc107 + " - Need Reflash to 0107");
  EXPECT_EQ(Fg(3, 63), 12);
  EXPECT_EQ(Line(4), " N4M-1 D...: 2U2S_A1   Comp=10  BL=03  FW=01.09 - Need Downgrade to 0107");
  EXPECT_EQ(Fg(4, 14), 12) << "a build that is not listed";

  // Mode 0 leaves the newer build alone; mode 1 takes the default build.
  Screen().Cls();
  Zulp_UpdAllFw(Sx, 1, 0, 3, 0, 0);
  EXPECT_EQ(Line(4), " N4M-1 D...: 2U2S_A1   Comp=10  BL=03  FW=01.09 - Unknown Newer FW!");
  Screen().Cls();
  // Module 1 alone, so its line is on row 1. Mode 1 aims at the default 0105, which turns a board
  // running 0107 into a downgrade.
  Zulp_UpdAllFw(Sx, 1, 1, 1, 1, 0);
  EXPECT_EQ(Line(1), std::string(" N4M-1 B...: ") + kDesc107 + " - Need Downgrade to 0105");
  for (int m = 0; m < 4; ++m) {
    // With the update flag at 0 no target is erased or written.
    EXPECT_EQ(Boards().Pic(m).Boot().PagesErased(), 0) << m;
    EXPECT_EQ(Boards().Pic(m).Boot().PagesWritten(), 0) << m;
  }
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SdiFwBulkTest, WithTheUpdateFlagBoardsAreWrittenWithoutReadBack) {
  SKIP_WITHOUT_GPASM(Builds("sdi.firmwares = 0:0105"));
  Runs107(1);
  Runs107(2);
  Boards().Pic(2).Boot().SetWord(0x0400, 0);
  // Only modules 0 to 2 are active, which matches the range 0 to 2.
  G.gModAct = 0x07;
  int Sx = 0x0000;
  Zulp_UpdAllFw(Sx, 1, 0, 2, 2, 1);
  EXPECT_EQ(Line(1), " N4M-1 A...: 2U2S_A1   Comp=10  BL=03  FW=01.05 - Make Upgrade to 0107");
  EXPECT_EQ(Line(2), std::string(" N4M-1 B...: ") + kDesc107 + " - Update Not Needed");
  EXPECT_EQ(Line(3), std::string(" N4M-1 C...: ") + kDesc107 + " - Make ReFlash to 0107");
  // Loads the 0107 image again so that Holds compares board memory with it.
  Load("T05R01C10L03_0107.hex", 0);
  for (int m : {0, 2}) {
    sim::SdiPic& pic = Boards().Pic(m);
    EXPECT_TRUE(Holds(pic.Boot(), 0x400, 0x10000)) << m;
    EXPECT_EQ(pic.Boot().PagesWritten(), 3) << m;
    // Nothing was read back after the first page was written.
    const Bytes& heard = pic.Received(0);
    const std::string text(heard.begin(), heard.end());
    // Any READ command after the first WRITE would show a read-back. npos means none was sent.
    EXPECT_EQ(text.find("\x1BREAD", text.find("\x1BWRITE")), std::string::npos) << m;
  }
  // A board that needs no update is not written.
  EXPECT_EQ(Boards().Pic(1).Boot().PagesWritten(), 0);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SdiFwBulkTest, TargetsFollowTheDetectedHardwareAndTheCallersSelector) {
  SKIP_WITHOUT_GPASM(Builds(""));
  for (int link : {5, 8, 9}) {
    Load("T05R01C10L03_0107.hex", 0);
    Preload(Boards().Pic(link).Boot(), 0x10000);
  }
  // Bit 5 only, so module 4 is skipped and module 5 prints as N4M-2 B. Links 8 and 9 follow with
  // their host labels, and no line appears for links 6 and 7.
  G.gModAct = 0x20;
  int Sx = 0x3002;  // the tunnel road in group 3: module targets keep the road, not the group
  Zulp_VerifyAllFw(Sx, 1, 4, 9);
  EXPECT_EQ(Line(1), std::string(" N4M-2 B...: ") + kDesc107 + " - Compare OK");
  EXPECT_EQ(Line(2), std::string(" Q4m_Sdti..: ") + kDesc107 + " - Compare OK");
  EXPECT_EQ(Line(3), std::string(" Q4m_4S....: ") + kDesc107 + " - Compare OK");
  EXPECT_EQ(Sx, 0x3002);
  // The exchange reached board 5 on port 0.
  EXPECT_FALSE(Boards().Pic(5).Received(0).empty());

  // Without the codec-board detection's finding no module is taken; an empty range
  // prints only the line break; without verbose 1 nothing is printed.
  G.gN4mModFound = 0;
  Screen().Cls();
  Zulp_VerifyAllFw(Sx, 1, 5, 5);
  Zulp_VerifyAllFw(Sx, 1, 9, 8);
  // Each of the two calls prints only its line break, taking the cursor from row 1 to row 3.
  EXPECT_EQ(Screen().CsrLin(), 3);
  Screen().Cls();
  Zulp_VerifyAllFw(Sx, 0, 8, 9);
  EXPECT_EQ(Screen().CsrLin(), 1);
  EXPECT_EQ(Line(1), "");
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
