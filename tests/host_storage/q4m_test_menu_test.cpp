// The "Test Q4M" menu against the simulated host board: its screen and keys, the register
// pairs and their read texts, the SGMII routing and the switch's VLAN set-ups.
#include "host_storage/q4m_test_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "console/keycodes.h"
#include "host_storage/host_storage_menus.h"
#include "menu_checks.h"
#include "q4m_host_support.h"
#include "sim/fpga_module.h"
#include "sim/host_regfile.h"
#include "sim/vsc_switch.h"

namespace {

// Fixture that queues keys, runs the Q4M test menu against the simulated host board and then
// inspects the recorded frames, the register file, the SFP control register and switch 1.
class Q4mTestMenuTest : public Q4mHostTest {
 protected:
  // The base Start runs first and the three globals are set after it. Every scenario started
  // through this fixture therefore carries the same values, including the ones a test starts
  // itself with its own trace file.
  void Start(const std::string& scenario) override {
    Q4mHostTest::Start(scenario);
    // The constants exceed INT32_MAX, so the explicit conversion stores a negative int32_t with
    // the same bit pattern.
    G.gFpgaHbufBase = int32_t(0xFF200000u);
    G.gPcDprBase = int32_t(0xFF220000u);
    G.gCodVidBase = int32_t(0xFF230000u);
  }
  // Find's result is dereferenced unchecked, so each scenario used here has to contain a host
  // register file.
  sim::HostRegFile& Regs() { return *Sim().Find<sim::HostRegFile>(); }
  // Switch 1 is the one the VLAN set-ups and the restore-default key are checked against.
  sim::VscSwitch& Switch() { return Sim().Find<sim::VscSwitches>()->Switch(1); }
  // The menu on the keys, which end with its quit key; every key must be used.
  void Run(std::initializer_list<std::string> keys) {
    // The keys are queued before the menu starts, and the menu reads them one after another until
    // the quit key ends it. Any key left over means an action took fewer keys than the test
    // assumed.
    Press(keys);
    ShowQ4mTestMenu();
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // The shots of the menu itself, in order.
  std::vector<const Frames::Shot*> MenuShots() const {
    // A shot counts as a drawing of the menu only when its row 1 starts with the padded title and
    // its row 18 starts with the "<?>" label. Shots of sub-screens, whose rows differ, are left
    // out.
    std::vector<const Frames::Shot*> out;
    for (const Frames::Shot& s : frames_->shots)
      if (s.RowText(1).rfind("Test Q4M     ", 0) == 0 && s.RowText(18).rfind(" <?> Chk PC/HPS Dpr8K", 0) == 0)
        out.push_back(&s);
    return out;
  }
  // Every row of every recorded shot is searched, so text that showed only between two drawings
  // still counts.
  bool AnyShotHas(const std::string& text) const {
    for (const Frames::Shot& s : frames_->shots)
      for (int r = 1; r <= 25; ++r)
        if (s.RowText(r).find(text) != std::string::npos) return true;
    return false;
  }
};

// With no keys queued, the menu throws KeysExhausted at its first key read, which leaves its first
// drawing on the screen for the snapshot.
TEST_F(Q4mTestMenuTest, ScreenAndKeys) {
  Press({});
  EXPECT_THROW(ShowQ4mTestMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "host_storage/snapshots/q4m_test_menu.txt"));
  // Each key is paired with the routine it must reach. "quit" means it leaves the menu, and an
  // empty name means the key does nothing but redraw. Upper and lower case are listed separately
  // because they are checked separately.
  ExpectKeysReach(Q4mTestMenuKeys(), {{"L", "ShowRxLogMenu"},
                                      {"l", "ShowRxLogMenu"},
                                      {"?", "Q4mChkDpr8k"},
                                      {"*", "VlanOwb"},
                                      {"U", "VlanQy"},
                                      {"K", "BasicTerm"},
                                      {"k", "BasicTerm"},
                                      {"Z", "ResetVsc7420"},
                                      {"B", "SwitchRestoreDefault"},
                                      {"+", "UpdateVsc7xxx"},
                                      {"V", "SgmiiRoute"},
                                      {"S", "SgmiiRoute"},
                                      {"A", "AdjQ3mC4PllPhase"},
                                      {"C", "ShowQ4mCdlMenu"},
                                      {"3", "Q4mCbiRndTest"},
                                      {"4", "Q4mCbiCntTest"},
                                      {"F", "Q4mPcDprFillChk"},
                                      {"f", "Q4mPcDprFillChk"},
                                      {"I", "IndexIo0"},
                                      {"W", "WriteIo0"},
                                      {"R", "ReadIo0"},
                                      {"J", "IndexIo2"},
                                      {"X", "WriteIo2"},
                                      {"Y", "ReadIo2"},
                                      {"T", "SelectTestPoint"},
                                      {"0", "TQ27Q_RunMode"},
                                      {"1", "TQ27Q_RunMode"},
                                      {"2", "TQ27Q_RunMode"},
                                      {"P", "TQ27q_PicMenu"},
                                      {"M", "TQ27q_VoltMonitor"},
                                      {"D", "ShowL4mPicMenu"},
                                      {"G", "ShowQ4mUpdateMenu"},
                                      {"g", "ShowQ4mUpdateMenu"},
                                      {"Q", "quit"},
                                      {"q", "quit"},
                                      // Labels without an action, and keys of none.
                                      {"N", ""},
                                      {"E", ""},
                                      {"O", ""},
                                      {"5", ""},
                                      {plat::KeyCode(KeyEsc), ""}});
}

// Keys in order: T with 5A writes 0x5A at 0x18, I 18 sets the first index, R reads it, J 3 sets
// the second index, Y reads it, and N only redraws.
TEST_F(Q4mTestMenuTest, AReadShowsOnTheNextDrawingOnlyBesideTheIndexReadBack) {
  Run({"T", "5", "A", "Enter", "I", "1", "8", "Enter", "R", "J", "3", "Enter", "Y", "N", "Q"});
  EXPECT_EQ(Regs().Reg(0x18), 0x5A) << "T writes index 24";
  // Per drawing: the read of 0x350, index 0x351, the read of 0x352, index 0x353 (each
  // drawing once: the prompts show on the drawing they were asked from).
  std::vector<std::string> drawn;
  // Row 6 at columns 46 and 71 holds the first pair's read value and index, and row 7 holds the
  // second pair's. "--" marks a value not read on that drawing.
  for (const Frames::Shot* s : MenuShots())
    drawn.push_back(s->RowText(6).substr(46, 2) + s->RowText(6).substr(71, 2) + s->RowText(7).substr(46, 2) +
                    s->RowText(7).substr(71, 2));
  // std::unique removes only adjacent repeats, which are drawings made while a prompt was open.
  // The two "--18--03" entries are not adjacent, so both stay.
  drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
  // Trace of the expected list: R shows 5A (register 0x18) beside index 18 once, and the next
  // drawing already shows "--" again. Y shows 00 beside index 03, and N's redraw clears that read.
  EXPECT_EQ(drawn, (std::vector<std::string>{"--00--00", "--18--00", "5A18--00", "--18--03", "--180003", "--18--03"}));
}

TEST_F(Q4mTestMenuTest, WritesTakeTheLowByteAndAnEmptyAnswerWritesNothing) {
  // The trace scenario records every bus access in w.trc, which TraceAccesses reads back line by
  // line.
  Start("trace = w.trc");
  // W is answered with 123 and only its low byte 0x23 reaches register 0x60. X, J and T are each
  // answered with a bare Enter.
  Run({"I", "6", "0", "Enter", "W", "1", "2", "3", "Enter", "X", "Enter", "J", "Enter", "T", "Enter", "Q"});
  EXPECT_EQ(Regs().Reg(0x60), 0x23);
  std::vector<std::string> writes;
  // Only lines with " W " are kept, because each drawing also reads the index registers back and
  // those reads would swamp the list.
  for (const std::string& line : TraceAccesses("w.trc"))
    if (line.find(" W ") != std::string::npos) writes.push_back(line);
  // Each trace line gives the address, the width, the direction and the byte. Index 60 goes to
  // 1B351 and data 23 to 1B350, with nothing from the three empty answers.
  EXPECT_EQ(writes, (std::vector<std::string>{"1B351 8 W 60", "1B350 8 W 23"})) << "the empty answers wrote nothing";

  // The SGMII routing register keeps the byte written (to the SATA side, then the switch).
  // The register shares its address with the build time, which reads on.
  const sim::SfpControl& sfp = *Sim().Find<sim::FpgaModules>()->HostRegs()->sfpControl;
  Run({"S", "Q"});
  // Only the low byte is compared, since the rest of the value is the build time sharing the
  // address: after S it is 4, and after v it is 0.
  EXPECT_EQ(sfp.Value() & 0xFF, 4u);
  Run({"v", "Q"});
  EXPECT_EQ(sfp.Value() & 0xFF, 0u);
}

TEST_F(Q4mTestMenuTest, LabelsWithoutActionRedrawWithoutWriting) {
  Start("trace = n.trc");
  // N, E and O carry labels but no action, so the menu draws four times: once at the start and
  // once after each key.
  Run({"N", "E", "O", "Q"});
  std::set<std::string> seen;
  // The set merges repeats, so it shows only that the index registers at 1B351 and 1B353 were
  // read, each as 00, and that nothing else was accessed. MenuShots supplies the count.
  for (const std::string& line : TraceAccesses("n.trc")) seen.insert(line);
  EXPECT_EQ(seen, (std::set<std::string>{"1B351 8 R 00", "1B353 8 R 00"}))
      << "four drawings, each reading the two index registers back, and nothing else";
  EXPECT_EQ(MenuShots().size(), 4u);
}

TEST_F(Q4mTestMenuTest, VlanSetUpsFillTheSwitchTableAndShowIt) {
  // "*" runs the VLAN set-up, and "x" answers its "Any key to exit" prompt.
  Run({"*", "x", "Q"});
  EXPECT_EQ(Switch().Lines(), (std::vector<std::string>{"Up", "VLAN delete 1-4094", "VLAN add 1 1,6",
                                                        "VLAN add 10 2-5,7-9", "VLAN pvid 2-5,7-9 10",
                                                        "VLAN Configuration"}));
  // "2-5,7-9" in the command expands to the seven ports in VLAN 10's set.
  EXPECT_EQ(Switch().Vlans().at(10), (std::set<int>{2, 3, 4, 5, 7, 8, 9}));
  EXPECT_TRUE(AnyShotHas("Done -> checking cfg ... (Any key to exit)"));
  EXPECT_TRUE(AnyShotHas("VLAN 10: ports 2-5,7-9")) << "the listing shown";

  // The switch keeps its lines across Runs, so the * set-up's six lines come first. U is then
  // answered with x, and B restores the defaults.
  Run({"U", "x", "B", "Q"});
  const std::vector<std::string>& lines = Switch().Lines();
  // The slice starts after exactly six lines, the count the first expectation fixed.
  const std::vector<std::string> qy(lines.begin() + 6, lines.end());
  EXPECT_EQ(qy, (std::vector<std::string>{"Up", "VLAN delete 1-4094", "VLAN add 1 1,6-7", "VLAN add 10 1-5,8-9",
                                          "VLAN add 100 1-5,8-9", "VLAN pvid 1,6-7 1", "VLAN pvid 2,8-9 none",
                                          "VLAN pvid 3-5 10", "VLAN port type 3-7 unaware",
                                          "VLAN port type 1-2,8-9 c-port", "VLAN Configuration", "Up",
                                          "System Restore Default"}));
  EXPECT_TRUE(Switch().Vlans().empty()) << "B restored the defaults";
  EXPECT_TRUE(AnyShotHas("VSC7420 Restore Default"));
  // No command waited out its time-out, even though B follows the U set-up directly.
  EXPECT_FALSE(ErrorShown("SendVSC7XXXCmd Timeout!"));
}

TEST_F(Q4mTestMenuTest, PowerKeysRunTheHostModulesRunModes) {
  // Keys 0 and 1 both reach TQ27Q_RunMode: 0 leaves the UART-Q controller powered down, and 1
  // leaves it powered and running.
  Run({"0", "Q"});
  EXPECT_TRUE(Regs().Pic(sim::HostRegFile::kUartQ).PoweredDown());
  Run({"1", "Q"});
  EXPECT_TRUE(Regs().Pic(sim::HostRegFile::kUartQ).PoweredAndRunning());
}

}  // namespace
