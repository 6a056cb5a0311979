// "ZULP GS Menu" on the simulated unit: its screen and keys, the caller's key as one
// selection, the board selections with their lanes and labels handed to the GS unit menu
// around the debug mode, the boards it refuses, and the values it asks for.
#include <gtest/gtest.h>

#include <string>

#include "console/keycodes.h"
#include "gs_unit_support.h"
#include "menu_checks.h"
#include "sdi_io/zulp_gs_menu.h"
#include "settings/global_vars.h"

namespace {

class ZulpGsMenuTest : public GsUnitTest {
 protected:
  // The menu with the caller's key, through the keys typed.
  void Menu(std::initializer_list<std::string> keys, const std::string& key = "") {
    Press(keys);
    key_ = key;
    Zulp_GS_Menu(Sx_, info_, key_);
    EXPECT_EQ(Keys().Left(), 0u) << "keys left over";
  }
  int Sx_ = 0x0002, info_ = 1;
  std::string key_;
};

TEST_F(ZulpGsMenuTest, ScreenSnapshotAndKeys) {
  Menu({"q"});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "sdi_io/snapshots/zulp_gs_menu.txt"));
  EXPECT_EQ(Text(4, 18, 4), "0002");
  EXPECT_EQ(Text(4, 51, 2), "00");
  EXPECT_EQ(Text(6, 51, 2), "01");
  EXPECT_EQ(key_, "Q") << "the typed key, upper-cased";
  ExpectKeysReach(ZulpGsMenuKeys(), {{"x", "ZgmAskSx"},
                                     {"X", "ZgmAskSx"},
                                     {"l", "ZgmAskLch0"},
                                     {"M", "ZgmAskLch1"},
                                     {"i", "ZgmAskInfo"},
                                     {"1", "ZgmHostBoard"},
                                     {KeyF1, "ZgmCodecModule"},
                                     {KeyF8, "ZgmCodecModule"},
                                     {"g", "ZgmGeneric"},
                                     {"G", "ZgmGeneric"},
                                     {"q", "quit"},
                                     {KeyEsc, "quit"},
                                     {"2", ""},
                                     {KeyF9, ""}});
}

TEST_F(ZulpGsMenuTest, TheCallersKeyRunsOneSelectionAndReturns) {
  NumberChips(0x0001);
  keepAll_ = true;
  Sx_ = 2;
  info_ = 0;
  Menu({"q"}, "1");  // "q" leaves the unit menu
  EXPECT_EQ(Sx_, 0x0001) << "the host board's SDTI link";
  EXPECT_TRUE(Seen(" GS Q4M        FW:  " + std::string(kGsText)));
  EXPECT_TRUE(Seen(" <*> QAEye   <X> LchAEye 03"));
  EXPECT_FALSE(Seen("ZULP GS Menu")) << "its own screen is never drawn";
  EXPECT_EQ(key_, "1");
  EXPECT_EQ(Boards().Pic(sim::SdiIoBoards::kSdtiLink).Mode(), sim::SdiPic::State::Application)
      << "out of the debug mode";
}

TEST_F(ZulpGsMenuTest, TheCodecModuleKeysHandTheirBoardLanesAndLabel) {
  NumberChips(0x0402);
  // The unit menu's screen, before the key that leaves it.
  shown_->armed = [this] { return Keys().Left() == 2; };
  Menu({"F5", "F3", "q", "q"});
  EXPECT_EQ(At(1, 1, 9), " GS N4M-E");
  EXPECT_EQ(FgAt(1, 1), 13);
  EXPECT_EQ(At(5, 35, 17), "3 - EQ2 (GS12141)");
  EXPECT_EQ(At(9, 26, 2), "18") << "lane B";
  EXPECT_EQ(Sx_, 0x0402);
  EXPECT_EQ(Text(4, 18, 4), "0402") << "the menu again";
  EXPECT_EQ(Text(4, 51, 2), "20");
  EXPECT_EQ(Text(5, 51, 2), "18");

  // Module A of the first codec board, the path kept.
  Sx_ = 0x0700;
  NumberChips(0x0000);
  Menu({"F1", "q", "q"});
  EXPECT_EQ(Sx_, 0x0000);
  EXPECT_EQ(At(1, 1, 9), " GS N4M-A");
  EXPECT_EQ(At(9, 26, 2), "20") << "unit 1: lane A";
}

TEST_F(ZulpGsMenuTest, ABoardWithoutGsChipsIsRefusedForASecond) {
  for (const char* type : {"04", "28"}) {
    Unit(std::string("sdi.types = 0:") + type + "\n");
    const int64_t before = NowMs();
    Keys().PushAt(before + 5000, "q");  // (a key typed during the message would end it)
    Menu({"F1"});
    ASSERT_EQ(Shown().size(), 1u) << type;
    EXPECT_NE(Shown()[0].find("FW=01.23  -  No GS on this Brd"), std::string::npos) << Shown()[0];
    EXPECT_GE(NowMs() - before, 1000);
    EXPECT_EQ(Text(1, 1, 12), "ZULP GS Menu") << "the menu goes on";
    EXPECT_EQ(Boards().Pic(0).Mode(), sim::SdiPic::State::Application) << "never put into the debug mode";
  }
  Unit("sdi.boards = 0x7FE\n");
  Keys().PushAt(NowMs() + 5000, "q");
  Menu({"F1"});
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0], "No Tulp Board Detected                     -  No GS on this Brd");
}

TEST_F(ZulpGsMenuTest, TheValuesAskedForAndTheKeysThatMatchNothing) {
  Menu({"X", "302", "Enter", "L", "12", "Enter", "m", "1A", "Enter", "I", "3", "Enter", "Z", "q"});
  EXPECT_EQ(Sx_, 0x0302) << "hexadecimal";
  EXPECT_EQ(Text(4, 18, 4), "0302");
  EXPECT_EQ(Text(4, 51, 2), "12") << "decimal";
  EXPECT_EQ(Text(5, 51, 2), "01") << "decimal digits only";
  EXPECT_EQ(info_, 3);
  EXPECT_EQ(Text(6, 51, 2), "03");
  EXPECT_EQ(Text(1, 1, 12), "ZULP GS Menu");
}

}  // namespace
