// The host processor reset on every host board type.
#include "app/reset_qmm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/host_mailbox.h"
#include "settings/global_vars.h"
#include "error_lines.h"
#include "sim/host_cpu.h"
#include "sim/host_regfile.h"
#include "sim_fixture.h"

namespace {

// Adds no members, so each test runs on the simulation fixture as it stands; the tests call
// InstallSim to replace the unit when they need a trace or a different host.
class ResetQmmTest : public SimTest {};

// The program installs this reset as the access layer's hook: Ctrl-R at a mailbox
// time-out pulses the host processor's reset.
TEST_F(ResetQmmTest, CtrlRAtAMailboxTimeOutPulsesTheHostReset) {
  // Each of the three board types gets a fresh simulation, and the same two writes and the same
  // timing are expected for every one of them.
  for (int type : {0, 1, 2}) {
    // With the host processor silent, the mailbox command issued below is never answered, so the
    // wait ends in its time-out, which is where the pressed Ctrl-R is taken.
    InstallSim("host.cpu = silent\ntrace = t.trc");
    G.gEnQ3M = type;
    Press({"Ctrl-R"});
    int64_t t0 = NowMs();
    DprIssue(0x01);
    WaitDprAck(1, 1);
    std::vector<std::string> resets;
    // rfind with position 0 tests for a prefix, so only accesses to the reset byte's address are
    // kept and other mailbox traffic in the trace does not affect the comparison.
    for (const std::string& l : TraceAccesses("t.trc"))
      if (l.rfind("07FFD ", 0) == 0) resets.push_back(l);
    EXPECT_EQ(resets, (std::vector<std::string>{"07FFD 8 W 01", "07FFD 8 W 00"})) << type;
    // 41 ms is 1 ms of polling before the time-out, plus 20 ms with the reset held and 20 ms after
    // it is released.
    EXPECT_EQ(NowMs() - t0, 1 + 40) << "1 ms of polls, 20 ms held and 20 ms after the release";
    EXPECT_FALSE(Sim().Find<sim::HostCpu>()->HeldInReset());
  }
}

// Mode 2 pulses the reset (01, then 00, 40 ms), mode 1 only releases it (00, 20 ms), and every
// other mode holds it (01, 20 ms, left held), as the cases 0, 3 and -7 show.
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
      // Keys().Left() staying at 1 shows that ResetQmm reads no key, and the elapsed time matching
      // c.ms shows the pending key does not cut the pauses short.
      PressAt(t0, "x");  // keys neither shorten the pauses nor are taken
      ResetQmm(c.mode);
      EXPECT_EQ(TraceAccesses("t.trc"), c.writes) << "type " << type << " mode " << c.mode;
      EXPECT_EQ(NowMs() - t0, c.ms) << "type " << type << " mode " << c.mode;
      EXPECT_EQ(Sim().Find<sim::HostCpu>()->HeldInReset(), c.held);
      EXPECT_EQ(Keys().Left(), 1u);
      // Takes the key that was left, so the next case starts with none pending.
      plat::Inkey();
    }
  }
}

// Holding twice leaves the processor held, a pulse ends released, and mode 1 after a hold releases
// it.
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

// With gEnQ3M 3, ResetQmm leaves the reset byte alone and instead sends the host module a status
// query, followed by the three hold bytes, the three run bytes, or both for a pulse, which counts
// one HPS start. It then writes two I/O registers through an index port and a data port.
TEST_F(ResetQmmTest, AQ4mSetsTheRunModeOfItsHostModuleThenTwoIoRegisters) {
  using Bytes = std::vector<uint8_t>;
  const Bytes query = {0x1B, 'G', 0x40, 0x40, 0x40};
  const Bytes hold = {0x27, 0x27, 0x27}, run = {0x3F, 0x3F, 0x3F};
  struct Case {
    int mode;
    Bytes commands;  // after the status query
    bool running;
    int hpsStarts;
  } cases[] = {
      {2, {0x27, 0x27, 0x27, 0x3F, 0x3F, 0x3F}, true, 1},  // run mode 2: a pulse of the HPS
      {1, run, true, 0},                                  // run mode 4: released
      {0, hold, false, 0},                                // run mode 3: held
      {3, hold, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    InstallSim("trace = t.trc");
    G.gEnQ3M = 3;
    G.gQ4mIoBase = 0x350;
    ResetQmm(c.mode);
    sim::ModulePic& pic = Sim().Find<sim::HostRegFile>()->Pic(sim::HostRegFile::kUartQ);
    Bytes sent = query;
    sent.insert(sent.end(), c.commands.begin(), c.commands.end());
    EXPECT_EQ(pic.Received(), sent);
    EXPECT_EQ(pic.PoweredAndRunning(), c.running);
    EXPECT_EQ(pic.HpsStarts(), c.hpsStarts);
    const std::vector<std::string> trace = TraceAccesses("t.trc");
    ASSERT_GE(trace.size(), 4u);
    // The last four accesses come in pairs: an index write, then its data. Registers 0x0D and 0x0C
    // end up at 0x3F and 0xA0 in every mode.
    EXPECT_EQ(std::vector<std::string>(trace.end() - 4, trace.end()),
              (std::vector<std::string>{"1B351 8 W 0D", "1B350 8 W 3F", "1B351 8 W 0C", "1B350 8 W A0"}))
        << "after the run mode, index at port + 1, then data";
    for (const std::string& line : trace) ASSERT_NE(line.substr(0, 5), "07FFD") << "the reset byte is never written";
    EXPECT_FALSE(Sim().Find<sim::HostCpu>()->HeldInReset());
    EXPECT_EQ(Sim().Find<sim::HostRegFile>()->Reg(0x0D), 0x3F);
    EXPECT_EQ(Sim().Find<sim::HostRegFile>()->Reg(0x0C), 0xA0);
  }

  // A host module that does not answer: its message, and the registers all the same.
  InstallSim("pic.tq27q = absent");
  auto& errors = ErrorLineLog::Install();
  G.gEnQ3M = 3;
  Press({"x"});
  ResetQmm(2);
  EXPECT_EQ(errors.shown, std::vector<std::string>{"No TQ27Q Module detected!"});
  EXPECT_EQ(Sim().Find<sim::HostRegFile>()->Reg(0x0D), 0x3F);
  EXPECT_EQ(Sim().Find<sim::HostRegFile>()->Reg(0x0C), 0xA0);
}

}  // namespace
