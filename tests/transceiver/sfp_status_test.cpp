// The SFP status screen of the loop test, the eyes of all modules, and the uncompressed
// 10G loop streams.
#include "transceiver/sfp_status.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "access/tq27m_pma.h"
#include "png_compare.h"
#include "settings/global_vars.h"
#include "sfp_support.h"

namespace {

class SfpStatusTest : public SfpTest {
 protected:
  void SetUp() override {
    SfpTest::SetUp();
    G.gModAct = 0x01;
  }
  void Status(std::initializer_list<std::string> keys) {
    Press(keys);
    N4m_SfpStatus(0x0000, 0, 0x01);
  }
};

TEST_F(SfpStatusTest, TheTestTimeCountsDaysAndTime) {
  Status({"Esc"});
  EXPECT_EQ(Text(1, 1, 14), "SFP Status N4m");
  EXPECT_EQ(Text(1, 58, 22), "Test Time: 00 00:00:00");
  Clock().Advance(((24 + 2) * 3600 + 3 * 60 + 4) * 1000000LL);
  Status({"Esc"});
  EXPECT_EQ(Text(1, 69, 11), "01 02:03:04");
  EXPECT_EQ(Fg(1, 69), 10);
}

TEST_F(SfpStatusTest, ACrcErrorKeepsTheCountersUntilTheTestRestarts) {
  Install("fpga.counters.codec = 0:130C:5 0:1358:77");
  G.gModAct = 0x01;
  Status({"C", "Esc"});
  EXPECT_EQ(Cores(0).Writes(0, 0x20), 0) << "C did nothing";
  EXPECT_EQ(Text(6, 9, 8), "00000005");
  EXPECT_EQ(Fg(6, 9), 12);
  EXPECT_EQ(Text(9, 18, 8), "00000077") << "PKT Ok of core 2";
  EXPECT_EQ(Fg(9, 18), 10);
  EXPECT_EQ(Fg(9, 9), 12) << "no packets on core 1";
  Status({"Z", "C", "Esc"});
  EXPECT_EQ(Cores(0).Writes(0, 0x20), 2) << "cleared after Z, then by C";
  EXPECT_EQ(Cores(0).Written(1, 0x20), 0x480u);
  EXPECT_EQ(Text(6, 9, 8), "00000000");
  EXPECT_EQ(Fg(6, 9), 10);
}

TEST_F(SfpStatusTest, TheReportAndTheLinkConfigurationShowTheirStates) {
  // SFP 1: a full transmit eye, a receiver not locked; SFP 2: no transmit report, a
  // receive eye at 48 % and 25 % (not above 25).
  Pic(0).SetQuadInfo({2, 63, 160, 0xAB, 2, 10, 10, 0x12, 0, 50, 50, 0x34, 3, 30, 40, 0x56});
  Ind(0).SetReg(61, 0x72);
  Ind(0).SetReg(62, 3);
  TQ27m_Wr_Emphasis(0x0000, 17, 9, 1);
  Status({"Esc"});
  struct Case {
    int row, col;
    std::string text;
    int fg;
  };
  const Case cases[] = {
      {5, 9, "1/A-SFP1", 15},  {5, 18, "1/A-SFP2", 15}, {11, 9, "99 99 AB", 10}, {12, 9, "XX XX 12", 12},
      {11, 18, "-- -- 34", 12}, {12, 18, "48 25 56", 12}, {10, 9, "1", 14},       {10, 18, "0", 10},
      {10, 10, "3", 10},       {10, 12, "72", 15},       {10, 15, "01", 10},     {4, 2, "Tmp/Sn", 15},
      {12, 2, "TulpRx", 15},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(c.row, c.col, int(c.text.size())), c.text) << c.row << "," << c.col;
    EXPECT_EQ(Fg(c.row, c.col), c.fg) << c.row << "," << c.col;
  }
  EXPECT_EQ(Text(14, 2, 6), "      ") << "no module of the second group shown";
}

TEST_F(SfpStatusTest, F1BringsTheLinksUpAt10GAndRedraws) {
  Status({"F1", "Esc"});
  EXPECT_EQ(Ind(0).Reg(61), 0x50u);
  EXPECT_EQ(Vod(0, 17), 28);
  EXPECT_EQ(Text(1, 1, 14), "SFP Status N4m");
  EXPECT_EQ(Text(10, 12, 2), "50");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SfpStatusTest, TheEyesOfAllModulesWithTheirFigures) {
  Install("fpga.eyes = 1:17:closed");
  G.gModAct = 0x03;
  PressAt(NowMs() + 600000, "Esc");
  N4m_EyesAllMod(0x0000, 0x03);
  ASSERT_TRUE(tee_->graphics.has_value());
  const plat::Screen& shot = *tee_->graphics;
  EXPECT_TRUE(ShowsPng(shot, "transceiver/golden/eyes_all_mod.png"));
  EXPECT_EQ(shot.RowText(1).substr(0, 22), " N4m Eyes All Modules:");
  EXPECT_EQ(shot.RowText(7).substr(0, 26), " Mod:   1/A      2/B      ");
  EXPECT_EQ(shot.RowText(11).substr(17, 4), "00.0") << "no open cells: ROK 0";
  EXPECT_EQ(shot.At(11, 18).fg, 12);
  EXPECT_EQ(shot.At(11, 9).fg, 10) << "the open eye of module 1";
  EXPECT_FALSE(Screen().Graphics()) << "the text screen again";
  EXPECT_EQ(Row(1), std::string(80, ' '));
}

TEST_F(SfpStatusTest, TheUncompressedStreamsStartOnTheModule) {
  G.gModAct = 0x0C;
  N4m_StartNocomp10G(0x0300);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Cores(3).Written(0, 0x2C), 0x029Au);
  EXPECT_EQ(Cores(3).Written(0, 0x28), 0x3E01C000u);
  EXPECT_EQ(Regs().Reg(3, 0x100C, 4), 32u);
  for (int core : {0, 1}) {
    SCOPED_TRACE(core);
    EXPECT_EQ(Cores(3).Written(core, 0x38), 14u);
    EXPECT_EQ(Cores(3).Written(core, 0x00), 0xC0A80001u + uint32_t(core)) << "nodes 1 and 2";
    EXPECT_EQ(Cores(3).Written(core, 0x10), 0xC0A80002u - uint32_t(core)) << "each towards the other";
    EXPECT_EQ(Cores(3).Written(core, 0x14), core == 0 ? 4u : 3u);
    EXPECT_EQ(Cores(3).Written(core, 0x3C), core == 0 ? 9u : 7u);
  }
  EXPECT_EQ(Cores(2).Writes(0, 0x3C), 0);
}

}  // namespace
