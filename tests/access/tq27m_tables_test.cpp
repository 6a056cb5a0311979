// The transceiver register map and the tables loaded at start-up.
#include "access/tq27m_tables.h"

#include <gtest/gtest.h>

#include <set>

#include "access/settings.h"
#include "fixture.h"

namespace {

class Tq27mTablesTest : public Q3mTest {};

// The register block moves only with the selector's low nibble: a nibble of 5 puts the base at
// 0x40000 and any other nibble puts it at 0. For example, 0x1205 has low nibble 5, so its base is
// 0x40000 and GxCfgReg is 0x41000, while 3 gives base 0 and GxCfgReg 0x1000.
TEST_F(Tq27mTablesTest, TheRegisterMapFollowsTheTransceiverBase) {
  // The selectors cover nibble 0, nibble 5 alone, nibble 5 under higher bits and another nibble,
  // which shows that bits above the nibble are ignored.
  for (int sx : {0, 5, 0x1205, 3}) {
    TQ27m_SetGxRegMap(sx);
    const int b = (sx & 0xF) == 5 ? 0x40000 : 0;
    EXPECT_EQ(G.gGxBase, b) << sx;
    // Every register is a fixed offset above the same base b, so checking them all against one b
    // confirms that the whole map shifts together.
    EXPECT_EQ(G.GxCfgReg, b + 0x1000);
    EXPECT_EQ(G.GxBuildTime, b + 0x100C);
    EXPECT_EQ(G.GxBuildDate, b + 0x1010);
    EXPECT_EQ(G.GxIpCtl, b + 0x1034);
    EXPECT_EQ(G.GxCalMaskTx, b + 0x1054);
    EXPECT_EQ(G.GxCalMaskRx, b + 0x1058);
    EXPECT_EQ(G.GxTempHist, b + 0x1060);
    EXPECT_EQ(G.GxTemp, b + 0x1068);
    EXPECT_EQ(G.GxIndWin, b + 0x10C0);
    EXPECT_EQ(G.GxIpCore0, b + 0x1300);
    EXPECT_EQ(G.GxIpCore1, b + 0x1340);
  }
}

// The eye monitor's phase code of steps 1 to 128, sixteen steps a row.
constexpr int kPhaseSteps[8][16] = {
    {113, 112, 115, 114, 119, 118, 117, 116, 125, 124, 127, 126, 123, 122, 121, 120},
    {105, 104, 107, 106, 111, 110, 109, 108, 101, 100, 103, 102, 99, 98, 97, 96},
    {64, 65, 66, 67, 70, 71, 68, 69, 76, 77, 78, 79, 74, 75, 72, 73},
    {88, 89, 90, 91, 94, 95, 92, 93, 84, 85, 86, 87, 82, 83, 80, 81},
    {17, 16, 19, 18, 23, 22, 21, 20, 29, 28, 31, 30, 27, 26, 25, 24},
    {9, 8, 11, 10, 15, 14, 13, 12, 5, 4, 7, 6, 3, 2, 1, 0},
    {32, 33, 34, 35, 38, 39, 36, 37, 44, 45, 46, 47, 42, 43, 40, 41},
    {56, 57, 58, 59, 62, 63, 60, 61, 52, 53, 54, 55, 50, 51, 48, 49},
};

// The receive-rate profiles, one row per entry: register word, mask, profiles 0 to 4.
constexpr int kRateRows[24][7] = {
    {0x00A, 0xFF, 0x01, 0x01, 0x02, 0x02, 0x02}, {0x024, 0xEF, 0x04, 0x04, 0x45, 0x45, 0x45},
    {0x032, 0xFF, 0xF1, 0xF1, 0x21, 0x21, 0x21}, {0x033, 0xFF, 0x28, 0x28, 0x02, 0x02, 0x02},
    {0x03D, 0xFF, 0x23, 0x23, 0x27, 0x27, 0x27}, {0x04A, 0xFF, 0x52, 0x52, 0x02, 0x02, 0x02},
    {0x04C, 0xFF, 0xC0, 0xC0, 0xA0, 0xA0, 0xA0}, {0x04D, 0xFF, 0x00, 0x00, 0x07, 0x07, 0x07},
    {0x051, 0xFF, 0x1F, 0x1F, 0xFF, 0xFF, 0xFF}, {0x096, 0xEF, 0x4E, 0x4E, 0x6E, 0x6E, 0x6E},
    {0x0A0, 0xFF, 0xF5, 0xF5, 0xEB, 0xEB, 0xEB}, {0x0A2, 0xFF, 0x00, 0x00, 0x03, 0x03, 0x03},
    {0x0A3, 0x0B, 0x00, 0x00, 0x08, 0x08, 0x08}, {0x0B1, 0x5E, 0x40, 0x40, 0x42, 0x44, 0x44},
    {0x0B2, 0xFF, 0x78, 0x78, 0x58, 0xD8, 0xD8}, {0x0B3, 0x7F, 0x02, 0x02, 0x03, 0x03, 0x03},
    {0x0C7, 0x03, 0x00, 0x00, 0x01, 0x03, 0x03}, {0x112, 0xFF, 0xA1, 0xA1, 0xA1, 0xE1, 0xA1},
    {0x11B, 0xFF, 0x79, 0x79, 0x71, 0x71, 0x71}, {0x11F, 0xFF, 0xC0, 0xC0, 0xC0, 0xD0, 0xC0},
    {0x135, 0x9F, 0x0E, 0x0E, 0x0E, 0x0A, 0x0E}, {0x13A, 0xFF, 0x23, 0x2B, 0x1B, 0x0B, 0x1B},
    {0x13F, 0x7F, 0x83, 0x83, 0x87, 0x87, 0x87}, {0x140, 0xC7, 0x02, 0x02, 0x02, 0x03, 0x03},
};

TEST_F(Tq27mTablesTest, ThePhaseTableHoldsEveryStepsCodeAndIsAPermutation) {
  TQ27m_LoadOdiPhaseTab();
  std::set<int> seen;
  // Steps are counted from 1, so step i sits at row (i - 1) / 16, column (i - 1) % 16 of
  // kPhaseSteps; step 17, for example, is row 1, column 0.
  for (int i = 1; i <= 128; ++i) {
    EXPECT_EQ(G.gOdiPhaseTab(i), kPhaseSteps[(i - 1) / 16][(i - 1) % 16]) << "step " << i;
    seen.insert(G.gOdiPhaseTab(i));
  }
  // 128 distinct codes whose least is 0 and greatest is 127 must be each of 0 to 127 exactly once,
  // which makes the table a permutation.
  EXPECT_EQ(seen.size(), 128u);
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), 127);
}

