// "N4M_4F/4R": its screen and keys, and the configuration byte each key sends to the 4F
// board's PIC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keycodes.h"
#include "menu_checks.h"
#include "sdi_io/tulp_menus.h"
#include "settings/global_vars.h"
#include "tulp_support.h"

namespace {

// Fixture for the 4F/4R menu on module 0 with board type 00; Menu stops at the menu's wait for a
// key.
class TulpMenu4FTest : public TulpTest {
 protected:
  void SetUp() override {
    TulpTest::SetUp();
    Unit("sdi.types = 0:00\n");
  }
  void Menu(std::initializer_list<std::string> keys) { UntilWait(keys, Tulp_Menu4F); }
  // The bytes command 1 carried, in order.
  Bytes Sent() {
    Bytes out;
    for (const Bytes& d : Commands(1)) out.insert(out.end(), d.begin(), d.end());
    return out;
  }
};

TEST_F(TulpMenu4FTest, ScreenAndKeys) {
  Menu({});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "sdi_io/snapshots/tulp_menu_4f.txt"));
  EXPECT_EQ(Line(1).substr(0, 25), "N4M_4F/4R       d_tulp=00");
  EXPECT_EQ(Text(1, 60, 16), "<F1-F8> Module:1");
  EXPECT_EQ(Line(3), " 4F_A1     Comp=10  BootLdr=03  FWRev=01.23");
  EXPECT_EQ(Line(5), " <1> OUT1 HD");
  EXPECT_EQ(Line(8), " <4> OUT4 HD");
  EXPECT_EQ(Text(12, 43, 2), "0 ");
  EXPECT_TRUE(Sent().empty()) << "nothing is sent before a key";

  ExpectKeysReach(TulpMenu4FKeys(), {{plat::KeyCode(KeyF1), "tulp_menu::SelectModule"},
                                     {plat::KeyCode(KeyF8), "tulp_menu::SelectModule"},
                                     {plat::KeyCode(KeyCtrlF5), "tulp_menu::SelectModule"},
                                     {"r", "Tulp4FRecPlay"},
                                     {"P", "Tulp4FRecPlay"},
                                     {"i", "Tulp4FInput"},
                                     {"1", "Tulp4FOutputs"},
                                     {"4", "Tulp4FOutputs"},
                                     {"s", "Tulp4FOutputs"},
                                     {"H", "Tulp4FOutputs"},
                                     {"q", "quit"},
                                     {plat::KeyCode(KeyEsc), "quit"},
                                     {"5", ""},
                                     {"D", ""}});
}

// The high nibble carries the outputs, where a cleared bit means HD. "1" to "4" each send it with
// only their own bit clear, so "3" gives 0xB0 (bit 6). "S" sets all four bits and "H" clears them.
// P sets the low nibble to 0xF and R to 0, and lower-case keys act the same.
TEST_F(TulpMenu4FTest, EachKeySendsTheByteAtOnce) {
  struct Case {
    std::vector<std::string> keys;
    Bytes sent;
  } cases[] = {
      {{"P", "S"}, {0x0F, 0xFF}},
      {{"R", "H"}, {0x00, 0x00}},
      {{"1", "2", "3", "4"}, {0xE0, 0xD0, 0xB0, 0x70}},
      {{"p", "3", "h"}, {0x0F, 0xBF, 0x0F}},
      {{"S", "p", "r"}, {0xF0, 0xFF, 0xF0}},
      // A typed byte goes as it is; the outputs then take the nibble of R or P.
      {{"I", "1F", "Enter", "2"}, {0x1F, 0xD0}},
      {{"P", "i", "A0", "Enter", "4"}, {0x0F, 0xA0, 0x7F}},
      {{"I", "Enter"}, {0x00}},
      {{"F2"}, {}},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh unit, so every opening begins from byte 0.
    Unit("sdi.types = 0:00\n");
    for (const std::string& k : c.keys) Press({k});
    ToEnd({"Q"}, Tulp_Menu4F);
    EXPECT_EQ(Sent(), c.sent) << c.keys[0] << c.keys.back();
    // The PIC's output byte must be the last byte sent, or -1 when no key sent anything.
    EXPECT_EQ(Boards().Pic(0).OutputByte(), c.sent.empty() ? -1 : int(c.sent.back())) << c.keys[0];
  }
  EXPECT_EQ(G.nMod, 1) << "F2";
  EXPECT_TRUE(Shown().empty());
}

TEST_F(TulpMenu4FTest, TheScreenShowsTheByteOutputsAndNibble) {
  Menu({"P", "S"});
  EXPECT_EQ(Line(1).substr(0, 25), "N4M_4F/4R       d_tulp=FF");
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Line(5 + k), " <" + std::to_string(k + 1) + "> OUT" + std::to_string(k + 1) + " SD");
  EXPECT_EQ(Text(12, 43, 2), "15");
  Menu({"P", "3"});
  EXPECT_EQ(Line(1).substr(0, 25), "N4M_4F/4R       d_tulp=BF");
  EXPECT_EQ(Line(7), " <3> OUT3 HD");
  EXPECT_EQ(Line(8), " <4> OUT4 SD");
  // Every opening starts from 0; the board information is read once.
  Menu({"1", "2"});
  EXPECT_EQ(Line(1).substr(0, 25), "N4M_4F/4R       d_tulp=D0");
  EXPECT_EQ(Text(12, 43, 2), "0 ");
  // Three openings in this test give three information requests on command 2.
  EXPECT_EQ(Commands(2).size(), 3u) << "one information request per opening";
}

// The faults raised with the unit's ack setting are shown (two messages are expected), yet the
// menu keeps going, and "S" still sends 0xF0, as the title shows.
TEST_F(TulpMenu4FTest, CommandFaultsAreReportedAndTheMenuGoesOn) {
  ExpectProtocolFaults();
  Unit("sdi.types = 0:00\nsdi.ack = 1\n");
  Press({"x"});  // the information's error
  Menu({"S", "x"});
  EXPECT_EQ(Shown().size(), 2u);
  EXPECT_EQ(Line(1).substr(0, 25), "N4M_4F/4R       d_tulp=F0");
}

}  // namespace
