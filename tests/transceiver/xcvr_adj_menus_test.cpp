// The codec-module PMA and DFE adjust screens: their screens and keys, the ranges of the
// values they step, the channel stepping and the counters below.
#include "transceiver/xcvr_adj_menus.h"

#include <gtest/gtest.h>

#include <string>

#include "console/keycodes.h"
#include "menu_checks.h"
#include "transceiver/xcvr_menu_keys.h"
#include "transceiver/xcvr_reconfig.h"
#include "xcvr_support.h"

namespace {

class XcvrAdjMenusTest : public XcvrTest {
 protected:
  // The menu until Q arrives ms later (the counters refreshed meanwhile).
  void Pma(int first, int last, std::initializer_list<std::string> keys, int ms = 0) {
    // The keys are queued first so the menu takes them in order, and the Q is scheduled ms after
    // now. With ms 0 it follows the keys at once; with a larger ms the menu keeps running until
    // that time.
    Press(keys);
    PressAt(NowMs() + ms, "Q");
    // The menu starts only after its whole script is queued, because it reads keys as it goes.
    // first and last bound the channels the channel key steps through.
    Xcvr_PmaAdjMenu(first, last);
  }
  // Works the same way as Pma, for the DFE menu.
  void Dfe(int first, int last, std::initializer_list<std::string> keys, int ms = 0) {
    Press(keys);
    PressAt(NowMs() + ms, "Q");
    Xcvr_DfeAdjMenu(first, last);
  }
  // PO1 of channel ch is in the transmit channel byte 2*ch+1, word 0x105, masked with 0x5F. A
  // negative value reads as 0x40 plus its magnitude, so -25 reads 0x59.
  int Po1(int ch) { return int(Word(2 * ch + 1, 0x105) & 0x5F); }
};

TEST_F(XcvrAdjMenusTest, PmaScreenAndKeys) {
  // Input 1: 3 CRC errors a take-over; input 2: no PVID, a PVID error; input 3 clean;
  // input 4 without PVID.
  Install("codec.chan.faults = 3:0:crc:3 3:1:novideo 3:1:err 3:3:novideo");
  // Byte 3 is channel 1's transmit side and byte 2 its receive side, so the first channel shown
  // carries these values.
  Xcvr_WrPmaParam(3, XcvrParam::PO1, -5);
  Xcvr_WrPmaParam(3, XcvrParam::VOD, 20);
  Xcvr_WrPmaParam(2, XcvrParam::DCG, 9);
  Xcvr_WrPmaParam(2, XcvrParam::ACG, 12);
  // Only bits 7-5 change. The low nibble of 0x11C keeps its value because it also holds the top of
  // the 12-bit DC gain code.
  SetWord(2, 0x11C, 0x40 | (Word(2, 0x11C) & 0x0F));  // termination 2
  // Key 2 selects a field before the 25 ms of refreshes. The screen is compared after the menu has
  // left.
  Pma(1, 20, {"2"}, 25);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "transceiver/snapshots/xcvr_pma_adj.txt"));
  // Digits 0 to 7 select a field, while 8 and x reach nothing. c and C both step the channel, and
  // q and Esc both leave.
  ExpectKeysReach(XcvrPmaAdjKeys(), {{"c", "CmPmaNextChannel"},
                                     {"C", "CmPmaNextChannel"},
                                     {"0", "CmPmaSelect"},
                                     {"7", "CmPmaSelect"},
                                     {"8", ""},
                                     {"g", "CmPmaView"},
                                     {"T", "CmPmaTerm"},
                                     {"h", "CmPmaHiRate"},
                                     {"B", "CmPmaBandwidth"},
                                     {"s", "CmPmaSlew"},
                                     {"+", "CmPmaPlus"},
                                     {"-", "CmPmaMinus"},
                                     {" ", "CmPmaClearCounters"},
                                     {"q", "CmPmaLeave"},
                                     {plat::KeyCode(KeyEsc), "CmPmaLeave"},
                                     {"x", ""}});
}

