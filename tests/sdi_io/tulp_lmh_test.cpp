// "N4M_4F2S LMHxxx    320K", the TULP 4F2S board's menu, on module 0's board of type 3,
// and its LMH eye and PMA editor: the start into the PIC's debug mode at 320000 baud, the
// port keys, the device rows read page by page, the output and equaliser writes by
// device selection, the rate set-ups, the hit maps, the FIFO check and the PMA keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "access/tq27m_pma.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "gs_unit_support.h"
#include "menu_checks.h"
#include "pic/tulp_com.h"
#include "platform/paths.h"
#include "png_compare.h"
#include "sdi_io/tulp_chip_editors.h"
#include "sdi_io/tulp_menus.h"
#include "tulp_support.h"

namespace {

using Mode = sim::SdiPic::State;
using LmhWrite = sim::LmhChips::Write;

class LmhMenuTest : public TulpTest {
 protected:
  void SetUp() override {
    TulpTest::SetUp();
    Unit("sdi.types = 0:03\n");
  }
  void Menu(std::initializer_list<std::string> keys) { UntilWait(keys, Tulp_MenuLmh); }
  void MenuToEnd(std::initializer_list<std::string> keys) { ToEnd(keys, Tulp_MenuLmh); }
  sim::SdiPic& Pic() { return Boards().Pic(0); }
  bool Heard(const Bytes& bytes) {
    const Bytes& heard = Pic().Received(0);
    return std::search(heard.begin(), heard.end(), bytes.begin(), bytes.end()) != heard.end();
  }
};

TEST_F(LmhMenuTest, ScreenKeysAndTheStartIntoTheDebugMode) {
  Menu({});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "sdi_io/snapshots/tulp_lmh_menu.txt"));
  EXPECT_EQ(Line(1), "N4M_4F2S LMHxxx    320K                                    <F1-F8> Module:1");
  EXPECT_EQ(Line(4), " T03_A1    Comp=10  BootLdr=03  FWRev=01.23");
  EXPECT_EQ(Commands(2).size(), 1u) << "the board information";
  EXPECT_EQ(Commands(3), (std::vector<Bytes>{Bytes{'D', 'E', 'B', 'U', 'G'}}));
  EXPECT_TRUE(Heard({0x1B, 0x0C, 0x18}));
  EXPECT_EQ(Boards().CodecUart(0)->Divisor(), 313u);
  EXPECT_EQ(Pic().Mode(), Mode::Debug);
  EXPECT_EQ(Pic().Baud(), 320000);
  EXPECT_TRUE(Shown().empty());

  ExpectKeysReach(TulpMenuLmhKeys(), {{plat::KeyCode(KeyF1), "tulp_menu::SelectModule"},
                                      {plat::KeyCode(KeyF8), "tulp_menu::SelectModule"},
                                      {" ", "LbReinit"},
                                      {"i", "LbInitPorts"},
                                      {"E", "Tulp_LmhEyeMenu"},
                                      {"d", "LbEditRegisters"},
                                      {"S", "tulp_menu::ShowPortStatus"},
                                      {"Q", "quit"},
                                      {plat::KeyCode(KeyEsc), "quit"},
                                      {"9", ""}});
}

