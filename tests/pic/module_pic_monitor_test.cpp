// The voltage monitors of the codec modules' PICs on the simulated codec boards: the
// full monitor's rows, rail colours, supply error byte and temperature columns, its keys,
// the table of all modules, and the rail check.
#include "pic/module_pic_monitor.h"

#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "access/tq27m_tables.h"
#include "settings/global_vars.h"
#include "console/keycodes.h"
#include "pic_menu_support.h"
#include "sim/codec_module_pics.h"
#include "sim/fpga_module.h"
#include "sim_fixture.h"
#include "menu_checks.h"

using pictest::Trimmed;

namespace {

using PicBytes = std::vector<uint8_t>;

// Fixture of the monitor tests. Each test starts from an empty scenario with every module bit set.
// A test may call Install again partway through; that also installs a fresh screen log, so
// Errors() covers only the latest simulation.
class PicMonitorTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Install("");
  }
  // present is written to G.gModAct, where bit m stands for module m. For example, 0xFB clears bit
  // 2, so module 2 is absent and F3 skips it. The page and board caches are set to -1 so that no
  // selection is carried over from a previous Install.
  void Install(const std::string& scenario, int present = 0xFF) {
    InstallSim(scenario);
    G.gModAct = present;
    TQ27m_SetGxRegMap(0);  // as the program's start sets it
    G.gNmmPageCache = G.gNmmBrdCache = -1;  // a new unit: nothing selected yet
    log_ = &pictest::ScreenLog::Install();
  }
  // Taken from the current simulation, so call it only after the Install that a test relies on.
  sim::ModulePic& Pic(int m) { return Sim().Find<sim::CodecModulePics>()->Pic(m); }
  // The full monitor of module m until the keys run out at a "q".
  void Monitor(int m, int& base, std::initializer_list<std::string> keys) {
    // module is a local copy because TQ27n_VoltMonitor takes it by reference and may switch it, as
    // the F3 test shows. The check on Keys().Left() fails any test whose keys leave some unread,
    // so the list must end with the quitting key.
    VSelMod(m);
    int module = m;
    Press(keys);
    TQ27n_VoltMonitor(base, module, 1);
    EXPECT_EQ(Keys().Left(), 0u);
  }

  pictest::ScreenLog* log_ = nullptr;
};

TEST_F(PicMonitorTest, TheFullMonitorShowsRailsInTheColoursOfTheRailCheck) {
  Install("pic.tq27n.rails = 0.98, -, 1.00");
  int base = 33;
  Monitor(2, base, {"q"});

  // Coloured takes row, column, length, foreground and background. The title "Voltage monitoring:"
  // is 19 characters from column 1. The key list starts at column 29 and is 47 characters long:
  // six "<n> " (24), "<E> <X> <Y> " (12), "<F1-F8> " (8) and "<Q>" (3).
  EXPECT_EQ(Trimmed(Row(1)), "Voltage monitoring:         <0> <1> <2> <3> <4> <5> <E> <X> <Y> <F1-F8> <Q>");
  EXPECT_TRUE(Coloured(1, 1, 19, 10, 0));
  EXPECT_TRUE(Coloured(1, 29, 47, 11, 0));
  EXPECT_EQ(Trimmed(Row(2)), "--------------------");
  EXPECT_EQ(Trimmed(Row(4)), " Vcore    0V95     VGX      VDDR     1V8      3V0      5V0");
  EXPECT_EQ(Trimmed(Row(10)), " EnVIO    EnVCore  RunCY    RunFPGA  RunHPS   RunDDR   RunPSU   En0V95");
  EXPECT_EQ(Trimmed(Row(16)), " BL_Version        uC_Version        Module            Temp 0/3S/8S/16S/RT");
  EXPECT_EQ(Trimmed(Row(22)), " Pon               TimoWD            ErrType           PSU_id");
  for (int r : {4, 10, 16, 22}) EXPECT_EQ(Fg(r, 2), 15) << r;

  // 0.98 V is above 0.95 V + 2.5 %, 1.00 V below 1.03 V - 2.5 %.
  EXPECT_EQ(Trimmed(Row(6)), " 0.981    0.952    1.001    1.348    1.802    2.998    4.995");
  // Rail values are 5 characters wide, starting at column 2 and 9 columns apart. Rail 0 fails
  // because 0.981 V is above 0.95 × 1.025 = 0.974. Rail 2 fails because 1.001 V is below 1.03 ×
  // 0.975 = 1.004. Both show 12, and the rails that pass show 10.
  const int colours[7] = {12, 10, 12, 10, 10, 10, 10};
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(Coloured(6, 2 + 9 * i, 5, colours[i], 0)) << "rail " << i;
  EXPECT_EQ(Trimmed(Row(12)), " 1        1        1        1        1        1        1        1");
  EXPECT_TRUE(Coloured(12, 2, 1, 14, 0));
  // Module index 2 is shown as "3", so the number is one-based. With no codec firmware selected,
  // the temperature columns stay dashed.
  EXPECT_EQ(Trimmed(Row(18)), " 01.02             01.03             3                 -- -- -- --   --");
  EXPECT_TRUE(Coloured(18, 2, 5, 14, 0));
  EXPECT_TRUE(Coloured(18, 56, 11, 14, 0));
  // The error byte used here spells out the same as 0x80 does in the next test.
  EXPECT_EQ(Trimmed(Row(24)), " 1                 0                 0-Ok              0-No error");
  EXPECT_TRUE(log_->Errors().empty());
}