TEST_F(XcvrAdjMenusTest, ValuesStepWithinTheirRangesAndAreWrittenAgainAtTheEnds) {
  Xcvr_WrPmaParam(3, XcvrParam::PO1, 25);
  // At 25 PO1 is at its top, so + leaves it at 25.
  Pma(1, 1, {"+"});
  EXPECT_EQ(Po1(1), 25) << "at its top";
  Pma(1, 1, {"-", "-"});
  EXPECT_EQ(Po1(1), 23);
  Xcvr_WrPmaParam(3, XcvrParam::PO1, -25);
  // -25 is the bottom, so - leaves it there. Its register form is the sign 0x40 with magnitude 25.
  Pma(1, 1, {"-"});
  EXPECT_EQ(Po1(1), 0x40 | 25) << "at its bottom";
  // + takes PO1 to -24. Key 4 then moves the selection off PO1, so the - lands on VOD, which stays
  // at 0.
  Pma(1, 1, {"+", "4", "-"});
  EXPECT_EQ(Po1(1), 0x40 | 24);
  EXPECT_EQ(Word(3, 0x109) & 0x1F, 0u) << "VOD stays at 0";

  // With the high-rate bit set the AC gain stops at 15; without it, it goes on.
  Xcvr_WrPmaParam(2, XcvrParam::ACG, 15);
  // 0x08 in word 0x11B is the high-rate bit, the same bit that picks which register the AC gain
  // reads from.
  SetWord(2, 0x11B, 0x08);
  // Key 6 selects the AC gain. With the bit set, + at 15 stays at 15, and both registers hold the
  // doubled gain, 30.
  Pma(1, 1, {"6", "+"});
  EXPECT_EQ(Word(2, 0x166) & 0x1E, 30u);
  EXPECT_EQ(Word(2, 0x167) & 0x3E, 30u);
  // H clears the high-rate bit, so the + takes the gain to 16, which is 32 in word 0x167.
  Pma(1, 1, {"6", "H", "+"});
  EXPECT_EQ(Word(2, 0x11B) & 0x08, 0u);
  EXPECT_EQ(Word(2, 0x167) & 0x3E, 32u);
}

TEST_F(XcvrAdjMenusTest, ChannelKeyStepsThroughTheRangeAndWraps) {
  // With first equal to last, C keeps channel 7. The + raises its PO1 from 0 to 1 and leaves
  // channel 8 alone.
  Pma(7, 7, {"C", "+"});
  EXPECT_EQ(Po1(7), 1) << "first and last equal: stays";
  EXPECT_EQ(Po1(8), 0);
  // From 19, c moves to 20 and C wraps back to 19 for one +. Then c moves to 20 again for two +,
  // giving PO1 1 on channel 19 and 2 on channel 20.
  Pma(19, 20, {"c", "C", "+", "c", "+", "+"});
  EXPECT_EQ(Po1(19), 1);
  EXPECT_EQ(Po1(20), 2);
  // The channel line ends on the last channel, 20, and its value is drawn in colour 12.
  EXPECT_EQ(Text(1, 1, 38), "<C> GXB (0=SGMII,1=IO1,2=IO2,...):  20");
  EXPECT_EQ(Fg(1, 38), 12);
}

