// The link test menu: its screen and keys, the bring-ups it runs for other menus and at
// the start of a pass, the lane masks, and the exchange of presets 1 and 2.
#include "transceiver/n4m_tst_ip.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "menu_checks.h"
#include "platform/paths.h"
#include "settings/global_vars.h"
#include "sfp_support.h"

namespace {

class TstIpTest : public SfpTest {
 protected:
  // Presets 1 and 2 of both lanes of module m in its EEPROM; preset 2 with VOD 30.
  void StorePresets(int m, bool lane19Preset2 = true) {
    StoreTempCal(m);  // the log shows calibrated temperatures
    for (int lane : {17, 19}) {
      FillLane(m, lane, 1);
      StoreLane(m, lane);
      if (lane == 19 && !lane19Preset2) continue;
      FillLane(m, lane, 2);
      db_.FpmaDB(m, lane, 4) = 30;
      StoreLane(m, lane);
    }
  }
  // A preset of a lane as it reads back: its preset entry and VOD, or -1 when unsound.
  std::pair<int, int> Stored(int m, int lane, int preset) {
    GxDB db;
    int size = 64, version = 0xDB01, level = 0;
    TQ27m_BurnEepr_GxData(m << 8, kEeprRead, size, version, m, lane, db.GpDB, db.FdfeDB, db.TulpDB, db.FpmaDB,
                          GxPresetAddr(lane, preset), level);
    if (level != 0) return {-1, -1};
    return {db.GpDB(m, lane, 3), db.FpmaDB(m, lane, 4)};
  }
  void Run(int& mask, int& mode) { Zulp_N4m_TstIP(0x0000, mask, mode); }
};

TEST_F(TstIpTest, ScreenSnapshotAndKeys) {
  G.gSfpTestLoop = 3;
  int mask = 0x5A, mode = -1;
  Press({"Q"});
  Run(mask, mode);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "transceiver/snapshots/n4m_tst_ip.txt"));
  EXPECT_EQ(mask, 0x5A);
  ExpectKeysReach(TstIpMenuKeys(), {{KeyHome, "TstDefaultMode"},
                                    {KeyF9, "N4m_SfpStatus"},
                                    {KeyF1, "TstSelectModule"},
                                    {KeyF8, "TstSelectModule"},
                                    {"p", "TstTogglePreset"},
                                    {"Y", "TstToggleMessages"},
                                    {"m", "TstAskLaneMask"},
                                    {"N", "TstAskLaneMask"},
                                    {"0", "TstPassThrough"},
                                    {"3", "TstPassThrough"},
                                    {"1", "TstAsk10G"},
                                    {"2", "TstAsk12G5"},
                                    {"f", "TstIpFileDfe"},
                                    {"C", "TstIpFileTulp"},
                                    {"a", "TstIpStdPresets"},
                                    {"S", "TstBurnPreset"},
                                    {"k", "TstBurnPreset"},
                                    {"R", "TstReadPreset"},
                                    {"b", "TstLogKey"},
                                    {"L", "TstLogKey"},
                                    {"x", "TstLogKey"},
                                    {"I", "TstIpIni"},
                                    {"t", "TstRetrigDfe"},
                                    {"E", "TstEeprDump"},
                                    {"g", "TstGxDbDump"},
                                    {"U", "TstHwUpdate"},
                                    {"4", "TstAllStreams"},
                                    {"5", "TstIndirectRegs"},
                                    {"w", "TstIpSwap"},
                                    {"q", "quit"},
                                    {KeyEsc, "quit"},
                                    {"6", ""},
                                    {KeyF10, ""}});
}

TEST_F(TstIpTest, ModeThreeBringsTheLanesUpFromPresetTwoWithoutTheMenu) {
  G.gModAct = 0x03;
  StorePresets(0);
  StorePresets(1);
  int mask = 0xFF, mode = 3;
  Run(mask, mode);
  EXPECT_EQ(mode, -1);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Row(1), std::string(80, ' ')) << "nothing drawn";
  for (int m : {0, 1}) {
    EXPECT_EQ(Ind(m).Reg(61), 0x72u) << m;
    EXPECT_EQ(Vod(m, 17), 30) << m << ": preset 2's PMA";
    EXPECT_EQ(Vod(m, 19), 30) << m;
    EXPECT_EQ(DfeMode(m, 17), 0x02) << m;
  }
  Press({"Q"});
  Run(mask, mode);
  EXPECT_EQ(Text(5, 33, 1), "2") << "the next call shows preset 2";
  EXPECT_EQ(Text(1, 1, 37), "ZULP N4M Test IP - Tools Version:0x01");
}

