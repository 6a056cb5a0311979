// Multi-register transfers of a codec module and their block and index forms.
#include "access/codec_mx.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "codec_support.h"
#include "access/settings.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs on the CodecTest bench, so sent_ holds each tunnel exchange in order, and the mailbox head
// gives the module, the bytes out and the bytes expected back.
class CodecMxTest : public CodecTest {};

// Addresses outside the register window from 0x44000000 (which the module takes at an
// eighth of the distance) reach the registers as they are.
TEST_F(CodecMxTest, OneFrameCarriesControlCountAddressAndData) {
  uint32_t addr = 0x50000100;
  std::vector<int32_t> data = {0x111, 0x22, 0x33, 0x44};
  WrCodMX(addr, 1, 4, 4, data, 6);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].Module(), 6);
  // The frame is opcode 46, byte 0xFF, a control byte, the byte count less one (4 bytes give 3),
  // the address low byte first, then only the low byte of each element, so 0x111 goes as 0x11.
  EXPECT_EQ(sent_[0].frame, (Bytes{46, 0xFF, 0x49, 3, 0x00, 0x01, 0x00, 0x50, 0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(sent_[0].Back(), 2);
  // Width 1 makes the 4 bytes two 16-bit registers: the first at the address and the second one
  // step of 4 further, which is why 0x50000102 stays 0.
  EXPECT_EQ(Regs().Reg(6, 0x50000100, 2), 0x2211u) << "16-bit registers, 4 apart";
  EXPECT_EQ(Regs().Reg(6, 0x50000104, 2), 0x4433u);
  EXPECT_EQ(Regs().Reg(6, 0x50000102, 2), 0u);

  std::vector<int32_t> back(4, -1);
  // The write left addr at 0x50000108, so this read finds empty registers and gives zeros; its
  // control byte 0x41 is 0x49 without bit 0x08.
  RdCodMX(addr, 1, 4, 4, back, 6);
  EXPECT_EQ(sent_[1].frame, (Bytes{46, 0xFF, 0x41, 3, 0x08, 0x01, 0x00, 0x50})) << "advanced by 2 registers × 4";
  EXPECT_EQ(sent_[1].Back(), 12);
  EXPECT_EQ(back, (std::vector<int32_t>{0, 0, 0, 0}));
  // Reset so the read covers the registers just written.
  addr = 0x50000100;
  RdCodMX(addr, 1, 4, 4, back, 6);
  EXPECT_EQ(back, (std::vector<int32_t>{0x11, 0x22, 0x33, 0x44}));
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(CodecMxTest, TheAddressMovesByRegistersTimesStep) {
  ExpectProtocolFaults({"channel select written"});  // register 0x1000 taken as any register
  struct Case {
    int width, n, step;
    uint32_t moved;
  } cases[] = {{1, 8, 4, 16}, {2, 8, 4, 8}, {0, 8, 1, 8}, {0, 3, 2, 6}, {1, 3, 4, 4}, {2, 3, 4, 0}};
  std::vector<int32_t> data(24);
  // Registers moved are the byte count shifted right by the width, times the step: width 1, 8
  // bytes and step 4 give 4 × 4 = 16; width 2 with 3 bytes makes no whole register, so 0.
  for (const Case& c : cases) {
    // Both the write and the read take the address by reference and move it the same way.
    uint32_t a = 0x1000;
    WrCodMX(a, c.width, c.n, c.step, data, 0);
    EXPECT_EQ(a - 0x1000, c.moved) << c.width << " " << c.n << " " << c.step;
    a = 0x1000;
    RdCodMX(a, c.width, c.n, c.step, data, 0);
    EXPECT_EQ(a - 0x1000, c.moved) << c.width << " " << c.n << " " << c.step;
  }
}

TEST_F(CodecMxTest, FortyBytesGoInFramesOfSixteenSixteenAndEight) {
  std::vector<int32_t> data(40);
  std::iota(data.begin(), data.end(), 0x40);
  const uint32_t start = 0x50002000;
  // 40 bytes at width 2 are ten 32-bit registers; the frame addresses advance by 16, which is the
  // four registers each full chunk carries at step 4.
  WrCodMXBlk(start, 2, 40, 4, data, 3);
  ASSERT_EQ(sent_.size(), 3u);
  const int counts[] = {16, 16, 8};
  const uint32_t addrs[] = {start, start + 16, start + 32};
  for (int i = 0; i < 3; ++i) {
    const TunnelSent& s = sent_[size_t(i)];
    EXPECT_EQ(s.frame[2], 0x4A) << "write, 32-bit, step 4";
    EXPECT_EQ(s.frame[3], counts[i] - 1);
    EXPECT_EQ(uint32_t(s.frame[4] | s.frame[5] << 8 | s.frame[6] << 16 | s.frame[7] << 24), addrs[i]);
    // Out is the data plus 8 bytes; for the reads below Out is only 8, and Back carries the data
    // plus 8.
    EXPECT_EQ(s.Out(), counts[i] + 8);
  }
  EXPECT_EQ(sent_[2].frame[8], 0x40 + 32) << "the third chunk starts at element 32";

  sent_.clear();
  uint32_t addr = start;
  std::vector<int32_t> back(40, -1);
  RdCodMXBlk(addr, 2, 40, 4, back, 3);
  ASSERT_EQ(sent_.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sent_[size_t(i)].frame[3], counts[i] - 1);
    EXPECT_EQ(sent_[size_t(i)].Back(), counts[i] + 8);
    EXPECT_EQ(sent_[size_t(i)].Out(), 8);
  }
  EXPECT_EQ(addr, start + 40) << "the caller's address ends past the block";
  EXPECT_EQ(back, data) << "read back what was written";
  // Elements 36 to 39 (0x64 to 0x67) sit low byte first in the last register.
  EXPECT_EQ(Regs().Reg(3, start + 36, 4), 0x67666564u);
}

TEST_F(CodecMxTest, TheIndexFormsStartAtTheMultiChannelBase) {
  std::vector<int32_t> back(18, -1);
  Regs().SetReg(1, 5600, 2, 0xBEEF);  // register 5600, reached through the window
  // 18 bytes at step 0 go as frames of 16 and 2, both to the same address.
  RdCodMXReg(5600, 1, 18, 0, back, 1);
  ASSERT_EQ(sent_.size(), 2u);
  // Register 5600 maps into the window at 0x44000000 plus eight times its number.
  const uint32_t base = 5600 * 8 + 0x44000000;
  for (const TunnelSent& s : sent_)
    EXPECT_EQ(uint32_t(s.frame[4] | s.frame[5] << 8 | s.frame[6] << 16 | s.frame[7] << 24), base) << "step 0";
  EXPECT_EQ(sent_[0].frame[3], 15);
  EXPECT_EQ(sent_[1].frame[3], 1);
  EXPECT_EQ(back[0], 0xEF);
  EXPECT_EQ(back[1], 0xBE);
  EXPECT_EQ(back[16], 0xEF) << "the same register again";

  sent_.clear();
  std::vector<int32_t> data = {1, 2, 3};
  G.gN3mAFpga = 0x10000;
  // With gN3mAFpga at 0x10000, index 2 reaches 0x10000 + 2 × 8 = 0x10010, and three bytes at width
  // 0 and step 1 land in consecutive bytes there.
  WrCodMXReg(2, 0, 3, 1, data, 1);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(Regs().Reg(1, 0x10010, 3 + 1), 0x00030201u);
}

TEST_F(CodecMxTest, ABadAcknowledgeOffersTheF9ChoiceAndTheReadStillTakesTheReply) {
  Install("codec.bad_ack = 0x80");
  uint32_t addr = 0x20;
  std::vector<int32_t> data(4, 9);
  Press({"F9"});
  // Width 0, 4 bytes and step 1 move addr from 0x20 to 0x24.
  WrCodMX(addr, 0, 4, 1, data, 7);
  EXPECT_TRUE(Shown("WrCodMX - Bad Ack - Ch=7"));
  EXPECT_EQ(addr, 0x24u) << "the address advances all the same";
  Press({"F9"});
  RdCodMX(addr, 0, 4, 1, data, 7);
  EXPECT_TRUE(Shown("RdCodMX - Bad Ack - Ch=7"));
  EXPECT_EQ(data, (std::vector<int32_t>{0, 0, 0, 0})) << "the reply bytes replace the 9s as they came";
  // Each error line took exactly the one F9 pressed for it.
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(CodecMxTest, CountsBeyondOneFrameAndTheArrayAreCut) {
  uint32_t addr = 0;
  std::vector<int32_t> data(30, 0x5A);
  // 30 bytes ask for more than a frame holds; one frame of 24 goes and addr moves by 24 only.
  WrCodMX(addr, 0, 30, 1, data, 0);
  EXPECT_EQ(sent_[0].frame[3], 23) << "24 bytes at most";
  EXPECT_EQ(sent_[0].Out(), 32);
  EXPECT_EQ(addr, 24u);

  std::vector<int32_t> two(2, -1);
  addr = 0;
  RdCodMX(addr, 0, 8, 1, two, 0);
  EXPECT_EQ(two, (std::vector<int32_t>{0x5A, 0x5A})) << "only the elements the array has";
  addr = 0;
  // The block form still moves addr by the full 20 bytes though the array has only two elements.
  RdCodMXBlk(addr, 0, 20, 1, two, 0);
  EXPECT_EQ(addr, 20u);
  WrCodMXBlk(0x100, 0, 3, 1, two, 0);
  EXPECT_EQ(Regs().Reg(0, 0x100, 4), 0x005A5Au) << "missing elements go as 0";
}

}  // namespace
