// Host board detection on the simulated unit: the version poll, the host board types,
// the two waiting phases on virtual time, keys in them, and the FPGA addresses.
#include "app/host_detect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/tq27m_tables.h"
#include "settings/global_vars.h"
#include "screen_log.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"

namespace {

// Fixture for host board detection: each test starts after SimTest's set-up with register map 0
// selected, and Detect wraps GetQmmVersion with display 0 so a test reads back the two version
// strings and the time spent.
class HostDetectTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    TQ27m_SetGxRegMap(0);
  }
  // The hardware and microcontroller texts as GetQmmVersion leaves them, and the elapsed simulated
  // milliseconds.
  struct Result {
    std::string hw, uc;
    int64_t ms = 0;
  };
  // uc goes in as the starting text because GetQmmVersion may leave it untouched; the silent-Q4M
  // case below expects the default empty string back.
  Result Detect(int timeoutMs = 30000, std::string uc = "") {
    Result r;
    r.uc = std::move(uc);
    const int64_t t0 = NowMs();
    GetQmmVersion(0, r.hw, r.uc, timeoutMs);
    // NowMs runs on the simulation's clock, so waits of tens of seconds are measured without real
    // delay.
    r.ms = NowMs() - t0;
    return r;
  }
};

TEST_F(HostDetectTest, OnePollReadsTheHandshakeForAboutAMillisecond) {
  // The -1 values and "old" act as sentinels, showing whether the poll wrote its outputs.
  int major = -1, minor = -1, answered = -1;
  std::string text = "old";
  QmmPollVersion(major, minor, text, answered);
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(major, 1);
  EXPECT_EQ(minor, 3);
  EXPECT_EQ(text, "01.03   22-10-18");

  // The answer must come within gDprPollsPerMs + 1 reads of the handshake.
  InstallSim("host.cpu.busy_reads = 561\nhost.uc.version = 02.07");
  major = minor = -1;
  text = "old";
  QmmPollVersion(major, minor, text, answered);
  EXPECT_EQ(answered, 0);
  // An unanswered poll leaves major and text as they were.
  EXPECT_EQ(major, -1);
  EXPECT_EQ(text, "old");
  InstallSim("host.cpu.busy_reads = 560\nhost.uc.version = 02.07");
  QmmPollVersion(major, minor, text, answered);
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(text, "02.07   22-10-18");
  // Each poll rings anew.
  const int run = Sim().Find<sim::HostCpu>()->CommandsRun();
  QmmPollVersion(major, minor, text, answered);
  EXPECT_EQ(Sim().Find<sim::HostCpu>()->CommandsRun(), run + 1);
}

TEST_F(HostDetectTest, AQ4mAnsweringIsBootedWithItsBuildStamp) {
  G.gHboot = 0;
  ScreenLog& log = ScreenLog::Install();
  const Result r = Detect();
  EXPECT_EQ(G.gEnQ3M, 3);
  EXPECT_EQ(G.gRevRvq, 0xD0);
  EXPECT_EQ(G.gHboot, 1);
  EXPECT_EQ(r.hw.rfind("Q4M  ID:D0 ", 0), 0u) << r.hw;
  EXPECT_NE(r.hw.find("  RBF:15-06-2021 10:30:45"), std::string::npos) << r.hw;
  EXPECT_EQ(r.uc, "01.03   22-10-18");
  EXPECT_TRUE(log.Errors().empty());
  // Detection also sets the codec video base, the same value SetFpgaBases gives below.
  EXPECT_EQ(G.gCodVidBase, int32_t(0xFF230000u));
}

// Major and minor are hexadecimal: versions below 01.03 are type 0, 01.03 through 20.FF type 1,
// 21.00 and above type 2, and 00.09 is rejected.
TEST_F(HostDetectTest, FirstGenerationVersionClasses) {
  struct Case {
    std::string version;
    int type;
    std::vector<std::string> errors;
  } cases[] = {
      {"01.00", 0, {}},
      {"01.02", 0, {}},
      {"01.03", 1, {}},
      {"02.00", 1, {}},
      {"20.FF", 1, {}},  // major 32
      {"21.00", 2, {}},  // major 33: the D3OD
      {"FF.00", 2, {}},
      {"00.09", -1, {"No Qmm Board or Unknow Version"}},
  };
  for (const Case& c : cases) {
    InstallSim("q4m = absent\nhost.uc.version = " + c.version);
    // Sentinels: a recognised version must leave them alone, while a rejected one resets them to
    // 0xFF and 0.
    G.gRevRvq = 0x55;
    G.gHboot = 7;
    ScreenLog& log = ScreenLog::Install();
    const Result r = Detect();
    EXPECT_EQ(G.gEnQ3M, c.type) << c.version;
    EXPECT_EQ(log.Errors(), c.errors) << c.version;
    if (c.type >= 0) {
      EXPECT_EQ(r.hw, "QMM not detected");
      EXPECT_EQ(G.gRevRvq, 0x55);
      EXPECT_EQ(G.gHboot, 7);
      EXPECT_EQ(r.uc.substr(0, 5), c.version);
    } else {
      EXPECT_EQ(r.hw, "QMM Board not detected");
      EXPECT_EQ(r.uc, "QMM uC unknown  ");
      EXPECT_EQ(G.gRevRvq, 0xFF);
      EXPECT_EQ(G.gHboot, 0);
    }
  }
}

