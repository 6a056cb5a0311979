// PMA presets and parameter sets written to a lane of the simulated host board module.
#include "transceiver/pma_presets.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../access/tq27m_support.h"
#include "access/tq27m_pma.h"

namespace {

constexpr int kPmaSx = 0x0001;
constexpr int kPmaLane = 3;

class PmaPresetsTest : public Tq27mTest {
 protected:
  sim::GxBlock& Gx() { return *Fpga().HostGx(); }
  // Parameters 0 to 12 as the lane's registers hold them.
  std::map<int, int> Params() {
    std::map<int, int> p;
    for (int n = 0; n <= 12; ++n) Rd_Emphasis(kPmaSx, kPmaLane, n, p[n]);
    return p;
  }
  // Sets the parameters that presets write to values that they do not. With HiR 1 the
  // lane reads ACG from its narrower field, which holds values up to 15 only.
  void Prime(int hir = 0) {
    for (auto [n, v] : std::map<int, int>{{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 5}, {5, 9}, {6, 9}, {7, 6}, {9, hir}})
      TQ27m_Wr_Emphasis(kPmaSx, kPmaLane, n, v);
  }
};

TEST_F(PmaPresetsTest, FlagsChooseTheSideThatThePresetWrites) {
  using P = std::map<int, int>;
  struct Case {
    int flags, mode, hir;
    P expected;  // parameters that differ from the primed values
  } cases[] = {
      {3, 64, 0, {{0, -8}, {1, 4}, {2, -7}, {3, 0}, {4, 31}, {5, 20}, {6, 25}, {7, 3}}},
      {3, 64, 1, {{0, -8}, {1, 4}, {2, -7}, {3, 0}, {4, 31}, {5, 20}, {6, 25 & 15}, {7, 3}}},  // HiR kept
      {1, 6, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 30}, {9, 0}}},  // the one preset that writes HiR
      {1, 71, 0, {{0, -4}, {1, 6}, {2, -8}, {3, 2}, {4, 30}}},
      {2, 14, 0, {{5, 28}, {6, 26}, {7, 4}}},
      {0xFC, 64, 0, {}},  // the other flag bits count for nothing
      {0, 2, 0, {}},
  };
  for (const Case& c : cases) {
    Install("");
    Prime(c.hir);
    P want = Params();
    for (auto [n, v] : c.expected) want[n] = v;
    const long writes = Gx().Writes();
    TQ27m_IniPMA(kPmaSx, kPmaLane, c.flags, c.mode);
    if (c.expected.empty()) {
      EXPECT_EQ(Gx().Writes(), writes) << "nothing written";
    }
    EXPECT_EQ(Params(), want) << "flags " << c.flags << " mode " << c.mode;
  }
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(PmaPresetsTest, EveryModeWritesItsRowOfTheTable) {
  // The table as the lane must hold it: PO1, PO2, PR1, PR2, VOD, DCG, ACG, VGA.
  struct Row {
    int mode, po1, po2, pr1, pr2, vod, dcg, acg, vga;
  } rows[] = {
      {0, 0, 0, 0, 0, 30, 21, 14, 1}, {1, 1, 0, 0, 0, 30, 21, 14, 1}, {2, -9, 0, -5, 0, 29, 21, 28, 3},
      {3, 0, 0, 0, 0, 29, 5, 11, 2}, {4, 0, 0, 0, 0, 27, 22, 17, 3}, {5, -5, 0, -1, 0, 27, 8, 16, 2},
      {6, 0, 0, 0, 0, 30, 0, 0, 0}, {7, 0, 0, 0, 0, 20, 1, 7, 2}, {8, 0, 0, 0, 0, 27, 0, 7, 2},
      {9, -15, 0, -3, 0, 29, 0, 12, 2}, {10, 0, 0, -3, 0, 20, 1, 15, 3}, {11, -10, 0, -2, 0, 22, 1, 15, 3},
      {12, 2, 0, 0, 0, 20, 1, 15, 3}, {13, 0, 0, 0, 0, 20, 1, 7, 1}, {14, -13, 0, -4, 0, 31, 28, 26, 4},
      {15, 0, 0, 0, 0, 22, 0, 9, 4}, {16, 0, 0, 0, 0, 25, 0, 0, 1}, {17, -8, 0, 0, 0, 30, 21, 28, 1},
      {18, 0, 0, 0, 0, 27, 21, 28, 3}, {19, 0, 0, 0, 0, 27, 21, 28, 3}, {20, 0, 0, 0, 0, 27, 21, 28, 3},
      {21, -8, 0, 0, 0, 31, 5, 11, 2}, {32, 0, 0, 0, 0, 25, 0, 0, 1}, {33, -8, 0, 0, 0, 30, 21, 14, 1},
      {34, 0, 0, 0, 0, 27, 21, 14, 1}, {35, 0, 0, 0, 0, 27, 21, 14, 1}, {36, 0, 0, 0, 0, 27, 21, 14, 1},
      {37, -8, 0, 0, 0, 31, 5, 11, 2}, {64, -8, 4, -7, 0, 31, 20, 25, 3}, {65, -8, 0, -3, 0, 30, 13, 14, 2},
      {66, -10, -6, 0, 0, 30, 12, 27, 2}, {67, -6, 5, -3, 0, 27, 12, 27, 2}, {68, -3, 6, -5, 0, 27, 11, 25, 2},
      {69, 0, 0, 0, 0, 27, 14, 28, 1}, {70, -6, 3, -6, 0, 29, 6, 28, 2}, {71, -4, 6, -8, 2, 30, 5, 28, 2},
      {72, -10, -8, -4, 0, 27, 12, 27, 2},
  };
  for (const Row& r : rows) {
    // Values no row holds, so that every parameter a row leaves out shows.
    for (auto [n, v] : std::map<int, int>{{0, 3}, {1, -2}, {2, 3}, {3, 3}, {4, 5}, {5, 9}, {6, 13}, {7, 6}, {9, 0}})
      TQ27m_Wr_Emphasis(kPmaSx, kPmaLane, n, v);
    TQ27m_IniPMA(kPmaSx, kPmaLane, 3, r.mode);
    std::map<int, int> p = Params();
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]}),
              (std::vector<int>{r.po1, r.po2, r.pr1, r.pr2, r.vod, r.dcg, r.acg, r.vga}))
        << "mode " << r.mode;
  }
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(PmaPresetsTest, AnUndefinedModeIsReportedAndWritesZeros) {
  for (int mode : {22, 31, 38, 63, 73, -1}) {
    Install("");
    Prime(1);
    Press({"a"});
    TQ27m_IniPMA(kPmaSx, kPmaLane, 3, mode);
    // The mode in decimal, right after the colon ("...mode:22").
    EXPECT_TRUE(Shown("TQ27m_IniPMA error -> undefined mode:" + std::to_string(mode) + " ")) << mode;
    std::map<int, int> p = Params();
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 9}) EXPECT_EQ(p[n], 0) << "mode " << mode << " parameter " << n;
  }
}

TEST_F(PmaPresetsTest, SetsSkipOnlyValuesOfMinus99AndBelow) {
  // VOD keeps bits 4-0 of what is written: -98 reads back 30, -1 reads back 31.
  for (auto [value, readBack] : std::map<int, int>{{-150, 5}, {-99, 5}, {-98, 30}, {-1, 31}, {12, 12}}) {
    Install("");
    Prime();
    PmaSet set;
    set.fill(kPmaSkip);
    set[PmaParamNo::VOD] = value;
    set[PmaParamNo::VGA] = 2;
    TQ27m_WrPmaSet(kPmaSx, kPmaLane, set);
    std::map<int, int> p = Params();
    EXPECT_EQ(p[PmaParamNo::VOD], readBack) << value;
    EXPECT_EQ(p[PmaParamNo::VGA], 2);
    EXPECT_EQ(p[PmaParamNo::PO1], 3) << "skipped";
  }
  Install("");
  PmaSet none;
  none.fill(kPmaSkip);
  TQ27m_WrPmaSet(kPmaSx, kPmaLane, none);
  EXPECT_EQ(Gx().Writes(), 0);
}

}  // namespace