TEST_F(XcvrAdjMenusTest, FieldKeysToggleTheirSettings) {
  // Pma(2, 2) works on channel 2: receive byte 4 and transmit byte 5.
  Pma(2, 2, {"T"});
  EXPECT_EQ(Word(4, 0x11C) & 0xE0, 0x40u) << "2 from any other";
  // Each menu starts from the words the one before left. T takes termination 2 to 1, B sets bits
  // 5-4 of 0x11F to 1, and S sets the slew rate on the transmit byte.
  Pma(2, 2, {"T", "B", "S"});
  EXPECT_EQ(Word(4, 0x11C) & 0xE0, 0x20u) << "1 from 2";
  EXPECT_EQ(Word(4, 0x11F) & 0x30, 0x10u);
  EXPECT_EQ(Word(5, 0x10C) & 0x07, 1u) << "slew rate on the transmit side";
  // From 1, B goes to 0. H sets the high-rate bit, and B then reaches 1 and 2.
  Pma(2, 2, {"B", "H", "B", "B"});
  EXPECT_EQ(Word(4, 0x11F) & 0x30, 0x20u) << "0, then 1 and 2 with the high-rate bit";
  // S takes a slew rate of 7 to 0, as it took 0 to 1 above.
  SetWord(5, 0x10C, 7);
  Pma(2, 2, {"S"});
  EXPECT_EQ(Word(5, 0x10C) & 0x07, 0u);
  EXPECT_EQ(Text(3, 78, 1), "0");
  // The high-rate bit set by the previous menu still reads 1, because each menu shows the words as
  // it finds them.
  EXPECT_EQ(Text(5, 78, 1), "1") << "the high-rate bit";
  EXPECT_EQ(Text(7, 78, 1), "0") << "the slew rate";
  // Across all these menus, no write went to a channel while its bus was not taken.
  EXPECT_EQ(Gx().UntakenWrites(), 0);
}

TEST_F(XcvrAdjMenusTest, InputSumsStopAtTheirLimitsAndAreGreyWithoutPvid) {
  // Input 1: PVID, a PVID error and 127 CRC errors at each take-over; input 2 the same
  // without PVID; inputs 3 and 4 without PVID.
  Install("codec.chan.faults = 3:0:err 3:0:crc:7F 3:1:novideo 3:1:err 3:1:crc:7F 3:2:novideo 3:3:novideo");
  // 1500 ms of refreshes push the sums to their caps: 99 in the two-digit column and 999 in the
  // three-digit one.
  Pma(1, 1, {}, 1500);
  EXPECT_EQ(Text(20, 1, 34), "IN1:  1            99          999");
  EXPECT_EQ(Text(21, 1, 34), "IN2:  0            99          999");
  // The PVID column is colour 10 for an input with PVID and 12 without. Colour 7 is the grey used
  // for the sums of inputs without PVID.
  EXPECT_EQ(Fg(20, 7), 10);
  EXPECT_EQ(Fg(21, 7), 12);
  EXPECT_EQ(Fg(20, 20), 12);
  EXPECT_EQ(Fg(20, 32), 12);
  EXPECT_EQ(Fg(21, 20), 7);
  EXPECT_EQ(Fg(21, 32), 7);
  EXPECT_EQ(Fg(22, 20), 7) << "input 3 has no PVID either";
  EXPECT_EQ(Reg(0x2038, 1), 1u) << "taken over";

  // Space starts the sums again: two refreshes come after it.
  Install("codec.chan.faults = 3:0:crc:1");  // input 1: one CRC error a take-over
  // The space comes at 15 ms and the menu's Q at 30 ms.
  PressAt(NowMs() + 15, " ");
  Pma(1, 1, {}, 30);
  // Two refreshes after the space, at one CRC error each, give 002. The middle sum is 00 because
  // this scenario has no PVID error.
  EXPECT_EQ(Text(20, 1, 34), "IN1:  1            00          002");
  EXPECT_EQ(Fg(20, 20), 10);
}

TEST_F(XcvrAdjMenusTest, TheStatisticsViewShowsBothPortsAndSpaceResetsThem) {
  // The counters at 0x130C and 0x1358 appear in the SFP1 and SFP2 columns as eight hex digits.
  Install("fpga.counters.codec = 3:130C:5 3:1358:1234");
  // G switches the menu to the statistics view, and the view marker at row 3 reads 1.
  Pma(1, 1, {"G"}, 20);
  EXPECT_EQ(Text(19, 1, 40), "                         SFP1       SFP2");
  EXPECT_EQ(Text(20, 1, 42), "10Gbe Rx CRC Error   : 00000005   00000000");
  EXPECT_EQ(Text(23, 1, 42), "10Gbe Rx pkt OK      : 00000000   00001234");
  EXPECT_EQ(Text(3, 78, 1), "1");
  // In this view the space zeroes both ports' counters, and it leaves 0x480 in both 0x1320 and
  // 0x1360.
  Pma(1, 1, {"G", " "}, 20);
  EXPECT_EQ(Text(20, 1, 42), "10Gbe Rx CRC Error   : 00000000   00000000");
  EXPECT_EQ(Text(23, 1, 42), "10Gbe Rx pkt OK      : 00000000   00000000");
  EXPECT_EQ(Reg(0x1320), 0x480u);
  EXPECT_EQ(Reg(0x1360), 0x480u);
}