TEST_F(HostDetectTest, ASilentHostRunsBothPhasesOnVirtualTime) {
  InstallSim("q4m = absent\nhost.cpu = silent\ntrace = t.trc");
  ScreenLog& log = ScreenLog::Install();
  const Result r = Detect();
  // Two phases of 121 polls and 121 pauses of 250 ms, the reset pulse of 40 ms, the
  // time-out line for 1 s and the verdict for 2 s; the polls take about half a ms each.
  const int64_t phases = 2 * 121 * 250 + 40 + 1000 + 2000;
  EXPECT_GE(r.ms, phases);
  EXPECT_LT(r.ms, phases + 2 * 121);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Get QMM Version - Time Out!", "No Qmm Board or Unknow Version"}));
  // Phase 0's countdown starts at 30, never 31, and the reset phase reaches 01.
  EXPECT_FALSE(log.With("Waiting for uC Version - QMM - 30").empty());
  EXPECT_TRUE(log.With("Waiting for uC Version - QMM - 31").empty());
  EXPECT_FALSE(log.With("Reset + Wait for uC Version - QMM - 30").empty());
  EXPECT_FALSE(log.With("Reset + Wait for uC Version - QMM - 01").empty());
  EXPECT_EQ(G.gEnQ3M, -1);
  EXPECT_EQ(r.uc, "QMM uC unknown  ");
  EXPECT_EQ(Trimmed(Row(24)), "");
  // The reset pulse lies between the phases.
  int pulses = 0;
  // The reset is counted from the trace's text lines, so a second pulse would show as 2.
  for (const std::string& line : TraceLines("t.trc"))
    if (line.find("HOST held in reset") != std::string::npos) ++pulses;
  EXPECT_EQ(pulses, 1);
}

