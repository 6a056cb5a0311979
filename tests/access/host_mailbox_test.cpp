// The host mailbox handshake against the simulated host processor.
#include "access/host_mailbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frames.h"
#include "access/host_qmm.h"
#include "access/settings.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"

namespace {

class HostMailboxTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
  }
  sim::HostCpu& Host() { return *Sim().Find<sim::HostCpu>(); }
  bool Shown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }
  // Trace accesses of one offset, as "R 80" / "W 0F".
  std::vector<std::string> At(const std::string& file, const std::string& offset) {
    std::vector<std::string> out;
    for (const std::string& l : TraceAccesses(file))
      if (l.rfind(offset + " ", 0) == 0) out.push_back(l.substr(l.size() - 4));
    return out;
  }

  Frames* frames_ = nullptr;
};

// Order: the parameters at 2 to 9 (address FF201000 and value 12345678, both little-endian), the
// code 0x82 at 0, the pending mark 0x80 at 1, the doorbell write at 0x7FFF, then reads of offset
// 1.
TEST_F(HostMailboxTest, ACommandWritesParametersThenCodeAndPendingMarkAndRingsLast) {
  ExpectProtocolFaults({"channel select written"});  // register 0x1000 taken as any register
  InstallSim("trace = t.trc");
  WrQmm32(0xFF201000, 0x12345678);
  std::vector<std::string> lines = TraceAccesses("t.trc");
  ASSERT_GE(lines.size(), 14u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 14),
            (std::vector<std::string>{"00002 8 W 00", "00003 8 W 10", "00004 8 W 20", "00005 8 W FF", "00006 8 W 78",
                                      "00007 8 W 56", "00008 8 W 34", "00009 8 W 12", "00000 8 W 82", "00001 8 W 80",
                                      "07FFF 8 W 00", "00001 8 R 00", "00001 8 R 00", "00001 8 R 00"}))
      << "a pair of agreeing reads, then the status read";
  EXPECT_EQ(Host().Space().Read(0xFF201000, 4), 0x12345678u);
  EXPECT_TRUE(frames_->shots.empty()) << "nothing shown";
}

// With one busy read, the first pair reads 0x80 then 0x00 and disagrees, so a second pair is read.
TEST_F(HostMailboxTest, APairThatDisagreesIsNotYetDone) {
  InstallSim("trace = t.trc\nhost.cpu.busy_reads = 1");
  DprIssue(0x01);
  WaitDprAck(100, 1);
  EXPECT_EQ(At("t.trc", "00001"), (std::vector<std::string>{"W 80", "R 80", "R 00", "R 00", "R 00", "R 00"}))
      << "0x80 then 0x00 polls again; 0x00 twice ends the wait; then the status read";
}

// The budget is 560 pairs per ms, so 1 ms allows 561 pairs, or 1122 reads. With 1120 busy reads,
// pair 560 reads 0 twice and completes. With 1121 busy reads that pair disagrees and the budget
// runs out.
TEST_F(HostMailboxTest, TheBudgetIsCountedInPairsOfReads) {
  // 1 ms at 560 pairs per millisecond: pairs 0 to 560 may be made.
  struct Case {
    long busyReads;
    bool timeout;
  } cases[] = {{1120, false}, {1121, true}, {1122, true}};
  for (const Case& c : cases) {
    InstallSim("host.cpu.busy_reads = " + std::to_string(c.busyReads));
    if (c.timeout) Press({"F9"});
    frames_->shots.clear();
    DprIssue(0x01);
    WaitDprAck(1, 1);
    EXPECT_EQ(Shown("Timo 1mS  01 "), c.timeout) << c.busyReads;
    EXPECT_EQ(Keys().Left(), 0u);
  }
}

// 100 ms at 560 pairs per ms is 56001 pairs, counting pair 0, and each pair advances the simulated
// clock. The timeout message lists the first sixteen mailbox bytes.
TEST_F(HostMailboxTest, ASilentProcessorTimesOutWithSixteenMailboxBytes) {
  InstallSim("host.cpu = silent\ntrace = t.trc");
  G.gDprPollsPerMs = 560;
  Press({"F9"});
  int ms = 0;
  WrQmm32(0x00201000, 0x12345678);  // fills the mailbox, waits 100 ms
  EXPECT_TRUE(Shown("Timo 100mS  82 80 00 10 20 00 78 56 34 12 00 00 00 00 00 00 "));
  EXPECT_EQ(NowMs(), 100) << "56001 pairs take 100 ms of the bus";
  size_t reads = At("t.trc", "00001").size() - 1;  // less the pending mark written
  EXPECT_EQ(reads, 2u * 56001 + 1 + 1) << "the pairs, the status read and the message's read";

  frames_->shots.clear();
  Press({"F9"});
  WaitDprAck(ms, 1);
  EXPECT_EQ(ms, 100) << "0 means 100, written back";
  EXPECT_TRUE(Shown("Timo 100mS "));
  EXPECT_FALSE(Host().HeldInReset());
}

