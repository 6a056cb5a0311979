// The "Bootloader Menu" of the selector's serial layer on the simulated boards: its
// screen and keys, the bootloader entry and its fallback, the board, folder and file
// choices, the page, status, verify, flash and bad-code keys, and the check against the
// firmware list.
#include "sdi_io/zulp_bl_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "console/keycodes.h"
#include "menu_checks.h"
#include "pic/hex_code.h"
#include "pic/sdi_detect.h"
#include "platform/paths.h"
#include "sdi_io/zulp_menus.h"
#include "settings/global_vars.h"
#include "zulp_support.h"

namespace {

// The page every image here is built at and read back from; the verify line "Add_Byte=083E" and
// the flash check of word 0x800 both fall inside the 32 words that start here.
constexpr int kBlPage = 0x800;

// Tests run on the selector Sx_, which the menu reads and changes. Boot() and Heard() let a test
// check both the bootloader's flash and the bytes the menu sent over the wire.
class ZulpBlMenuTest : public ZulpTest {
 protected:
  // Sx_ goes in by reference, so the board keys change the fixture's selector; the tests read it
  // back afterwards, e.g. 0x0102 after F2.
  void Menu(std::initializer_list<std::string> keys) {
    UntilWait(keys, [this] { Zulp_BL_Menu(Sx_); });
  }
  sim::SdiBootloader& Boot(int link = 0) { return Boards().Pic(link).Boot(); }
  // How often the PIC of a link heard ESC and the bytes.
  int Heard(const Bytes& bytes, int link = 0) {
    // Every command the menu sends starts with ESC, so the counted pattern is ESC followed by the
    // given bytes.
    Bytes want{0x1B};
    want.insert(want.end(), bytes.begin(), bytes.end());
    // The received log is never cleared here, so counts add up over the whole test; tests compare
    // a count taken before a menu run with one taken after it.
    const Bytes& heard = Boards().Pic(link).Received(0);
    int n = 0;
    // After each hit the search restarts one byte past the hit's start, so overlapping copies of
    // the pattern are each counted.
    for (auto it = heard.begin(); (it = std::search(it, heard.end(), want.begin(), want.end())) != heard.end(); ++it)
      ++n;
    return n;
  }
  // Only the characters go in, with no terminator: "WRITE" gives five bytes.
  static Bytes Word(const std::string& word) { return Bytes(word.begin(), word.end()); }
  // One page of 32 words at 0x800 (each word below 0x3FFF), as the HEX file name.
  void WritePage(const std::string& name) {
    // Four data records of 16 bytes at 0x800, 0x810, 0x820 and 0x830, then the end record. The
    // first record starts with 00 01, so the word at 0x800 reads 0x0100 once flashed.
    std::vector<std::string> lines;
    for (int r = 0; r < 4; ++r) lines.push_back(hextest::Rec(0, kBlPage + 16 * r, hextest::Bytes(16, 0x10 * r)));
    lines.push_back(hextest::kEnd);
    WriteList(name, lines);
  }
  // Trailing backslash included, so it matches the path shown on row 6 exactly.
  std::string PicFolder() const { return plat::ExePath() + "\\PIC\\"; }
  // Whether a screen shown held a row of exactly the text (trailing blanks aside).
  bool SeenLine(const std::string& text) const {
    // For an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the row
    // compares as the empty string.
    for (const std::string& r : rows_->rows)
      if (r.substr(0, r.find_last_not_of(' ') + 1) == text) return true;
    return false;
  }
  // Row 9 shows this value as "0002"; the board keys replace it.
  int Sx_ = 0x0002;
};

TEST_F(ZulpBlMenuTest, ScreenAndKeys) {
  Menu({});
  EXPECT_EQ(Text(1, 1, 15), "Bootloader Menu");
  EXPECT_EQ(Fg(1, 1), 15);
  EXPECT_EQ(Text(1, 22, 46), "Sx_Gp:0   Mod:1 ModA-1   Sx_Udp:0   Sx_Brd:N4M");
  EXPECT_EQ(Text(1, 74, 5), "Pic:0");
  EXPECT_EQ(Text(4, 2, 34), kDesc);
  EXPECT_EQ(Line(6), " <P> Pth " + PicFolder());
  EXPECT_EQ(Line(7), "     Fin T05R01C10L03_0123.HEX");
  EXPECT_EQ(Text(9, 65, 4), "0002");
  EXPECT_EQ(Text(11, 38, 15), "Latest         ");
  EXPECT_EQ(Text(15, 11, 5), "Erase");
  // All of these value fields are drawn in colour 10, while the key letters use colour 14.
  for (auto [row, col] : {std::pair{1, 78}, {4, 2}, {4, 76}, {6, 10}, {7, 10}, {9, 65}, {11, 38}, {15, 11}})
    EXPECT_EQ(Fg(row, col), 10) << row << "," << col;
  EXPECT_EQ(Fg(9, 2), 14) << "key letters";
  EXPECT_EQ(Screen().CsrLin(), 22);
  EXPECT_EQ(Boards().Pic(0).Mode(), sim::SdiPic::State::Bootloader);
  EXPECT_TRUE(Boot().Locked());
  // The program folder differs from run to run: the path is blanked.
  const int row = Screen().CsrLin(), col = Screen().Pos();
  Screen().Locate(6, 10);
  Screen().Print(std::string(70, ' '));
  Screen().Locate(row, col);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "sdi_io/snapshots/zulp_bl_menu.txt"));

  // Keys mapped to "" reach no handler.
  ExpectKeysReach(ZulpBlMenuKeys(), {{"u", "ZblNextUpdMode"},
                                     {"L", "ZblToggleLock"},
                                     {"k", "ZblCheckUpd"},
                                     {plat::KeyCode(KeyF1), "ZblSelectModule"},
                                     {plat::KeyCode(KeyF8), "ZblSelectModule"},
                                     {plat::KeyCode(KeyShiftF1), "ZblSelectHost"},
                                     {plat::KeyCode(KeyShiftF2), "ZblSelectHost"},
                                     {" ", "ZblEnterAgain"},
                                     {"s", "ZblSetSelector"},
                                     {"A", "ZblDumpPage"},
                                     {"g", "ZblHexcodeText"},
                                     {"B", "ZblBootStatus"},
                                     {"m", "ZblToggleMode"},
                                     {"0", "ZblPageOp"},
                                     {"1", "ZblPageOp"},
                                     {"2", "ZblPageOp"},
                                     {"4", "ZblPageOp"},
                                     {"6", "ZblPageOp"},
                                     {"9", "ZblPageOp"},
                                     {"v", "ZblVerify"},
                                     {"F", "ZblFlash"},
                                     {"p", "ZblChooseFile"},
                                     {"C", "ZblFlashBad"},
                                     {"z", "ZblInfoAgain"},
                                     {"q", "quit"},
                                     {"Q", "quit"},
                                     {plat::KeyCode(KeyEsc), "quit"},
                                     {"3", ""},
                                     {"5", ""},
                                     {plat::KeyCode(KeyF9), ""},
                                     {plat::KeyCode(KeyShiftF3), ""}});

  // Leaving keeps the PIC in its bootloader and the caller's selector.
  Press({"Q"});
  // Sx_ is unchanged afterwards, and the PIC is not sent back out of its bootloader.
  Zulp_BL_Menu(Sx_);
  EXPECT_EQ(Sx_, 0x0002);
  EXPECT_EQ(Boards().Pic(0).Mode(), sim::SdiPic::State::Bootloader);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ZulpBlMenuTest, BootStatusAndThePageKeysAtTheirByteAddresses) {
  // Key 0 in Erase mode targets page 0; the simulated bootloader refuses it with a bad ack and the
  // menu carries on.
  ExpectProtocolFaults({"bootloader's own page"});  // key 0 in Erase mode
  // "M" switches to Write mode for key 2 and back to Erase for keys 9, 0 and 6.
  Menu({"B", "x", "M", "2", "M", "9", "0", "y", "6"});  // y: the refusal of page 0
  EXPECT_TRUE(Seen("Boot Status: 01"));
  EXPECT_EQ(Heard({'S'}), 1);

  // On the word-wide PIC the first address byte on the wire is the byte address divided by 0x200:
  // 0x400 goes as 0x02, 0x3000 as 0x18, 0xC00 as 0x06.
  Bytes write = Word("WRITE");
  write.insert(write.end(), {0x02, 0x00});
  // 64 zero bytes make 32 zero words, one full page.
  write.insert(write.end(), 64, 0x00);
  EXPECT_EQ(Heard(write), 1) << "key 2 in Write mode: 32 zero words at byte 0x400";
  EXPECT_EQ(Boot().Word(0x400), 0x0000);
  EXPECT_TRUE(Seen("Write @0x0400"));
  Bytes erase = Word("ERASE");
  erase.insert(erase.end(), {0x18, 0x00});
  EXPECT_EQ(Heard(erase), 1) << "key 9: byte 0x3000, not on the screen";
  EXPECT_TRUE(Seen("Erase @0x3000"));
  EXPECT_EQ(Heard({'E', 'R', 'A', 'S', 'E', 0x00, 0x00}), 1);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Zulp_PIC_ErasePg bad ack!  Add_Byte=0"});
  EXPECT_EQ(Heard({'E', 'R', 'A', 'S', 'E', 0x06, 0x00}), 1) << "the menu goes on: key 6 at byte 0xC00";
  // Two pages count: 0x3000 and 0xC00. The refused page 0 does not count.
  EXPECT_EQ(Boot().PagesErased(), 2);

  // The byte-wide PIC of type 0x40: byte addresses on the wire.
  Unit("sdi.types = 0:40");
  Menu({"4"});
  EXPECT_EQ(Text(1, 74, 5), "Pic:1");
  EXPECT_EQ(Heard({'E', 'R', 'A', 'S', 'E', 0x08, 0x00}), 1);
  EXPECT_TRUE(Seen("Erase @0x0800"));
}

