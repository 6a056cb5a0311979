// The single steps of the link lanes 17 and 19 against the simulated modules: PLLs and
// rates, PMA settings, DFE held and adapted, calibrations, and the stream cores.
#include "transceiver/gx_link_lanes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text.h"
#include "link_support.h"

namespace {

// Channel numbers of the receive side of lanes 17 and 19 in the simulated transceiver block.
constexpr int kRx17 = 34, kRx19 = 38;

class GxLinkLanesTest : public LinkTest {
 protected:
  // Mask 0x5F keeps bit 6 as the sign and bits 4 to 0 as the magnitude. For example, PO1 -8 reads
  // 0x40 | 8 = 0x48.
  int Po1(int m, int lane) { return int(TxWord(m, lane, 0x105) & 0x5F); }
};

TEST_F(GxLinkLanesTest, PmaSettingsReachTheSelectedLanesOnly) {
  G.gModAct = 0x0F;
  // Lane 17's mask holds modules 0, 1 and 4, and lane 19's mask holds modules 0, 2 and 4. Absent
  // module 4 and unmasked module 3 get no writes.
  const ModEnPat pat = {0x13, 0x15};  // module 4 is not present, module 3 in no mask
  TQ27m_N4m1719_IniFpma(0x0000, pat, 5, db_.GpDB, db_.FpmaDB);
  // At speed 5 every selected lane gets VOD 28 without db_ being filled, and lanes outside their
  // mask keep 0.
  const int want[4][2] = {{28, 28}, {28, 0}, {0, 28}, {0, 0}};
  for (int m = 0; m < 4; ++m) {
    EXPECT_EQ(Vod(m, 17), want[m][0]) << m;
    EXPECT_EQ(Vod(m, 19), want[m][1]) << m;
  }
  EXPECT_EQ(Po1(0, 17), 0x48) << "PO1 -8";
  EXPECT_EQ(Gx(3).Writes(), 0);
  EXPECT_EQ(Gx(4).Writes(), 0);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(GxLinkLanesTest, At12G5TheDataBaseGivesThePmaSettingsUntilALaneIsNotSetFor12G5) {
  for (int m : {0, 1})
    for (int lane : {17, 19}) FillLane(m, lane, 1);
  // 0x75 in place of 0x77 makes module 0's lane 19 a preset that is not for 12.5G.
  db_.GpDB(0, 19, 1) = 0x75;
  KeysFor(1);
  // At speed 7 the first lane whose GpDB speed code is not 0x77 ends the set-up, so module 1 is
  // never written. The message counts modules from 1.
  TQ27m_N4m1719_IniFpma(0x0000, {0x03, 0x03}, 7, db_.GpDB, db_.FpmaDB);
  EXPECT_EQ(Vod(0, 17), 24);
  EXPECT_EQ(Po1(0, 17), 0x46) << "PO1 -6";
  EXPECT_EQ(Vod(0, 19), 0) << "the second lane is not for 12.5G";
  EXPECT_EQ(Gx(1).Writes(), 0) << "and nothing after it";
  EXPECT_EQ(Errors(), std::vector<std::string>{"TQ27m_N4m1719_IniFpma - MOD1 LCH19 Speed Err Exp/Gp: 0x77/0x75"});

  // The shown errors are cleared so the next check sees only new messages.
  errors_->shown.clear();
  const long writes = Gx(0).Writes();
  KeysFor(2);
  // Both calls reject speed 6 before writing anything. Genlock register 9 keeps 0x80.
  TQ27m_N4m1719_IniFpma(0x0000, {0x03, 0x03}, 6, db_.GpDB, db_.FpmaDB);
  TQ27m_N4m1719_Gx_Ini(0x0000, 0x03, 6, 0);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"TQ27m_N4m1719_IniFpma - Invalid Speed_Tulp: 6",
                                                "TQ27m_N4m1719_Gx_Ini - Invalid Speed_Tulp: 6"}));
  EXPECT_EQ(Gx(0).Writes(), writes);
  EXPECT_EQ(GenlockReg9(), 0x80);
}

