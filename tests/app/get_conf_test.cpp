// Hardware detection as a whole on the simulated unit: the "Hardware detect:" screen, the
// ZOVE revision, the codec modules' bring-up with its stop for debugging, and the faults
// it reports and goes past.
#include "app/get_conf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "access/tq27m_tables.h"
#include "settings/global_vars.h"
#include "frames.h"
#include "menu_checks.h"
#include "screen_log.h"
#include "sim/codec_module_pics.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"

namespace {

class GetConfTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Install("");
  }
  void Install(const std::string& scenario) {
    InstallSim(scenario);
    G.gNmmBrdCache = G.gNmmPageCache = -1;  // a new unit starts unselected
    G.gEnN4M = 1;
    TQ27m_SetGxRegMap(0);
    log_ = &ScreenLog::Install();
  }
  void SetZove(uint32_t bytes) { Sim().Find<sim::HostCpu>()->Space().SetPlain(0xFF2301FCu, 4, bytes); }

  ScreenLog* log_ = nullptr;
};

TEST_F(GetConfTest, TheHardwareDetectScreen) {
  G.gRevG = 0xD1;
  SetZove(0x00123456);
  Press({"x"});
  GetConf(1, 1);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_TRUE(log_->Errors().empty()) << log_->Errors()[0];
  std::vector<std::string> screen = log_->With("Hardware detect:");
  ASSERT_FALSE(screen.empty());
  for (std::string& row : screen) row = Trimmed(row);
  EXPECT_EQ(screen[0], "Hardware detect:                                           Version 22 Oct 2018");
  EXPECT_EQ(screen[1], "-----------------");
  EXPECT_EQ(screen[3], "N4M   ID  IDE RBF PCB   1-PICVer.PSU  2-PICVer.PSU  3-PICVer.PSU  4-PICVer.PSU");
  EXPECT_EQ(screen[4].substr(0, 24), "Brd1: D0  C0  0C  01    ");
  EXPECT_EQ(screen[7], "nMod En IOB OFS OSD PSU    GlkID:D1   VidID:D0   NbrMod:8   MValidated:11111111");
  EXPECT_EQ(screen[15], "nMod0-nMod1: 0-7           Nbr Vcod Act: 8       Rec_String: 76543210");
  EXPECT_EQ(screen[17], "ZovE Rev: 12.34.56         QMM Booted: 1         QMM uC: 01.03   22-10-18");
  EXPECT_EQ(screen[19].rfind("QMM Info: Q4M  ID:D0 PCB:02 Comp:1 ST1:0010 Cit:11  RBF:", 0), 0u) << screen[19];
  EXPECT_EQ(screen[20], "LMM Info: TQ27L  PicVer:0102/0201  PicStatus:FF");
  // The screen is cleared at the end.
  EXPECT_EQ(Trimmed(Row(1)), "");
  // The modules were switched on and running.
  for (int m = 0; m < 8; ++m) EXPECT_TRUE(Sim().Find<sim::CodecModulePics>()->Pic(m).PoweredAndRunning()) << m;
  EXPECT_EQ(G.gQyMd, 1);
  EXPECT_EQ(G.gEnQ3M, 3);

  // Without the storage board's module.
  Install("pic.tq27l = absent");
  Press({"x"});
  GetConf(0, 1);
  screen = log_->With("Hardware detect:");
  ASSERT_FALSE(screen.empty());
  EXPECT_EQ(Trimmed(screen[20]), "LMM Info: No L4M detected");
  EXPECT_EQ(G.gL4mKind, 0);
}

TEST_F(GetConfTest, ZoveRevision) {
  GetConf(0, 0);
  EXPECT_EQ(std::vector<int>({G.gRevA, G.gRevAe, G.gRevAe2}), std::vector<int>({0x21, 0x0A, 0x05}))
      << "the unit's audio FPGA, of the extension revision the program manages";
  Install("audio.fpga.revision = FE.0A.05");
  GetConf(0, 0);
  EXPECT_EQ(std::vector<int>({G.gRevA, G.gRevAe, G.gRevAe2}), std::vector<int>({0, 0, 0})) << "none fitted";
  SetZove(0x00FE3456);
  G.gRevA = G.gRevAe = G.gRevAe2 = 9;
  GetConf(0, 0);
  EXPECT_EQ(G.gRevA, 0);
  EXPECT_EQ(G.gRevAe, 0);
  EXPECT_EQ(G.gRevAe2, 0);
  SetZove(0x00FD0056);
  GetConf(0, 0);
  EXPECT_EQ(G.gRevA, 0xFD);
  EXPECT_EQ(G.gRevAe, 0x00);
  EXPECT_EQ(G.gRevAe2, 0x56);
}

