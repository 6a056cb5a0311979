// The link test menu: its screen and keys, the bring-ups it runs for other menus and at
// the start of a pass, the lane masks, and the exchange of presets 1 and 2.
#include "transceiver/n4m_tst_ip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host_files.h"
#include "menu_checks.h"
#include "platform/paths.h"
#include "settings/global_vars.h"
#include "sfp_support.h"

namespace {

// Adds to the SFP bench presets written into the EEPROM, their read-back, the menu's entry and the
// .gxc files that the file keys read.
class TstIpTest : public SfpTest {
 protected:
  // Presets 1 and 2 of both lanes of module m in its EEPROM; preset 2 with VOD 30.
  void StorePresets(int m, bool lane19Preset2 = true) {
    StoreTempCal(m);  // the log shows calibrated temperatures
    for (int lane : {17, 19}) {
      // Preset 1 keeps FillLane's VOD, 24 on lane 17 and 25 on lane 19, so a lane's VOD tells
      // which preset and lane it came from.
      FillLane(m, lane, 1);
      StoreLane(m, lane);
      // With lane19Preset2 false lane 19 holds only preset 1, and preset 2's place stays blank.
      if (lane == 19 && !lane19Preset2) continue;
      FillLane(m, lane, 2);
      // Entry 4 of the PMA part is the VOD that Vod() and Stored() read back.
      db_.FpmaDB(m, lane, 4) = 30;
      StoreLane(m, lane);
    }
  }
  // A preset of a lane as it reads back: its preset entry and VOD, or -1 when unsound.
  std::pair<int, int> Stored(int m, int lane, int preset) {
    // A data base of its own, so reading back leaves db_ as the test filled it.
    GxDB db;
    int size = 64, version = 0xDB01, level = 0;
    TQ27m_BurnEepr_GxData(m << 8, kEeprRead, size, version, m, lane, db.GpDB, db.FdfeDB, db.TulpDB, db.FpmaDB,
                          GxPresetAddr(lane, preset), level);
    // A nonzero level marks a record that did not read back sound, e.g. an unwritten place.
    if (level != 0) return {-1, -1};
    return {db.GpDB(m, lane, 3), db.FpmaDB(m, lane, 4)};
  }
  // Runs the menu for Sx 0x0000; mask and mode are passed by reference, and the tests check what
  // the call leaves in them.
  void Run(int& mask, int& mode) { Zulp_N4m_TstIP(0x0000, mask, mode); }
  // A ".gxc" file in the program folder: 12.5G with the FPGA's VOD given.
  void PutGxc(const std::string& name, int vod) {
    // Lines end in CR LF; only FPGA_TX_VOD differs between files, so the FPGA's VOD shows which
    // file set a lane up.
    WriteRaw(progDir_ + "/" + name,
             "#GXData_V0\r\n#LCH 17,19\r\nGP_RX_LNK_SPEED = 7\r\nGP_TX_LNK_SPEED = 7\r\nTULP_RX_CLTE = 0xFF\r\n"
             "TULP_TX_VOD = 5\r\nFPGA_DFE_NTAP = 3\r\nFPGA_TX_VOD = " +
                 std::to_string(vod) + "\r\nFPGA_RX_DCG = 6\r\n");
  }
  // The speed byte of the parameter record of an SDI I/O board channel (-1 for none).
  int ChannelSpeed(int m, int ch) { return Pic(m).ChannelParams(ch)[0]; }
};

TEST_F(TstIpTest, ScreenSnapshotAndKeys) {
  G.gSfpTestLoop = 3;
  int mask = 0x5A, mode = -1;
  Press({"Q"});
  Run(mask, mode);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "transceiver/snapshots/n4m_tst_ip.txt"));
  // Leaving with Q gives the mask back unchanged.
  EXPECT_EQ(mask, 0x5A);
  // Each key against the handler it reaches; "6" and F10 reach none.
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
  // Mode 3 brings the lanes up from preset 2 and returns without drawing or reading a key.
  Run(mask, mode);
  EXPECT_EQ(mode, -1);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Row(1), std::string(80, ' ')) << "nothing drawn";
  for (int m : {0, 1}) {
    // Register 61 of the indirect window reads 0x72 after a preset 2 bring-up, and 0x71 after
    // preset 1 in the tests below.
    EXPECT_EQ(Ind(m).Reg(61), 0x72u) << m;
    EXPECT_EQ(Vod(m, 17), 30) << m << ": preset 2's PMA";
    EXPECT_EQ(Vod(m, 19), 30) << m;
    EXPECT_EQ(DfeMode(m, 17), 0x02) << m;
  }
  Press({"Q"});
  Run(mask, mode);
  // The preset that mode 3 used is kept for the next call and shown at row 5, column 33.
  EXPECT_EQ(Text(5, 33, 1), "2") << "the next call shows preset 2";
  EXPECT_EQ(Text(1, 1, 37), "ZULP N4M Test IP - Tools Version:0x01");
}

