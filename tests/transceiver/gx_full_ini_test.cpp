// The full set-up of the link lanes of the modules on the IP path, at 10G and at 12.5G,
// and the older one-call set-up.
#include "transceiver/gx_ip.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/text.h"
#include "link_support.h"

namespace {

// Bench for the IP-path set-up. It prepares modules with stored lanes and pass-through on. It also
// turns each codec channel's parameter record into a vector for comparison.
class GxFullIniTest : public LinkTest {
 protected:
  // Module m's lanes stored as preset 1 and its pass-through on, so that the set-up has
  // something to switch off.
  void Stored(int m) {
    // Lanes 17 and 19 are the two lanes these tests check. Each is filled with preset 1 and then
    // stored.
    for (int lane : {17, 19}) {
      FillLane(m, lane, 1);
      StoreLane(m, lane);
    }
    PassThroughOn(m);
  }
  void PassThroughOn(int m) {
    // Pass-through is set in two places, register 0x1034 and indirect register 62, and the tests
    // check each one separately.
    Regs().SetReg(m, 0x1034, 1, 1);
    Ind(m).SetReg(62, 1);
  }
  std::vector<int> Params(int m, int ch) {
    // The nine channel parameters arrive as an array. Copying them into a vector lets EXPECT_EQ
    // compare them with a record built in the test.
    const std::array<int, 9> p = Pic(m).ChannelParams(ch);
    return {p.begin(), p.end()};
  }
};

TEST_F(GxFullIniTest, At12G5ThePresetOfTheEepromSetsBothEndsOfTheLanes) {
  // 0x3F marks modules 0 to 5 present. The second mask, 0x12 | 0x40 = 0x52, names modules 1, 4 and
  // 6, so module 6 is skipped and sees no writes.
  G.gModAct = 0x3F;
  Stored(1);
  Stored(4);
  PassThroughOn(2);  // present, in neither mask
  N4m1719_GxIP_FullIni(0x0000, 0x12, 0x12 | 0x40, 7, 1, 0);  // module 6 is not present
  EXPECT_TRUE(Errors().empty());
  for (int m : {1, 4}) {
    SCOPED_TRACE(m);
    EXPECT_EQ(Regs().Reg(m, 0x1034, 1), 0u) << "pass-through off";
    EXPECT_EQ(Ind(m).Reg(62), 0u);
    EXPECT_EQ(Gx(m).Word(0x41, 0x110) & 0xFF, 11u) << "PLL A (channel 65) of rate set 1";
    EXPECT_EQ(Gx(m).Word(0x42, 0x109) & 0xFF, 20u) << "PLL B (channel 66)";
    for (int lane : {17, 19}) {
      EXPECT_EQ(RxWord(m, lane, 0x134) & 0xF7, 0x82u) << lane << ": lane rate set 1";
      EXPECT_EQ(Vod(m, lane), db_.FpmaDB(m, lane, 4)) << lane << ": the preset's PMA";
      EXPECT_EQ(DfeMode(m, lane), 0x02) << lane << ": three taps held";
      EXPECT_EQ(DfeHeld(m, lane), 1);
      EXPECT_EQ(int(RxWord(m, lane, 0x14F) & 0x7F), db_.FdfeDB(m, lane, 1));
      EXPECT_GE(Calibrations(m, lane), 3) << "rate, DFE and user calibration";
    }
    // The expected record is 0x77 followed by the lane's eight preset values from the database.
    std::vector<int> rec17 = {0x77}, rec19 = {0x77};
    for (int e = 0; e < 8; ++e) {
      rec17.push_back(db_.TulpDB(m, 17, e));
      rec19.push_back(db_.TulpDB(m, 19, e));
    }
    EXPECT_EQ(Params(m, 2), rec17);
    EXPECT_EQ(Params(m, 3), rec19);
    EXPECT_EQ(Pic(m).ChannelConfig(3), (std::array<int, 2>{7, 7}));
    EXPECT_EQ(Ind(m).Reg(61), 0x71u);
  }
  EXPECT_EQ(GenlockReg9() & 0x20, 0x20);
  EXPECT_EQ(Regs().Reg(2, 0x1034, 1), 1u) << "a module in neither mask keeps its pass-through";
  EXPECT_EQ(Ind(2).Reg(62), 1u);
  EXPECT_EQ(Gx(2).Writes(), 0);
  EXPECT_EQ(Gx(6).Writes(), 0);
}

TEST_F(GxFullIniTest, At10GNoPresetIsReadAndTheLinkIsFixed) {
  // A blank EEPROM reports faults on any read, so an empty error list shows that no preset was
  // read at speed code 5.
  Install("fpga.eeprom = blank");  // a read would show its faults
  PassThroughOn(3);
  N4m1719_GxIP_FullIni(0x0000, 0x08, 0x08, 5, 1, 0);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Regs().Reg(3, 0x1034, 1), 0u);
  EXPECT_EQ(Ind(3).Reg(61), 0x50u);
  for (int lane : {17, 19}) {
    EXPECT_EQ(Vod(3, lane), 28) << lane;
    EXPECT_EQ(DfeMode(3, lane), 0) << lane;
    EXPECT_EQ(Calibrations(3, lane), 2) << lane << ": rate and DFE, no user calibration";
  }
  // Channel 2's first parameter stays at -1, so no preset record reaches it.
  EXPECT_EQ(Params(3, 2)[0], -1);
  EXPECT_EQ(Pic(3).ChannelConfig(2), (std::array<int, 2>{5, 5}));
  EXPECT_EQ(GenlockReg9() & 0x20, 0);
}