std::vector<int> gHostResets;
// Records every mode that is passed to the host reset hook.
void RecordHostReset(int mode) { gHostResets.push_back(mode); }

// At a timeout, Ctrl-R calls the installed hook with mode 2, or only continues when no hook is
// set. F9 continues without calling it.
TEST_F(HostMailboxTest, CtrlRAtATimeOutCallsTheHostResetHookWithMode2) {
  InstallSim("host.cpu = silent");
  gHostResets.clear();
  Press({"Ctrl-R"});
  DprIssue(0x01);
  WaitDprAck(1, 1);
  EXPECT_TRUE(gHostResets.empty()) << "no hook installed: the key only continues";

  SetHostResetHook(&RecordHostReset);
  Press({"Ctrl-R"});
  DprIssue(0x01);
  WaitDprAck(1, 1);
  EXPECT_EQ(gHostResets, std::vector<int>{2});
  Press({"F9"});
  DprIssue(0x01);
  WaitDprAck(1, 1);
  EXPECT_EQ(gHostResets, std::vector<int>{2}) << "F9 continues without a reset";
}

// F10 at the timeout prompt ends the program with exit code 0.
TEST_F(HostMailboxTest, F10AtATimeOutEndsTheProgram) {
  InstallSim("host.cpu = silent");
  Press({"F10"});
  DprIssue(0x01);
  EXPECT_PROGRAM_END(WaitDprAck(1, 1), 0);
}

// A checked wait acknowledges status 3 by writing 0x0F then 0x00 at 0x1B330 and then shows the
// mailbox. An unchecked wait (last argument 0) leaves the status at kDprAck, writes no
// acknowledge, shows nothing and leaves the key queued.
TEST_F(HostMailboxTest, AnErrorStatusIsAcknowledgedAndShownOnlyWhenChecked) {
  InstallSim("host.cpu = error\nhost.cpu.status = 3\ntrace = t.trc");
  Press({"Ctrl-R"});
  WrQmm8(0x1000, 0xAB);
  EXPECT_EQ(At("t.trc", "1B330"), (std::vector<std::string>{"W 0F", "W 00"}));
  EXPECT_EQ(Host().ErrorAcks(), 1);
  // 22 bytes; the message row has room for 78 characters, so the last digit falls off.
  std::string bytes = " 80 03 00 10 00 00 AB";
  for (int i = 7; i < 22; ++i) bytes += " 00";
  EXPECT_TRUE(Shown(("Wack ErSta: " + bytes).substr(0, 77)));
  EXPECT_TRUE(At("t.trc", "07FFD").empty()) << "Ctrl-R goes on like F9 here";

  frames_->shots.clear();
  Press({"x"});
  DprIssue(0x86);
  WaitDprAck(100, 0);
  EXPECT_EQ(DprRd8(kDprAck), 0x03) << "the status stays for the caller";
  EXPECT_EQ(At("t.trc", "1B330").size(), 2u) << "no further acknowledge";
  EXPECT_TRUE(frames_->shots.empty());
  EXPECT_EQ(Keys().Left(), 1u) << "no key awaited";
}

// With gEnQ3M at -1 there is no doorbell write, no poll read and no elapsed time. RdQmm8 returns
// the byte the mailbox already holds.
TEST_F(HostMailboxTest, WithoutAHostBoardNothingIsRungOrAwaited) {
  InstallSim("host.cpu = silent\ntrace = t.trc");
  G.gEnQ3M = -1;
  int ms = 0;
  WaitDprAck(ms, 1);
  WrQmm32(0x100, 0x55);
  EXPECT_EQ(RdQmm8(0x100), 0x55) << "what the mailbox held: the value just written";
  for (const std::string& l : TraceAccesses("t.trc")) {
    EXPECT_NE(l.substr(0, 5), "07FFF") << l;
    EXPECT_NE(l.substr(0, 9), "00001 8 R") << l;
  }
  EXPECT_EQ(NowMs(), 0);
  EXPECT_TRUE(frames_->shots.empty());
}

}  // namespace
