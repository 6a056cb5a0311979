// The reset menu on the simulated unit: the unit reset with its boot-time measurement,
// the end with every board held in reset, and the soak tests' pass rules and stops.
#include "app/reset_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "access/tq27m_tables.h"
#include "app/get_conf.h"
#include "settings/global_vars.h"
#include "app/reset_loops.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "install_presenter.h"
#include "platform/io.h"
#include "screen_log.h"
#include "sim/codec_module_pics.h"
#include "sim/codec_regs.h"
#include "sim/host_regfile.h"
#include "sim/unit_control.h"
#include "sim_fixture.h"
#include "menu_checks.h"

namespace {

// The pauses of the reset and the detection after it take a key each; these keys stand in
// for them and are ignored wherever else they land.
constexpr int kSpareKeys = 40;

class ResetMenuTest : public SimTest {
 protected:
  void Install(const std::string& scenario) {
    InstallSim("trace = t.trc\n" + scenario);
    G.gNmmBrdCache = G.gNmmPageCache = -1;
    G.gEnN4M = 1;
    TQ27m_SetGxRegMap(0);
    log_ = &ScreenLog::Install();
  }
  void Detect() {
    GetConf(1, 0);
    log_->ClearErrors();
  }
  void Spares(int n = kSpareKeys) {
    for (int i = 0; i < n; ++i) Press({"x"});
  }
  std::string FindRow(const std::string& start) const {
    for (auto it = log_->screens.rbegin(); it != log_->screens.rend(); ++it)
      for (const std::string& row : *it)
        if (row.rfind(start, 0) == 0) return Trimmed(row);
    return "";
  }
  int Events(const std::string& event) {
    int n = 0;
    for (const std::string& line : TraceLines("t.trc")) n += line.find(event) != std::string::npos;
    return n;
  }
  sim::UnitControl& Ctl() { return *Sim().Find<sim::UnitControl>(); }
  // The data written to one register of a base-board port, in order.
  std::vector<int> BaseRegWrites(int port, int reg) {
    const std::string idx = Hex(0x1B001u + uint32_t(port)) + " 8 W ", data = Hex(0x1B000u + uint32_t(port)) + " 8 W ";
    std::vector<int> values;
    int selected = -1;
    for (const std::string& l : TraceAccesses("t.trc")) {
      if (l.rfind(idx, 0) == 0) selected = std::stoi(l.substr(idx.size()), nullptr, 16);
      if (l.rfind(data, 0) == 0 && selected == reg) values.push_back(std::stoi(l.substr(data.size()), nullptr, 16));
    }
    return values;
  }

