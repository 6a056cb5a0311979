// The SDI I/O board channels facing the link lanes, a configuration file applied and kept
// as a preset, and a stored preset brought up to the hardware's settings.
#include "transceiver/gx_preset_update.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "access/tq27m_pma.h"
#include "base/text.h"
#include "host_files.h"
#include "link_support.h"
#include "transceiver/gx_link_lanes.h"

namespace {

using Config = std::array<int, 2>;

class GxPresetUpdateTest : public LinkTest {
 protected:
  // Entry 0 of -1 marks a channel that was sent no parameter record.
  std::vector<int> Params(int m, int ch) {
    const std::array<int, 9> p = Pic(m).ChannelParams(ch);
    return {p.begin(), p.end()};
  }
  std::vector<int> Record(int m, int lane) {
    // The expected record is speed code 0x77 followed by the lane's eight TulpDB entries.
    std::vector<int> want = {0x77};
    for (int e = 0; e < 8; ++e) want.push_back(db_.TulpDB(m, lane, e));
    return want;
  }
  // The equaliser's page of a channel side: CTLE, emphasis (bits 2-0 x 2 + bit 6), swing,
  // limiting (bit 2), as TulpDB packs them: emphasis x 16 + limiting x 8 + swing.
  void SetEq(int m, int page, int ctle, int packed) {
    // Pages 4 to 7 map to retimer sets 0 to 3. With 0x35, emphasis 3 goes to register 0x15 as (3
    // >> 1) | 1 << 6 = 0x41, swing 5 goes to 0x2D, and limiting bit 0 goes to 0x13.
    const int emphasis = packed >> 4, set = page - 4;
    Retimer(m).SetReg(set, 0x03, uint8_t(ctle));
    Retimer(m).SetReg(set, 0x15, uint8_t((emphasis >> 1) | (emphasis & 1) << 6));
    Retimer(m).SetReg(set, 0x2D, uint8_t(packed & 7));
    Retimer(m).SetReg(set, 0x13, uint8_t((packed >> 3 & 1) << 2));
  }
  // Module 0's two lanes stored as preset 1, and its hardware set as the preset says.
  void TunedModule0() {
    G.gModAct = 0x01;
    for (int lane : {17, 19}) {
      FillLane(0, lane, 1);
      StoreLane(0, lane);
    }
    TQ27m_N4m1719_IniFpma(0x0000, {1, 1}, 7, db_.GpDB, db_.FpmaDB);
    TQ27m_N4m1719_DfeSet(0x0000, {1, 1}, 7, db_.FdfeDB, 0);
    SetEq(0, 6, 0x40, 0x23);  // lane 17 receive
    SetEq(0, 5, 0x10, 0x35);  // lane 17 transmit
    SetEq(0, 7, 0x41, 0x24);  // lane 19 receive
    SetEq(0, 4, 0x11, 0x35);  // lane 19 transmit
  }
  int HUpd(GxDB& db, int toolsVersion = 5) {
    int err = -1;
    Zulp_N4mIP_HUpd_GXDB(0x0000, {1, 1}, 1, toolsVersion, db.GpDB, db.FdfeDB, db.TulpDB, db.FpmaDB, err);
    return err;
  }
};

TEST_F(GxPresetUpdateTest, At10GTheChannelsGetTheirRatesAndTheModuleItsConfigurationByte) {
  // Module 1, both lanes, at 10G. The configuration byte 0x50 goes to register 61 of the module.
  Zulp_2U2S_GXDB_IPini(0x0000, {0x02, 0x02}, 5, db_.GpDB, db_.TulpDB, 0x50);
  EXPECT_EQ(Pic(1).ChannelConfig(2), (Config{5, 5}));
  EXPECT_EQ(Pic(1).ChannelConfig(3), (Config{5, 5}));
  EXPECT_EQ(Pic(1).ChannelConfig(0), (Config{0, 0}));
  EXPECT_EQ(Pic(1).ChannelConfig(1), (Config{0, 0}));
  EXPECT_EQ(Params(1, 2)[0], -1) << "no parameter record at 10G";
  EXPECT_EQ(Ind(1).Reg(61), 0x50u);
  EXPECT_EQ(Ind(0).Reg(61), 0u);
  // Module 0 is not selected, so its channels are never set.
  EXPECT_EQ(Pic(0).ChannelConfig(2)[0], -1);
  EXPECT_TRUE(Errors().empty());

  // Bit 2 is cleared, so module 2 is skipped and its register 61 stays 0.
  G.gTulpPresence = 0xFB;  // module 2 has no SDI I/O board
  Zulp_2U2S_GXDB_IPini(0x0000, {0x04, 0}, 5, db_.GpDB, db_.TulpDB, 0x50);
  EXPECT_EQ(Ind(2).Reg(61), 0u);
}

TEST_F(GxPresetUpdateTest, At12G5EachSelectedLaneSendsItsRecordFirst) {
  FillLane(1, 19, 1);
  // Lane 17 maps to channel 2 and lane 19 to channel 3.
  Zulp_2U2S_GXDB_IPini(0x0000, {0, 0x02}, 7, db_.GpDB, db_.TulpDB, 0x71);
  EXPECT_EQ(Params(1, 3), Record(1, 19));
  EXPECT_EQ(Params(1, 2)[0], -1) << "lane 17 is not selected";
  EXPECT_EQ(Pic(1).ChannelConfig(2), (Config{7, 7}));
  EXPECT_EQ(Pic(1).ChannelConfig(1), (Config{0, 0})) << "all four channels set all the same";
  EXPECT_EQ(Ind(1).Reg(61), 0x71u);

  // A lane not set for 12.5G stops the set-up of its module and all later ones.
  for (int m : {2, 3})
    for (int lane : {17, 19}) FillLane(m, lane, 1);
  db_.GpDB(2, 19, 1) = 0x70;
  KeysFor(1);
  Zulp_2U2S_GXDB_IPini(0x0000, {0x0C, 0x0C}, 7, db_.GpDB, db_.TulpDB, 0x71);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Zulp_2U2S_GXDB_IPini - MOD3 LCH19 Speed Err Exp/Gp: 0x77/0x70"});
  // Module 2's lane 17 record was already sent before lane 19 failed. No channel config or byte
  // follows, and module 3 stays untouched.
  EXPECT_EQ(Params(2, 2), Record(2, 17));
  EXPECT_EQ(Params(2, 3)[0], -1);
  EXPECT_EQ(Pic(2).ChannelConfig(2)[0], -1);
  EXPECT_EQ(Ind(2).Reg(61), 0u);
  EXPECT_EQ(Params(3, 2)[0], -1);
}

TEST_F(GxPresetUpdateTest, AModuleOutsideTheLaneMasksNeedsNoPreset) {
  TunedModule0();
  // The lane masks {1, 1} leave module 1 out, so its missing preset is never read.
  G.gModAct = 0x03;  // module 1 is present but holds no preset
  GxDB db;
  Press({"a"});
  EXPECT_EQ(HUpd(db), 0);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Row(6), PadCut(" Mod1 LCH17   ------------   --  --     -------------", 80));
}

