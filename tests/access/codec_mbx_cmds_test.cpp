// Register, block and I2C commands over the codec-board mailbox, and what the simulated
// modules make of them: the same register file as the host tunnel reaches.
#include "access/codec_mbx_cmds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/codec_regs.h"
#include "codec_mbx_support.h"
#include "access/settings.h"

namespace {

// SlotOf gives the first n bytes of a module's mailbox slot, and Le reads four of them
// little-endian from index at.
class CodecMbxCmdsTest : public MbxTest {
 protected:
  // Slot bytes of module m as the last request left them.
  std::vector<uint8_t> SlotOf(int m, int n) { return Mbx().Slot(m, n); }
  static uint32_t Le(const std::vector<uint8_t>& b, int at) {
    return uint32_t(b[size_t(at)]) | uint32_t(b[size_t(at + 1)]) << 8 | uint32_t(b[size_t(at + 2)]) << 16 |
           uint32_t(b[size_t(at + 3)]) << 24;
  }
};

TEST_F(CodecMbxCmdsTest, ThirtyTwoBitAccessesChooseTheirCodeByTheOffset) {
  VSelMod(1);
  struct Case {
    int32_t offset;
    int code;
    uint32_t sent;
    uint32_t reg;  // the module register it reaches
  } cases[] = {
      {0x10000, 29, 0xFF210000u, 0x10000},
      {0xFFFF, 20, 0xFFFF, 0xFFFF},
      {int32_t(0x80000000u), 20, 0x80000000u, 0x80000000u},  // negative: never above 0xFFFF
  };
  for (const Case& c : cases) {
    // Each case seeds its own value, so the read proves which register the request reached.
    Regs().SetReg(1, c.reg, 4, 0x5EED0000u + uint32_t(c.code));
    EXPECT_EQ(VRd32(c.offset), 0x5EED0000u + uint32_t(c.code)) << c.offset;
    auto slot = SlotOf(1, 8);
    // A read takes 8 slot bytes. Offsets above 0xFFFF use code 29 and go as bus address 0xFF200000
    // + offset; the others, negatives included, use code 20 and go as given.
    EXPECT_EQ(slot[0], c.code) << c.offset;
    EXPECT_EQ((std::vector<uint8_t>{slot[1], slot[2], slot[3]}), (std::vector<uint8_t>{0, 1, 0}));
    EXPECT_EQ(Le(slot, 4), c.sent) << c.offset;

    VWr32(c.offset, 0xA5A50000u + uint32_t(c.offset & 0xFF));
    slot = SlotOf(1, 12);
    // A write takes 12 slot bytes and uses the read code minus one, with the same address.
    EXPECT_EQ(slot[0], c.code - 1) << c.offset;
    EXPECT_EQ(Le(slot, 4), c.sent) << c.offset;
    EXPECT_EQ(Regs().Reg(1, c.reg, 4), 0xA5A50000u + uint32_t(c.offset & 0xFF)) << c.offset;
  }
  // The Ext forms send the address as given.
  VWr32Ext(0xFF200040u, 0x12345678);
  // VWr32Ext always uses code 28 and VRd32Ext code 29, with the address as given, so 0xFF200040
  // reaches register 0x40.
  EXPECT_EQ(SlotOf(1, 1)[0], 28);
  EXPECT_EQ(Regs().Reg(1, 0x40, 4), 0x12345678u) << "bus address 0xFF200000 + offset";
  EXPECT_EQ(VRd32Ext(0xFF200040u), 0x12345678u);
  EXPECT_EQ(SlotOf(1, 1)[0], 29);
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(CodecMbxCmdsTest, BothRoadsReachTheSameRegisters) {
  // WrCod goes through the host tunnel and VRd8 through the mailbox. Every pair below crosses the
  // two roads on module 3.
  G.gEnN4M = 1;
  VSelMod(3);
  WrCod(0x1234, 0x5A, 3);  // host tunnel
  EXPECT_EQ(VRd8(0x1234), 0x5A);
  VWr16(0x40, 0xBEEF);  // mailbox
  std::string text;
  RdCod16Hex(0x40, text, 3);
  EXPECT_EQ(text, "BEEF");
  WrCod16W(0x50, 0x1357, 3);
  EXPECT_EQ(VRd16(0x50), 0x1357);
  VWr32(0x10000, 0xDEADBEEF);
  int32_t v = 0;
  RdCod32(0x10000, v, 3);
  EXPECT_EQ(uint32_t(v), 0xDEADBEEFu);
  VWr8(0x60, 0x1C3);  // only the low byte
  EXPECT_EQ(Regs().Reg(3, 0x60, 1), 0xC3u);
  EXPECT_EQ(Regs().Reg(2, 0x60, 1), 0u) << "another module's register file";
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(CodecMbxCmdsTest, ByteBlocksCarryUpTo1016Bytes) {
  VSelMod(4);
  // 1016 bytes is the most one request carries; the bytes go to the module's codec buffer.
  std::vector<int32_t> out(1016), in(1016, -1);
  for (int i = 0; i < 1016; ++i) out[size_t(i)] = (i * 7 + 3) & 0xFF;
  VWrBytes(0x2400, 1016, out);
  uint8_t last = 0;
  Regs().CodecBuffer(4).ReadPlain(0x2400 + 1015, &last, 1);
  EXPECT_EQ(last, uint32_t(out[1015])) << "the codec buffer";
  EXPECT_EQ(Regs().Reg(4, 0x2400 + 1015, 1), 0u) << "not the registers";
  VRdBytes(0x2400, 1016, in);
  EXPECT_EQ(in, out);
  // Bytes 2 and 3 of the slot carry the count little-endian.
  EXPECT_EQ(SlotOf(4, 8)[2] | SlotOf(4, 8)[3] << 8, 1016);

  const int bells = Mbx().Doorbells();
  Press({"x", "x"});
  // Each refusal shows a report, one x for each, and rings no doorbell.
  VWrBytes(0x2400, 1017, out);
  EXPECT_TRUE(Shown("VWrBytes - Count out of range: 1017"));
  VRdBytes(0x2400, -1, in);
  EXPECT_TRUE(Shown("VRdBytes - Count out of range: -1"));
  EXPECT_EQ(Mbx().Doorbells(), bells) << "nothing sent";
}

TEST_F(CodecMbxCmdsTest, VWrBlkLongSendsChunksOf256AtAdvancingAddresses) {
  VSelMod(0);
  std::vector<int32_t> data(600);
  for (int i = 0; i < 600; ++i) data[size_t(i)] = (i * 13) & 0xFF;
  const int bells = Mbx().Doorbells();
  // 600 bytes go in three requests of 256, 256 and 88. The last slot carries code 46, then stride
  // × 16 + size code + 8 (the write flag), then count − 1, then 0x8200.
  VWrBlkLong(0x8000, 2, 600, 4, data);
  EXPECT_EQ(Mbx().Doorbells() - bells, 3);
  // 150 32-bit registers 4 apart: the chunks went to 0x8000, 0x8100 and 0x8200.
  for (int i = 0; i < 600; ++i) ASSERT_EQ(Regs().Reg(0, 0x8000u + uint32_t(i), 1), uint32_t(data[size_t(i)])) << i;
  const auto last = SlotOf(0, 8);
  EXPECT_EQ(last[0], 46);
  EXPECT_EQ(last[2], 4 * 16 + 2 + 8);
  EXPECT_EQ(last[3], 88 - 1);
  EXPECT_EQ(Le(last, 4), 0x8200u);

  // 16-bit items 8 apart: a chunk of 256 bytes covers 128 items, 1024 addresses.
  VWrBlkLong(0x10000, 1, 300, 8, data);
  for (int k = 0; k < 150; ++k) {
    const uint32_t item = uint32_t(data[size_t(2 * k)] | data[size_t(2 * k + 1)] << 8);
    ASSERT_EQ(Regs().Reg(0, 0x10000u + uint32_t(8 * k), 2), item) << k;
  }
  EXPECT_EQ(Regs().Reg(0, 0x10002, 2), 0u) << "between the items";
}

TEST_F(CodecMbxCmdsTest, VRdBlkFillsFromTheStartIndex) {
  VSelMod(5);
  // The four 16-bit registers hold 0x1100, 0x2201, 0x3302 and 0x4403.
  for (int k = 0; k < 4; ++k) Regs().SetReg(5, 0x300u + uint32_t(2 * k), 2, 0x1100u * uint32_t(k + 1) + uint32_t(k));
  std::vector<int32_t> data(12, -1);
  // Eight bytes, low byte first, fill data[3] to data[10]. Slot byte 2 is stride × 16 + size code,
  // and byte 3 is count − 1.
  VRdBlk(0x300, 1, 8, 2, data, 3);
  EXPECT_EQ(data, (std::vector<int32_t>{-1, -1, -1, 0x00, 0x11, 0x01, 0x22, 0x02, 0x33, 0x03, 0x44, -1}));
  const auto slot = SlotOf(5, 8);
  EXPECT_EQ(slot[2], 2 * 16 + 1) << "no write flag";
  EXPECT_EQ(slot[3], 7);

  Press({"x"});
  VWrBlk(0x300, 0, 257, 1, data);
  EXPECT_TRUE(Shown("VWrBlk - Count out of range: 257"));
}

TEST_F(CodecMbxCmdsTest, VXferRunsAnI2cTransactionOnTheModuleBus) {
  Install("codec.i2c = 2:1:A0");
  VSelMod(2);
  std::vector<int32_t> data = {0x10, 0xAB, 0xCD};
  int status = -1;
  // Slot 19 carries code 21 and 0, then the device address, the bus, and the write and read counts
  // as 16-bit fields. The first data byte sets the device's register pointer.
  VXfer(1, 0xA0, 3, 0, status, data);
  EXPECT_EQ(status, 0);
  const auto req = SlotOf(2, 19);
  EXPECT_EQ((std::vector<uint8_t>(req.begin(), req.begin() + 7)), (std::vector<uint8_t>{21, 0, 0xA0, 1, 3, 0, 0}));
  data = {0x10, 0, 0};
  VXfer(1, 0xA0, 1, 2, status, data);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(data, (std::vector<int32_t>{0xAB, 0xCD, 0}));

  VXfer(1, 0xA2, 1, 1, status, data);
  EXPECT_EQ(status, 1) << "no device there";
}

TEST_F(CodecMbxCmdsTest, VXferTakesWhatOneRequestCarriesAndRefusesMoreWithAFailureStatus) {
  Install("codec.i2c = 2:1:A0");
  VSelMod(2);
  // The slot's whole capacity each way: the counts go as 16-bit fields.
  std::vector<int32_t> data(1008);
  data[0] = 0x00;
  for (int i = 1; i < 1008; ++i) data[size_t(i)] = (i * 7) & 0xFF;
  int status = -1;
  VXfer(1, 0xA0, 1008, 0, status, data);
  EXPECT_EQ(status, 0);
  const auto req = SlotOf(2, 19);
  // 1008 is 0x3F0, so the write count goes as F0 03 and the read count as 0.
  EXPECT_EQ((std::vector<uint8_t>(req.begin() + 4, req.begin() + 8)), (std::vector<uint8_t>{0xF0, 0x03, 0, 0}));
  std::vector<int32_t> back(1008, -1);
  back[0] = 0x00;
  VXfer(1, 0xA0, 1, 1008, status, back);
  EXPECT_EQ(status, 0);
  // Byte i was written to register (i - 1) mod 256: the last write of each register stays,
  // and the 1008 bytes read come back from register 0 on, wrapping.
  EXPECT_EQ(back[0], (769 * 7) & 0xFF);
  EXPECT_EQ(back[1], (770 * 7) & 0xFF);
  EXPECT_EQ(back[1007], (752 * 7) & 0xFF);
  EXPECT_TRUE(frames_->shots.empty());

  for (auto [w, r] : {std::pair{1009, 0}, std::pair{0, 1009}, std::pair{-1, 0}}) {
    SCOPED_TRACE(std::to_string(w) + " " + std::to_string(r));
    // A refusal overwrites the status with kVXferRefused and shows the count that is out of range:
    // the write count unless it is 0.
    status = 0;  // as callers start it: "the device answered"
    Press({"x"});
    VXfer(1, 0xA0, w, r, status, data);
    EXPECT_EQ(status, kVXferRefused);
    EXPECT_TRUE(Shown("VXfer - Count out of range: " + std::to_string(w == 0 ? r : w)));
  }
}

}  // namespace