  ScreenLog* log_ = nullptr;
};

TEST_F(ResetMenuTest, TheMenuRows) {
  Install("");
  G.gSelModPort = 0x312;
  for (const char* quit : {"Q", "q", "Esc"}) {
    Press({quit});
    ResetMenu();
    EXPECT_EQ(Keys().Left(), 0u) << quit;
  }
  const std::vector<std::string> rows = {
      "Reset Menu",
      "-----------",
      "",
      " <A> ISA Reset + Pwr down TQ27n, TQ27q, TQ27l",
      " <F> ISA Reset + Pwr down TQ27n",
      " <R> Reset QMM",
      " <0> Reset ISA on",
      " <T> Time for GLK ok on ISA reset exit",
      " <1> Loop Power On / Boot base / Power Off",
      " <2> Loop Power On / Boot base / Power Off (with code Dwl)",
      " <3> Loop Boot TQ27N (auto exit err for stat)",
      " <4> Loop SwPll TQ27N (stop on error)",
      " <5> Loop boot TQ27N (stop on CRC error)",
      " <6> Debug1",
      " <7> Loop Pic Power On/Off",
      " <8> Loop Boot TQ27N",
      " <9> Loop Boot J3M",
      " <Q> Quit",
      "",
  };
  const std::vector<std::string> screen = log_->With("Reset Menu");
  ASSERT_GE(screen.size(), rows.size() + 1);
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(Trimmed(screen[i]), rows[i]) << "row " << i + 1;
  EXPECT_EQ(screen[0].substr(0, 11), "Reset Menu ");
  EXPECT_EQ(Trimmed(screen[rows.size()]), "") << "nothing below";
  EXPECT_EQ(G.gSelModPort, 0x310);
}

TEST_F(ResetMenuTest, SmallAReleasesTheResetAndMeasuresTheThreeBootTimes) {
  Install("unit.boot_ms.genlock = 300\nunit.boot_ms.codec = 450\nunit.boot_ms.q4m = 500");
  G.gQ4mIoBase = sim::HostRegFile::kPort;
  G.gEnQ3M = 3;
  Press({"a"});
  Spares();
  ResetMenu();
  EXPECT_EQ(FindRow("First Wait"), "First Wait for N4mBas1 Boot (ID=D0):  300 mS");
  EXPECT_EQ(FindRow("Extra Wait for N4mBas2"), "Extra Wait for N4mBas2 Boot (ID=D0):  150 mS");
  EXPECT_EQ(FindRow("Extra Wait for Q4mBas"), "Extra Wait for Q4mBas  Boot (ID=D0):   50 mS");
  EXPECT_FALSE(Ctl().UnitInReset());
}

TEST_F(ResetMenuTest, CapitalAEndsTheProgramWithEveryBoardHeldInReset) {
  Install("");
  G.gNmmDefPort = 0x31E;
  Press({"A"});
  EXPECT_PROGRAM_END(ResetMenu(), 0);
  EXPECT_TRUE(Ctl().UnitInReset());
  EXPECT_EQ(Events("UNIT reset released"), 0);
  // Run mode 0 with the programming flag, three times, to the PIC of each of the 4 slots.
  std::vector<std::string> writes;
  for (const std::string& l : TraceAccesses("t.trc"))
    if (l.rfind("1B31", 0) == 0 && l.find(" W ") != std::string::npos) writes.push_back(l);
  std::vector<std::string> expected;
  for (int s = 0; s < 4; ++s)
    for (int i = 0; i < 3; ++i) {
      expected.push_back("1B31F 8 W " + std::string(s == 0 ? "20" : s == 1 ? "24" : s == 2 ? "28" : "2C"));
      expected.push_back("1B31E 8 W 21");
    }
  EXPECT_EQ(writes, expected);
}

TEST_F(ResetMenuTest, AGenlockThatNeverAnswersCostsAboutOneSecond) {
  Install("unit.boot_ms.genlock = -1");
  Spares();
  try {
    IsaResetWaitBoot(0, 0);
  } catch (const plat::ProgramEnded&) {
    // the genlock check may give up on the board afterwards
  }
  EXPECT_EQ(FindRow("First Wait"), "First Wait for N4mBas1 Boot (ID=FF): 1005 mS");
  int reads = 0;
  bool released = false;
  for (const std::string& l : TraceLines("t.trc")) {
    if (l.find("UNIT reset released") != std::string::npos) released = true;
    if (l.find("First Wait") != std::string::npos) break;
    if (released && l.rfind("1B303 8 R", 0) == 0) ++reads;
  }
  EXPECT_GE(reads, 201);
  EXPECT_EQ(G.gRevG, 0xFF);
}

// The last write before each reset is the run-mode command of that pass: 0x20 switches
// the modules off, 0x22 only resets them.
TEST_F(ResetMenuTest, LoopN4mBootPowersOffOnEveryEighthPass) {
  Install("codec.lost = 0x01\ncodec.lost_after = 16");
  Detect();
  // Q when the test waits at the changed module mask: a key typed ahead would end the test
  // after its first pass.
  bool typed = false;
  log_->watch = [&](const plat::Screen& s) {
    for (int r = 1; r <= s.Rows() && !typed; ++r)
      if (s.RowText(r).rfind("WaitKey", 0) == 0) Press({"Q"}), typed = true;
  };
  LoopN4mBoot();
  EXPECT_TRUE(typed);
  std::vector<std::string> modes;
  std::string lastWrite;
  for (const std::string& l : TraceAccesses("t.trc")) {
    if (l == "1B2A4 8 W FF") modes.push_back(lastWrite.substr(lastWrite.size() - 2));
    if (l.find(" W ") != std::string::npos) lastWrite = l;
  }
  ASSERT_GE(modes.size(), 16u);
  for (size_t i = 0; i < modes.size(); ++i)
    EXPECT_EQ(modes[i], (i + 1) % 8 == 7 ? "20" : "22") << "pass " << i + 1;
  EXPECT_EQ(FindRow("ModAct:"), "ModAct: 111110  111111");
}

TEST_F(ResetMenuTest, AChangedModuleMaskWaitsAndOnlyQEndsTheTest) {
  Install("codec.lost = 0x01");
  Detect();
  G.gModPwrEn = 1;  // each power-on is a restart of the modules; module 0 does not come back
  Press({"x", "x", "x", "Q"});
  LoopPowerBoot();
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_GE(Events("UNIT module power on"), 2) << "a key other than Q goes on with the test";
  EXPECT_EQ(FindRow("WaitKey"), "WaitKey");
  EXPECT_EQ(FindRow("ModAct:"), "ModAct: 111110  111111");
}

// Notes the passes a soak test shows, and stops one that goes on to a third pass with an
// exception: a test that never ends would otherwise run for ever.
class PassWatch final : public plat::Presenter {
 public:
  void Present(const plat::Screen& s) override {
    for (int r = 1; r <= s.Rows(); ++r) {
      const std::string row = s.RowText(r);
      if (row.rfind("Nit: 1 ", 0) == 0) first = true;
      if (row.rfind("Nit: 2 ", 0) == 0) second = true;
      if (row.rfind("lp GetConf  1 ", 0) == 0) second = true;  // the second detection of a pass
      if (row.rfind("Nit: 3 ", 0) == 0) throw std::runtime_error("the test went on after its stop key");
    }
  }
  bool first = false, second = false;  // second: a second pass, or a second detection
};

// One Q or Esc ends every soak test after the pass it came in, also when a routine of
// the pass took it for itself (an error line, say) and when nothing in the pass asks for
// a key at all.
TEST_F(ResetMenuTest, OneStopKeyEndsEverySoakTestAfterItsPass) {
  struct Case {
    const char* name;
    void (*run)();
    const char* key;
  } cases[] = {
      {"LoopPowerBoot", &LoopPowerBoot, "Q"},
      {"LoopPowerBootDwl", &LoopPowerBootDwl, "Esc"},
      {"LoopN4mBootStat 2", [] { LoopN4mBootStat(2); }, "q"},
      {"LoopN4mBootStat 3", [] { LoopN4mBootStat(3); }, "Esc"},
      {"LoopSwPll", [] { LoopSwPll(1); }, "Q"},
      {"LoopN4mPicPower", &LoopN4mPicPower, "Esc"},
      {"LoopN4mBoot", &LoopN4mBoot, "q"},
      {"LoopBootJ3m", &LoopBootJ3m, "Esc"},
      {"LoopPowerGetConf", &LoopPowerGetConf, "Q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A standard the modules' video generator takes, so that no error line of its own
    // asks for keys.
    Install("genlock.std = 1080i50");
    Detect();
    PassWatch& watch = InstallPresenter<PassWatch>();
    Press({c.key});
    c.run();
    EXPECT_EQ(Keys().Left(), 0u) << "the stop key was taken";
    EXPECT_TRUE(watch.first);
    EXPECT_FALSE(watch.second) << "one pass (of LoopPowerGetConf's 101 detections, one)";
  }
}

// On clean channels the status monitor (stop mode 1) ends each pass by itself after its
// sixty passes, and the loop goes on; the Q that ends the monitor ends the loop.
TEST_F(ResetMenuTest, LoopSwPllTogglesBitZeroOfTheStandardEachPass) {
  Install("");
  Detect();
  G.gEnGxRcfg = 0;
  const int word = G.gOutNewStd = 0x2002;
  auto& regs = *Sim().Find<sim::CodecRegs>();
  const std::string title = " < >ResEr <Z>IniGX <X>SwPll <W>Wr32 <R>Res   It:";
  for (int passes : {1, 2, 3}) {
    std::vector<std::string> titles;
    bool titleColours = true;
    log_->watch = [&](const plat::Screen& s) {
      const std::string row = Trimmed(s.RowText(1));
      if (!row.starts_with(title) || (!titles.empty() && titles.back() == row)) return;
      titles.push_back(row);
      titleColours = titleColours && s.At(1, 2).fg == 0 && s.At(1, 2).bg == 7;
      if (int(titles.size()) == passes) Keys().Push("Q");
    };
    LoopSwPll(1);
    log_->watch = nullptr;
    EXPECT_EQ(int(regs.Reg(0, 0x1804, 1)), (word ^ (passes % 2 == 0)) & 0xFF) << passes << " passes";
    std::vector<std::string> expected;
    for (int p = 1; p <= passes; ++p) expected.push_back(title + StrS(p));
    EXPECT_EQ(titles, expected) << "one monitor a pass";
    EXPECT_TRUE(titleColours) << "black on white";
    EXPECT_EQ(Keys().Left(), 0u);
  }
}

TEST_F(ResetMenuTest, LoopBootJ3mEndsOnAKeyTypedWhileThePassedAudioTestShows) {
  Install("");
  Detect();
  bool passed = false;
  log_->watch = [&](const plat::Screen& s) {
    if (passed || !s.RowText(1).starts_with("Auto test - Init Done - Peak Checked OK")) return;
    passed = true;
    Keys().Push("Q");
  };
  LoopBootJ3m();
  EXPECT_TRUE(passed);
  EXPECT_EQ(Keys().Left(), 0u) << "the pass end took the key";
}

TEST_F(ResetMenuTest, DebugMenuPortAccessReachesTheLegacyWindowByte) {
  Install("");
  Press({"I", "303", "Enter", "x"});              // the genlock board's ID
  Press({"o", "3fc", "Enter", "3", "Enter"});     // module power on, by hand
  Press({"O", "1FFFF", "Enter", "x"});            // beyond the legacy ports: refused
  Press({"i", "Enter", "Q"});                     // an empty address does nothing
  DebugMenu();
  EXPECT_EQ(FindRow("IO Read"), "IO Read -> D0");
  EXPECT_EQ(Ctl().ModulePower(), 3);
  std::vector<std::string> outside;
  for (const std::string& l : TraceAccesses("t.trc"))
    if (l.rfind("1B", 0) != 0) outside.push_back(l);
  EXPECT_EQ(outside, std::vector<std::string>{});
  ASSERT_EQ(log_->Errors().size(), 1u);
  EXPECT_NE(log_->Errors()[0].find("1FFFF"), std::string::npos);
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(ResetMenuTest, DebugMenuPowerFifoAndGxKeys) {
  Install("");
  G.gModPwrEn = 1;
  G.gSelModPort = 0x310;
  G.gNmmDefPort = 0x31E;
  Press({"n", "0", "Q"});
  DebugMenu();
  EXPECT_EQ(Ctl().ModulePower(), 0);
  EXPECT_EQ(Events("UNIT module power on"), 1);
  EXPECT_EQ(Events("UNIT module power off"), 1);
  Press({"N", "2", "4", "G", "Q"});
  DebugMenu();
  EXPECT_EQ(Ctl().ModulePower(), 3);
  auto& pics = *Sim().Find<sim::CodecModulePics>();
  EXPECT_EQ((std::vector<int>{pics.Ctl(0), pics.Ctl(1), pics.Ctl(2), pics.Ctl(3)}), (std::vector<int>{0, 2, 0, 2}));
  EXPECT_EQ(BaseRegWrites(0x31E, 0), (std::vector<int>{0, 3}));
  // Without the power enable the power keys leave the port alone.
  G.gModPwrEn = 0;
  Press({"0", "Q"});
  DebugMenu();
  EXPECT_EQ(Ctl().ModulePower(), 3);
}

TEST_F(ResetMenuTest, DebugMenuUnitResetWaitsForTheGenlockBoard) {
  Install("unit.boot_ms.genlock = 250");
  Press({"r", "x", "Q"});
  DebugMenu();
  EXPECT_EQ(Events("UNIT reset released"), 1);
  EXPECT_FALSE(Ctl().UnitInReset());
  EXPECT_EQ(FindRow("Wait for"), "Wait for N4mBas1 Boot (ID=D0):  250 mS");
}

TEST_F(ResetMenuTest, ModResetTestTogglesTheControlRegisterAndResetsModuleUarts) {
  Install("");
  Detect();
  const size_t ctlBefore = BaseRegWrites(0x310, 5).size(), uartBefore = BaseRegWrites(0x310, 0x2A).size();
  G.gSelModPort = 0x310;
  // A pass in reset, "3" restarts module 3's UART (no toggle), "x" runs, "x" reset again.
  Press({"3", "x", "x", "q"});
  N4mModResetTest();
  const std::vector<int> ctl = BaseRegWrites(0x310, 5), uart = BaseRegWrites(0x310, 0x2A);
  EXPECT_EQ(std::vector<int>(ctl.begin() + long(ctlBefore), ctl.end()), (std::vector<int>{0, 1, 0, 1}))
      << "the test ends with the controllers running";
  EXPECT_EQ(std::vector<int>(uart.begin() + long(uartBefore), uart.end()), (std::vector<int>{2}));
  const std::vector<std::string> run = log_->With("Reg5: 01");
  ASSERT_FALSE(run.empty());
  EXPECT_EQ(Trimmed(run[0]), "run");
  EXPECT_EQ(FindRow("Reg5:"), "Reg5: 00");
  EXPECT_NE(FindRow("PIC:").find("81.07-20/03/12"), std::string::npos);
}

TEST_F(ResetMenuTest, DirectMenuSetsUpTheTransceiversBeforeTheCodecBoardMenu) {
  Install("");
  G.gEnGxRcfg = 0;
  Press({"q"});
  N4mDirectMenu();
  auto& regs = *Sim().Find<sim::CodecRegs>();
  ASSERT_NE(G.gOutNewStd & 0xFF, 0) << "the standard the genlock check found";
  for (int m = 0; m < 8; ++m) EXPECT_EQ(int(regs.Reg(m, 0x1804, 1)), G.gOutNewStd & 0xFF) << "module " << m;
  EXPECT_EQ(FindRow("  <Sp> Detect HW"), "  <Sp> Detect HW       <5> DDRD test         <0> TQ27N PSU off")
      << "the codec base board menu, left with its own key";
  EXPECT_TRUE(log_->Errors().empty());
}

TEST_F(ResetMenuTest, KeysReachTheirRoutines) {
  ExpectKeysReach(ResetMenuKeys(), {{"a", "IsaResetWaitBoot"},
                                    {"A", "IsaResetWaitBoot"},
                                    {"f", "ResetWithModulePowerDown"},
                                    {"F", "ResetWithModulePowerDown"},
                                    {"r", "ResetHostProcessor"},
                                    {"R", "ResetHostProcessor"},
                                    {"0", "HoldResetUntilKey"},
                                    {"l", "PulseResetUntilKey"},
                                    {"L", "PulseResetUntilKey"},
                                    {"t", "TimeGenlockBoot"},
                                    {"T", "TimeGenlockBoot"},
                                    {"1", "LoopPowerBoot"},
                                    {"2", "LoopPowerBootDwl"},
                                    {"3", "LoopN4mBootStat"},
                                    {"4", "LoopSwPll"},
                                    {"5", "LoopN4mBootStat"},
                                    {"6", "HoldResetBriefly"},
                                    {"7", "LoopN4mPicPower"},
                                    {"8", "LoopN4mBoot"},
                                    {"9", "LoopBootJ3m"},
                                    {"?", "LoopPowerGetConf"},
                                    {"*", "ZoveRevisionMonitor"},
                                    {"q", "quit"},
                                    {"Q", "quit"},
                                    {KeyEsc, "quit"},
                                    {"x", ""},
                                    {KeyF1, ""}});
  // The resets that go on to the detection end the menu; the loops come back to it.
  for (const char* key : {"a", "A", "f", "F", "r", "R"})
    EXPECT_EQ(MenuFind(ResetMenuKeys(), key)->next, MenuNext::kLeave) << key;
  for (const char* key : {"0", "1", "9", "?"}) EXPECT_EQ(MenuFind(ResetMenuKeys(), key)->next, MenuNext::kRedraw) << key;

  ExpectKeysReach(DebugMenuKeys(), {{"1", "ResetPicTxFifo"},
                                    {"4", "ResetPicTxFifo"},
                                    {"5", ""},
                                    {"0", "SetModulePower"},
                                    {"n", "SetModulePower"},
                                    {"N", "SetModulePower"},
                                    {"d", "DetectHardware"},
                                    {"D", "DetectHardware"},
                                    {"r", "UnitResetPulse"},
                                    {"c", "OffsetCancelGxReset"},
                                    {"g", "GxReset"},
                                    {"G", "GxReset"},
                                    {"i", "PortIn"},
                                    {"I", "PortIn"},
                                    {"o", "PortOut"},
                                    {"O", "PortOut"},
                                    {"q", "quit"},
                                    {"Q", "quit"},
                                    {KeyEsc, ""}});
}

TEST_F(ResetMenuTest, ScreenSnapshots) {
  Install("");
  EXPECT_THROW(ResetMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "app/snapshots/reset_menu.txt"));
  EXPECT_THROW(DebugMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "app/snapshots/debug_menu.txt"));
}

}  // namespace