TEST_F(Tq27mTablesTest, RateProfilesHoldEveryEntrySplitIntoWordMaskAndValue) {
  TQ27m_LoadRateProfiles();
  for (int p = 0; p < 5; ++p) {
    for (int e = 0; e < 24; ++e) {
      const int* row = kRateRows[e];
      // The middle index picks the part: 0 for the register word, 1 for the mask and 2 for profile
      // p's value, so the word and the mask read the same in every profile.
      EXPECT_EQ(G.gRateProfile(p, 0, e), row[0]) << "profile " << p << " entry " << e;
      EXPECT_EQ(G.gRateProfile(p, 1, e), row[1]) << "profile " << p << " entry " << e;
      EXPECT_EQ(G.gRateProfile(p, 2, e), row[2 + p]) << "profile " << p << " entry " << e;
      // RateProfileEntry packs the three parts as word << 16 | mask << 8 | value; entry 0 of
      // profile 2 gives 0x00A << 16 | 0xFF << 8 | 0x02 = 0x0AFF02.
      EXPECT_EQ(RateProfileEntry(p, e), uint32_t(row[0] << 16 | row[1] << 8 | row[2 + p]));
    }
  }
  // Entry 21 (word 0x13A) carries the rate code in bits 5-3.
  const int rates[] = {32, 40, 24, 8, 24};
  // Masking with 0x38 keeps bits 5-3 in place, without shifting them down; profile 0's value 0x23
  // gives 0x20, which is 32.
  for (int p = 0; p < 5; ++p) EXPECT_EQ(G.gRateProfile(p, 2, 21) & 0x38, rates[p]) << p;
}

}  // namespace
