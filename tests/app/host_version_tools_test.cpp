// The version tools no menu opens: the loop of version requests, the host FPGA's build
// words and the storage board's version wait, on the simulated unit.
#include "app/host_version_tools.h"

#include <gtest/gtest.h>

#include <string>

#include "access/tq27m_tables.h"
#include "app/host_detect.h"
#include "frames.h"
#include "settings/global_vars.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"

namespace {

class HostVersionToolsTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    TQ27m_SetGxRegMap(0);
    SetFpgaBases();
    G.gEnQ3M = 3;
    frames_ = &Frames::Install();
  }
  // The version requests the host processor took.
  long Run() { return Sim().Find<sim::HostCpu>()->Runs(1); }
  // A message of row 24 in white on magenta (progress) or on light red (the end).
  bool Progress(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 5); }
  bool Ended(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }

  Frames* frames_ = nullptr;
};

TEST_F(HostVersionToolsTest, TheVersionLoopReadsTheKeyboardEveryFiftyRequests) {
  Press({"x"});  // waiting from the start: still fifty requests go out
  const long before = Run();
  QmmVersionLoop();
  EXPECT_EQ(Run() - before, 50);

  PressAt(NowMs() + 5, "x");  // arrives while the requests go on
  const long again = Run();
  QmmVersionLoop();
  EXPECT_GT(Run() - again, 50);
  EXPECT_EQ((Run() - again) % 50, 0) << "the key is seen only after a whole fifty";
}

TEST_F(HostVersionToolsTest, FpgaWordsOfAQ4mAndOfAnyOtherBoard) {
  uint32_t a = 0, b = 0;
  RdQ4mFpgaWords(a, b);
  EXPECT_EQ(a, 0x15062021u) << "the build date the detection shows as 15-06-2021";
  EXPECT_EQ(b & 0xFFFFFF, 0x103045u) << "the build time 10:30:45";
  EXPECT_EQ(Sim().Find<sim::HostCpu>()->FpgaAccesses(), 2);

  for (int type : {-1, 0, 1, 2}) {
    G.gEnQ3M = type;
    a = b = 0;
    RdQ4mFpgaWords(a, b);
    EXPECT_EQ(a, 0xFFFFFFFFu) << type;
    EXPECT_EQ(b, 0x0FFFFFFFu) << type;
  }
  EXPECT_EQ(Sim().Find<sim::HostCpu>()->FpgaAccesses(), 2) << "nothing read";
}

TEST_F(HostVersionToolsTest, L4mVersionWithoutATq27lModule) {
  for (int kind : {0, 1}) {
    G.gL4mKind = kind;
    std::string uc = "old";
    Press({"x"});
    GetL4mVersion(0, uc, 3000);
    EXPECT_EQ(uc, "Unknown");
    EXPECT_TRUE(Ended("TQ27L Module not detected!"));
  }
}

TEST_F(HostVersionToolsTest, L4mVersionAnswered) {
  G.gL4mKind = 2;
  std::string uc;
  GetL4mVersion(0, uc, 3000);
  EXPECT_EQ(uc, "01.03   22-10-18");
  EXPECT_FALSE(Progress("Waiting for uC Version - L4M"));
}

// A board that never answers in time: timeoutMs / 100 passes per attempt, the progress line from the tenth pass on,
// a second attempt after run mode 2, then the time-out line.
TEST_F(HostVersionToolsTest, L4mVersionOfASilentBoardTimesOutAfterTwoAttempts) {
  struct Case {
    int timeoutMs;
    int passes;
    bool progress;
  } cases[] = {{1199, 11, true}, {999, 9, false}, {50, 0, false}};
  for (const Case& c : cases) {
    InstallSim("host.cpu.busy_reads = 100000");  // far beyond a pass's reads
    TQ27m_SetGxRegMap(0);
    SetFpgaBases();
    G.gEnQ3M = 3;
    G.gL4mKind = 2;
    G.gDprPollsPerMs = 3;  // 300 reads a pass
    frames_->shots.clear();
    const long before = Run();
    std::string uc = "old";
    GetL4mVersion(0, uc, c.timeoutMs);
    EXPECT_EQ(uc, "old") << c.timeoutMs;
    EXPECT_EQ(Run() - before, 2 * c.passes) << c.timeoutMs;
    EXPECT_EQ(Progress("Waiting for uC Version - L4M"), c.progress) << c.timeoutMs;
    EXPECT_EQ(Progress("Reset + Waiting for uC Version - L4M"), c.progress) << c.timeoutMs;
    EXPECT_TRUE(Ended("Get L4M Version Time Out!")) << c.timeoutMs;
  }
}

}  // namespace
