// Eye maps drawn in the graphics console (against PNG files), the class bounds of both
// sizes, the kept classes of the modes, the statistics and "TQ27N_EOM.txt".
#include "transceiver/eye_draw.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "console/screen_draw.h"
#include "fixture.h"
#include "platform/paths.h"
#include "png_compare.h"

namespace {

constexpr int kCounts[] = {0, 1, 15, 16, 127, 128, 255, 256, 1023, 1024, 4095, 4096, 0xFFFE, 0xFFFF};

class EyeDrawTest : public Q3mTest {
 protected:
  void SetUp() override {
    Q3mTest::SetUp();
    ScreenInit();
  }
  static EyeMap Pattern() {
    EyeMap map;
    DimEyeMap(map);
    for (int r = 0; r < 64; ++r)
      for (int c = -31; c <= 31; ++c) map(r, c) = kCounts[(r * 3 + (c + 31) * 5) % 14];
    return map;
  }
  static uint32_t ClassColour(int cls) { return std::array<uint32_t, 5>{0, 14, 12, 1, 8}[size_t(cls)]; }
  // The colour of cell (r, c) of a DrawEye2x picture at (x0, y0), and of a DrawEye1x one.
  uint32_t Cell2x(int x0, int y0, int r, int c) { return Screen().Point(x0 + 2 * r + 1, y0 + 63 - 2 * c); }
  uint32_t Cell1x(int x0, int y0, int r, int c) { return Screen().Point(x0 + r + 1, y0 + 32 - c); }
};

TEST_F(EyeDrawTest, BothSizesDrawTheClassesOfTheirBoundsWithFrameAndCentreLines) {
  const EyeMap map = Pattern();
  DrawEye2x(10, 255, map, kEyeDrawOnly, 0);
  DrawEye1x(330, 255, map, kEyeDrawOnly, 2);
  EXPECT_TRUE(ShowsPng(Screen(), "transceiver/golden/eye_2x_1x.png"));
  EXPECT_EQ(Screen().Fg(), 7);
  // The bounds: 2x 16 / 128 / 1024, 1x 16 / 256 / 4096; not measured is class 4.
  const int classes2x[] = {0, 1, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4};
  const int classes1x[] = {0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4};
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(EyeClass2x(kCounts[i]), classes2x[i]) << kCounts[i];
    EXPECT_EQ(EyeClass1x(kCounts[i]), classes1x[i]) << kCounts[i];
  }
  // Cells away from the centre lines: the four pixels of a 2x cell, the one of a 1x cell.
  for (int r : {3, 40}) {
    for (int c : {-30, -2, 5, 31}) {
      if (r == 32 || c == 0) continue;
      const int cls2 = EyeClass2x(map(r, c)), cls1 = EyeClass1x(map(r, c));
      for (int dx = 0; dx < 2; ++dx)
        for (int dy = 0; dy < 2; ++dy)
          EXPECT_EQ(Screen().Point(10 + 2 * r + 1 + dx, 255 + 63 - 2 * c + dy), ClassColour(cls2)) << r << c;
      EXPECT_EQ(Cell1x(330, 255, r, c), ClassColour(cls1)) << r << " " << c;
    }
  }
  EXPECT_EQ(Screen().Point(10, 255), 15u);
  EXPECT_EQ(Screen().Point(139, 382), 15u) << "130 x 128";
  EXPECT_EQ(Screen().Point(10 + 64, 300), 10u);
  EXPECT_EQ(Screen().Point(100, 255 + 63), 10u);
  EXPECT_EQ(Screen().Point(395, 319), 15u) << "66 x 65";
  EXPECT_EQ(Screen().Point(330 + 32, 260), 10u);
}

TEST_F(EyeDrawTest, A128CountIsClassThreeAt2xButTwoAt1x) {
  EyeMap map;
  DimEyeMap(map);
  map(10, 7) = 128;
  map(11, 7) = 16;
  DrawEye2x(170, 255, map, kEyeDrawOnly, 1);
  DrawEye1x(490, 255, map, kEyeDrawOnly, 1);
  EXPECT_EQ(Cell2x(170, 255, 10, 7), 1u) << "blue";
  EXPECT_EQ(Cell1x(490, 255, 10, 7), 12u) << "light red";
  EXPECT_EQ(Cell2x(170, 255, 11, 7), 12u) << "16 is class 2 in both";
  EXPECT_EQ(Cell1x(490, 255, 11, 7), 12u);
  EXPECT_EQ(Cell2x(170, 255, 12, 7), 0u);
}