TEST_F(XcvrAdjMenusTest, DfeScreenAndKeys) {
  Install("fpga.counters.codec = 3:1318:2A");
  // Byte 6 is channel 3's receive side, so Dfe(3, 3) shows these taps.
  Xcvr_WrPmaParam(6, XcvrParam::DfeTap1, 40);
  Xcvr_WrPmaParam(6, XcvrParam::DfeTap1 + 1, -100);
  Xcvr_WrPmaParam(6, XcvrParam::DfeTap11, 17);
  // A selection key picks the tap one above its digit, so key 1 selects tap 2.
  Dfe(3, 3, {"1"}, 15);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "transceiver/snapshots/xcvr_dfe_adj.txt"));
  // The selection keys run 0 to 9, then a or A for tap 11. B reaches nothing.
  ExpectKeysReach(XcvrDfeAdjKeys(), {{"C", "CmDfeNextChannel"},
                                     {"0", "CmDfeSelect"},
                                     {"9", "CmDfeSelect"},
                                     {"a", "CmDfeSelect"},
                                     {"A", "CmDfeSelect"},
                                     {"B", ""},
                                     {"+", "CmDfePlus"},
                                     {"-", "CmDfeMinus"},
                                     {" ", "CmDfeClearCounters"},
                                     {"Q", "CmDfeLeave"},
                                     {plat::KeyCode(KeyEsc), "CmDfeLeave"}});
}

TEST_F(XcvrAdjMenusTest, DfeTapsStepWithinTheirRanges) {
  // Each case loads a tap, selects it, steps once and reads the low byte of the tap's word.
  const struct {
    const char* key;
    int tap, from, step;
    uint32_t field;  // the register form afterwards
  } cases[] = {
      {"0", 1, 127, 1, 127},   {"0", 1, 0, -1, 0},    {"1", 2, 0, -1, 0x81},    {"2", 3, -127, -1, 0xFF},
      {"5", 6, -31, -1, 0x3F}, {"6", 7, 31, 1, 0x1F}, {"9", 10, -63, -1, 0x7F}, {"A", 11, 62, 1, 0x3F},
  };
  // The word of each tap, indexed by tap number, with index 0 unused. Tap 7 is at 0x155 and tap 8
  // skips to 0x157.
  static constexpr int kWords[12] = {0, 0x14F, 0x150, 0x151, 0x152, 0x153, 0x154, 0x155, 0x157, 0x158, 0x159, 0x15A};
  for (const auto& c : cases) {
    // Byte 8 is channel 4's receive side, the channel Dfe(4, 4) works on.
    Xcvr_WrPmaParam(2 * 4, XcvrParam::DfeTap1 + c.tap - 1, c.from);
    Dfe(4, 4, {c.key, c.step > 0 ? "+" : "-"});
    // Tap 1 stays at 127 and at 0, so it has no negative values. Tap 2 at -1 is 0x80|1, tap 3
    // stays at -127 (0xFF), tap 6 at -31 is 0x20|31, tap 10 at -63 is 0x40|63, and tap 11 goes
    // from 62 to 63.
    EXPECT_EQ(Word(8, kWords[c.tap]) & 0xFF, c.field) << c.tap << " from " << c.from;
  }
  EXPECT_EQ(Gx().UntakenWrites(), 0);
}

}  // namespace