TEST_F(PicMonitorTest, TheSupplyErrorByteIsSpelledOut) {
  struct Case {
    int byte;
    std::string pon, timo, type, psu;
    int timoFg, typeFg, psuFg;
  };
  // The cases fit this bit layout: bit 7 is Pon and bit 6 is TimoWD. Bits 5-4 are ErrType: 0x76
  // gives 3 and 0x23 gives 2. Bits 3-0 are PSU_id: 0x76 gives 6. A set TimoWD, a non-zero type and
  // a non-zero PSU_id show in 12. PSU_id 10 has no name and shows blank in 7.
  const Case cases[] = {
      {0x80, "1", "0", "0-Ok          ", "0-No error", 10, 10, 10},
      {0x23, "0", "0", "2-Rising Over ", "3-VGX     ", 10, 12, 12},
      {0x76, "0", "1", "3-Operate Over", "6-3V0     ", 12, 12, 12},
      {0x5A, "0", "1", "1-Rising Under", "          ", 12, 12, 7},  // PSU_id 10: nothing
  };
  for (const Case& c : cases) {
    Pic(0).SetErrStatus(c.byte);
    // base is reset on every pass because the monitor writes it back through the reference.
    int base = 33;
    Monitor(0, base, {"q"});
    EXPECT_EQ(Text(24, 2, 1), c.pon) << c.byte;
    EXPECT_EQ(Text(24, 20, 1), c.timo) << c.byte;
    EXPECT_EQ(Text(24, 38, 14), c.type) << c.byte;
    EXPECT_EQ(Text(24, 56, 10), c.psu) << c.byte;
    EXPECT_EQ(Fg(24, 20), c.timoFg) << c.byte;
    EXPECT_EQ(Fg(24, 38), c.typeFg) << c.byte;
    EXPECT_EQ(Fg(24, 56), c.psuFg) << c.byte;
  }
}

TEST_F(PicMonitorTest, KeysCommandTheModuleAndF3TakesTheNextPresentOne) {
  Install("", 0xFB);  // module 2 absent
  for (int m = 0; m < 8; ++m) Pic(m).ClearReceived();
  int base = 33;
  VSelMod(0);
  int module = 0;
  // "e" commands module 0. F3 asks for module 2, which is absent, so the monitor moves to module
  // 3. "0" then commands module 3, which powers it down while module 0 keeps running.
  Press({"e", "F3", "0", "q"});  // one key a cycle
  TQ27n_VoltMonitor(base, module, 1);
  Clock().Advance(20000);

  EXPECT_EQ(base, 32) << "the caller's base changed";
  EXPECT_EQ(module, 3);
  EXPECT_EQ(G.nMod, 3);
  // Module index 3 is shown as "4".
  EXPECT_EQ(Text(18, 38, 1), "4");
  EXPECT_TRUE(Pic(3).PoweredDown());
  EXPECT_TRUE(Pic(0).PoweredAndRunning());
  // The last cycle read the module switched off: flags 0, rails 0 V but the 5 V.
  EXPECT_EQ(Trimmed(Row(12)), " 0        0        0        0        0        0        0        0");
  EXPECT_EQ(Trimmed(Row(6)), " 0.000    0.000    0.000    0.000    0.000    0.000    4.995");
  // The 0 V rails fail the check and show 12; the 4.995 V rail at column 56 passes and shows 10.
  EXPECT_TRUE(Coloured(6, 2, 5, 12, 0));
  EXPECT_TRUE(Coloured(6, 56, 5, 10, 0));
}

