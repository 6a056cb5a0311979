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
    // G.gModAct 0x01 sets only bit 0, and Status passes the same 0x01 to N4m_SfpStatus.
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
  // One day, 2 hours, 3 minutes and 4 seconds pass in microseconds, so the test time reads "01
  // 02:03:04".
  Clock().Advance(((24 + 2) * 3600 + 3 * 60 + 4) * 1000000LL);
  Status({"Esc"});
  EXPECT_EQ(Text(1, 69, 11), "01 02:03:04");
  EXPECT_EQ(Fg(1, 69), 10);
}

TEST_F(SfpStatusTest, ACrcErrorKeepsTheCountersUntilTheTestRestarts) {
  Install("fpga.counters.codec = 0:130C:5 0:1358:77");
  // G.gModAct is set again after Install, in the same way SetUp sets it.
  G.gModAct = 0x01;
  // C pressed before any Z clears nothing, and the CRC count of 5 stays red.
  Status({"C", "Esc"});
  EXPECT_EQ(Cores(0).Writes(0, 0x20), 0) << "C did nothing";
  EXPECT_EQ(Text(6, 9, 8), "00000005");
  EXPECT_EQ(Fg(6, 9), 12);
  EXPECT_EQ(Text(9, 18, 8), "00000077") << "PKT Ok of core 2";
  EXPECT_EQ(Fg(9, 18), 10);
  EXPECT_EQ(Fg(9, 9), 12) << "no packets on core 1";
  // After Z, the counters are written twice, first by the restart and then by C. Afterwards the
  // CRC count is zero and green.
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
  // Parameter 9 of lane 17 is set to 1, and row 10, column 9 shows that 1 in colour 14, where the
  // other SFP shows 0 in 10.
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
  // Row 14 stays empty because only bit 0 of G.gModAct is set.
  EXPECT_EQ(Text(14, 2, 6), "      ") << "no module of the second group shown";
}

TEST_F(SfpStatusTest, TheTemperatureRowKeepsItsExtremesAndTheKeysHintFollows) {
  // Passes 8 (temperature) and 12 (hint) come round within a second of 30 ms passes.
  auto run = [&](const std::string& scenario, std::initializer_list<std::string> keys = {}) {
    Install(scenario);
    G.gModAct = 0x01;
    Press(keys);
    PressAt(NowMs() + 1000, "Esc");
    N4m_SfpStatus(0x0000, 0, 0x01);
  };
  // Uncalibrated (no temperature record): the sensor's code c gives ((693 c + 2) >> 2)
  // - 67840 in 1/256 degree, rounded to whole degrees for the colour and the extremes.
  struct Case {
    int degrees;
    std::string shown;  // from the module's column, row 4
    int fg;
  } cases[] = {
      {60, "59.8\xF8 60-60 xxxxx", 10},  // code 480: 15320 / 256, 60 whole
      {61, "61.2\xF8 60-61 xxxxx", 12},  // code 482: above 60, red
      {10, "09.8\xF8 10-61 xxxxx", 10},  // code 406: 2500 / 256, 10 whole
      {9, "09.1\xF8 09-61 xxxxx", 12},   // code 405: below 10, red
  };
  // The extremes outlast Install. After the 60 and 61 cases, the 10 case shows 10-61, and only Z
  // resets them to 30-30.
  for (const Case& c : cases) {
    run("fpga.eeprom = blank\nfpga.temps = 0:" + std::to_string(c.degrees));
    EXPECT_EQ(Text(4, 9, int(c.shown.size())), c.shown) << c.degrees;
    // Code 482 gives 334028 >> 2 = 83507, minus 67840 is 15667, which is 61.2 degrees. Code 405
    // gives 2326, which is 9.1. Each is red as it falls outside 10 to 60.
    EXPECT_TRUE(Coloured(4, 9, 5, c.fg, Bg(4, 9))) << c.degrees;
    EXPECT_TRUE(Coloured(4, 14, 12, 15, Bg(4, 14))) << "extremes and serial in white";
  }
  const std::string hint = "<Z>ReSta  <C>ResCnt  <F1>10G  <F2>13GPr1  <F3>13GPr2  <Y>Eyes  <I>Tx2110";
  EXPECT_EQ(Text(24, 2, int(hint.size())), hint);
  bool label = false;
  // label is set at '<' before the check and cleared after '>', so the brackets and the key inside
  // them count as yellow. In "<Z>ReSta", the characters '<', 'Z' and '>' are yellow and "ReSta" is
  // grey.
  for (size_t i = 0; i < hint.size(); ++i) {
    label = label || hint[i] == '<';
    EXPECT_EQ(Fg(24, 2 + int(i)), label ? 14 : 7) << "key labels in yellow, the rest grey: " << i;
    label = label && hint[i] != '>';
  }

  // Z starts the extremes again; a shipped module shows its serial number.
  run("fpga.temps = 0:30", {"Z"});
  EXPECT_EQ(Text(4, 14, 7), " 30-30 ");
  EXPECT_NE(Text(4, 21, 5), "xxxxx");
  EXPECT_EQ(Text(4, 21, 5).find_first_not_of("0123456789"), std::string::npos) << Text(4, 21, 5);
}

TEST_F(SfpStatusTest, F1BringsTheLinksUpAt10GAndRedraws) {
  // F1 sets register 61 of Ind(0) to 0x50 and the VOD of lane 17 to 28, then draws the screen
  // again, showing 50 on row 10.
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
  // Esc is due 600000 ms after the start, so the eyes of both active modules have been drawn
  // before the screen closes.
  PressAt(NowMs() + 600000, "Esc");
  N4m_EyesAllMod(0x0000, 0x03);
  // The screen goes back to text before it returns, so the test reads the graphics screen from the
  // copy Tee kept.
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
  // G.gModAct sets bits 2 and 3, but only the module named by Sx 0x0300 gets its cores written.
  // Cores(2) stays untouched.
  G.gModAct = 0x0C;
  N4m_StartNocomp10G(0x0300);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Cores(3).Written(0, 0x2C), 0x029Au);
  EXPECT_EQ(Cores(3).Written(0, 0x28), 0x3E01C000u);
  EXPECT_EQ(Fpga().CodecRegsOf(3)->sfpControl->Value(), 32u);
  for (int core : {0, 1}) {
    SCOPED_TRACE(core);
    EXPECT_EQ(Cores(3).Written(core, 0x38), 14u);
    // Each core is written its own node address at 0x00 and the other core's address at 0x10.
    EXPECT_EQ(Cores(3).Written(core, 0x00), 0xC0A80001u + uint32_t(core)) << "nodes 1 and 2";
    EXPECT_EQ(Cores(3).Written(core, 0x10), 0xC0A80002u - uint32_t(core)) << "each towards the other";
    EXPECT_EQ(Cores(3).Written(core, 0x14), core == 0 ? 4u : 3u);
    EXPECT_EQ(Cores(3).Written(core, 0x3C), core == 0 ? 9u : 7u);
  }
  EXPECT_EQ(Cores(2).Writes(0, 0x3C), 0);
}

}  // namespace
