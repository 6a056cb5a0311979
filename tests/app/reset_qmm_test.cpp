// The host processor reset on every host board type.
#include "app/reset_qmm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/globals.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"

namespace {

class ResetQmmTest : public SimTest {};

TEST_F(ResetQmmTest, FirstGenerationAndD3odHostsDriveTheResetByte) {
  struct Case {
    int mode;
    std::vector<std::string> writes;
    int ms;
    bool held;
  } cases[] = {
      {2, {"07FFD 8 W 01", "07FFD 8 W 00"}, 40, false},
      {1, {"07FFD 8 W 00"}, 20, false},
      {0, {"07FFD 8 W 01"}, 20, true},
      {3, {"07FFD 8 W 01"}, 20, true},
      {-7, {"07FFD 8 W 01"}, 20, true},
  };
  for (int type : {-1, 0, 1, 2}) {
    for (const Case& c : cases) {
      InstallSim("trace = t.trc");
      G.gEnQ3M = type;
      int64_t t0 = NowMs();
      PressAt(t0, "x");  // keys neither shorten the pauses nor are taken
      ResetQmm(c.mode);
      EXPECT_EQ(TraceAccesses("t.trc"), c.writes) << "type " << type << " mode " << c.mode;
      EXPECT_EQ(NowMs() - t0, c.ms) << "type " << type << " mode " << c.mode;
      EXPECT_EQ(Sim().Find<sim::HostCpu>()->HeldInReset(), c.held);
      EXPECT_EQ(Keys().Left(), 1u);
      plat::Inkey();
    }
  }
}

TEST_F(ResetQmmTest, AHeldProcessorStaysHeldUntilReleasedOrPulsed) {
  sim::HostCpu& host = *Sim().Find<sim::HostCpu>();
  ResetQmm(0);
  EXPECT_TRUE(host.HeldInReset());
  ResetQmm(0);
  EXPECT_TRUE(host.HeldInReset());
  ResetQmm(2);
  EXPECT_FALSE(host.HeldInReset());
  ResetQmm(0);
  ResetQmm(1);
  EXPECT_FALSE(host.HeldInReset());
}

TEST_F(ResetQmmTest, AQ4mNeverTouchesTheResetByte) {
  for (int mode : {0, 1, 2, 3}) {
    InstallSim("trace = t.trc");
    G.gEnQ3M = 3;
    G.gQ4mIoBase = 0x350;
    ResetQmm(mode);
    EXPECT_EQ(TraceAccesses("t.trc"),
              (std::vector<std::string>{"1B351 8 W 0D", "1B350 8 W 3F", "1B351 8 W 0C", "1B350 8 W A0"}))
        << "mode " << mode << ": index at port + 1, then data";
    EXPECT_FALSE(Sim().Find<sim::HostCpu>()->HeldInReset());
  }
  InstallSim("trace = t.trc");
  G.gQ4mIoBase = 0x360;
  ResetQmm(2);
  EXPECT_EQ(TraceAccesses("t.trc").front(), "1B361 8 W 0D");
}

}  // namespace
