// The older layer's bootloader menu on the simulated boards: the code folder and file by
// board type, page reads, erases and writes, programming, verifying and the bad-code
// pattern, the file selector, another module's board, its screen and keys.
#include "pic/tulp_bl_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "base/numtext.h"
#include "menu_checks.h"
#include "pic_menu_support.h"
#include "platform/paths.h"
#include "screen_log.h"
#include "sdi_fw_support.h"

namespace {

class TulpBlMenuTest : public SdiFwTest {
 protected:
  // Every board's PIC waiting in its bootloader; the menu on Tulp channel 0 (the PGM
  // UART of module 0).
  void SetUp() override {
    SdiFwTest::SetUp();
    Board("sdi.state.boot = 0x7FF\n");
  }
  void Board(const std::string& scenario) {
    Install(scenario);
    G.gTulpCh = 0;
    VSelCod(1);
    VSelMod(0);
  }
  sim::SdiPic& Pic(int module = 0) { return Boards().Pic(module); }
  sim::SdiBootloader& Boot(int module = 0) { return Pic(module).Boot(); }
  void RunMenu(std::initializer_list<std::string> keys) {
    Press(keys);
    Tulp_BL_Menu();
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // Whether a module's PIC heard ESC and the bytes.
  bool Heard(const Bytes& bytes, int module = 0) {
    Bytes want{0x1B};
    want.insert(want.end(), bytes.begin(), bytes.end());
    const Bytes& heard = Pic(module).Received(0);
    return std::search(heard.begin(), heard.end(), want.begin(), want.end()) != heard.end();
  }
  static Bytes Word(const std::string& word) { return Bytes(word.begin(), word.end()); }
  // The board's default image (type 5, revision 1) in the PIC folder.
  void WriteDefaultImage(int seed) { WriteHex("T05R01C10L03_0123.hex", pictest::AppImage(seed)); }
};

TEST_F(TulpBlMenuTest, TheCodeFolderAndFileFollowTheBoardType) {
  const std::string pic = plat::ExePath() + "\\PIC\\";
  struct Case {
    std::array<uint8_t, 8> info;
    std::string folder, file, error;
  } cases[] = {
      {{3, 0, 0, 3, 0, 0, 1, 2}, pic + "N4M_4F2S\\P00-C00\\Latest", "N4M_4F2S_A0.X.production.hex", ""},
      {{3, 1, 0, 3, 0, 0, 1, 2}, pic, "T03R01C00L03_0102.hex", ""},
      {{4, 0, 0, 2, 0, 0, 1, 2}, pic + "N4M_2S\\P00-C00\\Latest", "N4M_2S_A0.X.production.hex", ""},
      {{4, 0, 1, 2, 0, 0, 1, 2}, pic, "T04R00C01L02_0102.hex", ""},
      {{6, 0, 0, 2, 0, 0, 1, 2}, pic + "N4M_4F2UM\\P00-C00\\Latest", "N4M_4F2U_A0.X.production.hex", ""},
      {{128, 0, 0, 2, 0, 0, 1, 2}, pic, "T80R00C00L02_0102.hex", ""},
      {{7, 0, 0, 2, 0, 0, 1, 2}, pic, "T07R00C00L02_0102.hex", "Tulp_BL_Menu - BrdType not managed: 7"},
  };
  for (const Case& c : cases) {
    Pic().SetInfo(c.info);
    ClearShown();
    if (!c.error.empty()) Press({"x"});
    RunMenu({"Q"});
    EXPECT_EQ(Trimmed(Row(6)), " <P> Path " + c.folder) << int(c.info[0]);
    EXPECT_EQ(Trimmed(Row(7)), "     File " + c.file) << int(c.info[0]);
    EXPECT_EQ(Shown(), c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
  }
  EXPECT_EQ(Text(1, 60, 8), "07-00-00");

  // A board that does not answer: type FF, and the menu opens all the same.
  Board("sdi.boards = 0x7FE\n");
  ClearShown();
  Press({"x", "x"});
  RunMenu({"Q"});
  EXPECT_EQ(Shown().back(), "Tulp_BL_Menu - BrdType not managed: FF");
  EXPECT_EQ(Trimmed(Row(7)), "     File T**R**C**L**_****.hex");
}

TEST_F(TulpBlMenuTest, PagesAreReadErasedAndWrittenWithZerosByWordAddress) {
  ExpectProtocolFaults({"bootloader's own page"});  // key 0 in Erase mode
  ScreenLog& log = ScreenLog::Install();
  for (int k = 0; k < 32; ++k) Boot().SetWord(0x400 + 2 * k, 0x1000 + k);
  Boot().SetWord(0x800, 0x3ABC);
  RunMenu({"A", "x", "M", "4", "M", "2", "0", "y", "S", "x", "Q"});  // y: the refusal of page 0
  EXPECT_TRUE(Heard({'R', 'E', 'A', 'D', 0x02, 0x00}));
  const std::vector<std::string> page = log.With("Read @200");
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page[2].substr(0, 40), "1000 1001 1002 1003 1004 1005 1006 1007 ");

  Bytes write = Word("WRITE");
  write.insert(write.end(), {0x04, 0x00});
  write.insert(write.end(), 64, 0x00);
  EXPECT_TRUE(Heard(write)) << "key 4 in Write mode: 32 zero words at word 0x400";
  EXPECT_EQ(Boot().Word(0x800), 0x0000);
  EXPECT_TRUE(Heard({'E', 'R', 'A', 'S', 'E', 0x02, 0x00}));
  EXPECT_EQ(Boot().Word(0x400), 0x3FFF) << "key 2 in Erase mode: word 0x200";
  EXPECT_TRUE(Heard({'E', 'R', 'A', 'S', 'E', 0x00, 0x00})) << "key 0: the bootloader's own first page";
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Tulp_PIC_ErasePg bad ack!  Add=0"});
  EXPECT_FALSE(log.With("Write @0x400").empty());
  EXPECT_FALSE(log.With("Erase @0x000").empty());
  EXPECT_FALSE(log.With("Boot Status: 00").empty());
  EXPECT_TRUE(Heard({'S'}));
}

TEST_F(TulpBlMenuTest, FlashProgramsTheApplicationAreaAndLeavesVerifyCountsBadCodeSpoils) {
  Board("sdi.state.boot = 0x001\nsdi.type = 5\n");
  ScreenLog& log = ScreenLog::Install();
  WriteDefaultImage(7);
  RunMenu({"F"});
  Load("T05R01C10L03_0123.hex", 0);
  EXPECT_TRUE(Holds(Boot(), 0x400, 0x10000));
  EXPECT_EQ(Boot().PagesWritten(), 3);
  EXPECT_FALSE(log.With("Flash New Code").empty());

  // Verify: none, then three differing words; the count with its leading blank.
  RunMenu({"V", "x", "Q"});
  EXPECT_FALSE(log.With("Number of error:  0").empty());
  for (int a : {0x400, 0x402, 0x1FFE}) Boot().SetWord(a, 0);
  RunMenu({"v", "x", "Q"});
  EXPECT_FALSE(log.With("Number of error:  3").empty());
  EXPECT_FALSE(log.With("Add_Word=0201 ExpData=").empty());

  // The bad-code pattern in every page of the image.
  RunMenu({"C", "Q"});
  EXPECT_EQ(Boot().Word(0x840), 0x3FAA);
  EXPECT_EQ(Boot().Word(0x1FFE), 0x3FAA);
  EXPECT_EQ(Boot().Word(0x880), 0x3FFF) << "not a page of the image";
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(TulpBlMenuTest, AFolderThatIsNotThereIsNamedAndNothingOfAnEarlierLoadIsFlashed) {
  Board("sdi.state.boot = 0x001\nsdi.type = 5\n");
  WriteDefaultImage(3);
  RunMenu({"B", "Q"});  // the image is loaded
  Pic().SetInfo({3, 0, 0, 3, 0, 0, 1, 2});  // whose production folder is missing
  const int written = Boot().PagesWritten();
  RunMenu({"F", "x"});
  EXPECT_EQ(Boot().PagesWritten(), written);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].substr(0, 31), "Tulp_BL_Menu - Path not found: ");
}

TEST_F(TulpBlMenuTest, TheFileSelectorChoosesFolderAndFileOrLeavesThem) {
  Board("sdi.state.boot = 0x001\nsdi.type = 5\n");
  RunMenu({"P", "Esc", "Q"});
  EXPECT_EQ(Trimmed(Row(7)), "     File T05R01C10L03_0123.hex");
  const std::string pic = plat::ExePath() + "\\PIC\\";
  EXPECT_EQ(Trimmed(Row(6)), " <P> Path " + pic);
  // F1 from a code folder that is not there: the PIC folder, whose first file is taken.
  hextest::WriteFile(PicDir() + "/a.hex", pictest::AppImage(1));
  Pic().SetInfo({3, 0, 0, 3, 0, 0, 1, 2});
  RunMenu({"P", "F1", "Enter", "Q"});
  EXPECT_EQ(Trimmed(Row(6)), " <P> Path " + pic.substr(0, pic.size() - 1));
  EXPECT_EQ(Trimmed(Row(7)), "     File a.hex");
}

TEST_F(TulpBlMenuTest, AnotherModulesBoardIsSentIntoItsBootloaderOrThePreviousOneKept) {
  Board("sdi.state.boot = 0x001\nsdi.boards = 0x7FB\n");  // module 1 runs its application, 2 has none
  RunMenu({"F2", "Q"});
  EXPECT_EQ(G.nMod, 1);
  EXPECT_EQ(Pic(1).Mode(), sim::SdiPic::State::Bootloader);
  EXPECT_TRUE(Boot(1).Locked());
  EXPECT_EQ(Text(1, 45, 2), " 2");

  RunMenu({"F3", "x", "Q"});
  EXPECT_EQ(Shown(), std::vector<std::string>{"No Communication with Module  3"});
  EXPECT_EQ(G.nMod, 1) << "the previous module again";
  EXPECT_EQ(Text(1, 45, 2), " 2");
  EXPECT_TRUE(Boot(1).Locked());
  EXPECT_EQ(Text(1, 60, 8), "05-01-10");
  // The program folder differs from run to run: the path is blanked.
  EXPECT_EQ(Trimmed(Row(6)), " <P> Path " + plat::ExePath() + "\\PIC\\");
  const int row = Screen().CsrLin(), col = Screen().Pos();
  Screen().Locate(6, 11);
  Screen().Print(std::string(70, ' '));
  Screen().Locate(row, col);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "pic/snapshots/tulp_bl_menu.txt"));
}

TEST_F(TulpBlMenuTest, KeysReachTheirRoutines) {
  ExpectKeysReach(TulpBlMenuKeys(), {{KeyF1, "BlSelectModule"},
                                     {KeyF8, "BlSelectModule"},
                                     {KeyF9, ""},
                                     {"a", "BlReadPage"},
                                     {"B", "BlLoadOnly"},
                                     {"s", "BlBootStatus"},
                                     {"M", "BlToggleMode"},
                                     {"0", "BlPageOp"},
                                     {"6", "BlPageOp"},
                                     {"3", ""},
                                     {"V", "BlVerify"},
                                     {"f", "BlFlash"},
                                     {"P", "BlPickFile"},
                                     {"c", "BlFlashBad"},
                                     {"Z", "BlInfoAgain"},
                                     {"q", "quit"},
                                     {KeyEsc, "quit"}});
}

}  // namespace