TEST_F(PicMonitorTest, AShortStatusAnswerShowsZerosAndTheVersionsThatCame) {
  // The status answer is cut to 18 bytes, so the receive times out once and the monitor shows
  // zeros instead of the partial flags and rails.
  Pic(1).CutStatus(18);
  int base = 33;
  Monitor(1, base, {"x", "q"});
  EXPECT_EQ(log_->Errors(), std::vector<std::string>{"PicRcv TimeOut"});
  EXPECT_EQ(Trimmed(Row(12)), " 0        0        0        0        0        0        0        0");
  EXPECT_EQ(Trimmed(Row(6)), " 0.000    0.000    0.000    0.000    0.000    0.000    0.000");
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(Coloured(6, 2 + 9 * i, 5, 12, 0)) << "rail " << i;
  EXPECT_EQ(Text(18, 2, 5), "01.02");
  EXPECT_EQ(Text(18, 20, 5), "01.00") << "byte 18 did not come";
}

TEST_F(PicMonitorTest, TemperatureColumnsWaitForTheModulesFirmware) {
  Install("fpga.temps = 4:65\nfpga.temp.history.codes = 4:420/425/430/0");
  // Needed again after each Install, since Install rebuilds the boards.
  VSelCod(1);  // the codec boards answer the version broadcast
  int base = 33;
  Monitor(4, base, {"q"});
  EXPECT_EQ(Text(18, 56, 11), "19.23.26.??");
  EXPECT_EQ(Fg(18, 56), 14);
  EXPECT_EQ(Text(18, 70, 2), "65");
  EXPECT_EQ(Fg(18, 70), 12) << "above 60 degrees";
  EXPECT_EQ(G.nMod, 4);
  EXPECT_TRUE(log_->Errors().empty());

  Install("fpga.temp.history = none");
  VSelCod(1);
  Monitor(4, base, {"q"});
  EXPECT_EQ(Text(18, 56, 11), "No Temp Log");
  // With the history turned off, the temperature column shows 40 in 10.
  EXPECT_EQ(Text(18, 70, 2), "40");
  EXPECT_EQ(Fg(18, 70), 10);
  EXPECT_TRUE(log_->Errors().empty());

  // Without the module's firmware the columns stay dashed.
  Install("");
  VSelCod(0);
  Monitor(4, base, {"q"});
  EXPECT_EQ(Text(18, 56, 11), "-- -- -- --");
}