TEST_F(TstIpTest, The12G5BringUpReadsThePresetsOfTheMaskedModulesOnly) {
  G.gModAct = 0x03;
  StorePresets(0);  // module 1 is present but holds no preset
  int mask = 0x01, mode = 2;
  Run(mask, mode);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Ind(0).Reg(61), 0x71u) << "module 0 set up from preset 1";
  EXPECT_EQ(Vod(0, 17), 24);
  EXPECT_EQ(Ind(1).Reg(61), 0u) << "module 1 left alone";
}

TEST_F(TstIpTest, KeyOneBringsUp10GAtTheNextPassAndMaskZeroLeavesLane17) {
  G.gModAct = 0x01;
  int mask = 0xFF, mode = -1;
  Press({"M", "0", "Enter", "1", "Q"});
  Run(mask, mode);
  EXPECT_EQ(Ind(0).Reg(61), 0x50u) << "the bring-up ran before Q was read";
  EXPECT_EQ(Vod(0, 19), 28) << "lane 19 at the 10G settings";
  EXPECT_EQ(Vod(0, 17), 0) << "lane 17 untouched";
  EXPECT_EQ(Text(7, 33, 8), "00000000");
  EXPECT_EQ(Text(8, 33, 8), "11111111");
  EXPECT_EQ(mask, 0xFF);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(TstIpTest, SwapExchangesSoundPresetsAndKeepsALaneWithoutPresetTwo) {
  G.gModAct = 0x03;
  StorePresets(0);
  StorePresets(1, false);
  // Lane 19 of module 1: its preset 1 record and the blank place of preset 2.
  auto lane19Of1 = [&] {
    std::vector<uint8_t> cells(Eeprom(1).begin() + 368, Eeprom(1).begin() + 432);
    cells.insert(cells.end(), Eeprom(1).begin() + 496, Eeprom(1).begin() + 560);
    return cells;
  };
  const std::vector<uint8_t> kept = lane19Of1();
  int mask = 0xFF, mode = -1;
  Press({"W", "Y", "Enter", "a", "b", "c", "Q"});
  const std::string log = progDir_ + "/TQ27n_00100_GXC.log";
  Run(mask, mode);
  EXPECT_EQ(Keys().Left(), 0u);
  for (int m : {0, 1})
    for (int lane : {17, 19}) {
      if (m == 1 && lane == 19) continue;
      EXPECT_EQ(Stored(m, lane, 1), std::make_pair(1, 30)) << m << " " << lane;
      EXPECT_EQ(Stored(m, lane, 2), std::make_pair(2, 24 + (lane == 19))) << m << " " << lane;
    }
  EXPECT_EQ(lane19Of1(), kept);
  EXPECT_EQ(Stored(1, 19, 1), std::make_pair(1, 25)) << "kept";
  EXPECT_TRUE(Showed("Error during process!!"));
  EXPECT_FALSE(Showed("All OK"));
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Log all GxDB Preset from EEPR"), std::string::npos) << "presets 1 and 2 logged";
}

TEST_F(TstIpTest, SwapOfSoundPresetsShowsAllOkAndAnswerYDoesNothing) {
  G.gModAct = 0x01;
  StorePresets(0);
  const std::vector<uint8_t> before = Eeprom(0);
  int mask = 0x01, mode = -1;
  Press({"W", "y", "Enter", "Q"});
  Run(mask, mode);
  EXPECT_EQ(Eeprom(0), before) << "only an upper-case Y swaps";
  Press({"W", "Y", "Enter", "a", "b", "c", "Q"});
  Run(mask, mode);
  EXPECT_TRUE(Showed("All OK"));
  EXPECT_EQ(Stored(0, 17, 1), std::make_pair(1, 30));
  EXPECT_EQ(Stored(0, 19, 2), std::make_pair(2, 25));
}

}  // namespace