TEST_F(TstIpTest, The12G5BringUpReadsThePresetsOfTheMaskedModulesOnly) {
  G.gModAct = 0x03;
  StorePresets(0);  // module 1 is present but holds no preset
  // Mode 2 is the 12.5G bring-up from preset 1; mask 0x01 takes module 0 only, so module 1's empty
  // EEPROM causes no error.
  int mask = 0x01, mode = 2;
  Run(mask, mode);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Ind(0).Reg(61), 0x71u) << "module 0 set up from preset 1";
  // 24 is lane 17's preset 1 VOD.
  EXPECT_EQ(Vod(0, 17), 24);
  EXPECT_EQ(Ind(1).Reg(61), 0u) << "module 1 left alone";
}

TEST_F(TstIpTest, KeyOneBringsUp10GAtTheNextPassAndMaskZeroLeavesLane17) {
  G.gModAct = 0x01;
  int mask = 0xFF, mode = -1;
  // M, 0 and Enter enter a lane mask of 0; 1 asks for 10G, which runs at the start of the next
  // pass, before Q is read.
  Press({"M", "0", "Enter", "1", "Q"});
  Run(mask, mode);
  EXPECT_EQ(Ind(0).Reg(61), 0x50u) << "the bring-up ran before Q was read";
  EXPECT_EQ(Vod(0, 19), 28) << "lane 19 at the 10G settings";
  EXPECT_EQ(Vod(0, 17), 0) << "lane 17 untouched";
  // The lane masks as eight binary digits, one per module: the one entered as zeros, the other
  // still all ones.
  EXPECT_EQ(Text(7, 33, 8), "00000000");
  EXPECT_EQ(Text(8, 33, 8), "11111111");
  // The caller's mask is not changed by the mask key.
  EXPECT_EQ(mask, 0xFF);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(TstIpTest, SwapExchangesSoundPresetsAndKeepsALaneWithoutPresetTwo) {
  G.gModAct = 0x03;
  StorePresets(0);
  // Module 1's lane 19 has no preset 2, so the swap must leave that lane alone.
  StorePresets(1, false);
  // Lane 19 of module 1: its preset 1 record and the blank place of preset 2.
  auto lane19Of1 = [&] {
    std::vector<uint8_t> cells(Eeprom(1).begin() + 368, Eeprom(1).begin() + 432);
    cells.insert(cells.end(), Eeprom(1).begin() + 496, Eeprom(1).begin() + 560);
    return cells;
  };
  // Taken before the swap, to show afterwards that neither place changed.
  const std::vector<uint8_t> kept = lane19Of1();
  int mask = 0xFF, mode = -1;
  // W opens the swap, upper-case Y and Enter confirm; a, b and c answer the messages that follow,
  // and no key is left over.
  Press({"W", "Y", "Enter", "a", "b", "c", "Q"});
  // The log file that the swap writes into the program folder.
  const std::string log = progDir_ + "/TQ27n_00100_GXC.log";
  Run(mask, mode);
  EXPECT_EQ(Keys().Left(), 0u);
  for (int m : {0, 1})
    for (int lane : {17, 19}) {
      if (m == 1 && lane == 19) continue;
      // Preset 1 now holds the former preset 2's VOD 30, preset 2 the former preset 1's 24 or 25;
      // each record's preset entry fits its new place.
      EXPECT_EQ(Stored(m, lane, 1), std::make_pair(1, 30)) << m << " " << lane;
      EXPECT_EQ(Stored(m, lane, 2), std::make_pair(2, 24 + (lane == 19))) << m << " " << lane;
    }
  EXPECT_EQ(lane19Of1(), kept);
  EXPECT_EQ(Stored(1, 19, 1), std::make_pair(1, 25)) << "kept";
  // The lane without preset 2 makes the swap end with the error message instead of All OK.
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
  // A copy of the whole EEPROM, to show that the lower-case answer writes nothing.
  const std::vector<uint8_t> before = Eeprom(0);
  int mask = 0x01, mode = -1;
  Press({"W", "y", "Enter", "Q"});
  Run(mask, mode);
  EXPECT_EQ(Eeprom(0), before) << "only an upper-case Y swaps";
  Press({"W", "Y", "Enter", "a", "b", "c", "Q"});
  Run(mask, mode);
  EXPECT_TRUE(Showed("All OK"));
  EXPECT_EQ(Stored(0, 17, 1), std::make_pair(1, 30));
  // Lane 19's former preset 1, VOD 25, is now its preset 2.
  EXPECT_EQ(Stored(0, 19, 2), std::make_pair(2, 25));
}

TEST_F(TstIpTest, TheFileRoutesBringUpAllOrOnlyTheSdiSide) {
  PutGxc("link.gxc", 26);
  struct Case {
    const char* key;
    int vod;       // of the FPGA's lane 17
    int dfeMode;   // of lane 19
  } cases[] = {{"F", 26, 0x02}, {"C", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A fresh bench for each key, so the second case starts without the first one's settings.
    Install("");
    G.gModAct = 0x01;
    int mask = 0x01, mode = -1;
    Press({c.key, "Enter", "Q"});
    Run(mask, mode);
    EXPECT_EQ(Ind(0).Reg(61), 0x73u) << "the file's link configuration";
    // Both routes set SDI I/O board channel 3, lane 19's, to speed byte 0x77.
    EXPECT_EQ(ChannelSpeed(0, 3), 0x77) << "lane 19's SDI I/O board channel at 12.5G";
    EXPECT_EQ(Vod(0, 17), c.vod);
    EXPECT_EQ(DfeMode(0, 19), c.dfeMode);
    EXPECT_EQ(Keys().Left(), 0u);
    EXPECT_TRUE(Errors().empty());
  }
}

TEST_F(TstIpTest, TheStandardPresetsAreSetUpSavedAndPresetOneBroughtUpAgain) {
  PutGxc("GX12G5_HiR_STD.gxc", 26);
  PutGxc("GX12G5_HiG_STD.gxc", 22);
  G.gModAct = 0x01;
  StoreTempCal(0);  // the log shows calibrated temperatures
  int mask = 0x01, mode = -1;
  Press({"P", "A", "x", "Q"});  // preset 2 selected first; a key after the log
  Run(mask, mode);
  // The standard presets set both lane masks, so the caller's mask comes back as 0xFF.
  EXPECT_EQ(mask, 0xFF) << "both lane masks set";
  // The HiR file becomes preset 1 with VOD 26, the HiG file preset 2 with VOD 22.
  EXPECT_EQ(Stored(0, 17, 1), std::make_pair(1, 26));
  EXPECT_EQ(Stored(0, 19, 2), std::make_pair(2, 22));
  EXPECT_TRUE(Showed("Init pres #1 in 12G5 with data from File: GX12G5_HiR_STD.gxc  OK"));
  EXPECT_TRUE(Showed("Init pres #2 in 12G5 with data from File: GX12G5_HiG_STD.gxc  OK"));
  EXPECT_FALSE(Showed("Error"));
  // The next pass brought the lanes up from preset 1, before the menu was drawn again.
  EXPECT_EQ(Ind(0).Reg(61), 0x71u);
  EXPECT_EQ(Vod(0, 17), 26);
  // Preset 1 is shown now, although P had chosen 2 before.
  EXPECT_EQ(Text(5, 33, 1), "1");
  EXPECT_EQ(Keys().Left(), 0u);

  // Without the second file: "Error" for preset 2; its records are still written, and
  // preset 1 comes up again.
  std::filesystem::remove(progDir_ + "/GX12G5_HiG_STD.gxc");
  Install("");
  G.gModAct = 0x01;
  StoreTempCal(0);
  Press({"A", "x", "x", "Q"});  // the reader's message takes a key
  Run(mask, mode);
  // The missing file is the only error reported.
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_TRUE(Showed("Init pres #1 in 12G5 with data from File: GX12G5_HiR_STD.gxc  OK"));
  EXPECT_TRUE(Showed("Init pres #2 in 12G5 with data from File: GX12G5_HiG_STD.gxc  Error"));
  // Lane 19's preset 2 does not read back with the HiG file's VOD 22.
  EXPECT_NE(Stored(0, 19, 2), std::make_pair(2, 22));
  EXPECT_EQ(Stored(0, 17, 1), std::make_pair(1, 26));
  EXPECT_EQ(Ind(0).Reg(61), 0x71u);
  EXPECT_EQ(Text(5, 33, 1), "1");
}

TEST_F(TstIpTest, AnUnknownModeIsReportedAndOpensTheMenu) {
  // Each bad mode is reported in hex, -2 in its 32-bit form FFFFFFFE.
  for (auto [mode, shown] : std::vector<std::pair<int, std::string>>{{0, "0"}, {4, "4"}, {-2, "FFFFFFFE"}}) {
    int mask = 0xFF, m = mode;
    // x answers the error message, Q leaves the menu.
    Press({"x", "Q"});
    Run(mask, m);
    EXPECT_EQ(Errors().back(), "Zulp_N4m_TstIP - Invalid IniMode: 0x" + shown);
    // The mode comes back as -1, and the menu runs as it does for -1.
    EXPECT_EQ(m, -1);
    EXPECT_EQ(Text(1, 1, 18), "ZULP N4M Test IP -") << "the menu drawn";
    EXPECT_EQ(Keys().Left(), 0u);
  }
}

}  // namespace