TEST_F(PicMonitorTest, TheTableShowsEveryPresentModuleUntilAKey) {
  // Mask 0x0B gives one table row per present module. Rows 5 to 7 are labelled 1, 2 and 4, and row
  // 8 stays empty.
  Install("fpga.temps = 1:70", 0x0B);  // modules 0, 1 and 3
  Pic(3).SetRail(3, 1.40);
  VSelCod(1);
  VSelMod(1);
  // The key arrives only after 300 ms, so the table refreshes a few times before it ends.
  PressAt(NowMs() + 300, "x");
  TQ27n_VoltMonitorShort();

  EXPECT_EQ(Trimmed(Row(1)), "TQ27N Module Voltage monitoring:");
  EXPECT_EQ(Fg(1, 1), 10);
  EXPECT_EQ(Trimmed(Row(3)), "    Vcore    0V95     VGX      VDDR     1V8      3V0      5V0      Temp");
  EXPECT_EQ(Trimmed(Row(14)), "    EnVIO    EnVCore  RunCY    RunFPGA  RunHPS   RunDDR   RunPSU   En0V95");
  EXPECT_EQ(Fg(3, 5), 15);
  // Temperatures: the module's sensor code x 704 / 1024 - 273.
  EXPECT_EQ(Trimmed(Row(5)), " 1  0.952    0.952    1.030    1.348    1.802    2.998    4.995    37");
  EXPECT_EQ(Trimmed(Row(6)), " 2  0.952    0.952    1.030    1.348    1.802    2.998    4.995    67");
  EXPECT_EQ(Trimmed(Row(7)), " 4  0.952    0.952    1.030    1.401    1.802    2.998    4.995    37");
  EXPECT_EQ(Fg(5, 68), 10);
  EXPECT_EQ(Fg(6, 68), 12);
  // Values start at column 5 and are 9 apart, so VDDR is at column 32 and Temp at column 68. 1.401
  // V is above 1.35 × 1.025 = 1.384, so it shows 12. The temperature 67 shows 12 and 37 shows 10.
  EXPECT_EQ(Fg(7, 32), 12) << "VDDR 1.40 V";
  EXPECT_EQ(Fg(6, 32), 10);
  for (int r : {16, 17, 18})
    EXPECT_EQ(Trimmed(Row(r)).substr(4), "1        1        1        1        1        1        1        1") << r;
  EXPECT_EQ(Trimmed(Row(18)).substr(0, 2), " 4");
  EXPECT_EQ(Trimmed(Row(8)), "");
  // After the table the selected module (1) is restored and the cursor is back on row 1.
  EXPECT_EQ(G.nMod, 1);
  EXPECT_EQ(Screen().CsrLin(), 1);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_TRUE(log_->Errors().empty());

  // Without a module the table still ends on a key.
  Install("", 0);
  Press({"x"});
  TQ27n_VoltMonitorShort();
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST(PicRailCheckTest, RailsWithinTwoAndAHalfPercentOfNominal) {
  struct Case {
    double volts;
    int rail, mode, en0v95, result;
  };
  // The nominal values, as the cases show: rails 0 and 1 are 0.95, rail 2 is 1.03, rail 3 is 1.35,
  // rail 4 is 1.8, rail 5 is 3.0 and rail 6 is 5.0. Rail 7 gives -1. With en0v95 0, rail 0 rejects
  // 0.95 and accepts 0.90. In mode 0 a rail passes only below 0.05 V, except rail 6, which passes
  // at 5.0. Mode -1 gives -1 for rail 2 and 0 for rail 6 at 4.0 V.
  const Case cases[] = {
      {0.95 * 1.024, 0, 1, 1, 1},  {0.95 * 1.026, 0, 1, 1, 0},  {0.95 / 1.024, 0, 1, 1, 1},
      {0.95 / 1.026, 0, 1, 1, 0},  {0.95 * 1.025, 0, 1, 1, 0},  // the bounds are excluded
      {0.95, 0, 1, 0, 0},          {0.90, 0, 1, 0, 1},          {0.95, 1, 1, 0, 1},
      {1.03, 2, 1, 0, 1},          {1.35, 3, 2, 0, 1},          {1.8, 4, 1, 0, 1},
      {3.0, 5, 1, 0, 1},           {5.0, 6, 1, 0, 1},           {4.8, 6, 1, 0, 0},
      {0.04, 2, 0, 0, 1},          {0.05, 2, 0, 0, 0},          {1.03, 2, 0, 0, 0},  // mode 0: expected off
      {5.0, 6, 0, 0, 1},           {1.03, 2, -1, 0, -1},        {4.0, 6, -1, 0, 0},
      {1.0, 7, 1, 0, -1},
  };
  for (const Case& c : cases) {
    // Starting from 9 shows up any case that leaves result unwritten.
    int result = 9;
    PicRailCheck(c.volts, c.rail, c.mode, c.en0v95, result);
    EXPECT_EQ(result, c.result) << c.volts << " V rail " << c.rail << " mode " << c.mode;
  }
}

TEST_F(PicMonitorTest, KeysReachTheirRoutinesWithoutARedraw) {
  // F1 and F8 select a module, but F9 falls through to the module command routine, as do digits
  // and letters.
  ExpectKeysReach(ModPicMonitorKeys(), {{"q", "quit"},
                                        {plat::KeyCode(KeyEsc), "quit"},
                                        {KeyF1, "SelectMonitorModule"},
                                        {KeyF8, "SelectMonitorModule"},
                                        {KeyF9, "ModPicKeyCmd"},
                                        {"0", "ModPicKeyCmd"},
                                        {"z", "ModPicKeyCmd"}});
  for (const plat::KeyCode& key : {plat::KeyCode(KeyF1), plat::KeyCode("e")})
    EXPECT_EQ(MenuFind(ModPicMonitorKeys(), key)->next, MenuNext::kStay);
}

TEST_F(PicMonitorTest, ScreenSnapshot) {
  Install("pic.tq27n.rails = 0.98, -, 1.00");
  int base = 33;
  Monitor(2, base, {"q"});
  // Uses the same scenario as the first test and compares the whole screen with the stored file.
  EXPECT_TRUE(MatchesSnapshot(Screen(), "pic/snapshots/tq27n_volt_monitor.txt"));
}

}  // namespace
