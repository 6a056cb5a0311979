// The codec modules' low-resolution picture DMA and audio capture, and the item blocks
// that reach the processor bus.
#include "sim/codec_low_res.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "settings/global_vars.h"
#include "sim/codec_regs.h"
#include "sim/genlock.h"
#include "sim_fixture.h"

namespace {

// Each test installs its scenario through Start, then sets codec registers and lets the genlock
// clock run whole fields.
class CodecLowResSimTest : public SimTest {
 protected:
  // Each test begins from the same selection: gModAct is 0xFF, both caches are -1, and then codec
  // 1 and module 0 are selected.
  void Start(const std::string& scenario) {
    InstallSim(scenario);
    G.gModAct = 0xFF;
    G.gNmmBrdCache = G.gNmmPageCache = -1;
    VSelCod(1);
    VSelMod(0);
  }
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  sim::CodecLowRes& Lr() { return *Sim().Find<sim::CodecLowRes>(); }
  int64_t Fields() { return Sim().Find<sim::Genlock>()->Fields(); }
  uint32_t Mem(int m, uint32_t at) { return Regs().Memory(m).Read(at, 4); }
  uint8_t Byte(int m, uint32_t at) { return uint8_t(Regs().Memory(m).Read(at, 1)); }
  // Until the genlock has begun n more fields.
  void RunFields(int n) {
    // The target comes from the count now. Time moves in steps of 1000, so the loop may pass the
    // target by part of a step.
    const int64_t end = Fields() + n;
    while (Fields() < end) Clock().Advance(1000);
  }
};

// The bus word at 0x1C000100 and the register at offset 0x0100 hold different values, so each read
// shows which store it reached.
TEST_F(CodecLowResSimTest, ItemBlocksOfWidthBitTwoReachTheProcessorBus) {
  Start("");
  Regs().BusWrite(0, 0x1C000100, 0x44332211);
  Regs().SetReg(0, 0x1C000100 & 0xFFFF, 4, 0xDEADBEEF);
  std::array<int32_t, 8> got{};
  // Code 6 has bit two set and takes the bus word byte by byte, least significant first:
  // 0x44332211 reads as 0x11, 0x22, 0x33, 0x44.
  VRdBlk(0x1C000100, 6, 4, 4, got, 0);
  EXPECT_EQ(std::vector<int32_t>(got.begin(), got.begin() + 4), (std::vector<int32_t>{0x11, 0x22, 0x33, 0x44}));
  VRdBlk(0x1C000101, 4, 2, 1, got, 0);
  EXPECT_EQ(got[0], 0x22) << "8-bit accesses take their byte of the bus word";
  EXPECT_EQ(got[1], 0x33);
  const std::array<int32_t, 4> word = {1, 2, 3, 4};
  VWrBlk(0x1D000000, 6, 4, 4, word);
  EXPECT_EQ(Regs().BusRead(0, 0x1D000000), 0x04030201u);
  // Codes 0 to 2: the registers, those from 0x44000000 at an eighth of the distance.
  Regs().SetReg(0, 0x1234, 4, 0xCAFEF00D);
  // 0x44000000 + 8 * 0x1234 lands on register 0x1234, so the four bytes are those of 0xCAFEF00D,
  // low byte first.
  VRdBlk(0x44000000 + 8 * 0x1234, 2, 4, 4, got, 0);
  EXPECT_EQ(std::vector<int32_t>(got.begin(), got.begin() + 4), (std::vector<int32_t>{0x0D, 0xF0, 0xFE, 0xCA}));
  VRdBlk(0x1234, 0, 1, 1, got, 0);
  EXPECT_EQ(got[0], 0x0D);
  EXPECT_TRUE(ProtocolFaults().empty());
}

TEST_F(CodecLowResSimTest, EachFieldWritesOnePictureWithItsStamps) {
  Start("genlock.std = 1080i50");
  Regs().SetReg(0, 0x1B84, 4, 0x1530221);  // 480 x 270, interlaced
  Regs().SetReg(0, 0x114C, 4, 0x100);
  const int64_t counterSet = Fields();
  RunFields(1);
  // Pictures begin from the field after this write, which is why first is Fields() + 1.
  Regs().SetReg(0, 0x1B80, 4, 3);
  const int64_t first = Fields() + 1;
  RunFields(34);
  Regs().SetReg(0, 0x1B80, 4, 2);
  const int64_t last = Fields();
  // Both ends count, so the number of pictures is last - first + 1.
  EXPECT_EQ(Lr().Pictures(0), last - first + 1);
  EXPECT_EQ(Lr().Pictures(1), 0);
  // Buffer 1 was written twice (pictures 1 and 33), last at field first + 33.
  const uint32_t b1 = 0x1C100000;
  EXPECT_EQ(Mem(0, b1 + 0x7FF00), 2u << 24 | uint32_t(first + 33));
  // The upper half holds 0x100 (from 0x114C) plus the fields counted since that write.
  EXPECT_EQ(Mem(0, b1 + 0x7FF04) >> 16, 0x100u + uint32_t(first + 33 - counterSet));
  EXPECT_EQ(Byte(0, b1 + 10 * 480 + 7), uint8_t(7 + 20 + 8));
  EXPECT_EQ(Byte(0, b1 + 0x80000 + 3 * 240 + 9), 16 + 6);
  EXPECT_EQ(Byte(0, b1 + 0xA0000 + 3 * 240 + 9), 240 - 9);
  // Offset 135 * 240 is the first line past the chroma plane, and it stays 0.
  EXPECT_EQ(Byte(0, b1 + 0x80000 + 135 * 240), 0) << "135 chroma lines";
  RunFields(3);
  EXPECT_EQ(Lr().Pictures(0), last - first + 1) << "stopped";

  // A word of no size writes nothing; a stopped module neither.
  Regs().SetReg(0, 0x1B84, 4, 0x530222);
  Regs().SetReg(0, 0x2380, 4, 1);
  RunFields(3);
  EXPECT_EQ(Lr().Pictures(0), last - first + 1);
  // Restarting resets the selection. The scenario's mask 0x04 keeps module 2 from writing even
  // when started.
  Start("codec.lr.stopped = 0x04");
  for (int m : {1, 2}) {
    Regs().SetReg(m, 0x1B84, 4, 0x2E0);
    Regs().SetReg(m, 0x1B80, 4, 1);
  }
  RunFields(3);
  EXPECT_GT(Lr().Pictures(1), 0);
  EXPECT_EQ(Lr().Pictures(2), 0);
}

TEST_F(CodecLowResSimTest, AudioCaptureStartsAtTheNextFieldAndCounts) {
  Start("genlock.std = 720p59\ncodec.lr.audio_glitch = 0:5, 0:7");
  Regs().SetReg(0, 0x23A0, 4, 0x80000003);  // mode 2
  EXPECT_EQ(Regs().Reg(0, 0x23A8, 4), 0u);
  RunFields(3);
  EXPECT_EQ(Regs().Reg(0, 0x23A8, 4), 1600u) << "800 a field at 59.94 Hz, from the next field";
  EXPECT_EQ(Regs().Reg(0, 0x23A4, 4), 1600u);
  EXPECT_EQ(Mem(0, 0x1E000000 + 4 * 4), 0x400u);
  EXPECT_EQ(Mem(0, 0x1E000000 + 4 * 5), 0x501u);
  EXPECT_EQ(Mem(0, 0x1E000000 + 4 * 7), 0x701u);
  // Writing 2 stops the capture, and the sample count then holds.
  Regs().SetReg(0, 0x23A0, 4, 2);
  RunFields(2);
  EXPECT_EQ(Regs().Reg(0, 0x23A8, 4), 1600u) << "stopped";
  Regs().SetReg(0, 0x23A0, 4, 0x80000001);
  EXPECT_EQ(Regs().Reg(0, 0x23A4, 4), 1600u) << "until the next field";
  RunFields(1);
  // A restart clears the count only when the next field begins.
  EXPECT_EQ(Regs().Reg(0, 0x23A4, 4), 0u);
  RunFields(1);
  // Word 3 holds 3 * 0x20002 after the restart.
  EXPECT_EQ(Mem(0, 0x1E000000 + 4 * 3), 3u * 0x20002u);
}

}  // namespace