TEST_F(ZulpBlMenuTest, VerifyFlashBadCodeAndAPageRead) {
  WritePage("T05R01C10L03_0123.hex");
  Menu({"V"});
  // The simulated flash is blank (0x3FFF), so every one of the page's 32 words differs from the
  // image.
  EXPECT_TRUE(SeenLine("Number of error: 32"));
  // The last word of the page: bytes 3E 3F of the fourth record make the expected word 0x3F3E.
  EXPECT_TRUE(SeenLine("Add_Byte=083E ExpData=3F3E FlashData=3FFF"));

  const int entries = Heard({'V'});
  Menu({"F"});
  // Counted before the opening, so the two entries are the opening's own and the re-entry that
  // follows the flash.
  EXPECT_EQ(Heard({'V'}), entries + 2) << "the opening's entry and the one after the flash";
  EXPECT_TRUE(Seen("Flash New Code"));
  // Bytes 00 01 of the first record, read back as one word.
  EXPECT_EQ(Boot().Word(kBlPage), 0x0100);
  EXPECT_EQ(Boot().PagesWritten(), 1);
  Menu({"v"});
  EXPECT_EQ(Line(1), "Read HexCode");
  EXPECT_EQ(Line(2), "Start Verify");
  EXPECT_EQ(Line(5), "Number of error: 0");

  const int before = Heard({'V'});
  Menu({"C"});
  EXPECT_EQ(Heard({'V'}), before + 1) << "no entry after the bad code";
  EXPECT_TRUE(Seen("Flash Bad Code"));
  // The bad code fills all 32 words of the page with 0x3FAA.
  for (int k = 0; k < 32; ++k) EXPECT_EQ(Boot().Word(kBlPage + 2 * k), 0x3FAA) << k;

  const int reads = Heard({'R', 'E', 'A', 'D'});
  // The address is typed in hexadecimal; the dump shows the bad code written just before.
  Menu({"A", "800", "Enter"});
  EXPECT_EQ(Line(1).substr(0, 9), "Read @800");
  EXPECT_TRUE(Seen("3FAA 3FAA 3FAA 3FAA 3FAA 3FAA 3FAA 3FAA"));
  EXPECT_EQ(Heard({'R', 'E', 'A', 'D'}), reads + 1);
  Menu({"a", "Enter"});
  EXPECT_EQ(Heard({'R', 'E', 'A', 'D'}), reads + 1) << "an empty answer reads nothing";
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ZulpBlMenuTest, HexcodeTextOfTheImageInTheCodeFolder) {
  WritePage("T05R01C10L03_0123.hex");
  Menu({"G", "x"});
  // The text file goes into the PIC folder under the program folder, listing bytes from address
  // 000800.
  EXPECT_TRUE(std::filesystem::exists(progDir_ + "/PIC/Hexcode.txt"));
  EXPECT_TRUE(Seen("000800 : 00 01 02 03"));
  EXPECT_EQ(HexCodeFile(), "T05R01C10L03_0123.HEX");
}