// The space runs the start again (the board brought back by detection first); the PIC
// stays in the debug mode when the menu is left.
TEST_F(LmhMenuTest, SpaceRepeatsTheStartAndTheDebugModeStays) {
  MenuToEnd({"Q"});
  EXPECT_EQ(Pic().Mode(), Mode::Debug);
  EXPECT_FALSE(Heard({0x1B, 0x0D})) << "no ESC CR on leaving";
  Unit("sdi.types = 0:03\n");
  MenuToEnd({" ", "Q"});
  EXPECT_EQ(Commands(2).size(), 3u) << "the start's twice, detection's once";
  EXPECT_EQ(Commands(3).size(), 2u);
  EXPECT_EQ(Pic().Mode(), Mode::Debug);
  EXPECT_EQ(Pic().Baud(), 320000);
  EXPECT_EQ(Boards().CodecUart(0)->Divisor(), 313u);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(LmhMenuTest, PortsSetUpAndStatus) {
  MenuToEnd({"I", "Q"});
  EXPECT_TRUE(Heard({0x1B, 0x01, 0xEF, 0x1B, 0x02, 0x00, 0x1B, 0x04, 0x02, 0x1B, 0x05, 0x00, 0x1B, 0x07, 0xF0, 0x1B,
                     0x08, 0x04}));
  EXPECT_EQ(Pic().PortLatch(2), 0x04) << "the LMH chip selects idle";
  Unit("sdi.types = 0:03\n");
  Menu({"S"});
  EXPECT_EQ(Line(1), "PIC Port status:");
  EXPECT_EQ(Line(2), "AB 00 00");
  EXPECT_EQ(Line(4), "Press any key to continue");
}

class LmhEditorTest : public TulpTest {
 protected:
  void SetUp() override {
    TulpTest::SetUp();
    Board();
  }
  // Module 0's LMH board in the debug mode at 320000 baud, as the board menu leaves it.
  void Board(const std::string& scenario = "") {
    Unit("sdi.types = 0:03\nsdi.state.debug_fast = 0x01\n" + scenario);
    Tulp_ComIni(320000);
    G.gN4mModFound = 1;
    G.gPath0Avail = 1;
    TQ27m_SetGxRegMap(0);
    TQ27m_LoadOdiPhaseTab();
    TQ27m_LoadRateProfiles();
    rows_ = nullptr;
    shown_ = &LastShown::Install();
    errors_ = &shown_->errors;
    shown_->armed = [this] { return Keys().Left() <= 1; };
  }
  // The editor through the keys, then "q"; the screen before "q" is Last().
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    Press({"q"});
    Tulp_LmhEyeMenu();
    EXPECT_EQ(Keys().Left(), 0u) << "keys left over";
  }
  const Frames::Shot& Last() const { return shown_->last; }
  std::string At(int row, int col, int len) const { return Last().RowText(row).substr(size_t(col - 1), size_t(len)); }
  int FgAt(int row, int col) const { return Last().At(row, col).fg; }
  sim::LmhChips& Chips() { return Boards().Pic(0).Lmh(); }
  static int Pma(int lane, int param) {
    int v = 0;
    Rd_Emphasis(0, lane, param, v);
    return v;
  }
  // Whether a write is one of those every pass makes (page selects, status selector).
  static bool PassWrite(int reg) { return reg == 0xFF || reg == 0x0C; }
  // The devices (1 to 4) of the other write commands the PIC heard, in order.
  std::vector<int> WriteOrder() {
    const Bytes& heard = Boards().Pic(0).Received(0);
    std::vector<int> out;
    for (size_t i = 0; i + 4 < heard.size(); ++i)
      if (heard[i] == 0x1B && heard[i + 1] == 0x20 && !PassWrite(heard[i + 3])) out.push_back(heard[i + 2] + 1);
    return out;
  }
  // The writes of a device other than those every pass makes.
  std::vector<LmhWrite> KeyWrites(int device) {
    std::vector<LmhWrite> out;
    for (const LmhWrite& w : Chips().Writes(device))
      if (!PassWrite(w.reg)) out.push_back(w);
    return out;
  }
  size_t AllWrites() {
    size_t n = 0;
    for (int d = 1; d <= 4; ++d) n += Chips().Writes(d).size();
    return n;
  }

  LastShown* shown_ = nullptr;
};