TEST_F(HostDetectTest, AKeySkipsPhaseZeroAndASecondAborts) {
  InstallSim("q4m = absent\nhost.cpu = silent");
  ScreenLog& log = ScreenLog::Install();
  // The key at 1000 ms cuts phase 0 short; the reset, a full phase 1 of 121 × 250 ms and the 3000
  // ms of messages follow, with 400 ms of slack.
  PressAt(NowMs() + 1000, "x");
  Result r = Detect();
  EXPECT_GE(r.ms, 1000 + 40 + 121 * 250 + 3000);
  EXPECT_LT(r.ms, 1000 + 40 + 121 * 250 + 3000 + 400);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Get QMM Version - Time Out!", "No Qmm Board or Unknow Version"}));

  log.ClearErrors();
  const int64_t t0 = NowMs();
  // The first key ends phase 0 as before, and the second, in phase 1, aborts with other messages
  // and no 3000 ms phase.
  PressAt(t0 + 500, "x");
  PressAt(t0 + 2000, "y");
  r = Detect();
  EXPECT_LT(r.ms, 2000 + 3000 + 300);
  EXPECT_EQ(log.Errors(),
            (std::vector<std::string>{"Get QMM Version - User Abort!", "Qmm detect Aborted - Qmm Board not managed"}));
  EXPECT_EQ(G.gEnQ3M, -1);
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(HostDetectTest, ALateHostIsFoundInPhaseZero) {
  InstallSim("q4m = absent\nhost.cpu.start_ms = 5000");
  ScreenLog& log = ScreenLog::Install();
  const Result r = Detect();
  // The host starts answering at 5000 ms and is found within 300 ms, with no reset phase.
  EXPECT_GE(r.ms, 5000);
  EXPECT_LT(r.ms, 5300);
  EXPECT_EQ(G.gEnQ3M, 1);
  EXPECT_EQ(r.uc, "01.03   22-10-18");
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_FALSE(log.With("Waiting for uC Version - QMM - 05").empty());
  EXPECT_EQ(Trimmed(Row(24)), "");
}

// A Q4M whose microcontroller never answers stays type 3 and counts as booted (no
// answer is major version 0), with its build stamp; only the time-out shows the fault.
TEST_F(HostDetectTest, AQ4mThatNeverAnswersStaysABootedQ4m) {
  InstallSim("host.cpu = silent");
  G.gHboot = 0;
  ScreenLog& log = ScreenLog::Install();
  const Result r = Detect(10000);
  // The poll counts match timeout / 250 + 1: 121 at 30000 ms, 41 at 10000 ms.
  EXPECT_GE(r.ms, 2 * 41 * 250 + 1000);
  EXPECT_EQ(G.gEnQ3M, 3);
  EXPECT_EQ(G.gRevRvq, 0xD0);
  EXPECT_EQ(G.gHboot, 1);
  EXPECT_EQ(r.hw, "Q4M  ID:D0 PCB:02 Comp:1 ST1:0010 Cit:11  RBF:15-06-2021 10:30:45");
  EXPECT_EQ(r.uc, "");
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Get QMM Version - Time Out!"});
  EXPECT_FALSE(log.With("Waiting for uC Version - Q4M  ID:D0").empty());
  // Only the build stamp's two FPGA registers are read.
  EXPECT_EQ(Sim().Find<sim::HostCpu>()->FpgaAccesses(), 2) << "the build stamp's two registers";
}

// Display 1 adds the diagnostic rows: the results and a Q4M's FPGA build words.
TEST_F(HostDetectTest, DisplayOnePrintsTheResultsAsRows) {
  struct Case {
    const char* scenario;
    std::vector<std::string> rows;
  } cases[] = {
      {"",
       {"Hw_Version$...: Q4M  ID:D0 PCB:02 Comp:1 ST1:0010 Cit:11  RBF:15-06-2021 10:30:45",
        "uc_Version$...: 01.03   22-10-18", "gEnQ3m........: 3", "gRevRvq.......: D0", "gHboot........: 1",
        "Q4m RBF date..: 15062021", "Q4m RBF time..: 103045"}},
      {"q4m = absent\nhost.uc.version = 02.07",
       {"Hw_Version$...: QMM not detected", "uc_Version$...: 02.07   22-10-18", "gEnQ3m........: 1",
        "gRevRvq.......: FF", "gHboot........: 0", "Q4m RBF date..: 00000000", "Q4m RBF time..: 000000"}},
  };
  for (const Case& c : cases) {
    InstallSim(c.scenario);
    TQ27m_SetGxRegMap(0);
    // Reset before each case so the rows show what detection set, not what the previous case left.
    G.gRevRvq = 0xFF;
    G.gHboot = 0;
    Screen().Cls();
    Screen().Locate(1, 1);
    std::string hw, uc;
    GetQmmVersion(1, hw, uc, 30000);
    // In order from the first row; a row longer than the screen goes on in the next.
    std::string screen;
    // Rows 1 to 12 joined at 80 columns each, so a row that wraps onto the next reads as one piece
    // and a start at a multiple of 80 means the start of a row.
    for (int r = 1; r <= 12; ++r) screen += Row(r);
    size_t at = 0;
    for (const std::string& row : c.rows) {
      const size_t found = screen.find(row, at);
      EXPECT_EQ(found % 80, 0u) << row << " at the start of a row: " << c.scenario;
      ASSERT_NE(found, std::string::npos) << row << " in " << screen;
      // Searching on from the end of the last match makes the order of the rows part of the check.
      at = found + row.size();
    }
  }
  std::string hw, uc;
  Screen().Cls();
  GetQmmVersion(0, hw, uc, 30000);
  EXPECT_EQ(Trimmed(Row(1)), "") << "display 0 prints nothing";
}

TEST_F(HostDetectTest, FpgaBases) {
  G.gQmmMemBase = 5;
  // The bases lie at fixed offsets from 0xFF200000: the dual-port memory at +0x20000, the codec
  // video at +0x30000, its control at +0x30100 and the FPGA control register at +0x38000; the
  // memory base of 5 is cleared to 0.
  SetFpgaBases();
  EXPECT_EQ(uint32_t(G.gFpgaHbufBase), 0xFF200000u);
  EXPECT_EQ(uint32_t(G.gPcDprBase), 0xFF220000u);
  EXPECT_EQ(uint32_t(G.gCodVidBase), 0xFF230000u);
  EXPECT_EQ(uint32_t(G.gCodVidCtlBase), 0xFF230100u);
  EXPECT_EQ(uint32_t(G.gFpgaCtlReg), 0xFF238000u);
  EXPECT_EQ(G.gQmmMemBase, 0);
}

}  // namespace
