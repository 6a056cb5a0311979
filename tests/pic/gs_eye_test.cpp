// The GS eye scan: the command, the map from one block or many, the scan in pieces, the
// centring, and a scan that got nothing (no older buffer contents taken for counts).
#include "pic/gs_eye.h"

#include <gtest/gtest.h>

#include "gs_support.h"
#include "settings/global_vars.h"

namespace {

class GsEyeTest : public GsTest {
 protected:
  // The ESC 0x10 commands a link heard, without ESC 0x10.
  std::vector<Bytes> Scans(int Sx = kSx) {
    std::vector<Bytes> out;
    const Bytes heard = HeardBy(Sx);
    for (size_t i = 0; i + 8 <= heard.size(); ++i)
      if (heard[i] == 0x1B && heard[i + 1] == 0x10)
        out.emplace_back(heard.begin() + long(i + 2), heard.begin() + long(i + 8));
    return out;
  }
  // Every point of the map is the chip's count at phase code 2j and vertical code
  // 4 x (31 - offset).
  ::testing::AssertionResult IsGrid(const EyeMap& map, int chip, int Sx = kSx) {
    for (int j = 0; j < 64; ++j)
      for (int off = -31; off <= 31; ++off)
        if (map(j, off) != Chain(Sx).Count(chip, 2 * j, 4 * (31 - off)))
          return ::testing::AssertionFailure() << "map(" << j << ", " << off << ") = " << map(j, off);
    return ::testing::AssertionSuccess();
  }
  void MarkGrid(int chip, int Sx = kSx) {
    for (int p = 0; p < 128; ++p)
      for (int v = 0; v < 256; ++v) Chain(Sx).SetCount(chip, p, v, uint8_t((p * 7 + v * 3) & 0xFF));
  }
};

TEST_F(GsEyeTest, TheWholeScanIsOneCommandAndTheMapTheSameForAnyBlockSize) {
  GsLink();
  Zulp_GS_EOM_Cmd(kSx, 3, 2, 4, 0, 126, 0, 248);
  EXPECT_EQ(Scans(), std::vector<Bytes>({{0x02, 0x24, 0x00, 0x7E, 0x00, 0xF8}}));
  const int tulpSx = FastTulp(0);
  MarkGrid(2, tulpSx);
  for (int block : {4032, 1000, 7}) {
    Chain(tulpSx).SetBlock(block);
    EyeMap map;
    Tulp_GS_EyeScan(2, map);
    EXPECT_TRUE(IsGrid(map, 2, tulpSx)) << block;
    EXPECT_EQ(Scans(tulpSx).back(), (Bytes{0x01, 0x24, 0x00, 0x7E, 0x00, 0xF8}));
  }
  EXPECT_TRUE(Shown().empty());
}

TEST_F(GsEyeTest, InPiecesEachAsksEightVerticalsAndFillsItsEightOffsets) {
  GsLink();
  MarkGrid(1);
  EyeMap map;
  GsEyeScanInto(ZulpLink(kSx), 1, true, map);
  const std::vector<Bytes> scans = Scans();
  ASSERT_EQ(scans.size(), 8u);
  EXPECT_EQ(scans[3], (Bytes{0x00, 0x24, 0x00, 0x7E, 96, 124}));
  EXPECT_EQ(scans[7], (Bytes{0x00, 0x24, 0x00, 0x7E, 224, 252}));
  EXPECT_TRUE(IsGrid(map, 1)) << "offsets 7 to 0 from piece 3, code 252 dropped";
  EXPECT_TRUE(Shown().empty());
}

TEST_F(GsEyeTest, CentringTurnsTheClosedRunToRowZero) {
  struct Case {
    int first, last;  // rows (round the 64) with counts at the three centre offsets
    int a;
    int count = 15;  // at each of those offsets
  } cases[] = {
      {13, 16, 15},    // closed 10 to 19: open from 0 for 10, + 10 / 2
      {63, 2, 1},      // closed 60 to 5: closed from 0 for 6, - 10 / 2
      {0, -1, 0},      // nothing closed: unchanged
      {0, 63, 32},     // every row closed: turned by 32
      {0, 63, 0, 2},   // every window sums to 7 x 3 x 2 = 42: all open, unchanged
      {0, 63, 32, 3},  // every window sums to 63: all closed
  };
  for (const Case& c : cases) {
    EyeMap map;
    DimEyeMap(map);
    for (int j = 0; j < 64; ++j) map(j, 20) = 100 + j;
    const int rows = c.last < 0 ? 0 : (c.last - c.first + 64) % 64 + 1;
    for (int k = 0; k < rows; ++k)
      for (int off = -1; off <= 1; ++off) map((c.first + k) % 64, off) = c.count;
    Zulp_GS_EyeCentre(map);
    for (int j = 0; j < 64; ++j) ASSERT_EQ(map(j, 20), 100 + (c.a + j) % 64) << "a " << c.a << ", row " << j;
  }
}

TEST_F(GsEyeTest, ACommandThatEndsEarlyLeavesThePointsItDidNotGetUnmeasured) {
  struct Case {
    const char* scenario;
    bool framing;
    std::vector<std::string> shown;
  } cases[] = {
      {"sdi.gs.unlocked = 4\n", false, {"Zulp_GS_EOM_Cmd - Error from GS (unlocked?)"}},
      {"", true, {"Zulp_ComWait - Framing Error", "Zulp_GS_EOM_Cmd - ErrorN Nbr: 0x3"}},
  };
  for (const Case& c : cases) {
    GsLink(c.scenario);
    for (int i = 0; i <= 32767; ++i) G.gEomBuf(i) = 7;  // an older scan's counts
    if (c.framing) LineOf(kSx).FramingAtNextByte();
    for (size_t i = 0; i < c.shown.size(); ++i) Press({"x"});
    EyeMap map;
    Zulp_GS_EyeScan(kSx, 3, map);
    EXPECT_EQ(Shown(), c.shown);
    for (int j = 0; j < 64; ++j)
      for (int off = -31; off <= 31; ++off) ASSERT_EQ(map(j, off), 0xFFFF) << j << ", " << off;
  }
}

}  // namespace