TEST_F(GxPresetUpdateTest, AnUnchangedUnitShowsOnlyDashesAndAsksNothing) {
  TunedModule0();
  GxDB db;
  Press({"a"});
  EXPECT_EQ(HUpd(db), 0);
  EXPECT_EQ(Row(1), PadCut("Check for Update EEPR with current hardware settings - Preset:1", 80));
  EXPECT_EQ(Row(6), PadCut(" Mod1 LCH17   ------------   --  --     -------------", 80));
  EXPECT_EQ(Row(7), PadCut(" Mod1 LCH19   ------------   --  --     -------------", 80));
  EXPECT_EQ(Fg(6, 15), 14);
  EXPECT_EQ(Text(9, 1, 25), "Press any key to continue");
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_TRUE(Errors().empty());

  // A stored CTLE of 254 (adapting) is not compared.
  db_.TulpDB(0, 17, 1) = 254;
  StoreLane(0, 17);
  Retimer(0).SetReg(2, 0x03, 0x66);
  Press({"a"});
  HUpd(db);
  EXPECT_EQ(Row(6), PadCut(" Mod1 LCH17   ------------   -?  --     -------------", 80));
  EXPECT_EQ(Keys().Left(), 0u) << "no prompt";
}

TEST_F(GxPresetUpdateTest, DifferingValuesAreTakenFromTheHardwareOnConfirmation) {
  TunedModule0();
  // Lane 19's transmit swing goes from 5 to 6.
  SetEq(0, 4, 0x11, 0x36);  // lane 19's transmit swing changed
  TQ27m_Wr_Emphasis(0x0000, 19, 4, 29);  // and its VOD
  GxDB db;
  Press({"Y", "Enter", "a"});
  EXPECT_EQ(HUpd(db, 5), 0);
  // The X in the fifth place of the PMA column marks the changed VOD, FpmaDB entry 4.
  EXPECT_EQ(Row(7), PadCut(" Mod1 LCH19   ------------   --  X-     ----X--------   YES", 80));
  EXPECT_EQ(Fg(7, 57), 12);
  EXPECT_EQ(Text(9, 1, 24), " Confirm EEPR update [N]");
  EXPECT_EQ(Row(10), PadCut(" nMod=1 Lch=19  Upd PresDateTempMod  Upd Tool  WrEEPR OK", 80));
  EXPECT_EQ(Keys().Left(), 0u);

  GxDB back;
  int sum = -1;
  TQ27m_N4m1719_GxDB_RdEepr(0x0000, 1, back.GpDB, back.FdfeDB, back.TulpDB, back.FpmaDB, 1, sum);
  EXPECT_EQ(sum, 0);
  EXPECT_EQ(back.TulpDB(0, 19, 4), 0x36);
  EXPECT_EQ(back.FpmaDB(0, 19, 4), 29);
  // The tools id comes from the hardware, and the tools version from HUpd's argument 5.
  EXPECT_EQ(back.GpDB(0, 19, 12), 2) << "tools id: from the hardware";
  EXPECT_EQ(back.GpDB(0, 19, 13), 5);
  EXPECT_EQ(back.GpDB(0, 17, 12), 1) << "lane 17 was not written";

  // Another answer than Y writes nothing.
  SetEq(0, 4, 0x11, 0x37);
  Press({"n", "Enter"});
  HUpd(db);
  TQ27m_N4m1719_GxDB_RdEepr(0x0000, 1, back.GpDB, back.FdfeDB, back.TulpDB, back.FpmaDB, 1, sum);
  EXPECT_EQ(back.TulpDB(0, 19, 4), 0x36);
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(GxPresetUpdateTest, AStoredPresetThatDoesNotReadStopsTheUpdate) {
  G.gModAct = 0x01;
  KeysFor(3);
  GxDB db;
  // Module 0 holds no preset 1, so the read fails and HUpd returns 6 before any hardware access.
  EXPECT_EQ(HUpd(db), 6);
  EXPECT_EQ(Errors().back(), "Zulp_N4mIP_HUpd_GXDB: TQ27m_N4m1719_GxDB_RdEepr Error");
  EXPECT_EQ(Pic(0).BridgeCommands(), 0) << "no hardware read";
}

TEST_F(GxPresetUpdateTest, AConfigurationFileIsAppliedAndKeptAsAPreset) {
  G.gModAct = 0x01;
  WriteRaw(progDir_ + "/link.gxc",
           "#GXData_V0\r\n#LCH 17,19\r\nGP_RX_LNK_SPEED = 7\r\nGP_TX_LNK_SPEED = 7\r\nTULP_RX_CLTE = 0xFF\r\n"
           "TULP_TX_VOD = 5\r\nFPGA_DFE_NTAP = 3\r\nFPGA_TX_VOD = 26\r\nFPGA_RX_DCG = 6\r\n");
  int preset = 1;
  Press({"Esc"});
  Zulp_SelGxcCfg(0x0000, {1, 1}, preset, 3);
  EXPECT_EQ(Gx(0).Writes(), 0) << "left: nothing applied";
  // 432 is lane 17's slot for preset 2; it stays blank because nothing was applied.
  EXPECT_EQ(Eeprom(0)[432], 0xFF);

  Press({"F1", "Enter", "Y", "Enter"});
  Zulp_SelGxcCfg(0x0000, {1, 1}, preset, 3);
  // preset comes back as 2, and the last argument 3 is stored as the tools version.
  EXPECT_EQ(preset, 2);
  EXPECT_EQ(Vod(0, 17), 26);
  EXPECT_EQ(Params(0, 3)[0], 0x77);
  EXPECT_EQ(Params(0, 3)[2], 0xFF) << "receive CTLE";
  EXPECT_EQ(Ind(0).Reg(61), 0x74u);
  EXPECT_EQ(DfeMode(0, 19), 0x02) << "adapted with three taps";
  GxDB back;
  int sum = -1;
  TQ27m_N4m1719_GxDB_RdEepr(0x0000, 2, back.GpDB, back.FdfeDB, back.TulpDB, back.FpmaDB, 1, sum);
  EXPECT_EQ(sum, 0);
  for (int lane : {17, 19}) {
    EXPECT_EQ(back.GpDB(0, lane, 3), 2) << lane;
    EXPECT_EQ(back.GpDB(0, lane, 13), 3) << "the write mode as tools version";
    EXPECT_EQ(back.FpmaDB(0, lane, 4), 26);
    EXPECT_EQ(back.FdfeDB(0, lane, 0), 3);
    EXPECT_EQ(back.FdfeDB(0, lane, 1), 24) << "the adapted tap 1";
  }
  bool ok = false;
  // The success line may land on any of the 24 screen rows.
  for (int r = 1; r <= 24; ++r) ok = ok || Row(r).find("WrEEPR All OK") != std::string::npos;
  EXPECT_TRUE(ok);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Keys().Left(), 0u);
}

}  // namespace