// A Q4M whose microcontroller never answers stays a booted Q4M with its build stamp;
// only the time-out line tells of the fault. The FPGA's own registers (build stamp,
// ZOVE revision) are still read.
TEST_F(GetConfTest, ASilentQ4mMicrocontrollerShowsOnlyTheTimeOut) {
  Install("host.cpu = silent\nfpga.build.date = 0x24122019\nfpga.build.time = 0x00081530");
  SetZove(0x00123456);
  G.gRevA = 9;
  G.gHboot = 0;
  GetConf(1, 2);
  EXPECT_EQ(log_->Errors(), std::vector<std::string>{"Get QMM Version - Time Out!"});
  EXPECT_EQ(G.gEnQ3M, 3);
  EXPECT_EQ(G.gHboot, 1);
  EXPECT_EQ(G.gRevRvq, 0xD0);
  EXPECT_EQ(G.gRevA, 0x12);
  EXPECT_EQ(G.gRevAe2, 0x56);
  EXPECT_EQ(G.gModAct, 0xFF);
  EXPECT_EQ(G.gRecc, "76543210");
  std::vector<std::string> screen = log_->With("Hardware detect:");
  ASSERT_GE(screen.size(), 20u);
  EXPECT_EQ(Trimmed(screen[17]), "ZovE Rev: 12.34.56         QMM Booted: 1         QMM uC:");
  EXPECT_EQ(Trimmed(screen[19]), "QMM Info: Q4M  ID:D0 PCB:02 Comp:1 ST1:0010 Cit:11  RBF:24-12-2019 08:15:30");
}

TEST_F(GetConfTest, WithoutN4mDetectionTheRangeIsStillChosen) {
  G.gEnN4M = 0;
  G.gNCodV = 4;
  G.gModCfgMode = 2;
  SetZove(0x00FD0000);
  G.gRevG = 0xD1;
  G.gRevV = 0xD4;
  G.gRevVTxt = "D0C012.FFFFFF";
  Press({"x", "y"});
  GetConf(1, 1);
  EXPECT_EQ(log_->Errors(), std::vector<std::string>{"N4M detect not enabled"});
  EXPECT_EQ(G.gRevA, 0xFD);
  EXPECT_EQ(G.gRecc, "3210");
  // The board rows of the generations before.
  std::vector<std::string> screen = log_->With("Hardware detect:");
  ASSERT_GE(screen.size(), 13u);
  const std::vector<std::string> rows = {"Brd Presence...: 000",       "Brd 1 (GLK)....: 00 00 00",
                                         "Brd 2 .........: 00 00 00",  "Brd 3 .........: 00 00 00",
                                         "",                           "Rev_GLK........: D1",
                                         "Rev_Vid........: D4",        "Nbr Vcod.......: 4",
                                         "Rev_String.....: D0C012.FFFFFF"};
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(Trimmed(screen[3 + i]), rows[i]);
  EXPECT_EQ(Trimmed(screen[13]), "nMod0-nMod1: 0-3           Nbr Vcod Act: 4       Rec_String: 3210");
}

TEST_F(GetConfTest, OperatingModeOneLeavesTheHostBoardAlone) {
  Install("trace = t.trc");
  G.gOpMode = 1;
  G.gEnQ3M = 3;
  G.gHboot = 1;
  G.gRevRvq = 0xD0;
  GetConf(0, 0);
  EXPECT_EQ(log_->Errors(), std::vector<std::string>{"Qmm detect Aborted - Qmm Board not managed"});
  EXPECT_EQ(G.gEnQ3M, -1);
  EXPECT_EQ(G.gHboot, 0);
  EXPECT_EQ(G.gRevRvq, 0xFF);
  EXPECT_EQ(G.gL4mKind, 0);
  EXPECT_EQ(Sim().Find<sim::HostCpu>()->CommandsRun(), 0);
  EXPECT_EQ(G.gModAct, 0xFF);
}

