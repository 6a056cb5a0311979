// "ZULP KEx Menu": its screen, which routine each key reaches, the QSFP port choice and
// lane values, its GS key by board type, and the channel key that an empty rate cancels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keycodes.h"
#include "menu_checks.h"
#include "sdi_io/zulp_menus.h"
#include "sdi_io/zulp_top_menu.h"
#include "settings/global_vars.h"
#include "zulp_support.h"

namespace {

// Fixture for the KEx menu tests; each test drives Zulp_KExMenu on its own selector, which starts
// at 0x0002 as in the other menus' fixtures.
class ZulpKExMenuTest : public ZulpTest {
 protected:
  void Menu(std::initializer_list<std::string> keys) {
    // UntilWait expects plat::KeysExhausted, so the menu is cut off at its first key wait after
    // the last key, with its screen as drawn then and Sx_ holding whatever the keys set.
    UntilWait(keys, [this] { Zulp_KExMenu(Sx_); });
  }
  // Handed to the menu and read back afterwards; the port tests below see it change, so the menu
  // writes its selector into this variable.
  int Sx_ = 0x0002;
};

TEST_F(ZulpKExMenuTest, ScreenAndKeys) {
  // No keys are given, so the menu draws once and stops at its first wait; the snapshot is the
  // untouched opening screen.
  Menu({});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "sdi_io/snapshots/zulp_kex_menu.txt"));
  // Each pair is a key and the routine it must reach, where an empty name means the key must reach
  // nothing. Both cases of C and S are listed and reach one routine. The digit 0 reaches a QSFP
  // port here but nothing in the top menu.
  ExpectKeysReach(ZulpKExMenuKeys(), {{"X", "SetSelector"},
                                      {"m", "NextUpdMode"},
                                      {"S", "Zulp_BrdList"},
                                      {"s", "Zulp_BrdList"},
                                      {"p", "SetPresencePattern"},
                                      {"E", "ToggleRescan"},
                                      {"O", "Zulp_BL_Menu"},
                                      {"v", "VerifyAllBoards"},
                                      {"K", "CheckAllBoards"},
                                      {"f", "UpdateAllBoards"},
                                      {"?", "ChkPicFwFiles"},
                                      {"T", "SwitchPicList"},
                                      {"C", "ChConfBoard"},
                                      {"c", "ChConfBoard"},
                                      {"H", "ChConfHost4S"},
                                      {"a", "ChConfAllModules"},
                                      {"0", "SelectQsfpPort"},
                                      {"1", "SelectQsfpPort"},
                                      {"2", "DecimalAnswer"},
                                      {"3", "DecimalAnswer"},
                                      {"i", "DecimalAnswer"},
                                      {"G", "OpenGsUnitMenu"},
                                      {plat::KeyCode(KeyEsc), "quit"},
                                      {"Q", "quit"},
                                      // Keys of the top menu that this one lacks.
                                      {"D", ""},
                                      {"4", ""},
                                      {"R", ""},
                                      {"L", ""},
                                      {plat::KeyCode(KeyF1), ""},
                                      {plat::KeyCode(KeyShiftF4), ""}});
}

TEST_F(ZulpKExMenuTest, PortKeysSetTheGroupLanesInfoAndLabel) {
  // Key 1 picks QSFP port 1. The selector goes from 0x0002 to 0x1002, the label reads QSFP1, the
  // two lane fields show 4 and 6, and the info field shows 5.
  Menu({"1"});
  EXPECT_EQ(Sx_, 0x1002);
  EXPECT_EQ(Text(5, 49, 6), " QSFP1");
  EXPECT_EQ(Text(6, 56, 2), "4 ");
  EXPECT_EQ(Text(7, 56, 2), "6 ");
  EXPECT_EQ(Text(8, 60, 2), "5 ");
  // Lanes 7 and 9 and info 2 are typed, then key 0 picks port 0. The selector goes back to 0x0002
  // and the lanes to 0 and 2, so a port key overwrites the lanes typed before it.
  Menu({"2", "7", "Enter", "3", "9", "Enter", "I", "2", "Enter", "0"});
  EXPECT_EQ(Sx_, 0x0002);
  EXPECT_EQ(Text(5, 49, 6), " QSFP0");
  EXPECT_EQ(Text(6, 56, 2), "0 ");
  EXPECT_EQ(Text(7, 56, 2), "2 ");
  // With no port key after them, the typed lanes 7 and 9 and info 2 stay on the screen.
  Menu({"2", "7", "Enter", "3", "9", "Enter", "I", "2", "Enter"});
  EXPECT_EQ(Text(6, 56, 2), "7 ");
  EXPECT_EQ(Text(7, 56, 2), "9 ");
  EXPECT_EQ(Text(8, 60, 2), "2 ");
  EXPECT_TRUE(Seen(" Displayed Info (0=Off 1=VCRC_Cod 2=VCRC_21Ch 3=ECRC)? "));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ZulpKExMenuTest, GsKeyOpensTheUnitMenuOnlyOnBoardsWithGsChips) {
  Unit("sdi.types = 0:2 1:4");
  // The chips numbered, as the unit menu's reset sequence leaves them.
  sim::GsChain& chain = Boards().Pic(0).Gs();
  // The first word and then one word per unit 1 to 4 are written straight into board 0's simulated
  // GS chain.
  chain.Word(std::vector<uint8_t>{0x20, 0, 0, 0, 0x40, 0x00});
  for (uint8_t unit = 1; unit <= 4; ++unit) chain.Word(std::vector<uint8_t>{0x20, 0, 0, 0, 0, unit});
  // The unit menu: its message of the missing register set, then its quit key.
  Menu({"G", "Space", "q"});
  EXPECT_TRUE(Seen(" QSFP0         FW:  0102-0304"));
  EXPECT_EQ(Shown(), std::vector<std::string>{"GS121xx.dat - File not found!"});
  EXPECT_EQ(Boards().Pic(0).Mode(), sim::SdiPic::State::Application) << "debug mode left again";
  const std::vector<uint8_t>& heard = Boards().Pic(0).Received(0);
  // By the end the board is back in Application mode, so the escape sequence link 0 received is
  // what shows the debug mode was entered.
  EXPECT_NE(std::string(heard.begin(), heard.end()).find("\x1B\x0C\x18"), std::string::npos) << "debug mode entered";

  // The file-not-found message is cleared, so the next check sees only the refusal.
  ClearShown();
  Sx_ = 0x0102;
  // On selector 0x0102 the board without GS chips gets a single refusal message with its
  // description, and the unit menu does not open.
  Menu({"G"});
  EXPECT_EQ(Shown(), std::vector<std::string>{"2S_A1     Comp=10  BL=03  FW=01.23  -  No GS on this Brd"});
}

TEST_F(ZulpKExMenuTest, AnEmptyRateCancelsTheBoardsConfiguration) {
  // An Enter at the rate prompt cancels the configuration: channel 0 of board 0 stays unset (-1,
  // -1) and the menu draws its title again.
  Menu({"C", "Enter"});
  EXPECT_EQ(Boards().Pic(0).ChannelConfig(0), (std::array<int, 2>{-1, -1}));
  EXPECT_EQ(Text(1, 1, 13), "ZULP KEx Menu");
  // Rate 3 followed by 1 gives channel 0 the pair 0x83 and 0x03, the same pair the top menu's
  // channel keys produce from rate 3.
  Menu({"c", "3", "Enter", "1", "Enter"});
  EXPECT_EQ(Boards().Pic(0).ChannelConfig(0), (std::array<int, 2>{0x83, 0x03}));
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
