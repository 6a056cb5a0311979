// Batches of register operations in one UDP datagram.
#include "access/udp_batch.h"

#include <gtest/gtest.h>

#include <vector>

#include "access/udp_cmd.h"
#include "base/bytes.h"
#include "access/settings.h"
#include "udp_support.h"

namespace {

class UdpBatchTest : public UdpTest {};

TEST_F(UdpBatchTest, ItemsGoOutInOrderAndReadsComeBackOneByOne) {
  Module().Write(0x4008, 4, 0xCAFEF00D);
  UPostInit();
  EXPECT_TRUE(UPostWr32(0xFF204000, 0x11223344));
  EXPECT_TRUE(UPostRd32(0xFF204000));
  EXPECT_TRUE(UPostWr8(0xFF204010, 0xAB));
  EXPECT_TRUE(UPostRd8(0xFF204010));
  EXPECT_TRUE(UPostRd32(0xFF204008));
  // The batch header takes 6 bytes, a 32-bit write 9 (op, 4-byte address, 4-byte value), a read 5
  // and an 8-bit write 6, for 36 in all.
  EXPECT_EQ(G.gUdpBatchPut, 6 + 9 + 5 + 6 + 5 + 5);
  EXPECT_GT(UPostRwMultiple(G.gUdpBatchStart, G.gUdpBatchPut - G.gUdpBatchStart), 0);

  const sim::UdpRequest& r = Sent()[0];
  // Byte 5 holds the item bytes after the header, 36 - 6 = 30; each item starts with its op byte
  // (5, 2 and 3 here) and then a big-endian address.
  EXPECT_EQ(Head(r, 26), (std::vector<uint8_t>{0x00, 0x11, 0,    0,    0x00, 30,                      //
                                               5,    0xFF, 0x20, 0x40, 0x00, 0x11, 0x22, 0x33, 0x44,  //
                                               2,    0xFF, 0x20, 0x40, 0x00,                          //
                                               3,    0xFF, 0x20, 0x40, 0x10, 0xAB}));
  EXPECT_EQ(r.maxReply, 2048);
  EXPECT_EQ(Module().Read(0x4000, 4), 0x11223344u);

  // Replies come back in item order, and each 32-bit value is swapped before it reads as the
  // register value.
  int32_t v = UPostNextItem();
  SwapBytes32(v);
  EXPECT_EQ(uint32_t(v), 0x11223344u) << "read after the write in the same batch";
  EXPECT_EQ(UPostNextItem(), 0xAB);
  v = UPostNextItem();
  SwapBytes32(v);
  EXPECT_EQ(uint32_t(v), 0xCAFEF00Du);
  // The reply is read from byte 4 on, and each item is a size byte followed by its data: 5 + 2 + 5
  // = 12 bytes, ending at 16.
  EXPECT_EQ(G.gUdpBatchGet, 4 + 5 + 2 + 5);
}

TEST_F(UdpBatchTest, AnItemWithAnOddSizeByte) {
  G.gUdpBatchGet = 10;
  G.gUdpBuf(10) = 3;
  G.gUdpBuf(11) = 2;
  G.gUdpBuf(12) = 0x34;
  G.gUdpBuf(13) = 0x12;
  // A size byte of 3 matches no width, so the call returns -1 and skips only that byte; the next
  // item's size of 2 then reads 34 12 as 0x1234.
  EXPECT_EQ(UPostNextItem(), -1);
  EXPECT_EQ(G.gUdpBatchGet, 11) << "past the size byte only";
  EXPECT_EQ(UPostNextItem(), 0x1234) << "little-endian";
  EXPECT_EQ(G.gUdpBatchGet, 14);
  G.gUdpBatchGet = 2047;
  G.gUdpBuf(2047) = 4;
  // A 4-byte item starting at 2047 would run past the 2048-byte buffer.
  EXPECT_EQ(UPostNextItem(), -1) << "an item past the buffer's end";
}

TEST_F(UdpBatchTest, PairsAndAFullBatch) {
  EXPECT_GT(UPostWr32Pair(0xFF204100, 1, 0xFF204104, 2), 0);
  EXPECT_GT(UPostWr8Pair(0xFF204110, 0x1FF, 0xFF204111, 4), 0);
  EXPECT_EQ(Module().Read(0x4100, 4), 1u);
  EXPECT_EQ(Module().Read(0x4104, 4), 2u);
  EXPECT_EQ(Module().Read(0x4110, 2), 0x04FFu);
  // The second pair is two 6-byte 8-bit writes, so its length byte reads 12; 0x1FF keeps only
  // 0xFF.
  EXPECT_EQ(Sent()[1].datagram[5], 12);

  UPostInit();
  Press({"x"});
  int items = 0;
  while (items < 1000 && UPostWr32(0xFF204000, items)) ++items;
  // Each 32-bit write takes 9 bytes after the 6-byte header, so the batch holds (kMaxRequest - 6)
  // / 9 items; the next post fails with a message, and the 1000 limit bounds the loop.
  EXPECT_EQ(items, (UdpCmd::kMaxRequest - 6) / 9);
  EXPECT_TRUE(Shown("UPostRwMultiple - Batch full"));
}

}  // namespace
