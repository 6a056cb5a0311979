// "N4M_4F2U Mxxxxx    115K", the TULP 4F2U board's menu with MACOM parts, on module 0's
// board of type 6, and its register editor: the start into the debug mode without a rate
// change, the port keys, the register line, the register keys and their bounds, the
// bit-weight steps and the typed value on the MACOM chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "access/tq27m_pma.h"
#include "console/keycodes.h"
#include "gs_unit_support.h"
#include "menu_checks.h"
#include "sdi_io/tulp_chip_editors.h"
#include "sdi_io/tulp_menus.h"
#include "tulp_support.h"

namespace {

using Mode = sim::SdiPic::State;

// Fixture for the board menu on module 0 with board type 06; Menu stops at the menu's wait for a
// key, MenuToEnd runs it until it returns, and Heard looks into what the PIC received on channel
// 0.
class MacomMenuTest : public TulpTest {
 protected:
  void SetUp() override {
    TulpTest::SetUp();
    Unit("sdi.types = 0:06\n");
  }
  void Menu(std::initializer_list<std::string> keys) { UntilWait(keys, Tulp_MenuMacom); }
  void MenuToEnd(std::initializer_list<std::string> keys) { ToEnd(keys, Tulp_MenuMacom); }
  sim::SdiPic& Pic() { return Boards().Pic(0); }
  // True only when the bytes occur as one unbroken run, in the given order, somewhere in the
  // received stream; std::search also returns true for an empty pattern.
  bool Heard(const Bytes& bytes) {
    const Bytes& heard = Pic().Received(0);
    return std::search(heard.begin(), heard.end(), bytes.begin(), bytes.end()) != heard.end();
  }
};

// The start leaves the PIC in the debug mode at 115200 baud, and the UART divisor keeps its 868.
TEST_F(MacomMenuTest, ScreenKeysAndTheDebugModeAtTheLinksRate) {
  Menu({});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "sdi_io/snapshots/tulp_macom_menu.txt"));
  EXPECT_EQ(Line(1), "N4M_4F2U Mxxxxx    115K                                    <F1-F8> Module:1");
  EXPECT_EQ(Line(4), " T06_A1    Comp=10  BootLdr=03  FWRev=01.23");
  EXPECT_EQ(Commands(2).size(), 1u);
  EXPECT_EQ(Commands(3), (std::vector<Bytes>{Bytes{'D', 'E', 'B', 'U', 'G'}}));
  EXPECT_EQ(Pic().Mode(), Mode::Debug);
  EXPECT_EQ(Pic().Baud(), 115200);
  EXPECT_EQ(Boards().CodecUart(0)->Divisor(), 868u) << "no rate change";
  EXPECT_TRUE(Shown().empty());

  // Each key is checked against the handler name it must reach; "D" is expected to reach the empty
  // name.
  ExpectKeysReach(TulpMenuMacomKeys(), {{plat::KeyCode(KeyF1), "tulp_menu::SelectModule"},
                                        {plat::KeyCode(KeyCtrlF5), "tulp_menu::SelectModule"},
                                        {" ", "MbSlowLink"},
                                        {"i", "MbInitPorts"},
                                        {"S", "tulp_menu::ShowPortStatus"},
                                        {"e", "MbEditRegisters"},
                                        {"q", "quit"},
                                        {plat::KeyCode(KeyEsc), "quit"},
                                        {"D", ""}});
}

TEST_F(MacomMenuTest, PortKeysAndTheSlowRate) {
  Menu({"I"});
  EXPECT_TRUE(Seen("Init PIC Port & Set GS Unit Address"));
  // Four groups of three bytes, each starting with 0x1B; they are searched as one run, so their
  // order and adjacency are checked too.
  EXPECT_TRUE(Heard({0x1B, 0x01, 0xC8, 0x1B, 0x02, 0x20, 0x1B, 0x07, 0x00, 0x1B, 0x08, 0x00}));
  // The unit is set up again before each further opening in this test.
  Unit("sdi.types = 0:06\n");
  Menu({"I", "S"});
  EXPECT_EQ(Line(1), "PIC Port status:");
  EXPECT_EQ(Line(2), "20 00 00");
  Unit("sdi.types = 0:06\n");
  MenuToEnd({" ", "Q"});
  // The divisor doubles when the rate halves: 868 at 115200 baud becomes 1736 at 57600.
  EXPECT_EQ(Boards().CodecUart(0)->Divisor(), 1736u) << "57600 baud";
}

