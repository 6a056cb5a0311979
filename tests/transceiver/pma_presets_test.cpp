// PMA presets and parameter sets written to a lane of the simulated host board module.
#include "transceiver/pma_presets.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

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
