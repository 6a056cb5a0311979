// The PLL phase line, the storage board's PIC menu and the clock generator check against
// the simulated host register file, storage module PIC and host module registers.
#include "host_storage/host_board_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keycodes.h"
#include "menu_checks.h"
#include "screen_log.h"
#include "settings/global_vars.h"
#include "sim/fpga_module.h"
#include "sim/host_cpu.h"
#include "sim/host_regfile.h"
#include "sim_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class HostScreensTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    G.gEnQ3M = 3;
    G.gFpgaHbufBase = int32_t(0xFF200000u);
    log_ = &ScreenLog::Install();
  }
  sim::HostRegFile& Regs() { return *Sim().Find<sim::HostRegFile>(); }
  sim::ModulePic& L4mPic() { return Regs().Pic(sim::HostRegFile::kUartL); }
  sim::FpgaModules& Modules() { return *Sim().Find<sim::FpgaModules>(); }
  // The PLL line on row 10 with the keys, which end with its quit key.
  void Pll(std::initializer_list<std::string> keys) {
    Screen().Cls();
    Screen().Locate(10, 1);
    Press(keys);
    AdjQ3mC4PllPhase();
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // Whether some screen shown held the text at the start of the row.
  bool Showed(int row, const std::string& text) const {
    for (const std::vector<std::string>& s : log_->screens)
      if (s[size_t(row - 1)].rfind(text, 0) == 0) return true;
    return false;
  }

  ScreenLog* log_ = nullptr;
};

TEST_F(HostScreensTest, ThePllLineStepsTheSelectedCounterAndCountsItsSteps) {
  Pll({"q"});
  EXPECT_EQ(Regs().PllWrites(), (Bytes{0x80, 0x00})) << "counter 0 reset on opening";
  EXPECT_EQ(Text(10, 1, 70), " Adj Q3MC4 PLL Phase <C> <+> <-> <R>              CX:2      PhVal:0000");
  EXPECT_EQ(Screen().CsrLin(), 11) << "a line end on leaving";
  EXPECT_EQ(Screen().Pos(), 1);

  Pll({"+", "-", "+", "R", "Esc"});
  EXPECT_EQ(Regs().PllWrites(), (Bytes{0x80, 0x00, 0x80, 0x00, 0x32, 0x22, 0x32, 0x82, 0x02}));
  EXPECT_EQ(Regs().PllSteps(2), 0) << "reset by R";

  // C alone writes nothing and comes back to the same counter after eight presses.
  Pll({"c", "c", "c", "c", "c", "c", "c", "c", "+", "C", "+", "+", "x", "Q"});
  EXPECT_EQ(Regs().PllSteps(2), 1);
  EXPECT_EQ(Regs().PllSteps(3), 2);
  EXPECT_EQ(Regs().PllWrites().size(), 9u + 2 + 3);
  EXPECT_EQ(Text(10, 54, 1), "3");
  EXPECT_EQ(Text(10, 67, 4), "0003") << "the tally goes on across counters";

  struct Case {
    std::initializer_list<std::string> keys;
    const char* shown;
  };
  for (const Case& c : {Case{{"-", "-", "-", "-", "-", "Q"}, "-005"}, Case{{"+", "+", "+", "+", "+", "+", "+", "+", "+",
                                                                         "+", "+", "+", "Q"},
                                                                        "0012"}}) {
    Pll(c.keys);
    EXPECT_EQ(Text(10, 67, 4), c.shown);
  }
  // Opening resets counter 0 only: counter 2 kept its step from before (1 - 5 + 12).
  EXPECT_EQ(Regs().PllSteps(2), 8);
}

TEST_F(HostScreensTest, L4mPicMenuScreenAndKeys) {
  Press({});
  EXPECT_THROW(ShowL4mPicMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "host_storage/snapshots/l4m_pic_menu.txt"));
  ExpectKeysReach(ShowL4mPicMenuKeys(), {{"0", "TQ27L_RunMode"},
                                         {"2", "TQ27L_RunMode"},
                                         {"4", "TQ27L_RunMode"},
                                         {"p", "TQ27l_PicMenu"},
                                         {"P", "TQ27l_PicMenu"},
                                         {"m", "TQ27l_VoltMonitor"},
                                         {"M", "TQ27l_VoltMonitor"},
                                         {"q", "quit"},
                                         {"Q", "quit"},
                                         {"5", ""},
                                         {plat::KeyCode(KeyEsc), ""}});
}