TEST_F(LmhEditorTest, ScreenValuesAndKeys) {
  Run({});
  EXPECT_TRUE(MatchesSnapshot(Last(), "sdi_io/snapshots/lmh_editor.txt"));
  for (int d = 1; d <= 4; ++d) {
    const int col = 7 * d + 5;
    EXPECT_EQ(At(2, col, 5), "00 00") << d;
    EXPECT_EQ(At(3, col, 5), "M0   ") << d;
    EXPECT_EQ(At(4, col, 5), "L5 00") << d;
    EXPECT_EQ(FgAt(2, col), 14);
  }
  EXPECT_EQ(At(2, 78, 1), "1");
  EXPECT_EQ(At(3, 78, 1), "2");
  EXPECT_EQ(At(5, 78, 1), "0");
  EXPECT_EQ(At(6, 78, 1), "A");
  EXPECT_EQ(At(18, 1, 18), " Pvid PCnt  CrcCnt");
  EXPECT_EQ(FgAt(1, 2), 15);
  EXPECT_EQ(FgAt(7, 7), 10) << "the selected PMA parameter";
  EXPECT_EQ(FgAt(7, 11), 14);
  EXPECT_TRUE(Shown().empty()) << "the link check passed";

  ExpectKeysReach(LmhEyeMenuKeys(), {{"7", "LeIniMcoKey"},
                                     {"8", "LeBypassKey"},
                                     {plat::KeyCode(KeyRight), "LeParamKey"},
                                     {plat::KeyCode(KeyLeft), "LeParamKey"},
                                     {plat::KeyCode(KeyUp), "LeStepKey"},
                                     {plat::KeyCode(KeyDown), "LeStepKey"},
                                     {plat::KeyCode(KeyEnter), "LePmaValueKey"},
                                     {"o", "LeEyeScanKey"},
                                     {"K", "LeQuickEyeKey"},
                                     {"y", "LeAutoEyeKey"},
                                     {"X", "LeEyeParamKey"},
                                     {"n", "LeSelectKey"},
                                     {" ", "LeClearCountersKey"},
                                     {"U", "LeUpdateKey"},
                                     {"q", "LeQuitKey"},
                                     {plat::KeyCode(KeyEsc), "LeQuitKey"},
                                     {"V", "LeRangeKey"},
                                     {"a", "LeVodKey"},
                                     {"P", "LeEmphKey"},
                                     {"i", "LeAdaptKey"},
                                     {"C", "LeCtleKey"},
                                     {"g", "Le10gKey"},
                                     {"L", "LeSdiKey"},
                                     {"h", "LeSdiKey"},
                                     {"Z", "LeCdrResetKey"},
                                     {"r", "LeReinitKey"},
                                     {"e", "LeHitMapsKey"},
                                     {"E", "LeHitMapsKey"},
                                     {"9", "none"},
                                     {plat::KeyCode(KeyF1), "none"}});
}

// Each row reads its registers on the page it selects: values planted on the other
// pages do not show. Bit 6 of 0x2C switches the range to the device's own choice.
TEST_F(LmhEditorTest, TheDeviceRowsReadTheirPages) {
  for (int page : {0, 5}) {
    Chips().SetReg(2, page, 0x27, 0x77);
    Chips().SetReg(2, page, 0x28, 0x77);
    Chips().SetReg(2, page, 0x2C, 0x40);
  }
  Chips().SetReg(2, 4, 0x27, 0x12);
  Chips().SetReg(2, 4, 0x28, 0x34);
  Chips().SetReg(2, 4, 0x2C, 0x40);
  Chips().SetReg(2, 4, 0x29, 0x40);
  Chips().SetReg(3, 4, 0x11, 0xC0);
  Chips().SetReg(3, 4, 0x25, 0x3F);
  Chips().SetReg(3, 5, 0x25, 0xC7);
  Run({});
  EXPECT_EQ(At(2, 19, 5), "12 34");
  EXPECT_EQ(At(3, 19, 5), "A2   ");
  EXPECT_EQ(At(3, 26, 5), "M3   ");
  EXPECT_EQ(At(4, 26, 5), "L5 07") << "page 5's cable length, bits 5-0";
  EXPECT_EQ(At(2, 12, 5), "00 00");

  // An unlocked CDR; "U" hides the rows.
  Board("sdi.lmh.unlocked = 1\n");
  Run({});
  EXPECT_EQ(At(4, 12, 5), "U5 00");
  EXPECT_EQ(At(4, 19, 5), "L5 00");
  // One lock bit of the two is not a lock.
  Board("sdi.lmh.half_locked = 2\n");
  Run({});
  EXPECT_EQ(At(4, 12, 1), "L");
  EXPECT_EQ(At(4, 19, 1), "U");
  Board("sdi.lmh.unlocked = 1\n");
  Chips().ClearWrites();
  Run({"U"});
  EXPECT_EQ(At(2, 78, 1), "0");
  const size_t onePass = AllWrites();
  Chips().ClearWrites();
  Run({"U", "9", "9"});
  EXPECT_EQ(AllWrites(), onePass) << "no page selects without the rows";
}