TEST_F(GxFullIniTest, ASpeedOtherThan10GAnd12G5WritesNothing) {
  PassThroughOn(0);
  // KeysFor(1) supplies one key, for the single error message.
  KeysFor(1);
  // Speed code 6 is neither 5 nor 7. Even with every mask bit set, the call reports once and none
  // of the eight modules is written.
  N4m1719_GxIP_FullIni(0x0000, 0xFF, 0xFF, 6, 1, 0);
  EXPECT_EQ(Errors(), std::vector<std::string>{"N4m1719_GxIP_FullIni - Bad Speed_Tulp: 6"});
  EXPECT_EQ(Regs().Reg(0, 0x1034, 1), 1u);
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Gx(m).Writes(), 0) << m;
}

TEST_F(GxFullIniTest, AMissingPresetStopsOnlyThePmaStep) {
  // Neither module holds a preset; module 0 is not on the link and is not read.
  G.gModAct = 0x03;
  // There are four keys, one for each expected message; Keys().Left() being 0 confirms all were
  // used.
  KeysFor(4);
  N4m1719_GxIP_FullIni(0x0000, 0x02, 0x02, 7, 1, 0);
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "TQ27m_N4m1719_GxDB_RdEepr - nMod:1 Lch:17 Pres:1 Add:0130  ErrLev=3",
                          "TQ27m_N4m1719_GxDB_RdEepr - nMod:1 Lch:19 Pres:1 Add:0170  ErrLev=3",
                          "TQ27m_N4m1719_IniFpma - MOD2 LCH17 Speed Err Exp/Gp: 0x77/0x00",
                          "Zulp_2U2S_GXDB_IPini - MOD2 LCH17 Speed Err Exp/Gp: 0x77/0x00"}));
  // Module 1 still gets all three calibrations, so the missing preset skips only the PMA step.
  EXPECT_EQ(Calibrations(1, 17), 3) << "rate, DFE and user calibration all the same";
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(GxFullIniTest, TheOlderSetUpAdaptsTheDfeOfItsModule) {
  // Mask 0 limits the set-up to the selector's own module, module 5, so module 4 records no
  // writes.
  TQ27m_N4m1719_LinkIni(0x0500, 0, "Link Ini", 1, 7, 3, 1, 0);
  EXPECT_EQ(Cores(5).Written(0, 0x14), 4u) << "the loop streams";
  EXPECT_EQ(Cores(5).Written(0, 0x3C), 9u);
  EXPECT_EQ(Gx(5).Word(0x42, 0x109) & 0xFF, 20u);
  EXPECT_EQ(Pic(5).ChannelConfig(2), (std::array<int, 2>{7, 7}));
  EXPECT_EQ(Pic(5).ChannelConfig(0), (std::array<int, 2>{0, 0}));
  EXPECT_EQ(DfeMode(5, 17), 0x02);
  EXPECT_EQ(DfeMode(5, 19), 0x02);
  EXPECT_EQ(Gx(4).Writes(), 0) << "mask 0: the selector's own module only";

  // The key answers the stop after the displayed run. Rows 1 and 2 hold the title and the
  // selector, each padded to 80 columns.
  Press({"a"});
  TQ27m_N4m1719_LinkIni(0x0000, 0x01, "Link Ini", 0, 5, 0, 0, 1);
  EXPECT_EQ(Row(1), PadCut("Link Ini", 80));
  EXPECT_EQ(Row(2), PadCut("Sx: 0000", 80));
  EXPECT_EQ(DfeMode(0, 17), 0);
  EXPECT_EQ(Keys().Left(), 0u);
}

}  // namespace
