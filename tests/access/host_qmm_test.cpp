// Host-space access, its loops and the host board registers against the simulated host.
#include "access/host_qmm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "access/host_mailbox.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"

namespace {

// Fixture for the host-space access routines, checked through the simulated host's memory, loop
// state, board registers and access traces.
class HostQmmTest : public SimTest {
 protected:
  sim::HostCpu& Host() { return *Sim().Find<sim::HostCpu>(); }
  // Counts traced 8-bit reads of mailbox offset 1. The rfind at position 0 is a prefix test on
  // each trace line.
  int HandshakeReads(const std::string& file) {
    int n = 0;
    for (const std::string& l : TraceAccesses(file)) n += l.rfind("00001 8 R", 0) == 0;
    return n;
  }
};

// Each write stores only its low bytes into a long first filled with 0x55555555. For example, an
// 8-bit write of 0x1234ABCD leaves 0x555555CD. Each read returns the bytes of its width,
// zero-extended, so an 8-bit read of 0x88661234 gives 0x34.
TEST_F(HostQmmTest, WritesTakeTheLowBytesAndReadsZeroExtend) {
  ExpectProtocolFaults({"channel select written"});  // register 0x1000 taken as any register
  const uint32_t a = 0x40000010;
  struct Case {
    std::function<void()> write;
    uint32_t memory;  // the long at a afterwards, from 0x55555555
  } cases[] = {
      {[&] { WrQmm8(a, 0x1234ABCD); }, 0x555555CD},
      {[&] { WrQmm16(a, 0x1234ABCD); }, 0x5555ABCD},
      {[&] { WrQmm32(a, int32_t(0xFEDCBA98)); }, 0xFEDCBA98},
  };
  for (const Case& c : cases) {
    // Memory is reset before each case, so each expected long shows only the bytes that one write
    // changed.
    Host().Space().Write(a, 4, 0x55555555);
    c.write();
    EXPECT_EQ(Host().Space().Read(a, 4), c.memory);
  }

  Host().Space().Write(0xFF201000, 4, 0x88661234);
  EXPECT_EQ(RdQmm8(0xFF201000), 0x34);
  int v16 = -1;
  RdQmm16(0xFF201000, v16);
  EXPECT_EQ(v16, 0x1234) << "byte 7 x 256 + byte 6";
  int32_t v32 = 0;
  // The signed and unsigned 32-bit read forms must return the same bits. 0x88661234 has its top
  // bit set.
  RdQmm32(0xFF201000, v32);
  EXPECT_EQ(uint32_t(v32), 0x88661234u);
  uint32_t u32 = 0;
  RdQmm32(0xFF201000, u32);
  EXPECT_EQ(u32, 0x88661234u);
  EXPECT_EQ(DprRdLe(2, 4), 0xFF201000u) << "the address in bytes 2 to 5";
}

// The key arrives at 7 ms. The loop must stop at that point and show its notice at the cursor row.
// The ack byte must be back to 0, and the host loop must have stopped before the routine returns.
TEST_F(HostQmmTest, AWriteLoopRunsUntilAKeyThenStops) {
  Screen().Locate(3, 1);
  PressAt(7, "x");
  WrQmm16Loop(0x3000, 0xBEEF);
  EXPECT_EQ(Row(3).substr(0, 42), "Loop started - Press any key to exit loop!");
  EXPECT_EQ(Host().Space().Read(0x3000, 2), 0xBEEFu);
  EXPECT_EQ(DprRd8(kDprAck), 0x00);
  EXPECT_EQ(Host().LoopRunning(), -1) << "stopped before the routine returned";
  EXPECT_EQ(NowMs(), 7);
  EXPECT_EQ(Keys().Left(), 0u);
}

// After "MEM" at column 10 the cursor is at column 13. Each loop leaves two blanks there and shows
// its hex value from column 15. The 16-bit form shows four digits and two spaces, and only the
// 8-bit form writes its value back.
TEST_F(HostQmmTest, ReadLoopsShowTheValueRightOfTheCursorUntilAKey) {
  Host().Space().Write(0x2000, 4, 0xCAFE125A);
  struct Case {
    std::function<void(int&)> loop;
    std::string shown;
    int value;  // given back by the 8-bit form only
  } cases[] = {
      {[](int& v) { RdQmm8Loop(0x2000, v); }, "5A", 0x5A},
      {[](int& v) { RdQmm16Loop(0x2000, v); }, "125A  ", -1},
      {[](int& v) { int32_t w = -1; RdQmm32Loop(0x2000, w); v = w; }, "CAFE125A", -1},
  };
  for (const Case& c : cases) {
    Screen().Locate(5, 10);
    Screen().Print("MEM");  // cursor at column 13
    // Each case gets its own key 3 ms later, so every loop runs for a while before it stops.
    PressAt(NowMs() + 3, "x");
    int v = -1;
    c.loop(v);
    EXPECT_EQ(Text(5, 15, int(c.shown.size())), c.shown);
    EXPECT_EQ(Text(5, 13, 2), "  ");
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(Host().LoopRunning(), -1);
    EXPECT_GT(Host().LoopPasses(), 100) << "the host kept reading while the value was shown";
  }
}

TEST_F(HostQmmTest, TheByteReadLoopGivesBackTheLastValueShown) {
  int n = 0;
  // On each loop pass the host writes a rising counter into mailbox byte 6. The value given back
  // must be the low byte of the last count, and it must match the digits shown.
  Host().OnLoop(0x89, [&n](sim::Unit& u) { u.Poke(6, 1, uint32_t(++n)); });
  PressAt(1, "x");
  int v = -1;
  RdQmm8Loop(0x2000, v);
  EXPECT_EQ(v, n & 0xFF);
  char hex[4];
  std::snprintf(hex, sizeof hex, "%02X", v);
  EXPECT_EQ(Text(1, 3, 2), hex);
  EXPECT_GT(n, 2);
}

// A readable byte comes back at once with done = 1. A silent host gives done = 0 after exactly
// 20001 reads of mailbox offset 1.
TEST_F(HostQmmTest, ThePollingReadWaitsAtMost20001Reads) {
  InstallSim("trace = t.trc");
  Host().Space().Write(0x44, 1, 0x9C);
  int value = 0, done = 0;
  RdQmm8Poll(0x44, value, done);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(value, 0x9C);

  InstallSim("host.cpu = silent\ntrace = t.trc");
  RdQmm8Poll(0x44, value, done);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(HandshakeReads("t.trc"), 20001) << "and no message of its own: no key is awaited";
}

// A register write leaves its value in mailbox byte 2. A read sends code 0xE1 at byte 0, with byte
// 2 cleared and the register number 7 at byte 3, and returns the host's value.
TEST_F(HostQmmTest, BoardRegistersAreReadAndWritten) {
  InstallSim("trace = t.trc");
  WrQmmBrdReg(4, 1);
  EXPECT_EQ(Host().BoardRegs()[4], 1);
  EXPECT_EQ(DprRd8(2), 1);
  Host().BoardRegs()[7] = 0x5C;
  int value = 0;
  RdQmmBrdReg(7, value);
  EXPECT_EQ(value, 0x5C);
  EXPECT_EQ(DprRd8(0), 0xE1);
  EXPECT_EQ(DprRd8(2), 0);
  EXPECT_EQ(DprRd8(3), 7);
}

}  // namespace