// "7" sets the lane's PMA row and both outputs' swing and de-emphasis on the range;
// "A", "P" and "8" write their page-5 fields on the range alone.
TEST_F(LmhEditorTest, OutputAndEqualiserWritesByDeviceSelection) {
  Run({"7"});
  const int want[] = {0, 0, 0, 0, 27, 24, 28, 4};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(Pma(20, k), want[k]) << k;
  EXPECT_EQ(At(7, 23, 3), "+27");
  for (int d = 1; d <= 4; ++d) {
    EXPECT_EQ(Chips().Reg(d, 5, 0x30), 0x25) << d;
    EXPECT_EQ(Chips().Reg(d, 5, 0x31), 0x42) << d;
    EXPECT_EQ(Chips().Reg(d, 4, 0x30), 0x00) << d << " not page 4";
  }

  Board();
  for (int d = 1; d <= 4; ++d) Chips().SetReg(d, 5, 0x30, 0xD8);
  Run({"N", "N", "A", "3", "Enter"});
  for (int d = 1; d <= 4; ++d) EXPECT_EQ(Chips().Reg(d, 5, 0x30), d == 2 ? 0xFB : 0xD8) << d;
  EXPECT_EQ(At(24, 1, 38), std::string(38, ' ')) << "the prompt row cleared";
  Board();
  Run({"N", "N", "A", "3", "Enter"});
  EXPECT_EQ(Chips().Reg(2, 5, 0x30), 0x23);
  EXPECT_EQ(KeyWrites(1).size() + KeyWrites(3).size() + KeyWrites(4).size(), 0u) << "OU1 only";

  struct Case {
    std::vector<std::string> keys;
    int reg, value;
  } cases[] = {
      {{"P", "6", "Enter"}, 0x31, 0x46},
      {{"A", "Enter"}, 0x30, 0x20},  // an empty answer is 0
      {{"8", "C", "Enter"}, 0x27, 0x0C},
      {{"8", "3", "Enter"}, 0x27, 0x00},  // bits 3-2 only
  };
  for (const Case& c : cases) {
    Board();
    for (const std::string& k : c.keys) Press({k});
    Run({});
    for (int d = 1; d <= 4; ++d) EXPECT_EQ(Chips().Reg(d, 5, c.reg), c.value) << c.keys[0] << c.keys[1] << " " << d;
  }

  // An empty answer to "8" or Enter writes nothing and clears the prompt row.
  Board();
  for (int d = 1; d <= 4; ++d) Chips().SetReg(d, 5, 0x27, 0xFF);
  const int pma = Pma(20, 0);
  Run({"8", "Enter", "Enter", "Enter"});
  for (int d = 1; d <= 4; ++d) EXPECT_EQ(Chips().Reg(d, 5, 0x27), 0xFF);
  EXPECT_EQ(Pma(20, 0), pma);
  EXPECT_EQ(At(24, 1, 38), std::string(38, ' '));
  // "I" and "C" take their value and write nothing.
  Board();
  Run({"I", "2", "Enter", "C", "1F", "Enter"});
  for (int d = 1; d <= 4; ++d) EXPECT_TRUE(KeyWrites(d).empty()) << d;
}

// "G": every device in turn, whatever the selection: the re-initialisation, the CDR
// reset, then the driver's or the equaliser's 10G set-up. "L" and "H": the SDI set-up on
// the range. "Z": only the CDR pulses.
TEST_F(LmhEditorTest, RateKeys) {
  Run({"n", "n", "n", "G"});
  std::vector<int> order = WriteOrder();
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << "device by device";
  EXPECT_EQ(order.front(), 1);
  EXPECT_EQ(order.back(), 4);
  for (int d = 1; d <= 4; ++d) {
    const std::vector<LmhWrite> w = KeyWrites(d);
    auto at = [&](int page, int reg) {
      return std::find_if(w.begin(), w.end(), [&](const LmhWrite& x) { return x.page == page && x.reg == reg; }) - w.begin();
    };
    const long reIni = at(0, 0xE2), pulse = at(4, 0x0A), rate = at(4, 0x2F);
    EXPECT_LT(reIni, pulse) << d;
    EXPECT_LT(pulse, rate) << d;
    EXPECT_LT(rate, long(w.size())) << d;
    EXPECT_EQ(Chips().Reg(d, 4, 0x2F) & 0xC0, 0x40) << d;
    EXPECT_EQ(Chips().Reg(d, 4, 0x16), d % 2 == 0 ? 0x25 : 0x00) << d << " CdIni on the drivers";
    EXPECT_EQ(Chips().Reg(d, 4, 0x31) & 3, d % 2 == 0 ? 0 : 3) << d << " the equalisers' 10G";
  }

  struct Case {
    std::vector<std::string> keys;
    std::vector<int> devices;
  } cases[] = {{{"n", "n", "L"}, {2}}, {{"H"}, {1, 2, 3, 4}}, {{"n", "n", "n", "h"}, {3}}};
  for (const Case& c : cases) {
    Board();
    for (int d = 1; d <= 4; ++d) Chips().SetReg(d, 4, 0x2F, 0xC0);
    Press({"U"});
    for (const std::string& k : c.keys) Press({k});
    Run({});
    for (int d = 1; d <= 4; ++d) {
      const bool in = std::count(c.devices.begin(), c.devices.end(), d) > 0;
      EXPECT_EQ(Chips().Reg(d, 4, 0x2F), in ? 0x00 : 0xC0) << c.keys.back() << " " << d;
      EXPECT_EQ(Chips().Reg(d, 4, 0x16), in && d % 2 == 0 ? 0x25 : 0x00) << c.keys.back() << " " << d;
      EXPECT_EQ(Chips().Reg(d, 5, 0x33), in && d % 2 == 1 ? 0x30 : 0x00) << c.keys.back() << " " << d;
    }
  }

  Board();
  Run({"n", "n", "n", "n", "Z"});
  EXPECT_EQ(KeyWrites(4), (std::vector<LmhWrite>{{4, 0x0A, 0x0C}, {4, 0x0A, 0x00}}));
  for (int d = 1; d <= 3; ++d) EXPECT_TRUE(KeyWrites(d).empty()) << d;
}