TEST_F(HostScreensTest, L4mPicModeTwoPowersUpAModuleThatIsOff) {
  const Bytes query = {0x1B, 'G', 0x40, 0x40, 0x40};
  const Bytes powerUp = {0x3F, 0x3F, 0x3F};
  InstallSim("pic.tq27l.power = off");
  Press({"2", "q"});
  ShowL4mPicMenu();
  EXPECT_TRUE(L4mPic().PoweredAndRunning());
  // As mode 1: the power-up command and a status query to see it worked.
  Bytes expected = query;
  expected.insert(expected.end(), powerUp.begin(), powerUp.end());
  expected.insert(expected.end(), query.begin(), query.end());
  EXPECT_EQ(L4mPic().Received(), expected);

  // 5 only redraws; 0 powers the module down.
  L4mPic().ClearReceived();
  Press({"5", "0", "q"});
  ShowL4mPicMenu();
  EXPECT_TRUE(L4mPic().PoweredDown());
  EXPECT_EQ(Regs().Pic(sim::HostRegFile::kUartQ).Received(), Bytes{}) << "the host module is not touched";

  // On a module that is on, each digit sends its own mode's commands after the query.
  const std::pair<const char*, Bytes> modes[] = {
      {"1", {}},
      {"2", {0x27, 0x27, 0x27, 0x3F, 0x3F, 0x3F}},
      {"3", {0x27, 0x27, 0x27}},
      {"4", {0x3F, 0x3F, 0x3F}},
  };
  for (const auto& [key, commands] : modes) {
    InstallSim("");
    Press({key, "q"});
    ShowL4mPicMenu();
    Clock().Advance(100000);
    Bytes sent = query;
    sent.insert(sent.end(), commands.begin(), commands.end());
    EXPECT_EQ(L4mPic().Received(), sent) << key;
  }
}

TEST_F(HostScreensTest, ClockCheckScreenAndKeys) {
  EXPECT_THROW(ChkCy27410(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "host_storage/snapshots/cy27410_check.txt"));
  ExpectKeysReach(ChkCy27410Keys(), {{"0", "CyDacSaw"},
                                     {"1", "CyToggleFs0"},
                                     {"2", "CyI2cLoop"},
                                     {"q", "quit"},
                                     {"Q", "quit"},
                                     {"3", ""}});
}

TEST_F(HostScreensTest, ClockCheckLoopsRunUntilAKey) {
  sim::TempSensor& dac = *Modules().HostTemp();
  sim::ClockGenLines& lines = *Modules().HostRegs()->clockGen;
  const int code = dac.Code();

  // 0: up to 0xFFF and down again by single steps, "." at each turn.
  Press({"0"});
  PressAt(NowMs() + 30, "x");
  PressAt(NowMs() + 31, "q");
  ChkCy27410();
  EXPECT_GT(dac.DacWrites(), 2 * 4095) << "past the top and the bottom";
  EXPECT_EQ(dac.DacPeak(), 0xFFF);
  EXPECT_EQ(dac.DacJumps(), 0);
  EXPECT_EQ(dac.Code(), code) << "the temperature reads as before";
  const std::vector<std::string> saw = log_->With(".");
  ASSERT_FALSE(saw.empty());
  const size_t turns = dac.DacWrites() / 4095;
  EXPECT_EQ(Trimmed(saw[0]), std::string(turns, '.'));

  // 1: FS0 low and high every 10 ms.
  Press({"1"});
  PressAt(NowMs() + 100, "x");
  PressAt(NowMs() + 101, "q");
  ChkCy27410();
  EXPECT_GE(lines.Fs0Changes(), 9);
  EXPECT_LE(lines.Fs0Changes(), 11);

  // 2: the register reads back 0, 10, 20 and 30 on each pass.
  Press({"2"});
  PressAt(NowMs() + 100, "x");
  PressAt(NowMs() + 101, "q");
  ChkCy27410();
  const std::vector<std::string> i2c = log_->With("0 10 20 30");
  ASSERT_FALSE(i2c.empty());
  EXPECT_EQ(Trimmed(i2c[0]), "0 10 20 30");
  EXPECT_EQ(Trimmed(i2c[1]), "0 10 20 30");
  EXPECT_EQ(lines.I2cTestReg(), 0x30);
}

}  // namespace