TEST_F(ZulpBlMenuTest, BoardKeysAndTheFallbackWhenABoardDoesNotAnswer) {
  Unit("sdi.types = 1:04\nsdi.boards = 0x7FB\n");
  // F2 selects module 1, whose board type 04 changes the file name's type field from T05 to T04.
  Menu({"F2"});
  EXPECT_EQ(Sx_, 0x0102);
  EXPECT_EQ(Line(7), "     Fin T04R01C10L03_0123.HEX");
  EXPECT_TRUE(Boot(1).Locked());
  // Locked: another board keeps the chosen file.
  Menu({"L", "F1"});
  EXPECT_EQ(Sx_, 0x0002);
  EXPECT_EQ(Text(4, 76, 1), "1");
  EXPECT_EQ(Line(7), "     Fin T04R01C10L03_0123.HEX");
  EXPECT_EQ(Text(4, 2, 34), kDesc);

  // No board at module 2: named with its selector, then the previous one's board, whose
  // answer names the file.
  Menu({"F3", "x"});
  // The missing board's selector is named in the message; the menu then falls back to the previous
  // selector, whose board answer names the T05 file again.
  EXPECT_EQ(Shown(), std::vector<std::string>{std::string(kDetNoneDesc) + "  Sx:0202"});
  EXPECT_EQ(Sx_, 0x0002);
  EXPECT_EQ(Text(9, 65, 4), "0002");
  EXPECT_EQ(Line(7), "     Fin T05R01C10L03_0123.HEX");
  EXPECT_EQ(Text(4, 2, 34), kDesc);

  // "S": a typed selector, or the same one entered again; the host ports.
  ClearShown();
  Menu({"S", "0102", "Enter"});
  EXPECT_EQ(Sx_, 0x0102);
  EXPECT_TRUE(Seen(" Sx value hexa (M00=N4M-PC M02=N4m-Q4M M12=N4m-UDP 1=Q4M 11=Q4M-UDP:"));
  const int entries = Heard({'V'}, 1);
  // An empty answer keeps the selector, and the bootloader is entered again, so two more entries
  // are counted on link 1.
  Menu({"s", "Enter"});
  EXPECT_EQ(Sx_, 0x0102);
  EXPECT_EQ(Heard({'V'}, 1), entries + 2);
  // The host keys select links 9 and 8, giving selectors 0x1001 and 0x0001, and each leaves that
  // link's bootloader locked.
  Menu({"Shift-F2"});
  EXPECT_EQ(Sx_, 0x1001);
  EXPECT_TRUE(Boot(9).Locked());
  Menu({"Shift-F1"});
  EXPECT_EQ(Sx_, 0x0001);
  EXPECT_TRUE(Boot(8).Locked());
  EXPECT_TRUE(Shown().empty());

  // A typed selector whose board is missing falls back to the one before "S".
  Sx_ = 0x0102;
  Menu({"S", "0202", "Enter", "x"});
  EXPECT_EQ(Sx_, 0x0102);
  EXPECT_EQ(Shown(), std::vector<std::string>{std::string(kDetNoneDesc) + "  Sx:0202"});
}