TEST_F(GxLinkLanesTest, PllsAndRatesFollowTheSpeed) {
  TQ27m_N4m1719_Gx_Ini(0x0001, 0x04, 7, 1);  // path 1 becomes the PC's
  EXPECT_EQ(GenlockReg9(), 0xA0) << "SFP speed bit set, the rest kept";
  EXPECT_EQ(Gx(2).Word(0x41, 0x110) & 0xFF, 11u) << "PLL A of rate set 1";
  EXPECT_EQ(Gx(2).Word(0x42, 0x109) & 0xFF, 20u) << "PLL B of rate set 1";
  // Mask 0xF7 ignores bit 3. The rate sets differ in bit 6 here: 0x82 at speed 7 and 0xC2 at speed
  // 5.
  for (int ch : {kRx17, kRx19}) EXPECT_EQ(Gx(2).Word(ch, 0x134) & 0xF7, 0x82u) << ch;
  EXPECT_EQ(Calibrations(2, 17), 1);
  EXPECT_EQ(Calibrations(2, 19), 1);
  // Mask 0x04 selects module 2 only.
  EXPECT_EQ(Gx(1).Writes(), 0);
  EXPECT_EQ(Row(1), PadCut("Sx: 0200", 80));
  EXPECT_EQ(Text(2, 1, 7), "Pll65: ");

  TQ27m_N4m1719_Gx_Ini(0x0000, 0x04, 5, 0);
  EXPECT_EQ(GenlockReg9(), 0x80);
  EXPECT_EQ(Gx(2).Word(0x41, 0x110) & 0xFF, 22u) << "rate set 0";
  EXPECT_EQ(Gx(2).Word(kRx19, 0x134) & 0xF7, 0xC2u);
}

TEST_F(GxLinkLanesTest, TheDfeIsHeldAtTheDataBaseTapsOnlyAt12G5) {
  FillLane(0, 17, 1);
  FillLane(0, 19, 1);
  // Entry 0 of FdfeDB is the tap count, and 0 switches the DFE off.
  db_.FdfeDB(0, 19, 0) = 0;  // DFE off on lane 19
  TQ27m_N4m1719_DfeSet(0x0000, {0x01, 0x01}, 7, db_.FdfeDB, 0);
  EXPECT_EQ(DfeMode(0, 17), 0x02) << "three taps";
  EXPECT_EQ(DfeHeld(0, 17), 1);
  EXPECT_EQ(RxWord(0, 17, 0x14F) & 0x7F, 20u) << "tap 1";
  EXPECT_EQ(RxWord(0, 17, 0x150) & 0xFF, 0x83u) << "tap 2 in register form";
  EXPECT_EQ(DfeMode(0, 19), 0);
  EXPECT_EQ(Calibrations(0, 17), 1);
  EXPECT_EQ(Calibrations(0, 19), 1);

  // At speed 5 the DFE is switched off, yet the selected lane is still calibrated.
  TQ27m_N4m1719_DfeSet(0x0000, {0x01, 0}, 5, db_.FdfeDB, 0);
  EXPECT_EQ(DfeMode(0, 17), 0) << "no DFE at 10G";
  EXPECT_EQ(Calibrations(0, 17), 2);
  EXPECT_EQ(Calibrations(0, 19), 1) << "lane 19 not selected";

  // UsrCal calibrates only the lanes in its masks, here lane 19.
  TQ27m_N4m1719_UsrCal(0x0000, {0, 0x01}, 0);
  EXPECT_EQ(Calibrations(0, 17), 2);
  EXPECT_EQ(Calibrations(0, 19), 2);
}

