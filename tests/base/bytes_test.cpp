/*
 * Tests of the byte helpers. They cover byte-order swaps of 16, 32 and 64-bit values, both
 * returned and in place. They also cover a bounds-checked low-byte read from a span of words and
 * 8-bit bit reversal. The last group is forward byte copy and byte fill over raw buffers, with a
 * signed count.
 */
#include "base/bytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <vector>

TEST(Bytes, Swaps) {
  EXPECT_EQ(Swap16(0x1234), 0x3412);
  EXPECT_EQ(Swap32(0x12345678u), 0x78563412u);
  EXPECT_EQ(Swap32(Swap32(0xCAFEF00Du)), 0xCAFEF00Du);
  EXPECT_EQ(Swap64(0x0102030405060708ull), 0x0807060504030201ull);
  int32_t s = 0x12345678;
  SwapBytes32(s);
  EXPECT_EQ(s, 0x78563412);
  uint32_t u = 0x80000001u;
  Swap32InPlace(u);
  EXPECT_EQ(u, 0x01000080u);
  int32_t h = 0x12345678;
  // SwapHalves exchanges the two 16-bit halves, not the bytes: 0x1234_5678 becomes 0x5678_1234.
  SwapHalves(h);
  EXPECT_EQ(h, 0x56781234);
  uint16_t w = 0xABCD;
  Swap16InPlace(w);
  EXPECT_EQ(w, 0xCDAB);
  int64_t q = 0x0102030405060708;
  Swap64InPlace(q);
  EXPECT_EQ(uint64_t(q), 0x0807060504030201ull);
}

TEST(Bytes, LowByteAtGivesZeroOutsideTheArray) {
  const std::vector<int32_t> words = {0x1234, -1, 7};
  const std::span<const int32_t> data(words);
  EXPECT_EQ(LowByteAt(data, 0), 0x34);
  EXPECT_EQ(LowByteAt(data, 1), 0xFF);
  EXPECT_EQ(LowByteAt(data, 2), 7);
  EXPECT_EQ(LowByteAt(data, 3), 0) << "past the end";
  EXPECT_EQ(LowByteAt(data, -1), 0) << "before the start";
}

TEST(Bytes, BitRev8) {
  EXPECT_EQ(BitRev8(0x01), 0x80);
  EXPECT_EQ(BitRev8(0x12), 0x48);
  EXPECT_EQ(BitRev8(0xF0), 0x0F);
  // Reversing twice must give the byte back for all 256 values.
  for (int b = 0; b < 256; ++b) ASSERT_EQ(BitRev8(BitRev8(uint8_t(b))), b);
}

TEST(Bytes, MemCopyByBytesAndByWordsGivesTheSame) {
  const uint8_t src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  uint8_t six[8] = {}, eight[8] = {};
  MemCopy(six, src, 6);
  MemCopy(eight, src, 8);
  EXPECT_EQ(std::memcmp(six, src, 6), 0);
  EXPECT_EQ(six[6], 0);
  EXPECT_EQ(std::memcmp(eight, src, 8), 0);
  uint8_t none[2] = {9, 9};
  MemCopy(none, src, 0);
  // A negative count copies nothing, just as zero does.
  MemCopy(none, src, -4);
  EXPECT_EQ(none[0], 9);
}

TEST(Bytes, MemCopyRunsForwards) {
  uint8_t buf[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  MemCopy(buf + 1, buf, 5);  // byte by byte, lowest first: the first byte runs on
  // Each byte copies the one just written before it, so the 1 spreads across buf[1..5], where
  // memmove would give 1, 1, 2, 3, 4, 5.
  const uint8_t want[8] = {1, 1, 1, 1, 1, 1, 7, 8};
  EXPECT_EQ(std::memcmp(buf, want, 8), 0);
}

TEST(Bytes, MemFillWritesTheLowByte) {
  uint8_t buf[5] = {};
  // Only 0xAB, the low byte of 0x1AB, is stored.
  MemFill(buf, 0x1AB, 4);
  EXPECT_EQ(buf[0], 0xAB);
  EXPECT_EQ(buf[3], 0xAB);
  EXPECT_EQ(buf[4], 0);
  MemFill(buf, 1, 0);
  EXPECT_EQ(buf[0], 0xAB);
}
