// Eye scans of simulated lanes: the centre search's window and edges, the full scan
// against a golden map (as "TQ27N_EOM.txt" writes it), the fast scan's copies, the stop
// rule at the limit, the automatic measurement and the vertical opening, and a selector
// that no road serves.
#include "transceiver/eye_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "eye_support.h"
#include "transceiver/eye_draw.h"
#include "transceiver/eye_monitor.h"

namespace {

constexpr int kHostSx = 0x0001;

class EyeScanTest : public EyeTest {
 protected:
  // The centre search of a host lane within its bracket.
  void Centre(int lane, int& left, int& right, int& s) {
    TQ27m_OdiBegin(kHostSx, lane, 0);
    TQ27m_EyeCenter(kHostSx, 0, left, right, s, map_);
    TQ27m_OdiEnd(kHostSx);
  }
  // The file SaveEomFile writes for the map, against one checked in below tests/; on a
  // difference the actual file is written beside it as NAME.actual.txt.
  ::testing::AssertionResult MatchesEomFile(const EyeMap& map, const std::string& name) {
    SaveEomFile(map);
    std::ifstream got("TQ27N_EOM.txt", std::ios::binary);
    std::stringstream actual;
    actual << got.rdbuf();
    const std::string path = std::string(Q3M_TESTS_DIR) + "/" + name;
    std::ifstream in(path, std::ios::binary);
    std::stringstream expected;
    expected << in.rdbuf();
    if (in && expected.str() == actual.str()) return ::testing::AssertionSuccess();
    std::string out = path;
    out.insert(out.rfind('.'), ".actual");
    std::ofstream(out, std::ios::binary) << actual.str();
    return ::testing::AssertionFailure() << "the map differs from " << name << "; it is written to " << out;
  }
  // The count of host lane 6 at a point.
  uint32_t LaneCount(int step, int offset) { return Fpga().HostGx()->EyeErrors(6, step, offset); }
  EyeMap map_;
};

TEST_F(EyeScanTest, TheCentreSearchFindsTheEyeAndCentresItsWindow) {
  Install("fpga.eyes = Q:1:1-128:31 Q:2:10-71:5 Q:3:100-30:8 Q:4:10-72:5 Q:5:50-53:9 Q:6:closed Q:7:10-74:5");
  struct Case {
    int lane;
    int s, left, right;
  } cases[] = {
      {1, 34, 96, 95},  // every step error-free: no eye
      {2, 9, 1, 62},    // 62 steps
      {3, 98, 2, 60},   // 59 steps round past step 128
      {4, 10, 128, 62},  // 63 steps: no eye
      {5, 32, 96, 96},  // a run of 4 is no run
      {6, 32, 96, 96},  // no error-free step
      {7, 11, 127, 63},  // 65 steps: (64 - 65) / 2 rounds down to -1
  };
  for (const Case& c : cases) {
    int left = 0, right = 0, s = 0;
    Centre(c.lane, left, right, s);
    EXPECT_EQ(s, c.s) << c.lane;
    EXPECT_EQ(left, c.left) << c.lane;
    EXPECT_EQ(right, c.right) << c.lane;
    for (int r = 0; r < 64; ++r) {
      const int step = (s + r - 1) % 128 + 1;
      EXPECT_EQ(uint32_t(map_(r, 0)), Fpga().HostGx()->EyeErrors(c.lane, step, 0)) << c.lane << " row " << r;
      EXPECT_EQ(map_(r, 0), EyeCenterCount(step));
    }
  }
  int left = 7, right = 7, centre = 7, down = 7, up = 7;
  TQ27m_EyeAuto(kHostSx, 1, 0, left, right, centre, down, up, map_);
  EXPECT_EQ(left, -1) << "no eye";
  EXPECT_EQ(right, 7) << "the other results are not written";
  EXPECT_EQ(up, 7);
  TQ27m_EyeAuto(kHostSx, 3, 0, left, right, centre, down, up, map_);
  EXPECT_EQ(left, 2);
  EXPECT_EQ(right, 60);
  EXPECT_EQ(centre, 31);
  EXPECT_EQ(down, -8) << "step 1 lies in the middle of the run round step 128";
  EXPECT_EQ(up, 8);
  EXPECT_TRUE(frames_->shots.empty());
}

// The older centre searches, each into a table of its own: the first on 3 error-free
// steps without wrap and without the first flag, the copy wrapping only below 0.
TEST_F(EyeScanTest, TheOlderCentreSearches) {
  Install("fpga.eyes = Q:1:1-128:31 Q:2:10-71:5 Q:3:100-30:8 Q:4:10-72:5 Q:5:50-53:9 Q:6:closed "
          "Q:7:120-126:5 Q:8:50-51:5 Q:9:17-46:5");
  using Search = void (*)(int, int, int&, int&, int&, EyeMap&);
  struct Case {
    Search search;
    int lane;
    int s, left, right;
  } cases[] = {
      {TQ27m_EyeCenterOld, 2, 9, 1, 62},     // as the current search
      {TQ27m_EyeCenterOld, 5, 20, 30, 33},   // a run of 4 is a run
      {TQ27m_EyeCenterOld, 8, 32, -32, -32},  // a run of 2 is not
      {TQ27m_EyeCenterOld, 6, 32, -32, -32},
      {TQ27m_EyeCenterOld, 3, 1, 0, 29},     // from step 1, not round step 128; at least 1
      {TQ27m_EyeCenterOld, 7, 65, 55, 61},   // at most 65
      {TQ27m_EyeCenterOld, 1, 33, -32, 95},
      {TQ27m_EyeCenterScanOld, 4, 10, 0, 62},   // the current search: left 128
      {TQ27m_EyeCenterScanOld, 9, 0, 17, 46},   // the current search: s 128
      {TQ27m_EyeCenterScanOld, 3, 98, 2, 60},   // as the current search
      {TQ27m_EyeCenterScanOld, 1, 34, 96, 95},
  };
  // The current search's counts, which the older ones leave alone.
  int left = 0, right = 0, s = 0;
  Centre(6, left, right, s);
  for (const Case& c : cases) {
    sim::GxBlock& gx = *Fpga().HostGx();
    TQ27m_OdiBegin(kHostSx, c.lane, 0);
    gx.RecordAccesses(true);
    c.search(kHostSx, 0, left, right, s, map_);
    const std::vector<std::string> window = Window(gx.Accesses());
    TQ27m_OdiEnd(kHostSx);
    const bool first = c.search == TQ27m_EyeCenterOld;
    EXPECT_EQ(s, c.s) << c.lane << (first ? " first" : " copy");
    EXPECT_EQ(left, c.left) << c.lane << (first ? " first" : " copy");
    EXPECT_EQ(right, c.right) << c.lane << (first ? " first" : " copy");
    EXPECT_EQ(std::count(window.begin(), window.end(), "R 50C"), first ? 0 : 1) << "the first flag, " << c.lane;
    for (int r = 0; r < 64; ++r) {
      const int step = (s + r + 127) % 128 + 1;
      EXPECT_EQ(uint32_t(map_(r, 0)), gx.EyeErrors(c.lane, step, 0)) << c.lane << " row " << r;
    }
    EXPECT_EQ(uint32_t(EyeCenterCount(40)), gx.EyeErrors(6, 40, 0)) << c.lane;
  }
}

TEST_F(EyeScanTest, AFullScanOfASimulatedLaneEqualsItsGoldenMap) {
  Install("fpga.eyes = Q:6:30-70:12");
  Screen().Put(1, 80, {uint8_t('*'), 7, 0});
  DimEyeMap(map_);
  TQ27m_EyeScan(kHostSx, 6, 0, kEyeLimit, map_);
  EXPECT_TRUE(MatchesEomFile(map_, "transceiver/golden/eye_scan_q6.txt"));
  EXPECT_EQ(Screen().At(1, 80).ch, ' ') << "the late mark cleared";
  EXPECT_EQ(Text(1, 77, 2), "  ") << "the row number cleared at the end";
  EXPECT_EQ(Fpga().HostGx()->Channel(), 12);
  EXPECT_EQ(Fpga().HostGx()->Word(12, 0) & 3, 3u) << "the bus handed back";

  // Every cell is the lane's count, capped, up to the first one above the limit; beyond
  // it, not measured. Steps 30 to 70 put the window at step 19.
  for (int r = 0; r < 64; ++r) {
    const int step = 19 + r;
    for (int dir : {-1, 1}) {
      bool open = map_(r, 0) <= kEyeLimit;
      for (int k = 1; k <= 31; ++k) {
        const int want = open ? int(std::min<uint32_t>(LaneCount(step, dir * k), 0xFFFE)) : 0xFFFF;
        ASSERT_EQ(map_(r, dir * k), want) << r << " " << dir * k;
        open = open && want <= kEyeLimit;
      }
    }
  }
}

TEST_F(EyeScanTest, EachDirectionStopsAfterTheFirstCountAboveTheLimit) {
  Install("fpga.eyes = Q:6:30-70:12");
  TQ27m_EyeScan(kHostSx, 6, 0, 0x7FFFFFFF, map_);
  const EyeMap all = map_;
  // A row in the eye and a direction's first non-zero count.
  const int r = 20;
  int k = 1;
  while (k < 31 && all(r, k) == 0) ++k;
  ASSERT_LT(k, 31);
  const int c = all(r, k);
  ASSERT_GT(c, 0);
  TQ27m_EyeScan(kHostSx, 6, 0, c, map_);
  EXPECT_EQ(map_(r, k), c);
  EXPECT_EQ(map_(r, k + 1), all(r, k + 1)) << "a count equal to the limit keeps the direction open";
  TQ27m_EyeScan(kHostSx, 6, 0, c - 1, map_);
  EXPECT_EQ(map_(r, k), c) << "the count above the limit is stored";
  for (int j = k + 1; j <= 31; ++j) EXPECT_EQ(map_(r, j), 0xFFFF) << j;
  // A row whose centre count is above the limit measures nothing off the centre.
  TQ27m_EyeScan(kHostSx, 6, 0, 0, map_);
  const int closed = 63;
  ASSERT_GT(map_(closed, 0), 0);
  for (int j = 1; j <= 31; ++j) {
    EXPECT_EQ(map_(closed, j), 0xFFFF);
    EXPECT_EQ(map_(closed, -j), 0xFFFF);
  }
}

TEST_F(EyeScanTest, TheFastScanMeasuresAQuarterAndCopiesTheRest) {
  Install("fpga.eyes = Q:6:30-70:12");
  EyeMap full;
  TQ27m_EyeScan(kHostSx, 6, 0, kEyeLimit, full);
  DimEyeMap(map_);
  for (int r = 0; r < 64; ++r)
    for (int c = -31; c <= 31; ++c) map_(r, c) = -5;  // what the scan does not write stays
  const long before = Fpga().HostGx()->EyeCounts();
  TQ27m_EyeScanFast(kHostSx, 6, 0, kEyeLimit, map_);
  EXPECT_LE((Fpga().HostGx()->EyeCounts() - before) / 2, 128 + 21 * 32) << "counts of two halves each";
  for (int r = 1; r <= 61; r += 3)
    for (int k = 1; k <= 31; k += 2)
      for (int dir : {-1, 1}) {
        const int v = map_(r, dir * k);
        if (v != 0xFFFF) {
          EXPECT_EQ(uint32_t(v), std::min<uint32_t>(LaneCount(19 + r, dir * k), 0xFFFE)) << r;
        }
        EXPECT_EQ(map_(r - 1, dir * k), v);
        EXPECT_EQ(map_(r + 1, dir * k), v);
        if (k < 31) {
          EXPECT_EQ(map_(r, dir * (k + 1)), v) << "the next even offset";
        }
      }
  for (int c = -31; c <= 31; ++c) {
    EXPECT_EQ(map_(63, c), c == 0 ? full(63, 0) : map_(61, c)) << "row 61 copied into row 63: " << c;
    EXPECT_NE(map_(0, c), -5) << "every cell written";
  }
}

TEST_F(EyeScanTest, TheVerticalOpeningIsTheLastErrorFreeOffsetEachWay) {
  Install("fpga.eyes = Q:7:20-59:13");
  // Within a scan's bracket, after the centre search's first count.
  int left = 0, right = 0, s = 0, down = 0, up = 0;
  Centre(7, left, right, s);
  TQ27m_OdiBegin(kHostSx, 7, 0);
  TQ27m_EyeVOpen(kHostSx, 39, down, up);  // the middle: the full opening
  EXPECT_EQ(up, 13);
  EXPECT_EQ(down, -13);
  TQ27m_EyeVOpen(kHostSx, 10, down, up);  // outside: an error at the slicer
  EXPECT_EQ(up, -1);
  EXPECT_EQ(down, 1);
  TQ27m_OdiEnd(kHostSx);
  Install("fpga.eyes = Q:7:1-128:31");
  Centre(7, left, right, s);
  TQ27m_OdiBegin(kHostSx, 7, 0);
  TQ27m_EyeVOpen(kHostSx, 64, down, up);
  EXPECT_EQ(up, 31);
  EXPECT_EQ(down, -31);
}

TEST_F(EyeScanTest, ASelectorNoRoadServesIsRefusedOnceAndShowsNoEye) {
  for (sim::GxBlock* gx : {Fpga().HostGx(), Fpga().StorageGx(), Fpga().CodecGx(0)}) gx->RecordAccesses(true);
  const int commands = Host().CommandsRun();
  Press({"a", "b", "c"});
  TQ27m_EyeScan(0x0004, 1, 0, kEyeLimit, map_);
  EXPECT_TRUE(Shown("TQ27m_EyeScan - Invalid value for Sx: 0x4"));
  for (int c = -31; c <= 31; ++c) EXPECT_EQ(map_(10, c), 1000) << "every point read as refused";
  TQ27m_EyeScanFast(0x0015, 1, 0, kEyeLimit, map_);
  EXPECT_TRUE(Shown("TQ27m_EyeScanFast - Invalid value for Sx: 0x15"));
  int left = 0, right = 0, centre = 0, down = 0, up = 0;
  TQ27m_EyeAuto(0x0005, 1, 0, left, right, centre, down, up, map_);
  EXPECT_TRUE(Shown("TQ27m_EyeAuto - Invalid value for Sx: 0x5"));
  EXPECT_EQ(left, -1);
  EXPECT_EQ(Keys().Left(), 0u) << "one message a scan";
  EXPECT_EQ(Host().CommandsRun(), commands);
  for (sim::GxBlock* gx : {Fpga().HostGx(), Fpga().StorageGx(), Fpga().CodecGx(0)})
    EXPECT_TRUE(gx->Accesses().empty());
}

}  // namespace