// Fixture for the register editor: the debug state is set in the unit, the global module flags are
// raised, and the PMA register map and tables are loaded before any Run.
class MacomEditorTest : public TulpTest {
 protected:
  void SetUp() override {
    TulpTest::SetUp();
    Unit("sdi.types = 0:06\nsdi.state.debug = 0x01\n");
    G.gN4mModFound = 1;
    G.gPath0Avail = 1;
    TQ27m_SetGxRegMap(0);
    TQ27m_LoadOdiPhaseTab();
    TQ27m_LoadRateProfiles();
    rows_ = nullptr;
    shown_ = &LastShown::Install();
    errors_ = &shown_->errors;
    // Run always appends "q", so the capture is armed once at most one key is left, which makes
    // Last() the screen drawn after the final test key.
    shown_->armed = [this] { return Keys().Left() <= 1; };
  }
  // The editor through the keys, then "q"; the screen before "q" is Last().
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    Press({"q"});
    int unit = 3;
    Tulp_MacomEditMenu(unit);
    unit_ = unit;
    EXPECT_EQ(Keys().Left(), 0u) << "keys left over";
  }
  const Frames::Shot& Last() const { return shown_->last; }
  std::string At(int row, int col, int len) const { return Last().RowText(row).substr(size_t(col - 1), size_t(len)); }
  int FgAt(int row, int col) const { return Last().At(row, col).fg; }
  sim::MacomChain& Chain() { return Boards().Pic(0).Macom(); }
  // The register line's number, or -1.
  int ShownRegister() const { return int(std::stoul(At(12, 1, 2), nullptr, 16)); }

  LastShown* shown_ = nullptr;
  // The unit value the editor left in its argument after the most recent Run.
  int unit_ = 0;
};

TEST_F(MacomEditorTest, ScreenRegisterLineAndKeys) {
  Chain().SetReg(1, 0, 0x5A);
  Run({});
  EXPECT_TRUE(MatchesSnapshot(Last(), "sdi_io/snapshots/macom_editor.txt"));
  EXPECT_EQ(At(3, 35, 8), "1 - EQ1 ");
  EXPECT_EQ(At(4, 35, 4), "0001");
  EXPECT_EQ(At(7, 57, 4), "20/3");
  EXPECT_EQ(At(8, 40, 1), "0");
  // The register line is two hex digits, the register's name, dot padding and ": " followed by the
  // value read from the chain, so the 0x5A planted in unit 1, register 0 shows as "5A".
  EXPECT_EQ(At(12, 1, 55), "00 Register 00" + std::string(36, '.') + " : 5A");
  EXPECT_EQ(FgAt(1, 1), 15);
  EXPECT_EQ(FgAt(3, 35), 14);
  EXPECT_EQ(FgAt(12, 70), 10) << "the selected PMA parameter";
  EXPECT_EQ(FgAt(13, 70), 14);
  EXPECT_EQ(unit_, 1) << "the unit is set to 1 on entry";
  EXPECT_TRUE(Shown().empty());
  // Five Downs select register 5, which nothing planted, so it reads 00.
  Run({"Down", "Down", "Down", "Down", "Down"});
  EXPECT_EQ(At(12, 1, 55), "05 Register 05" + std::string(36, '.') + " : 00");

  ExpectKeysReach(MacomEditMenuKeys(), {{plat::KeyCode(KeyCtrlDown), "MePmaSelectKey"},
                                        {plat::KeyCode(KeyCtrlUp), "MePmaSelectKey"},
                                        {"+", "MePmaStepKey"},
                                        {"-", "MePmaStepKey"},
                                        {"O", "MeEyeScanKey"},
                                        {"*", "MeEyeBox"},
                                        {"y", "MeAutoEyeKey"},
                                        {"X", "MeEyeParamKey"},
                                        {" ", "MeClearCountersKey"},
                                        {"0", "MeStepKey"},
                                        {"9", "MeStepKey"},
                                        {"a", "MeStepKey"},
                                        {"F", "MeStepKey"},
                                        {plat::KeyCode(KeyF1), "MeUnitKey"},
                                        {plat::KeyCode(KeyF4), "MeUnitKey"},
                                        {plat::KeyCode(KeyPgDn), "MeRegisterKey"},
                                        {plat::KeyCode(KeyHome), "MeRegisterKey"},
                                        {plat::KeyCode(KeyLeft), "MeWeightKey"},
                                        {plat::KeyCode(KeyRight), "MeWeightKey"},
                                        {plat::KeyCode(KeyEnter), "MeValueKey"},
                                        {plat::KeyCode(KeyEsc), "MeQuitKey"},
                                        {"q", "MeQuitKey"},
                                        {"Q", "MeQuitKey"},
                                        {"L", "none"},
                                        {"S", "none"},
                                        {"V", "none"},
                                        {"Z", "none"},
                                        {plat::KeyCode(KeyF5), "none"}});
}

// The register stays within 0 to 127; F1 to F4 change the unit and keep it.
TEST_F(MacomEditorTest, RegisterKeysAndTheirBounds) {
  // Keys pressed in one opening and the register the line must show afterwards.
  struct Case {
    std::vector<std::string> keys;
    int reg;
  } cases[] = {
      {{"Home", "Up"}, 0x00},
      {{"End"}, 0x7F},
      {{"End", "Down"}, 0x7F},
      {{"End", "Up", "Up", "PgDn"}, 0x7F},  // 125 + 5
      {{"PgDn", "PgDn", "Down", "PgUp"}, 0x06},
      {{"PgUp"}, 0x00},
  };
  for (const Case& c : cases) {
    for (const std::string& k : c.keys) Press({k});
    Run({});
    EXPECT_EQ(ShownRegister(), c.reg) << c.keys.back();
  }
  // Register 7 of unit 3 is planted so that F3 shows the register number kept and the value taken
  // from the new unit.
  Chain().SetReg(3, 0x07, 0xC3);
  Run({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "F3"});
  EXPECT_EQ(At(3, 35, 8), "3 - EQ2 ");
  EXPECT_EQ(At(12, 1, 2), "07") << "the register kept";
  EXPECT_EQ(At(12, 52, 4), ": C3") << "unit 3's register";
  Run({"F2"});
  EXPECT_EQ(At(3, 35, 8), "2 - CD1 ");
  Run({"F4"});
  EXPECT_EQ(At(3, 35, 8), "4 - CD2 ");
}

