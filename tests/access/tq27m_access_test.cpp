// Module registers by selector on every road, the masked write with its busy wait, the
// batch post and the memory blocks.
#include "access/tq27m_access.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "access/udp_batch.h"
#include "sim/board_linux.h"
#include "tq27m_support.h"

namespace {

class Tq27mAccessTest : public Tq27mTest {
 protected:
  sim::BoardLinux& Linux() { return Sim().Find<sim::BoardLinuxNet>()->Board(0); }
};

TEST_F(Tq27mAccessTest, EachPathTakesItsOwnRoad) {
  Tq27m_Wr32(0x0001, 0x1000, 0x12345678);
  EXPECT_EQ(Host().Space().Read(0xFF201000, 4), 0x12345678u) << "path 1: host address 0xFF200000 + offset";

  Tq27m_Wr32(0x0200, 0x1000, 0x0BADF00D);
  EXPECT_EQ(G.gVMbxReq(0), 19) << "path 0: codec-module command 19";
  EXPECT_EQ(G.gVMbxReq(4) | G.gVMbxReq(5) << 8 | G.gVMbxReq(6) << 16 | G.gVMbxReq(7) << 24, 0x1000)
      << "the offset as it is";
  EXPECT_EQ(Regs().Reg(2, 0x1000, 4), 0x0BADF00Du);
  EXPECT_EQ(G.gNmmBrdCache, 1);

  Tq27m_Wr32(0x0302, 0x0040, 0x11223344);
  EXPECT_EQ(Regs().Reg(3, 0x0040, 4), 0x11223344u) << "path 2: the codec tunnel to module 3";
  EXPECT_EQ(G.gNmmBrdCache, 0) << "the codec boards released";

  Tq27m_Wr32(0x0003, 0x0044, 0x55667788);
  EXPECT_EQ(Regs().Reg(Linux().Module(), 0x0044, 4), 0x55667788u) << "path 3: the module behind UDP";
  EXPECT_EQ(G.gUdp_PC, 0);
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(Tq27mAccessTest, ReadsGiveBackWhatTheOtherRoadsToTheSameModuleWrote) {
  // Paths 0 and 2 share codec module m's registers; UDP reaches module 0 here.
  const int sx[] = {0x0000, 0x0002, 0x0003};
  uint32_t value = 0xA0000001;
  for (int w : sx) {
    for (int r : sx) {
      Tq27m_Wr32(w, 0x2000, int32_t(++value));
      int32_t got = 0;
      Tq27m_Rd32(r, 0x2000, got);
      EXPECT_EQ(uint32_t(got), value) << "written on " << w << ", read on " << r;
      Tq27m_Wr(w, 0x2004, int(value & 0xFF));
      int byte = -1;
      Tq27m_Rd(r, 0x2004, byte);
      EXPECT_EQ(byte, int(value & 0xFF));
    }
  }
  // The host board's module is another module.
  int32_t host = 0;
  Tq27m_Rd32(0x0001, 0x2000, host);
  EXPECT_EQ(host, 0);
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(Tq27mAccessTest, OnABenchOfOneModuleEveryRoadReachesIt) {
  Install("fpga.wiring = single");
  Tq27m_Wr32(0x0001, 0x0100, int32_t(0xC0FFEE01));
  Tq27m_Wr(0x0001, 0x0104, 0x5A);
  for (int sx : {0x0000, 0x0002, 0x0003, 0x0500}) {
    uint32_t v = 0;
    Tq27m_Rd32(sx, 0x0100, v);
    EXPECT_EQ(v, 0xC0FFEE01u) << sx;
    int b = 0;
    Tq27m_Rd(sx, 0x0104, b);
    EXPECT_EQ(b, 0x5A) << sx;
  }
}

TEST_F(Tq27mAccessTest, SelectorsNoRoadServesAreRefusedWithoutAccess) {
  struct Case {
    const char* message;
    std::function<void()> call;
  };
  int byte = 0x77;
  int32_t value = 0x7777;
  const Case cases[] = {
      {"Tq27m_Wr - Invalid value for Sx: 0x13", [] { Tq27m_Wr(0x13, 0x10, 1); }},
      {"Tq27m_Rd - Invalid value for Sx: 0x104", [&] { Tq27m_Rd(0x104, 0x10, byte); }},
      {"Tq27m_Wr32 - Invalid value for Sx: 0x5", [] { Tq27m_Wr32(5, 0x10, 1); }},
      {"Tq27m_Rd32 - Invalid value for Sx: 0x10", [&] { Tq27m_Rd32(0x10, 0x10, value); }},
      {"Tq27m_Wr16 - Invalid value for Sx: 0x1", [] { Tq27m_Wr16(1, 0x10, 1); }},
      {"Tq27m_Rd16 - Invalid value for Sx: 0x2", [] { int v = 0; Tq27m_Rd16(2, 0x10, v); }},
      {"TQ27m_PostRwMultiple - Invalid value for Sx: 0x1", [] { TQ27m_PostRwMultiple(1); }},
      {"TQ27m_RdDDR - Invalid value for Sx: 0x2", [] { int32_t w[4]; TQ27m_RdDDR(2, 0, w, 4); }},
      {"TQ27m_WrDDR - Invalid value for Sx: 0x0", [] { int32_t w[4] = {}; TQ27m_WrDDR(0, 0, w, 4); }},
  };
  const int commands = Host().CommandsRun();
  for (const Case& c : cases) {
    frames_->shots.clear();
    Press({"a"});
    c.call();
    EXPECT_TRUE(Shown(c.message)) << c.message;
  }
  EXPECT_EQ(Host().CommandsRun(), commands) << "nothing reached the host processor";
  EXPECT_EQ(G.gNmmBrdCache, -1) << "nor the codec boards";
  EXPECT_EQ(byte, 0x77) << "a refused read leaves its output";
  EXPECT_EQ(value, 0x7777);
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(Tq27mAccessTest, ReadModifyWriteMergesAndWaitsForTheTransceiver) {
  for (int sx : {0x0000, 0x0001, 0x0002, 0x0003}) {
    Tq27m_Wr32(sx, 0x0108, int32_t(0xA5A5A5A5));
    const long reads = (sx == 1 ? Fpga().HostGx() : Fpga().CodecGx(0))->CfgReads();
    TQ27m_RdWr32(sx, 0x0108, 0x00FF00F0, 0x12345678);
    uint32_t v = 0;
    Tq27m_Rd32(sx, 0x0108, v);
    EXPECT_EQ(v, 0xA534A575u) << sx;
    // One busy read after the write (fpga.xcvr.busy_reads = 1), then the free one.
    EXPECT_EQ((sx == 1 ? Fpga().HostGx() : Fpga().CodecGx(0))->CfgReads() - reads, 2) << sx;
  }
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(Tq27mAccessTest, AStuckBusyBitEndsTheWaitAfter3000Reads) {
  Install("fpga.xcvr = stuck");
  Tq27m_Wr(0x0001, 0x1000, 0x41);  // PLL A: bit 6 of the channel is not read back as busy
  Press({"a"});
  TQ27m_RdWr32(0x0001, 0x0400, 0xFF, 0x12);
  EXPECT_EQ(Fpga().HostGx()->CfgReads(), 3000);
  EXPECT_TRUE(Shown("TimeOut TQ27m_RdWr32 - Rd @GxCfgReg=0x41"));
  EXPECT_EQ(Host().Space().Read(0xFF200400, 1), 0x12u) << "the write was made";
  Press({"a"});
  EXPECT_EQ(TQ27m_WaitGxCfg(0x0001), 1);
  EXPECT_EQ(Fpga().HostGx()->CfgReads(), 6000);

  Install("");
  EXPECT_EQ(TQ27m_WaitGxCfg(0x0002), 0);
  Press({"a"});
  TQ27m_RdWr32(0x0004, 0x0400, 0xFF, 0x12);
  EXPECT_TRUE(Shown("TQ27m_RdWr32 - Invalid value for Sx: 0x4"));
  EXPECT_EQ(Keys().Left(), 0u) << "one message, not one per busy read";
}

TEST_F(Tq27mAccessTest, PostRwMultipleSendsTheBatchBuiltOnPathThree) {
  G.gUdp_PC = 1;
  UPostInit();
  UPostWr32(0xFF200010, 0x01020304);
  UPostRd32(0xFF200010);
  TQ27m_PostRwMultiple(0x0003);
  EXPECT_EQ(G.gUdp_PC, 0);
  EXPECT_EQ(Regs().Reg(Linux().Module(), 0x10, 4), 0x01020304u);
  EXPECT_EQ(UPostNextItem(), 0x04030201) << "the read's reply item";
}

TEST_F(Tq27mAccessTest, HostDdrMovesWholeBurstsAndKeepsTheRestOfPartOnes) {
  // Word address 40, 50 words: bursts 1 and 2 are touched in part.
  std::vector<int32_t> out(50);
  for (int i = 0; i < 50; ++i) out[size_t(i)] = 0x1000 + i;
  std::vector<int32_t> before(96);
  for (int i = 0; i < 96; ++i) before[size_t(i)] = -i;
  TQ27m_WrDDR(0x0001, 0, before, 96);
  TQ27m_WrDDR(0x0001, 40, out, 50);
  std::vector<int32_t> all(96, 0);
  TQ27m_RdDDR(0x0001, 0, all, 96);
  for (int w = 0; w < 96; ++w) EXPECT_EQ(all[size_t(w)], w >= 40 && w < 90 ? 0x1000 + w - 40 : -w) << w;
  std::vector<int32_t> in(50, 0);
  TQ27m_RdDDR(0x0001, 40, in, 50);
  EXPECT_EQ(in, out);
  // The host's picture memory holds the words most significant byte first.
  EXPECT_EQ(Services().Hbuf().Byte(1, 8 * 4 + 3), 0x00);
  EXPECT_EQ(Services().Hbuf().Byte(1, 8 * 4 + 2), 0x10);
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(Tq27mAccessTest, HostDdrBlocksLargerThanTheMailboxGoInPieces) {
  const int n = 253 * 32 * 2 + 7;
  std::vector<int32_t> out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out[size_t(i)] = i * 3;
  TQ27m_WrDDR(0x0001, 64, out, n);
  std::vector<int32_t> in(size_t(n), -1);
  TQ27m_RdDDR(0x0001, 64, in, n);
  EXPECT_EQ(in, out);
  EXPECT_TRUE(frames_->shots.empty()) << "no count refused";
}

TEST_F(Tq27mAccessTest, UdpDdrWordsAreByteReversedAndTheCallersWordsKept) {
  const std::vector<int32_t> out = {0x11223344, int32_t(0xAABBCCDD), 0x01020304};
  std::vector<int32_t> copy = out;
  TQ27m_WrDDR(0x0003, 0x100, copy, 3);
  EXPECT_EQ(copy, out) << "written from a copy";
  EXPECT_EQ(Linux().Ddr().Read(0x400, 4), 0x44332211u) << "word address 0x100, byte-reversed";
  TQ27m_WrDDR(0x0003, 0x100, copy, 3);
  EXPECT_EQ(Linux().Ddr().Read(0x400, 4), 0x44332211u) << "the same write sends the same words";
  std::vector<int32_t> in(3, 0);
  TQ27m_RdDDR(0x0003, 0x100, in, 3);
  EXPECT_EQ(in, out) << "reversed back on the way in";
  G.gUdp_TargetIp = int32_t(0x0A000001);  // nobody answers there
  std::vector<int32_t> kept = {1, 2, 3};
  Press({"a"});
  TQ27m_RdDDR(0x0003, 0x100, kept, 3);
  EXPECT_TRUE(Shown("Service UDP Error")) << "the host service reports the silence";
  EXPECT_EQ(kept, (std::vector<int32_t>{1, 2, 3})) << "words not received stay as they were";
}

}  // namespace