TEST_F(GxLinkLanesTest, AdaptedTapsAreAveragedAndKept) {
  db_.FdfeDB(0, 17, 0) = 7;
  db_.GpDB(0, 17, 12) = 1;
  // Tap 1 (no sign): 5, 6, 6; tap 4 (sign 0x40): -5, -6, -6; tap 7 (sign 0x20): 1, 2, -2.
  const sim::GxBlock::DfeTaps runs[] = {
      {5, 0, 0, 0x45, 0, 0, 1}, {6, 0, 0, 0x46, 0, 0, 2}, {6, 0, 0, 0x46, 0, 0, 0x22}};
  for (const auto& r : runs) Gx(0).QueueAdaptTaps(kRx17, r);
  // Runs are averaged per tap and rounded by floor(mean + 0.5). Tap 1: 17 / 3 = 5.67 gives 6. Tap
  // 4: -5.67 gives floor(-5.17) = -6. Tap 7: 0.33 gives floor(0.83) = 0.
  TQ27m_N4m1719_DfeIni(0x0000, {0x01, 0}, db_.GpDB, db_.FdfeDB, 2, 3, 3, 1, 1);
  EXPECT_EQ(Gx(0).Adaptations(), 3);
  EXPECT_EQ(Entries(db_.FdfeDB, 0, 17, 8), (std::vector<int>{7, 6, 0, 0, 0x46, 0, 0, 0}))
      << "6, -6 (floor of -5.17) and 0 (floor of 0.83)... in register form";
  EXPECT_EQ(db_.GpDB(0, 17, 3), 2);
  EXPECT_EQ(db_.GpDB(0, 17, 13), 3) << "tools version";
  EXPECT_EQ(db_.GpDB(0, 17, 12), 1) << "the tools id stays";
  EXPECT_EQ(Row(1), PadCut("Sx: 0000", 80));
  EXPECT_EQ(Text(5, 1, 34), "DFE lch17: +006 +000 +000 -06 +00 ") << "the average after the three runs";

  // Without storing the data base stays; a lane without taps only switches its DFE off.
  db_.FdfeDB(0, 19, 0) = 0;
  // With the last two arguments 0, the adapted taps are not stored, so tap 1 stays 6.
  TQ27m_N4m1719_DfeIni(0x0000, {0x01, 0x01}, db_.GpDB, db_.FdfeDB, 1, 1, 1, 0, 0);
  EXPECT_EQ(db_.FdfeDB(0, 17, 1), 6);
  EXPECT_EQ(Gx(0).Adaptations(), 5);
  EXPECT_EQ(DfeMode(0, 19), 0);
}

TEST_F(GxLinkLanesTest, TheCoresStreamToEachOtherWithTheModulesMacAddresses) {
  TQ27m_N4m1719_IpIni(0x0000, 0x04);
  const sim::StreamCores& c = Cores(2);
  EXPECT_EQ(c.Written(0, 0x00), 0xC0A8000Bu);
  EXPECT_EQ(c.Written(1, 0x00), 0xC0A8000Cu);
  // Each core's destination register 0x10 holds the other core's address from 0x00, so the two
  // cores stream to each other.
  EXPECT_EQ(c.Written(0, 0x10), 0xC0A8000Cu) << "core 1 streams to core 2";
  EXPECT_EQ(c.Written(1, 0x10), 0xC0A8000Bu);
  // Serial number 102: its MAC addresses from 02:9A:3E:01:C0:60; numbers 3 and 4.
  EXPECT_EQ(c.Written(0, 0x18), 0x3E01C063u);
  EXPECT_EQ(c.Written(1, 0x18), 0x3E01C064u);
  EXPECT_EQ(c.Written(1, 0x1C), 0x029Au);
  for (int core : {0, 1}) {
    EXPECT_EQ(c.Written(core, 0x04), 0xFFFFFF00u);
    EXPECT_EQ(c.Written(core, 0x08), 0xC0A80001u);
    EXPECT_EQ(c.Written(core, 0x0C), 0xC222C111u);
    EXPECT_EQ(c.Written(core, 0x14), 0u);
    EXPECT_EQ(c.Written(core, 0x20), 0x280u);
  }
  EXPECT_EQ(Regs().Reg(2, 0x1400, 4), 0x130u);
  EXPECT_EQ(Cores(1).Writes(0, 0x00), 0);
  EXPECT_TRUE(Errors().empty());

  Install("fpga.ip.link = down");
  KeysFor(2);
  TQ27m_N4m1719_IpIni(0x0000, 0x04);
  // The two cores sit 0x40 apart, at 0x1300 and 0x1340, and each one reports its own link error.
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Sx=0200 Udp_StaStream - BasAdd:1300 - Linkstatus error!",
                                                "Sx=0200 Udp_StaStream - BasAdd:1340 - Linkstatus error!"}));
  EXPECT_EQ(Regs().Reg(2, 0x1400, 4), 0x130u) << "the set-up goes on";
}

}  // namespace