TEST_F(ZulpBlMenuTest, TheFileSelectorChoosesOrLeavesTheFileAndLocksEitherWay) {
  // Esc keeps the file that was chosen, but the lock flag on row 4 is still set.
  Menu({"P", "Esc"});
  EXPECT_EQ(Text(4, 76, 1), "1");
  EXPECT_EQ(Line(7), "     Fin T05R01C10L03_0123.HEX");
  EXPECT_TRUE(Seen("Tulp - Select Path and File name for PIC code - T05R01C10L03_0123.HEX"));
  EXPECT_TRUE(Seen("<F1> ExePth\\PIC     <F2> M:\\FOLBERN OWB UC\\N4M\\PIC"));

  WritePage("a.hex");
  // F1 switches to the program's PIC folder and makes it the current directory.
  Menu({"P", "F1", "Enter"});
  EXPECT_EQ(Line(7), "     Fin a.hex");
  EXPECT_EQ(Line(6), " <P> Pth " + plat::ExePath() + "\\PIC");
  EXPECT_EQ(Text(4, 76, 1), "1");
  EXPECT_EQ(plat::CurDir(), plat::ExePath() + "\\PIC") << "the menu's folder";
}

TEST_F(ZulpBlMenuTest, CheckAgainstTheListNamesTheFileOfTheNextVerify) {
  Menu({"K"});
  EXPECT_EQ(Line(1), " Current Version Valid");
  EXPECT_EQ(Line(2), " All ok, Update not needed");
  EXPECT_EQ(Line(3), " New File:T05R01C10L03_0123");
  EXPECT_EQ(Fg(1, 2), 10);
  EXPECT_EQ(Fg(2, 2), 10);
  EXPECT_EQ(Fg(3, 2), 14);
  EXPECT_EQ(Fg(3, 12), 14);

  // The list names 0124, newer than the board's 0123, so "K" asks for an update and sets the file
  // for the next verify.
  WriteList(G.gPicListFin, {kKey, "T05R01C10L03_0124"});
  WritePage("T05R01C10L03_0124.hex");
  Menu({"K", "x", "V"});
  EXPECT_TRUE(Seen(" Update needed"));
  EXPECT_TRUE(Seen(" New File:T05R01C10L03_0124"));
  EXPECT_EQ(HexCodeFile(), "T05R01C10L03_0124.hex");
  // The verify compares against the 0124 image, and the blank flash gives 32 errors.
  EXPECT_TRUE(SeenLine("Number of error: 32"));

  // Unknown boards, and a firmware newer than every listed one.
  struct Case {
    std::vector<std::string> list;
    int mode;
    std::string status, decision;
  } cases[] = {
      {{"T04R01C10L03_0123"}, 0, " Current type of board not known",
       " Not needed because current version unknown but newer"},
      {{"T05R01C10L03_0122"}, 0, " Current type of board known, but current PIC version not known",
       " Not needed because current version unknown but newer"},
      {{"T05R01C10L03_0125"}, 0, " Current type of board known, but current PIC version not known",
       " Update needed"},
  };
  // Unknown states and their decisions are drawn in colour 12, where the valid case used colour
  // 10.
  for (const Case& c : cases) {
    WriteList(G.gPicListFin, c.list);
    Menu({"K"});
    EXPECT_EQ(Line(1), c.status);
    EXPECT_EQ(Fg(1, 2), 12);
    EXPECT_EQ(Line(2), c.decision);
    EXPECT_EQ(Fg(2, 2), 12);
  }
}

TEST_F(ZulpBlMenuTest, ValueKeysAndTheBootloadersInformationAgain) {
  // "U" and "u" step the update mode; the sequence u, U, u lands back on "Latest".
  Menu({"U"});
  EXPECT_EQ(Text(11, 38, 15), "Default        ");
  Menu({"u", "U", "u"});
  EXPECT_EQ(Text(11, 38, 15), "Latest         ");
  Menu({"M"});
  EXPECT_EQ(Text(15, 11, 5), "Write");
  Menu({"l", "L"});
  EXPECT_EQ(Text(4, 76, 1), "0");

  const int entries = Heard({'V'});
  // Like space, this key enters the bootloader again, which adds two 'V' entries to the count.
  Menu({"Z"});
  EXPECT_EQ(Heard({'V'}), entries + 2);
  EXPECT_EQ(Text(4, 2, 34), kDesc);
  const int again = Heard({'V'});
  Menu({" "});
  EXPECT_EQ(Heard({'V'}), again + 2) << "space enters the bootloader again";
}

}  // namespace
