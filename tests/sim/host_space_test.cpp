// The plain store of a host space: what is written reads back, whatever the order and
// the amount, and what was never written reads 0; devices answer their ranges, the
// latest attached winning.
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

// A device that answers its name in every byte and keeps the addresses written.
class Named final : public sim::SpaceDevice {
 public:
  explicit Named(uint8_t name) : name_(name) {}
  uint32_t Read(uint32_t, int) override { return name_; }
  void Write(uint32_t address, int, uint32_t) override { written.push_back(address); }
  std::vector<uint32_t> written;

 private:
  uint8_t name_;
};

// A wide device, a narrow one inside it attached later and one attached later still that
// overlaps the wide one's end; late is for a test to attach over the first range.
struct Layout {
  Layout() {
    space.Attach(0x1000, 0x1FFF, wide);
    space.Attach(0x1400, 0x14FF, narrow);
    space.Attach(0x1F00, 0x20FF, tail);
  }
  Named wide{0xA1}, narrow{0xB2}, tail{0xC3}, late{0xD4};
  sim::HostSpace space;
};

TEST(HostSpaceTest, EachAddressGoesToTheLatestDeviceHoldingItWhateverWasAskedBefore) {
  Layout layout;
  auto& [wide, narrow, tail, late, space] = layout;
  space.SetPlain(0x0FFF, 1, 0x55);
  space.SetPlain(0x2100, 1, 0x66);
  const auto expected = [](uint32_t a) -> uint32_t {
    if (a >= 0x1F00 && a <= 0x20FF) return 0xC3;
    if (a >= 0x1400 && a <= 0x14FF) return 0xB2;
    if (a >= 0x1000 && a <= 0x1FFF) return 0xA1;
    return a == 0x0FFF ? 0x55 : a == 0x2100 ? 0x66 : 0;
  };
  // Rising, falling and jumping: each answer stands on the address alone.
  std::vector<uint32_t> order;
  for (uint32_t a = 0x0FF0; a <= 0x2110; ++a) order.push_back(a);
  for (uint32_t a = 0x2110; a >= 0x0FF0; --a) order.push_back(a);
  for (uint32_t k = 0; k < 4000; ++k) order.push_back(0x0FF0 + (k * 0x2C9) % 0x1121);
  for (uint32_t a : order) ASSERT_EQ(space.Read(a, 1), expected(a)) << std::hex << a;
  space.Write(0x13FF, 1, 0);
  space.Write(0x1400, 1, 0);
  space.Write(0x14FF, 1, 0);
  space.Write(0x1500, 1, 0);
  EXPECT_EQ(wide.written, (std::vector<uint32_t>{0x13FF, 0x1500}));
  EXPECT_EQ(narrow.written, (std::vector<uint32_t>{0x1400, 0x14FF}));

  // A device attached after the look-ups wins at once.
  ASSERT_EQ(space.Read(0x1010, 1), 0xA1u);
  space.Attach(0x1000, 0x10FF, late);
  EXPECT_EQ(space.Read(0x1010, 1), 0xD4u);
  EXPECT_EQ(space.Read(0x1100, 1), 0xA1u);
}

TEST(HostSpaceTest, WhatLiesBelowARangeComesInStretchesThatAnswerAsEachAddressDoes) {
  // The layout, the late device attached too; a range is asked for whole.
  Layout layout;
  auto& [wide, narrow, tail, late, space] = layout;
  space.Attach(0x1000, 0x10FF, late);
  using S = sim::HostSpace::Stretch;
  struct Case {
    uint32_t first, last;
    std::vector<S> want;
  } cases[] = {
      {0x0FF0, 0x2110,
       {{0x0FF0, 0x0FFF, nullptr},
        {0x1000, 0x10FF, &late},
        {0x1100, 0x13FF, &wide},
        {0x1400, 0x14FF, &narrow},
        {0x1500, 0x1EFF, &wide},
        {0x1F00, 0x20FF, &tail},
        {0x2100, 0x2110, nullptr}}},
      {0x1410, 0x1420, {{0x1410, 0x1420, &narrow}}},
      {0x14FF, 0x1500, {{0x14FF, 0x14FF, &narrow}, {0x1500, 0x1500, &wide}}},
      {0x3000, 0x3000, {{0x3000, 0x3000, nullptr}}},
      {0xFFFFFFF0u, 0xFFFFFFFFu, {{0xFFFFFFF0u, 0xFFFFFFFFu, nullptr}}},
  };
  for (const Case& c : cases) {
    const std::vector<S> got = space.Beneath(c.first, c.last);
    ASSERT_EQ(got.size(), c.want.size()) << std::hex << c.first;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, c.want[i].first) << std::hex << c.first << " stretch " << i;
      EXPECT_EQ(got[i].last, c.want[i].last) << std::hex << c.first << " stretch " << i;
      EXPECT_EQ(got[i].device, c.want[i].device) << std::hex << c.first << " stretch " << i;
    }
  }
  // As the space was before the late device came.
  const std::vector<S> before = space.Beneath(0x0FF0, 0x1500, 3);
  ASSERT_EQ(before.size(), 4u);
  EXPECT_EQ(before[1].first, 0x1000u);
  EXPECT_EQ(before[1].last, 0x13FFu);
  EXPECT_EQ(before[1].device, &wide);
  EXPECT_EQ(before[3].first, 0x1500u);
  EXPECT_EQ(before[3].device, &wide);
  EXPECT_EQ(space.Attached(), 4u);
  // Every address of the stretches answers as its own look-up does.
  for (const S& s : space.Beneath(0x0F00, 0x2200))
    for (uint32_t a = s.first; a <= s.last; ++a) ASSERT_EQ(space.DeviceAt(a), s.device) << std::hex << a;
}

}  // namespace
