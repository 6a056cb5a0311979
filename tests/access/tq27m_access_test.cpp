// Module registers by selector on every road, the masked write with its busy wait, the
// batch post and the memory blocks.
#include "access/tq27m_access.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "access/tq27m_i2c_spi.h"
#include "access/udp_batch.h"
#include "access/settings.h"
#include "sim/board_linux.h"
#include "sim/codec_mailbox.h"
#include "tq27m_support.h"

namespace {

// Linux is board 0 of the board network, Mbx the codec-board mailbox and Storage the storage
// board's register space in the simulated FPGA.
class Tq27mAccessTest : public Tq27mTest {
 protected:
  sim::BoardLinux& Linux() { return Sim().Find<sim::BoardLinuxNet>()->Board(0); }
  sim::CodecMailbox& Mbx() { return *Sim().Find<sim::CodecMailbox>(); }
  sim::HostSpace& Storage() { return Fpga().StorageSpace(); }
};

// What one access put on the wire, as the unit saw it.
struct Traffic {
  int doorbells = 0;       // codec-board mailbox requests
  int mailboxCmd = -1;     // the command in the module's slot
  int hostCmds = 0;        // host mailbox commands
  int hostCode = -1;       // the one code among them that ran (when one did)
  int tunnelOp = -1;       // the codec frame's operation of a 0x74
  int udpCode = -1;        // the datagram's command code of a 0x91
  int udpWidth = -1;       // its width code (byte 4)
  // The defaulted equality compares all seven fields, and a default Traffic{} in a case table
  // marks a path that is refused.
  bool operator==(const Traffic&) const = default;
};

// This printer lets gtest show a mismatching Traffic in its failure messages.
std::ostream& operator<<(std::ostream& o, const Traffic& t) {
  return o << "bells " << t.doorbells << " cmd " << t.mailboxCmd << " host " << t.hostCmds << "/" << t.hostCode
           << " op " << t.tunnelOp << " udp " << t.udpCode << "/" << t.udpWidth;
}

// Initializers fill Traffic in field order. For example, {1, 10} is one doorbell with mailbox
// command 10, and {0, -1, 1, 0x91, -1, 3, 0} is one host command 0x91 carrying datagram code 3
// with width 0. The tunnel operation on path 2 equals the mailbox command on path 0, and I2C's
// code 5 carries no width.
TEST_F(Tq27mAccessTest, EachAccessorTakesItsPathsRoad) {
  // Per accessor the traffic of each path: path 0 the codec-board mailbox command, path
  // 1 the host mailbox command, path 2 the codec tunnel (0x74) with its operation, path
  // 3 the host's UDP service (0x91) with the datagram's code and width code.
  Install("codec.i2c = 3:2:A0\nhost.i2c = 2:A0\nstorage.i2c = 2:A0");
  int byte = 0;
  int32_t value = 0;
  int status = 0;
  int32_t data[2] = {0x10, 0};
  std::vector<int32_t> words(32, 7);
  struct Case {
    const char* name;
    std::function<void(int sx)> call;
    Traffic path[4];  // no traffic: the path is refused (the refusal test covers it)
  } cases[] = {
      {"Tq27m_Wr", [](int sx) { Tq27m_Wr(sx, 0x2000, 0x5A); },
       {{1, 10}, {0, -1, 1, 0x80}, {0, -1, 1, 0x74, 10}, {0, -1, 1, 0x91, -1, 3, 0}}},
      {"Tq27m_Rd", [&](int sx) { Tq27m_Rd(sx, 0x2000, byte); },
       {{1, 11}, {0, -1, 1, 0x86}, {0, -1, 1, 0x74, 11}, {0, -1, 1, 0x91, -1, 2, 0}}},
      {"Tq27m_Wr32", [](int sx) { Tq27m_Wr32(sx, 0x2000, 0x12345678); },
       {{1, 19}, {0, -1, 1, 0x82}, {0, -1, 1, 0x74, 19}, {0, -1, 1, 0x91, -1, 3, 2}}},
      {"Tq27m_Rd32", [&](int sx) { Tq27m_Rd32(sx, 0x2000, value); },
       {{1, 20}, {0, -1, 1, 0x88}, {0, -1, 1, 0x74, 20}, {0, -1, 1, 0x91, -1, 2, 2}}},
      {"TQ27m_I2C", [&](int sx) { TQ27m_I2C(sx, 2, 0xA0, 1, 1, status, data); },
       {{1, 21}, {0, -1, 1, 0x90}, {0, -1, 1, 0x74, 21}, {0, -1, 1, 0x91, -1, 5}}},
      {"TQ27m_WrDDR", [&](int sx) { TQ27m_WrDDR(sx, 0, words, 32); },
       {{}, {0, -1, 1, 0xA5}, {}, {0, -1, 1, 0x91, -1, 0x8003}}},
      {"TQ27m_RdDDR", [&](int sx) { TQ27m_RdDDR(sx, 0, words, 32); },
       {{}, {0, -1, 1, 0xA6}, {}, {0, -1, 1, 0x91, -1, 0x8002}}},
  };
  for (const Case& c : cases) {
    for (int path = 0; path < 4; ++path) {
      // Refused paths are skipped here because SelectorsNoRoadServesAreRefusedWithoutAccess checks
      // them.
      if (c.path[path] == Traffic{}) continue;
      const int sx = 0x0300 | path;  // module 3
      // Counters are taken before the call so that only the differences count toward this access.
      const int bells = Mbx().Doorbells();
      const int cmds = Host().CommandsRun();
      const size_t udp = Services().UdpRequests().size();
      std::map<int, long> runs;
      // The run count of each of the 256 host codes is kept so the one code that ran can be found
      // afterwards.
      for (int code = 0; code < 256; ++code) runs[code] = Host().Runs(uint8_t(code));
      c.call(sx);
      Traffic t;
      t.doorbells = Mbx().Doorbells() - bells;
      if (t.doorbells) t.mailboxCmd = Mbx().Slot(3, 1)[0];
      t.hostCmds = Host().CommandsRun() - cmds;
      // If several codes changed, the last one wins. The expected tables allow exactly one.
      for (int code = 0; code < 256; ++code)
        if (Host().Runs(uint8_t(code)) != runs[code]) t.hostCode = code;
      // The tunnel's operation is read from window byte 8 after the call.
      if (t.hostCode == 0x74) t.tunnelOp = int(Sim().Peek(8, 1));
      if (Services().UdpRequests().size() > udp) {
        const std::vector<uint8_t>& d = Services().UdpRequests().back().datagram;
        // The datagram code is the first two bytes, most significant first, and only codes 2 and 3
        // carry a width code in byte 4.
        t.udpCode = d[0] << 8 | d[1];
        if (t.udpCode == 2 || t.udpCode == 3) t.udpWidth = d[4];
      }
      EXPECT_EQ(t, c.path[path]) << c.name << " on path " << path;
    }
  }
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(Tq27mAccessTest, EachPathReachesItsBoardsModule) {
  // Register 0x1000 is the channel select, so the simulator's fault for writing it is declared
  // expected.
  ExpectProtocolFaults({"channel select written"});  // register 0x1000 taken as any register
  Tq27m_Wr32(0x0001, 0x1000, 0x12345678);
  EXPECT_EQ(Host().Space().Read(0xFF201000, 4), 0x12345678u) << "path 1: host address 0xFF200000 + offset";

  // Path 0 puts the offset unchanged into request bytes 4 to 7, little-endian, and leaves
  // G.gNmmBrdCache at 1, whereas path 2 leaves it at 0.
  Tq27m_Wr32(0x0200, 0x1000, 0x0BADF00D);
  EXPECT_EQ(G.gVMbxReq(4) | G.gVMbxReq(5) << 8 | G.gVMbxReq(6) << 16 | G.gVMbxReq(7) << 24, 0x1000)
      << "path 0: the offset as it is";
  EXPECT_EQ(Regs().Reg(2, 0x1000, 4), 0x0BADF00Du);
  EXPECT_EQ(G.gNmmBrdCache, 1);

  Tq27m_Wr32(0x0302, 0x0040, 0x11223344);
  EXPECT_EQ(Regs().Reg(3, 0x0040, 4), 0x11223344u) << "path 2: the codec tunnel to module 3";
  EXPECT_EQ(G.gNmmBrdCache, 0) << "the codec boards released";

  // Path 3 reaches only the storage board, leaving G.gUdp_PC at 0 and no codec or host register
  // set.
  Tq27m_Wr32(0x0003, 0x0044, 0x55667788);
  EXPECT_EQ(Storage().Read(0x0044, 4), 0x55667788u) << "path 3: the storage board's module";
  EXPECT_EQ(G.gUdp_PC, 0);
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Regs().Reg(m, 0x0044, 4), 0u) << "no codec module: " << m;
  EXPECT_EQ(Host().Space().Read(0xFF200044, 4), 0u) << "nor the host board's";
  EXPECT_TRUE(frames_->shots.empty());
}

// Codec module 5 is written through path 0 or 2 and read through the other one, while paths 1 and
// 3 keep their own values throughout.
TEST_F(Tq27mAccessTest, ReadsGiveBackWhatTheRoadsToTheSameModuleWrote) {
  // Paths 0 and 2 share codec module 5's registers; paths 1 and 3 each reach a module of
  // their own.
  auto write = [](int sx, int32_t v) {
    Tq27m_Wr32(sx, 0x2100, v);
    Tq27m_Wr(sx, 0x2104, v & 0xFF);
  };
  auto read = [](int sx) {
    int32_t v = 0;
    Tq27m_Rd32(sx, 0x2100, v);
    int byte = -1;
    Tq27m_Rd(sx, 0x2104, byte);
    EXPECT_EQ(byte, v & 0xFF) << "the byte on path " << (sx & 0xFF);
    return v;
  };
  write(0x0500, 0xA0);
  write(0x0501, 0xA1);
  write(0x0503, 0xA3);
  EXPECT_EQ(read(0x0500), 0xA0);
  EXPECT_EQ(read(0x0502), 0xA0) << "module 5 through the tunnel";
  EXPECT_EQ(read(0x0501), 0xA1);
  EXPECT_EQ(read(0x0503), 0xA3);
  write(0x0502, 0xB2);
  EXPECT_EQ(read(0x0500), 0xB2) << "module 5 from the PC";
  EXPECT_EQ(read(0x0501), 0xA1);
  EXPECT_EQ(read(0x0503), 0xA3);
  EXPECT_TRUE(frames_->shots.empty());
}

// With single wiring, a value written on path 1 is read back on every path, including selector
// 0x0500 for module 5.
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

// The selector's low byte is the path, so 0x13, 0x104 and 5 name no path at all. The 16-bit
// accessors are refused on paths 1 and 2, PostRwMultiple on 1, RdDDR on 2 and WrDDR on 0. Each
// refusal shows its message and waits for a key.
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
  // The host command count taken before the loop must be unchanged after it, and G.gNmmBrdCache
  // stays -1.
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

// The merge keeps the old bits outside the mask and takes the new value's bits inside it. For
// example, A5A5A5A5 & ~00FF00F0 = A500A505, 12345678 & 00FF00F0 = 00340070, and their OR is
// A534A575.
TEST_F(Tq27mAccessTest, ReadModifyWriteMergesAndWaitsForTheTransceiver) {
  for (int sx : {0x0000, 0x0001, 0x0002, 0x0003}) {
    Tq27m_Wr32(sx, 0x0108, int32_t(0xA5A5A5A5));
    // Paths 0 and 2 both wait on codec GX block 0, path 1 on the host's and path 3 on the storage
    // board's.
    sim::GxBlock* gx = sx == 1 ? Fpga().HostGx() : sx == 3 ? Fpga().StorageGx() : Fpga().CodecGx(0);
    const long reads = gx->CfgReads();
    TQ27m_RdWr32(sx, 0x0108, 0x00FF00F0, 0x12345678);
    uint32_t v = 0;
    Tq27m_Rd32(sx, 0x0108, v);
    EXPECT_EQ(v, 0xA534A575u) << sx;
    // One busy read after the write (fpga.xcvr.busy_reads = 1), then the free one.
    EXPECT_EQ(gx->CfgReads() - reads, 2) << sx;
  }
  EXPECT_TRUE(frames_->shots.empty());
}

// A stuck busy bit makes the wait give up after exactly 3000 configuration reads and show a
// timeout naming channel 0x41, yet the write itself is still made.
TEST_F(Tq27mAccessTest, AStuckBusyBitEndsTheWaitAfter3000Reads) {
  Install("fpga.xcvr = stuck");
  Tq27m_Wr(0x0001, 0x1000, 0x41);  // PLL A: bit 6 of the channel is not read back as busy
  Press({"a"});
  TQ27m_RdWr32(0x0001, 0x0400, 0xFF, 0x12);
  EXPECT_EQ(Fpga().HostGx()->CfgReads(), 3000);
  EXPECT_TRUE(Shown("TimeOut TQ27m_RdWr32 - Rd @GxCfgReg=0x41"));
  EXPECT_EQ(Host().Space().Read(0xFF200400, 1), 0x12u) << "the write was made";
  Press({"a"});
  // The wait alone returns 1 on timeout and costs another 3000 reads.
  EXPECT_EQ(TQ27m_WaitGxCfg(0x0001), 1);
  EXPECT_EQ(Fpga().HostGx()->CfgReads(), 6000);

  // On a fresh install the wait on path 2 returns 0, while selector 4 is refused with a single
  // message and no busy reads.
  Install("");
  EXPECT_EQ(TQ27m_WaitGxCfg(0x0002), 0);
  Press({"a"});
  TQ27m_RdWr32(0x0004, 0x0400, 0xFF, 0x12);
  EXPECT_TRUE(Shown("TQ27m_RdWr32 - Invalid value for Sx: 0x4"));
  EXPECT_EQ(Keys().Left(), 0u) << "one message, not one per busy read";
}

// The batch is built with G.gUdp_PC set to 1 and posted on path 3. It ends with G.gUdp_PC at 0,
// the write in the storage board at offset 0x10, and the read's reply item byte-reversed.
TEST_F(Tq27mAccessTest, PostRwMultipleSendsTheBatchBuiltOnPathThree) {
  G.gUdp_PC = 1;
  UPostInit();
  UPostWr32(0xFF200010, 0x01020304);
  UPostRd32(0xFF200010);
  TQ27m_PostRwMultiple(0x0003);
  EXPECT_EQ(G.gUdp_PC, 0);
  EXPECT_EQ(Storage().Read(0x10, 4), 0x01020304u);
  EXPECT_EQ(UPostNextItem(), 0x04030201) << "the read's reply item";
}

// Word address 40 with 50 words covers words 40 to 89, so burst 1 (words 32 to 63) and burst 2
// (words 64 to 95) are touched only in part. The rest of each burst must keep the -w values
// written first.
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
  // The 16199-word block starting at word 64 must round-trip exactly and show no count message.
  const int n = 253 * 32 * 2 + 7;
  std::vector<int32_t> out(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out[size_t(i)] = i * 3;
  TQ27m_WrDDR(0x0001, 64, out, n);
  std::vector<int32_t> in(size_t(n), -1);
  TQ27m_RdDDR(0x0001, 64, in, n);
  EXPECT_EQ(in, out);
  EXPECT_TRUE(frames_->shots.empty()) << "no count refused";
}

// On path 3, word address 0x100 is byte 0x400 of the board's DDR. Each word is stored
// byte-reversed from a copy, so the caller's words stay unchanged and a repeated write stores the
// same bytes.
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
  // With a target address that never answers, the read shows the UDP service error and leaves the
  // caller's words as they were.
  G.gUdp_TargetIp = int32_t(0x0A000001);  // nobody answers there
  std::vector<int32_t> kept = {1, 2, 3};
  Press({"a"});
  TQ27m_RdDDR(0x0003, 0x100, kept, 3);
  EXPECT_TRUE(Shown("Service UDP Error")) << "the host service reports the silence";
  EXPECT_EQ(kept, (std::vector<int32_t>{1, 2, 3})) << "words not received stay as they were";
}

}  // namespace