TEST_F(EyeDrawTest, KeepingNeverLowersAClassUntilANewAccumulationStarts) {
  EyeMap bad = Pattern(), good;
  DimEyeMap(good);
  DrawEye2x(10, 255, bad, kEyeKeep, 3);
  DrawEye1x(330, 255, bad, kEyeKeep, 3);
  DrawEye2x(10, 255, good, kEyeKeepWorst, 3);
  DrawEye1x(330, 255, good, kEyeKeepWorst, 3);
  for (int r = 0; r < 64; r += 7)
    for (int c = -31; c <= 31; c += 6) {
      EXPECT_EQ(EyeKept2x(3, r, c), EyeClass2x(bad(r, c)));
      EXPECT_EQ(EyeKept1x(3, r, c), EyeClass1x(bad(r, c)));
      if (r != 32 && c != 0) {
        EXPECT_EQ(Cell2x(10, 255, r, c), ClassColour(EyeClass2x(bad(r, c)))) << "still bad";
      }
    }
  EXPECT_EQ(EyeKept2x(2, 5, 5), 0) << "another slot";
  DrawEye2x(10, 255, good, kEyeDrawOnly, 3);
  EXPECT_EQ(Cell2x(10, 255, 5, 5), 0u) << "drawn only";
  EXPECT_EQ(EyeKept2x(3, 63, 31), EyeClass2x(bad(63, 31))) << "kept as it was";
  DrawEye2x(10, 255, good, kEyeKeep, 3);
  EXPECT_EQ(EyeKept2x(3, 63, 31), 0) << "a new accumulation";
  EXPECT_EQ(EyeKept1x(3, 63, 31), EyeClass1x(bad(63, 31))) << "each size keeps its own";
}

TEST_F(EyeDrawTest, TheBoxIsADiamondOfTheEdgesCentreAndOpenings) {
  DrawEye2x(10, 255, Pattern(), kEyeDrawOnly, 0);  // under the first box: cleared
  DrawEyeBox(10, 255, 8, 55, 25, -12, 9);
  DrawEyeBox(170, 255, -1, 0, 0, 0, 0);
  DrawEyeBox(330, 255, 0, 63, 31, -31, 31);
  EXPECT_TRUE(ShowsPng(Screen(), "transceiver/golden/eye_boxes.png"));
  // The corners at the middle step: x0 + 2 centre + 2; the left and right ones lie under
  // the centre line.
  EXPECT_EQ(Screen().Point(10 + 52, 255 + 63 - 24), 14u) << "the negative opening upwards";
  EXPECT_EQ(Screen().Point(10 + 52, 255 + 64 + 18), 14u) << "the positive one downwards";
  EXPECT_EQ(Screen().Point(10 + 52, 255 + 63 - 26), 0u) << "nothing beyond the corner";
  EXPECT_EQ(Screen().Point(10 + 18, 255 + 62), 14u) << "the lines leave the left corner";
  EXPECT_EQ(Screen().Point(10 + 3, 255 + 3), 0u) << "the inside cleared";
  for (int x = 171; x < 299; ++x)
    for (int y : {260, 300, 370}) EXPECT_NE(Screen().Point(x, y), 14u) << "no eye: no diamond";
  EXPECT_EQ(Screen().Point(170 + 64, 300), 10u);
  EXPECT_EQ(Screen().Fg(), 7);
}

TEST_F(EyeDrawTest, StatisticsCountOpenAndLowErrorCellsAndTheOpenings) {
  EyeMap map;
  DimEyeMap(map);
  int ou = 0, ol = 0, lu = 0, ll = 0, h = 0, v = 0;
  EyeStats(map, ou, ol, lu, ll, h, v);
  EXPECT_EQ((std::array<int, 6>{ou, ol, lu, ll, h, v}), (std::array<int, 6>{2016, 2016, 0, 0, 63, 62}));
  map(32, 0) = 5;     // the centre of column 0: that column opens 0; lower half, low error
  map(10, 0) = 300;   // upper half, class 3: neither open nor low error
  map(31, 20) = 100;  // rows 30 to 33 open to offset 19 upwards in row 31
  map(40, -3) = 0xFFFF;
  EyeStats(map, ou, ol, lu, ll, h, v);
  EXPECT_EQ(ou, 2016 - 2);
  EXPECT_EQ(ol, 2016 - 2);
  EXPECT_EQ(lu, 1);
  EXPECT_EQ(ll, 1);
  EXPECT_EQ(h, (63 + 0 + 63 + 1) / 3);
  // Row 31: -31 to 19 = 50; row 32: offset 0 shut: 0; rows 30 and 33: 62.
  EXPECT_EQ(v, (62 + 50 + 0 + 62 + 2) / 4);
  map(20, 1) = 1;  // column 1 shut above row 20: 21 to 63
  EyeStats(map, ou, ol, lu, ll, h, v);
  EXPECT_EQ(h, (63 + 0 + 42 + 1) / 3);
}

TEST_F(EyeDrawTest, TheTextFileHoldsARowALine) {
  EyeMap map = Pattern();
  map(0, -31) = 0x12345;
  map(5, 31) = 0x2A;
  SaveEomFile(map);
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadLines("TQ27N_EOM.txt", lines));
  ASSERT_EQ(lines.size(), 64u);
  EXPECT_EQ(lines[0].substr(0, 10), "2345 " + Hex(uint32_t(map(0, -30)), 4) + " ");
  EXPECT_EQ(lines[5].substr(62 * 5), "002A ");
  EXPECT_EQ(lines[63].size(), 63u * 5);
  std::vector<uint8_t> raw;
  ASSERT_TRUE(plat::ReadBytes("TQ27N_EOM.txt", raw));
  EXPECT_EQ(std::string(raw.begin() + 315, raw.begin() + 317), "\r\n");
}

}  // namespace