TEST_F(GetConfTest, FaultsAreReportedAndDetectionGoesOn) {
  // A D3OD host board.
  Install("q4m = absent\nhost.uc.version = 21.00");
  Press({"x"});
  try {
    GetConf(0, 0);
  } catch (...) {
    ADD_FAILURE() << ::testing::PrintToString(log_->Errors());
  }
  EXPECT_EQ(log_->Errors(), std::vector<std::string>{"Invalid QMM type 02"});
  EXPECT_EQ(G.gModAct, 0xFF);

  // A codec board of an older generation with a Q4M.
  Install("codec.base1.id = 0xC2\ncodec.base2.id = 0xFF");
  Press({"x"});
  GetConf(0, 0);
  EXPECT_EQ(log_->Errors(), std::vector<std::string>{"Codec Board C2 Not Compatible with Q4M!"});
  EXPECT_EQ(G.gModAct, 0);
  EXPECT_EQ(G.gRecc, "");
}

TEST_F(GetConfTest, ModulesThatNeverBootStopForDebugging) {
  Install("codec.versions = 2:81.07-20/03/12\ncodec.booting = 0x04\ntrace = t.trc");
  const int64_t t0 = NowMs();
  // A key would end the boot waits, so the keys come when the program waits for them:
  // F9 at the stop opens the debug loop, "R" resets the codec boards and detects again,
  // "P" opens the PIC menu (left with "Q"), "Q" ends the loop; the last key answers the
  // fatal error after the second boot wait.
  const std::pair<int, const char*> keys[] = {{35000, "F9"}, {36000, "r"}, {40000, "P"},
                                              {45000, "Q"},  {50000, "q"}, {100000, "x"}};
  for (const auto& [ms, key] : keys) PressAt(t0 + ms, key);
  GetConf(1, 0);
  EXPECT_GE(NowMs() - t0, 100000);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(log_->Errors(), (std::vector<std::string>{"Wait TQ27N boot timeout (11!11111)",
                                                      "Wait TQ27N boot timeout (11!11111)",
                                                      "Fatal Error - TQ27N module not responding! 11!11111"}));
  EXPECT_FALSE(log_->With("Stop for debug (F9=Debug)! 11!11111").empty());
  EXPECT_FALSE(log_->With("<R>Reset C4 & retry     <P>PicMenu     < >New N4MDetect_Status").empty());
  EXPECT_FALSE(log_->With("Reset C4 GX").empty());
  EXPECT_FALSE(log_->With("Test Menu").empty());
  // The reset of the codec boards: register 0 of the common port to 0, then 3.
  const std::vector<std::string> lines = TraceAccesses("t.trc");
  const std::vector<std::string> reset = {"1B31F 8 W 00", "1B31E 8 W 00", "1B31F 8 W 00", "1B31E 8 W 03"};
  EXPECT_NE(std::search(lines.begin(), lines.end(), reset.begin(), reset.end()), lines.end());
  // Detection went on: the module stays present though it never finished booting.
  EXPECT_EQ(G.gModAct, 0xFF);
}

TEST_F(GetConfTest, TheDebugLoopsKeysReachTheirRoutines) {
  ExpectKeysReach(ModuleDebugLoopKeys(), {{"q", "quit"},
                                          {"Q", "quit"},
                                          {"r", "ResetGxAndDetect"},
                                          {"R", "ResetGxAndDetect"},
                                          {"p", "TQ27n_PicMenu"},
                                          {"P", "TQ27n_PicMenu"},
                                          {" ", ""},
                                          {"\x1b", ""}});
}

TEST_F(GetConfTest, TheDebugLoopsScreenSnapshot) {
  Install("codec.versions = 2:81.07-20/03/12\ncodec.booting = 0x04");
  Frames& frames = Frames::Install();
  const int64_t t0 = NowMs();
  for (const auto& [ms, key] : {std::pair<int, const char*>{35000, "F9"}, {36000, "q"}, {100000, "x"}})
    PressAt(t0 + ms, key);
  GetConf(1, 0);
  const Frames::Shot* loop = nullptr;
  for (const Frames::Shot& s : frames.shots)
    if (s.RowText(23).rfind("<R>Reset C4", 0) == 0) loop = &s;
  ASSERT_NE(loop, nullptr);
  EXPECT_TRUE(MatchesSnapshot(*loop, "app/snapshots/module_debug_loop.txt"));
}

TEST_F(GetConfTest, TheScreenForTwoSeconds) {
  GetConf(0, 2);
  EXPECT_FALSE(log_->With("Hardware detect:").empty());
  EXPECT_EQ(Trimmed(Row(1)), "");

  // A key pressed meanwhile keeps it until another key.
  const int64_t t0 = NowMs();
  PressAt(t0 + 500, "x");
  PressAt(t0 + 60000, "y");
  GetConf(0, 2);
  EXPECT_GE(NowMs() - t0, 60000);
  EXPECT_EQ(Keys().Left(), 0u);
}

}  // namespace
