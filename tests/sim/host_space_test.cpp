// The plain store of a host space: what is written reads back, whatever the order and
// the amount, and what was never written reads 0.
#include "sim/host_space.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(HostSpaceTest, BytesReadBackWhileAPageFillsInAnyOrderAndBecomesWhole) {
  // The 64 blocks of 64 bytes of a 4 KB page, one word written in each, in three
  // orders: rising, falling and scattered (each block goes in among those before it).
  // After each write every word written reads back, and the rest of the page reads 0.
  const uint32_t page = 0x00345000;
  struct Order {
    const char* what;
    int first, step;
  } orders[] = {{"rising", 0, 1}, {"falling", 63, 63}, {"scattered", 17, 29}};
  for (const Order& o : orders) {
    SCOPED_TRACE(o.what);
    sim::HostSpace space;
    std::vector<uint32_t> at;
    for (int k = 0; k < 64; ++k) {
      const uint32_t block = uint32_t(o.first + o.step * k) % 64;
      at.push_back(page + block * 64 + uint32_t(k % 30));
      space.Write(at.back(), 4, 0xA0000000u + uint32_t(k));
      for (int j = 0; j <= k; ++j) ASSERT_EQ(space.Read(at[size_t(j)], 4), 0xA0000000u + uint32_t(j)) << j << " of " << k;
      for (uint32_t b = 0; b < 64; ++b) ASSERT_EQ(space.Read(page + b * 64 + 40, 4), 0u) << b << " after " << k;
    }
    EXPECT_EQ(space.Read(page - 4, 4), 0u);
    EXPECT_EQ(space.Read(page + 4096, 4), 0u);
  }
}

TEST(HostSpaceTest, AccessesAcrossBlocksPagesAndTheEndOfTheSpace) {
  sim::HostSpace space;
  struct Case {
    uint32_t address;
    int width;
  } cases[] = {{0x103E, 4}, {0x1FFF, 2}, {0x7FFFFFFD, 4}, {0xFFFFFFFE, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    space.Write(c.address, c.width, 0x11223344);
    const uint32_t mask = c.width == 4 ? 0xFFFFFFFFu : 0xFFFFu;
    EXPECT_EQ(space.Read(c.address, c.width), 0x11223344u & mask);
    EXPECT_EQ(space.Read(c.address + 1, 1), 0x33u) << "little-endian, byte by byte";
  }
  EXPECT_EQ(space.Read(0x00000000, 2), 0x1122u) << "a write at the end of the space wraps to its start";
  EXPECT_EQ(space.Read(0x00002001, 4), 0u);
  EXPECT_EQ(space.Plain(0x103C, 4), 0x33440000u);
}

}  // namespace
