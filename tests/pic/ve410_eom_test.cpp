// The retimer's eye-opening map: reading it through the PIC bridge on both layers with
// its set-up and restore, the refusal of a count per read that does not divide 64, its
// drawing with the kept classes, and "EOM.txt".
#include "pic/ve410_eom.h"

#include <gtest/gtest.h>

#include <array>

#include "base/numtext.h"
#include "console/screen_draw.h"
#include "platform/paths.h"
#include "png_compare.h"
#include "sdi_bridge_support.h"

namespace {

// Fixture for the retimer eye-map tests, with helpers that pick out the map reads and check a map
// against the simulated grid.
class Ve410EomTest : public SdiBridgeTest {
 protected:
  // The reads of register 0x25 among the requests: their byte counts.
  std::vector<int> EomReads(int Sx) {
    std::vector<int> out;
    // A map read is a request that wrote two bytes, the second being register 0x25, and read at
    // least one byte back; its read length is collected.
    for (const HeardI2c& h : I2cHeardBy(Sx))
      if (h.written.size() == 2 && h.written[1] == 0x25 && h.r > 0) out.push_back(h.r);
    return out;
  }
  ::testing::AssertionResult IsGrid(const EomMap& map, sim::Ds125Ve410& rt, int channel) {
    // Checks all 64 x 64 cells and stops at the first cell that differs from the retimer's count
    // for that channel.
    for (int r = 0; r < 64; ++r)
      for (int t = 0; t < 64; ++t)
        if (map(r, t) != rt.Count(channel, r, t))
          return ::testing::AssertionFailure() << "map(" << r << ", " << t << ") = " << map(r, t) << ", the grid has "
                                               << rt.Count(channel, r, t);
    return ::testing::AssertionSuccess();
  }
};

TEST_F(Ve410EomTest, TheMapIsTheRetimersGridWhateverTheCountPerReadOnBothLayers) {
  InDebug();
  const int Sx = 0x0602;
  Fast(Sx);
  // The largest count and one at the far corner, so a misplaced or truncated 16-bit value would
  // show.
  Retimer(Sx).SetCount(1, 5, 9, 0xFFFF);
  Retimer(Sx).SetCount(1, 63, 62, 0x1234);
  for (int n : {64, 16}) {
    PicOf(Sx).ClearReceived();
    EomMap map;
    Zulp_VE410_RdEom(Sx, 0, 0x30, 1, 2, 0x08, n, map);
    EXPECT_TRUE(IsGrid(map, Retimer(Sx), 1)) << n;
    // Each count is two bytes, so n counts per read gives 4096 / n reads of 2n bytes, after one
    // 4-byte read. For n = 16 that is 256 reads of 32 bytes.
    std::vector<int> reads(size_t(64 * 64 / n), 2 * n);
    reads.insert(reads.begin(), 4);
    EXPECT_EQ(EomReads(Sx), reads) << n;
  }
  const int tulpSx = FastTulp(2);
  G.gTulpI2cBus = 0;
  EomMap map;
  // The Tulp read is given a dimensioned map, unlike the Zulp reads above.
  DimEomMap(map);
  Tulp_VE410_RdEom(3, 4, 0x20, map);
  EXPECT_TRUE(IsGrid(map, Retimer(tulpSx), 3));
  // 64 map reads plus the leading one, the same as the Zulp layer with 64 counts per read.
  EXPECT_EQ(EomReads(tulpSx).size(), 65u);
  EXPECT_EQ(map.Lo(2), -31) << "the shape of an eye map";
  EXPECT_TRUE(Shown().empty());
}

TEST_F(Ve410EomTest, TheSetUpAndTheRestoreLeaveTheRegistersAsTheMonitorNeeds) {
  InDebug();
  const int Sx = 0x0003;
  Fast(Sx);
  // Each range gives its own 0x11 and 0x2C during the sweep and its own 0x11 afterwards; the other
  // registers checked are the same for every case.
  struct Case {
    int channel, range, value;
    int at11, at2C;  // 0x11 and 0x2C while the sweep ran
    int after11;
  } cases[] = {
      {0, 4, 0xC0, 0x0B, 0x52, 0x2B},
      {2, 2, 0x80, 0x8B, 0x12, 0xAB},
      {3, 1, 0x08, 0x4B, 0x12, 0x6B},
  };
  for (const Case& c : cases) {
    sim::Ds125Ve410& rt = Retimer(Sx);
    EomMap map;
    Zulp_VE410_RdEom(Sx, 0, 0x30, c.channel, c.range, c.value, 64, map);
    const auto& start = rt.AtSweepStart(c.channel);
    EXPECT_EQ(rt.Sweeps(c.channel), 1);
    EXPECT_EQ(start[0x11], c.at11) << c.range;
    EXPECT_EQ(start[0x2C], c.at2C) << c.range;
    EXPECT_EQ(start[0x2A], c.value);
    EXPECT_EQ(start[0x3E], 0x15);
    EXPECT_EQ(start[0x22], 0x03);
    // Back: 0x24, 0x2C, 0x11 and 0x3E restored bit by bit; 0x22, 0x2A and 0xFF as set.
    EXPECT_EQ(rt.Reg(c.channel, 0x24), 0x10);
    EXPECT_EQ(rt.Reg(c.channel, 0x2C), 0x52);
    EXPECT_EQ(rt.Reg(c.channel, 0x11), c.after11);
    EXPECT_EQ(rt.Reg(c.channel, 0x3E), 0x95);
    EXPECT_EQ(rt.Reg(c.channel, 0x22), 0x03);
    EXPECT_EQ(rt.Reg(c.channel, 0x2A), c.value);
    // The shared register 0xFF holds channel + 4 afterwards, so channel 2 leaves 6.
    EXPECT_EQ(rt.Reg(sim::Ds125Ve410::kShared, 0xFF), c.channel + 4);
  }
  // Channel 1 is never swept here, so its 0x22 keeps 0x83 while the swept channels end at 0x03.
  EXPECT_EQ(Retimer(Sx).Reg(1, 0x22), 0x83) << "another channel is left alone";
}

TEST_F(Ve410EomTest, ACountPerReadThatDoesNotDivide64IsRefusedBeforeAnythingIsSent) {
  InDebug();
  const int Sx = 0x0200;
  Fast(Sx);
  // 0 would divide by zero, 3 and 48 leave a remainder, 65 is more than the 64 counts of a row,
  // and -4 is negative.
  for (int n : {0, 3, 48, 65, -4}) {
    Press({"x"});
    EomMap map;
    Zulp_VE410_RdEom(Sx, 0, 0x30, 0, 2, 8, n, map);
    EXPECT_EQ(Shown().back(), "Zulp_VE410_RdEom - Counts per read must divide 64: " + StrT(n));
  }
  EXPECT_TRUE(HeardBy(Sx).empty());
  // Each of the five refusals took its one key, so none is left.
  EXPECT_EQ(Keys().Left(), 0u);
}

class EomDrawTest : public Q3mTest {
 protected:
  // Maps a class 0 to 4 to its colour; the classes are 0 for a count of 0, 1 for 1 to 7, 2 for 8
  // to 31, 3 for 32 to 255 and 4 for 256 and up.
  static uint32_t ClassColour(int cls) { return std::array<uint32_t, 5>{0, 14, 12, 1, 8}[size_t(cls)]; }
  // The colour of cell (i, j) of the plot at position p.
  uint32_t Cell(int p, int i, int j) { return Screen().Point(150 * p + 11 + 2 * i, 123 + 2 * j); }
};

TEST_F(EomDrawTest, AShiftedMapIsDrawnWithItsClassesFrameAndCross) {
  ScreenInit();
  EomMap map;
  DimEomMap(map);
  // Counts on both sides of each class boundary.
  constexpr int kCounts[] = {0, 7, 8, 31, 32, 255, 256, 0xFFFF};
  for (int k = 0; k < 64; ++k)
    for (int j = 0; j < 64; ++j) map(k, j) = kCounts[(k * 5 + j * 3) % 8];
  // Phase step 16 at the left edge, 15 at the right: counts in order down both.
  for (int j = 0; j < 8; ++j) map(16, j) = kCounts[j], map(15, j) = kCounts[7 - j];
  // With shift 16, screen column i shows phase step (i + 16) mod 64: column 10 shows step 26 and
  // column 63 shows step 15.
  DrawEomMap(1, 16, map, 0, 0);
  EXPECT_TRUE(ShowsPng(Screen(), "pic/golden/eom_map_shift16.png"));

  constexpr int kClasses[] = {0, 1, 2, 2, 3, 3, 4, 4};
  for (int j = 0; j < 8; ++j) {
    EXPECT_EQ(Cell(1, 0, j), ClassColour(kClasses[j])) << j;
    EXPECT_EQ(Cell(1, 63, j), ClassColour(kClasses[7 - j])) << j;
    EXPECT_EQ(Screen().Point(150 + 12 + 2 * 0, 124 + 2 * j), Cell(1, 0, j)) << "2 x 2 pixels";
  }
  EXPECT_EQ(Cell(1, 10, 20), ClassColour(kClasses[(26 * 5 + 20 * 3) % 8]));
  // Frame points in colour 15, one pixel outside the cells, which span x 161 to 288 and y 123 to
  // 250.
  EXPECT_EQ(Screen().Point(160, 122), 15u);
  EXPECT_EQ(Screen().Point(289, 251), 15u);
  // Points of the colour-10 cross through the middle of the plot.
  EXPECT_EQ(Screen().Point(170, 186), 10u);
  EXPECT_EQ(Screen().Point(224, 130), 10u);
  EXPECT_EQ(Screen().Point(10, 122), 0u) << "position 0 untouched";
  EXPECT_EQ(Screen().Fg(), 7);
}

// Mode 1 stores the map's classes in the slot, mode 2 draws and keeps the larger of the kept and
// the new class, and mode 0 only draws.
TEST_F(EomDrawTest, ModesKeepTheClassesOfASlotOrTheLargerOnes) {
  ScreenInit();
  EomMap a, b;
  DimEomMap(a);
  DimEomMap(b);
  a(5, 5) = 100;  // class 3
  b(6, 6) = 1000;
  DrawEomMap(2, 0, a, 1, 3);
  EXPECT_EQ(gEomKeep(3, 5, 5), 3);
  DrawEomMap(2, 0, b, 2, 3);
  EXPECT_EQ(Cell(2, 5, 5), ClassColour(3)) << "the kept class is drawn";
  EXPECT_EQ(Cell(2, 6, 6), ClassColour(4));
  EXPECT_EQ(gEomKeep(3, 6, 6), 4);
  DrawEomMap(2, 0, b, 0, 3);
  EXPECT_EQ(Cell(2, 5, 5), 0u) << "only drawn";
  EXPECT_EQ(gEomKeep(3, 5, 5), 3);
  EXPECT_EQ(gEomKeep(0, 5, 5), 0) << "other slots";
  DrawEomMap(2, 0, b, 1, 3);
  // Mode 1 overwrites the slot, and b is 0 at (5, 5).
  EXPECT_EQ(gEomKeep(3, 5, 5), 0);
}

// The first 64 lines give each phase step's counts in hex; the next 64 give the decimal sum of
// counts 0 to 31, the sum of 32 to 63, and the largest in hex. Row 0 holds 0..63, so its sums are
// 496 and 1520 and its largest is 003F.
TEST_F(EomDrawTest, TheTextFileHoldsTheCountsThenEachPhaseStepsSumsAndLargest) {
  EomMap map;
  DimEomMap(map);
  for (int j = 0; j < 64; ++j) map(0, j) = j, map(3, j) = 0xFFFF;
  map(63, 40) = 0x2A;
  SaveEomTxt(map);
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadLines("EOM.txt", lines));
  ASSERT_EQ(lines.size(), 128u);
  std::string first, zeros;
  for (int j = 0; j < 64; ++j) first += Hex(uint32_t(j), 4) + " ", zeros += "0000 ";
  EXPECT_EQ(lines[0], first);
  EXPECT_EQ(lines[1], zeros);
  EXPECT_EQ(lines[3].substr(0, 10), "FFFF FFFF ");
  EXPECT_EQ(lines[64], "00000496 00001520 003F");
  // 32 counts of 0xFFFF sum to 2097120 in each half.
  EXPECT_EQ(lines[67], "02097120 02097120 FFFF");
  EXPECT_EQ(lines[127], "00000000 00000042 002A");
  std::vector<uint8_t> raw;
  ASSERT_TRUE(plat::ReadBytes("EOM.txt", raw));
  // A line of counts is 64 five-character fields, so its CR LF begins at byte 320.
  EXPECT_EQ(std::string(raw.begin(), raw.begin() + 5 * 64 + 2).substr(320), "\r\n") << "lines end as on the PC";
}

}  // namespace