// "e": one sweep of each device's monitor drawn from row 16 (10G) or 60 (after "L"),
// "EOM.txt" the last device's; an unlocked device's map is empty. "E" sweeps until a
// key comes, and drops it.
TEST_F(LmhEditorTest, HitMaps) {
  Board("sdi.lmh.unlocked = 8\n");
  for (int d = 1; d <= 4; ++d)
    for (int k = 0; k < 64; ++k) Chips().SetCount(d, k, (k * d) % 64, 300 * d);
  Chips().SetCount(3, 0, 0, 0x1234);
  shown_->pictures = true;
  Run({"e"});
  ASSERT_TRUE(shown_->picture);
  EXPECT_TRUE(MatchesPng(*shown_->picture, "sdi_io/golden/lmh_editor_maps_10g.png"));
  EXPECT_EQ(Chips().Blocks(), 3 * 16) << "one sweep of the three locked devices";
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadLines("EOM.txt", lines));
  EXPECT_EQ(lines.at(0).substr(0, 5), "0000 ") << "device 4's empty map";
  Run({"n", "n", "n", "e"});
  ASSERT_TRUE(plat::ReadLines("EOM.txt", lines));
  EXPECT_EQ(lines.at(0).substr(0, 5), "1234 ");

  Board();
  shown_->pictures = true;
  Run({"L", "n", "e"});
  ASSERT_TRUE(shown_->picture);
  EXPECT_TRUE(MatchesPng(*shown_->picture, "sdi_io/golden/lmh_editor_maps_3g.png"));

  Board();
  Press({"n", "E"});  // device 1: a sweep takes about 250 ms on the line
  Keys().PushAt(NowMs() + 600, "x");
  Keys().PushAt(NowMs() + 700, "q");
  Tulp_LmhEyeMenu();
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_GT(Chips().Blocks(), 16) << "more than one sweep";
  EXPECT_EQ(Chips().Blocks() % 16, 0) << "whole sweeps";
  EXPECT_EQ(Last().RowText(6).substr(77, 1), "1") << "the key that ended the sweeps was dropped";
}

// Bytes found in the receive FIFO at the start of a pass: said with their count, the
// link reset, and the editor goes on.
TEST_F(LmhEditorTest, StrayBytesInTheReceiveFifo) {
  Tulp_Comprint(0, "\x1B\x03");  // a port read whose answer nobody takes
  Run({"x"});
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Receive FIFO not empty in main Loop  1"}));
  EXPECT_EQ(At(2, 12, 5), "00 00") << "the editor went on";
  EXPECT_EQ(Tulp_ComLoc(), 0);
}

// The PMA keys on the lane typed with "X", which stays for the next opening.
TEST_F(LmhEditorTest, PmaKeysAndTheLaneKept) {
  const int lane18 = Pma(18, 1), lane20 = Pma(20, 1);
  Run({"X", "18", "Enter", "2", "Enter", "Right", "Up"});
  EXPECT_EQ(Pma(18, 1), lane18 + 1);
  EXPECT_EQ(Pma(20, 1), lane20);
  EXPECT_EQ(At(7, 11, 3), StrZS(lane18 + 1, 2));
  Run({"Right", "Enter", "9", "Enter"});
  EXPECT_EQ(Pma(18, 1), 9) << "still lane 18";
  EXPECT_EQ(At(7, 11, 3), "+09");
  EXPECT_EQ(FgAt(7, 11), 10);
}

}  // namespace