// Left and Right by the weight 2^s, only while the value stays a byte; Enter writes the
// hexadecimal answer, an empty one as 0.
TEST_F(MacomEditorTest, WeightStepsAndTheTypedValue) {
  Run({"Right"});
  EXPECT_EQ(Chain().Reg(1, 0), 0x01) << "step 0 on value 0";
  EXPECT_EQ(At(12, 52, 4), ": 01");
  Chain().SetReg(1, 0, 0);
  // The frame count is taken before Left so the difference counts only that opening's traffic.
  const long frames = Chain().Frames();
  Run({"Left"});
  EXPECT_EQ(Chain().Frames() - frames, 2 * 2) << "reads only: nothing written below 0";

  // A digit or hex letter sets the step s. Right adds 2^s and Left subtracts it, but only when the
  // result stays within 0..255. For example, "7" with Right on 0x7F gives 0xFF, while on 0x80 it
  // would reach 0x100 and is skipped. "3" with Left on 0xFF gives 0xF7. "F" is 2^15, which never
  // fits a byte, and lower-case "f" acts the same.
  struct Case {
    std::vector<std::string> keys;
    int before, after;
  } cases[] = {
      {{"4", "Right"}, 0x10, 0x20},  {{"4", "Left"}, 0x10, 0x00},  {{"4", "Left"}, 0x0F, 0x0F},
      {{"7", "Right"}, 0x7F, 0xFF},  {{"7", "Right"}, 0x80, 0x80}, {{"F", "Right"}, 0x00, 0x00},
      {{"F", "Left"}, 0xFF, 0xFF},   {{"f", "Left"}, 0xFF, 0xFF},  {{"3", "Left"}, 0xFF, 0xF7},
  };
  for (const Case& c : cases) {
    Chain().SetReg(1, 0, uint8_t(c.before));
    for (const std::string& k : c.keys) Press({k});
    Run({});
    EXPECT_EQ(Chain().Reg(1, 0), c.after) << c.keys[0] << c.keys[1] << " on " << c.before;
  }
  // Row 4 shows the weight 2^s in four hex digits: 0x8000 for "F" and 0x0080 for "7".
  Run({"F"});
  EXPECT_EQ(At(4, 35, 4), "8000");
  Run({"7"});
  EXPECT_EQ(At(4, 35, 4), "0080");

  // Down selects register 1, Enter opens the prompt, and the answer "a5" is read as hexadecimal.
  Run({"Down", "Enter", "a5", "Enter"});
  EXPECT_EQ(Chain().Reg(1, 1), 0xA5);
  EXPECT_EQ(At(10, 1, 78), std::string(78, ' ')) << "the prompt row blanked";
  Chain().SetReg(1, 2, 0x77);
  Run({"Down", "Down", "Enter", "Enter"});
  EXPECT_EQ(Chain().Reg(1, 2), 0x00) << "an empty answer writes 0";
}

// The PMA column on lane 20, Ctrl+arrows choosing the parameter, "+" and "-" stepping it;
// "X" moves it to another lane, kept for the next opening.
TEST_F(MacomEditorTest, PmaColumnAndTheLaneKept) {
  // Reads one PMA parameter of a lane through Rd_Emphasis on module 0.
  auto pma = [](int lane, int param) {
    int v = 0;
    Rd_Emphasis(0, lane, param, v);
    return v;
  };
  // Parameter 4 of lane 20 is planted as 7 so that the PMA column shows it as "+007".
  TQ27m_Wr_Emphasis(0, 20, 4, 7);
  Run({});
  EXPECT_EQ(At(16, 70, 4), "+007");
  // Down, Down, Up leave parameter 1 selected, which is highlighted on row 13 (parameter 0 sits on
  // row 12). The two "+" presses raise it from 0 to 2.
  Run({"Ctrl-Down", "Ctrl-Down", "Ctrl-Up", "+", "+"});
  EXPECT_EQ(pma(20, 1), 0 + 2);
  EXPECT_EQ(FgAt(13, 70), 10);
  // The opening with no keys shows "17/2", so the lane typed with "X" outlasts the editor's
  // return.
  Run({"X", "17", "Enter", "2", "Enter"});
  Run({});
  EXPECT_EQ(At(7, 57, 4), "17/2");
  const int lane17 = pma(17, 0);
  Run({"-"});
  EXPECT_EQ(pma(17, 0), lane17 - 1);
}

}  // namespace
