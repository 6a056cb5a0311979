// The transceiver register map and the tables loaded at start-up.
#include "access/tq27m_tables.h"

#include <gtest/gtest.h>

#include <set>

#include "app/globals.h"
#include "fixture.h"

namespace {

class Tq27mTablesTest : public Q3mTest {};

TEST_F(Tq27mTablesTest, TheRegisterMapFollowsTheTransceiverBase) {
  for (int sx : {0, 5, 0x1205, 3}) {
    TQ27m_SetGxRegMap(sx);
    const int b = (sx & 0xF) == 5 ? 0x40000 : 0;
    EXPECT_EQ(G.gGxBase, b) << sx;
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
    EXPECT_EQ(G.GxIpCore1, b + 0x1400);
  }
}

TEST_F(Tq27mTablesTest, ThePhaseTableIsAPermutationInItsStepOrder) {
  TQ27m_LoadOdiPhaseTab();
  std::set<int> seen;
  for (int i = 1; i <= 128; ++i) seen.insert(G.gOdiPhaseTab(i));
  EXPECT_EQ(seen.size(), 128u);
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), 127);
  EXPECT_EQ(G.gOdiPhaseTab(1), 113);
  EXPECT_EQ(G.gOdiPhaseTab(16), 120);
  EXPECT_EQ(G.gOdiPhaseTab(33), 64);
  EXPECT_EQ(G.gOdiPhaseTab(96), 0);
  EXPECT_EQ(G.gOdiPhaseTab(128), 49);
}

TEST_F(Tq27mTablesTest, RateProfilesSplitIntoWordMaskAndValue) {
  TQ27m_LoadRateProfiles();
  EXPECT_EQ(G.gRateProfile(0, 0, 0), 0x00A);
  EXPECT_EQ(G.gRateProfile(0, 1, 1), 0xEF);
  EXPECT_EQ(G.gRateProfile(3, 2, 14), 0xD8);
  EXPECT_EQ(G.gRateProfile(4, 0, 23), 0x140);
  EXPECT_EQ(G.gRateProfile(4, 1, 23), 0xC7);
  EXPECT_EQ(G.gRateProfile(3, 2, 23), 0x03);
  // Entry 21 (word 0x13A) carries the rate code in bits 5-3.
  const int rates[] = {32, 40, 24, 8, 24};
  for (int p = 0; p < 5; ++p) {
    EXPECT_EQ(G.gRateProfile(p, 0, 21), 0x13A);
    EXPECT_EQ(G.gRateProfile(p, 2, 21) & 0x38, rates[p]) << p;
    for (int e = 0; e < 24; ++e) {
      const uint32_t packed = RateProfileEntry(p, e);
      EXPECT_EQ(uint32_t(G.gRateProfile(p, 0, e)), packed >> 16);
      EXPECT_EQ(uint32_t(G.gRateProfile(p, 2, e)), packed & 0xFF);
    }
  }
}

}  // namespace
