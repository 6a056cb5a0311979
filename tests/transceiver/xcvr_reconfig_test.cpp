// The codec-module reconfiguration routines against a simulated module: parameters,
// rates, loopback, transmit PLLs, adaptation, PLL counters and recalibration.
#include "transceiver/xcvr_reconfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keycodes.h"
#include "menu_checks.h"
#include "transceiver/xcvr_menu_keys.h"
#include "xcvr_support.h"

namespace {

constexpr int kRcCh = 5;  // SDI input/output 5: receive channel byte 10, transmit 11
// The receive lane is channel byte 2*ch and the transmit lane 2*ch+1, the same split the menus
// use.
constexpr int kRcRx = 2 * kRcCh, kRcTx = 2 * kRcCh + 1;

class XcvrReconfigTest : public XcvrTest {
 protected:
  // Every write to a channel's words went inside its bracket.
  void ExpectBracketed() {
    EXPECT_EQ(Gx().UntakenWrites(), 0);
    EXPECT_FALSE(Gx().BusTaken(Gx().Channel())) << "the bus is handed back";
  }
  int Read(int lane, int number) {
    // -999 marks a value the read left unset.
    int v = -999;
    // The read takes the channel number, not a channel byte, and picks the receive or transmit
    // side from the parameter.
    Xcvr_RdPmaParam(lane, number, v);
    return v;
  }
};

TEST_F(XcvrReconfigTest, ParametersGoToTheirFieldsAndReadBack) {
  struct Case {
    int number, value, channelByte, word;
    uint32_t mask, field;
  } cases[] = {
      {XcvrParam::PO1, 0, kRcTx, 0x105, 0x5F, 0},
      {XcvrParam::PO1, -25, kRcTx, 0x105, 0x5F, 0x59},
      {XcvrParam::PO2, 12, kRcTx, 0x106, 0x2F, 0x0C},
      {XcvrParam::PR1, -16, kRcTx, 0x107, 0x3F, 0x30},
      {XcvrParam::PR2, -7, kRcTx, 0x108, 0x17, 0x17},
      {XcvrParam::VOD, 31, kRcTx, 0x109, 0x1F, 0x1F},
      {XcvrParam::DCG, 7, kRcRx, 0x11A, 0xFF, 0x00},
      {XcvrParam::ACG, 13, kRcRx, 0x167, 0x3E, 0x1A},
      {XcvrParam::VGA, 5, kRcRx, 0x160, 0x0E, 0x0A},
      {XcvrParam::DfeTap1, 100, kRcRx, 0x14F, 0x7F, 100},
      {XcvrParam::DfeTap1 + 1, -127, kRcRx, 0x150, 0xFF, 0xFF},
      {XcvrParam::DfeTap1 + 5, -31, kRcRx, 0x154, 0x3F, 0x3F},
      {XcvrParam::DfeTap11, -63, kRcRx, 0x15A, 0x7F, 0x7F},
  };
  for (const Case& c : cases) {
    SetWord(c.channelByte, c.word, 0xFFFFFF00u);  // bits outside the field stay
    // Xcvr_WrPmaParamLane also takes the channel number, and the parameter chooses kRcRx or kRcTx.
    int lane = kRcCh, number = c.number, value = c.value;
    Xcvr_WrPmaParamLane(lane, number, value);
    // Signed fields take a sign bit plus magnitude: PO1 -25 is 0x40|25 = 0x59, PR1 -16 is 0x20|16
    // = 0x30, and PR2 -7 is 0x10|7 = 0x17. ACG 13 and VGA 5 are stored doubled. DCG 7 puts 0x00 in
    // 0x11A because its code, 0xE00, has no low byte.
    EXPECT_EQ(Word(c.channelByte, c.word) & c.mask, c.field) << c.number << " " << c.value;
    EXPECT_EQ(Word(c.channelByte, c.word) & ~c.mask & 0xFFFFFF00u, 0xFFFFFF00u & ~c.mask) << c.number;
    // Only the numbers up to VGA are read back here; the DFE taps are checked by their words
    // alone.
    if (c.number <= XcvrParam::VGA) {
      EXPECT_EQ(Read(kRcCh, c.number), c.value) << c.number;
    }
  }
  EXPECT_EQ(Word(kRcRx, 0x166) & 0x1E, 0x1Au) << "ACG goes into both registers";
  ExpectBracketed();
  EXPECT_TRUE(Errors().empty());
}

TEST_F(XcvrReconfigTest, DcgGainsTakeTheirCodesAndReadBackAsTheSameGain) {
  const struct {
    int gain;
    uint32_t code;
  } cases[] = {{7, 0xE00}, {14, 0xFC0}, {21, 0xFF8}, {22, 0xFF9}, {3, 0x600}, {28, 0xFFF}};
  for (const auto& c : cases) {
    Xcvr_WrPmaParam(kRcRx, XcvrParam::DCG, c.gain);
    // The code has 12 bits: the low byte from 0x11A and bits 11-8 from the low nibble of 0x11C.
    // Gain 7 gives 0x00 there and 0xE in 0x11C.
    EXPECT_EQ((Word(kRcRx, 0x11A) & 0xFF) | (Word(kRcRx, 0x11C) & 0x0F) << 8, c.code) << c.gain;
    // Each code reads back as the gain that was written, including the values between steps, such
    // as 22 and 3.
    EXPECT_EQ(Read(kRcCh, XcvrParam::DCG), c.gain);
  }
}

TEST_F(XcvrReconfigTest, ANumberOfNoParameterOnlyTakesAndHandsBackTheBus) {
  // Counts the simulator's bus writes. 0x40 matches no parameter, so only the take and the
  // hand-back are written.
  const long writes = Gx().Writes();
  Xcvr_WrPmaParam(kRcRx, 0x40, 3);
  EXPECT_EQ(Gx().Writes(), writes + 2) << "bus taken and handed back";
  // The channel selected is still the lane byte passed in.
  EXPECT_EQ(Gx().Channel(), kRcRx);
  // Only the low byte of the number counts: 0x104 is VOD.
  Xcvr_WrPmaParam(kRcTx, 0x104, 9);
  EXPECT_EQ(Word(kRcTx, 0x109) & 0x1F, 9u);
  // A read of a number outside 0 to 7 says so and leaves the value.
  KeysFor(1);
  int lane = kRcCh, number = 8, value = 77;
  Xcvr_RdPmaParam(lane, number, value);
  EXPECT_EQ(value, 77);
  // The value is untouched and one error line names the reader and the number.
  EXPECT_EQ(Errors(), std::vector<std::string>{"Rd_Emphasis - Ctl value Error 8"});
  ExpectBracketed();
}

TEST_F(XcvrReconfigTest, TheAcGainReadsFromTheRegisterOfTheHighRateMode) {
  // Both AC gain registers hold the gain doubled: 18 in 0x167 and 8 in 0x166.
  SetWord(kRcRx, 0x167, 9 * 2);
  SetWord(kRcRx, 0x166, 4 * 2);
  EXPECT_EQ(Read(kRcCh, XcvrParam::ACG), 9);
  // With the high-rate bit 0x08 of 0x11B set, the read moves to 0x166.
  SetWord(kRcRx, 0x11B, 0x08);
  EXPECT_EQ(Read(kRcCh, XcvrParam::ACG), 4);
}

TEST_F(XcvrReconfigTest, RatesAndLoopbackSetTheirReceiveAndTransmitFields) {
  // Rate 1 sets bit 3 of receive word 0x13A, and rate 0 clears it.
  Xcvr_SelRxRate(kRcCh, 1);
  EXPECT_EQ(Word(kRcRx, 0x13A) & 0x08, 0x08u);
  Xcvr_SelRxRate(kRcCh, 0);
  EXPECT_EQ(Word(kRcRx, 0x13A) & 0x08, 0u);
  // The 12G rate writes the whole low byte of 0x13A, 27 for 1 and 35 for 0. It also sets bits 3-1
  // of transmit word 0x119 to 0 or 4.
  Xcvr_SelRxRate12G(kRcCh, 1);
  EXPECT_EQ(Word(kRcRx, 0x13A) & 0xFF, 27u);
  EXPECT_EQ(Word(kRcTx, 0x119) & 0x0E, 0u);
  Xcvr_SelRxRate12G(kRcCh, 0);
  EXPECT_EQ(Word(kRcRx, 0x13A) & 0xFF, 35u);
  EXPECT_EQ(Word(kRcTx, 0x119) & 0x0E, 4u);

  // Registers 0x4DC, 0x4F0, 0x4C8, 0x508, 0x474 by mode.
  auto loop = [&] {
    // Each entry is one loopback field in the order of the comment above. Word 0x137 is register
    // 0x4DC, four times the word.
    return std::vector<uint32_t>{Word(kRcRx, 0x137) & 0x80, Word(kRcRx, 0x13C) & 0x80, Word(kRcRx, 0x132) & 0x30,
                                 Word(kRcRx, 0x142) & 0x10, Word(kRcRx, 0x11D) & 0x01};
  };
  // Mode 1 sets three fields: bit 7 of 0x137, bit 4 of 0x142 and bit 0 of 0x11D.
  Xcvr_SetRevLoopback(kRcCh, 1);
  EXPECT_EQ(loop(), (std::vector<uint32_t>{0x80, 0, 0, 0x10, 1}));
  Xcvr_SetRevLoopback(kRcCh, 2);
  EXPECT_EQ(loop(), (std::vector<uint32_t>{0, 0x80, 0x10, 0, 0})) << "bits 5-4 of 0x4C8 := 1";
  // Mode 7 clears all five fields.
  Xcvr_SetRevLoopback(kRcCh, 7);
  EXPECT_EQ(loop(), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
  ExpectBracketed();
}

TEST_F(XcvrReconfigTest, TheTransmitPllWordComesFromTheNibbleOfTheSelection) {
  SetWord(kRcTx, 0x117, 0x29);  // 50 Hz nibble 9, 59.94 Hz nibble 2
  // With 0x29, selection 0 gives 0x39 and selection 1 gives 0xC2, each ending in the nibble the
  // comment names.
  Xcvr_SelTxPll(kRcCh, 0);
  EXPECT_EQ(Word(kRcTx, 0x111) & 0xFF, 0x39u);
  Xcvr_SelTxPll(kRcCh, 1);
  EXPECT_EQ(Word(kRcTx, 0x111) & 0xFF, 0xC2u);
  ExpectBracketed();
}

TEST_F(XcvrReconfigTest, TheAdaptationIsSetUpForItsTapsAndAwaited) {
  const struct {
    int taps;
    uint32_t mode, w520, w56C, w534;
  } cases[] = {{11, 14, 31, 0, 0}, {7, 10, 29, 4, 0}, {3, 2, 29, 4, 4}, {0, 0, 28, 5, 7}, {5, 0, 28, 5, 7}};
  // Each tap count writes four fields and runs one adaptation, which has ended once bit 6 of word
  // 0x100 is clear.
  for (const auto& c : cases) {
    const int before = Gx().Adaptations();
    // Counts 0 and 5 set the same fields, while 11, 7 and 3 each have their own.
    Xcvr_SetDfeNTap(kRcCh, c.taps);
    EXPECT_EQ(Word(kRcRx, 0x123) & 0x0E, c.mode) << c.taps;
    EXPECT_EQ(Word(kRcRx, 0x148) & 0x1F, c.w520) << c.taps;
    EXPECT_EQ(Word(kRcRx, 0x15B) & 0x15, c.w56C) << c.taps;
    EXPECT_EQ(Word(kRcRx, 0x14D) & 0x07, c.w534) << c.taps;
    EXPECT_EQ(Gx().Adaptations(), before + 1);
    EXPECT_EQ(Word(kRcRx, 0x100) & 0x40, 0u) << "adapted";
  }
  EXPECT_TRUE(Errors().empty());

  // The taps the 11-tap adaptation found.
  Xcvr_SetDfeNTap(kRcCh, 11);
  Screen().Locate(5, 1);
  // The taps print at the cursor, so the row is located first. Eleven taps take three columns
  // each, 33 in all.
  Xcvr_RdDfeTaps(kRcCh);
  EXPECT_EQ(Row(5).substr(0, 33), " 24 -6  3 -5  2 -1  1  0 -1  0  0");
  ExpectBracketed();

  // An adaptation that does not end.
  Gx().SetAdaptReads(1000000);
  KeysFor(1);
  Xcvr_SetDfeNTap(kRcCh, 3);
  EXPECT_EQ(Errors(), std::vector<std::string>{"TimeOut Xcvr_SetDfeNTap - Rd @0x400=0x40"});
}

TEST_F(XcvrReconfigTest, TheSfpSpeedSetsBothPllsAndLanesAndPrintsTheirClocks) {
  // The one key answers the wait that shows the clocks.
  Press({"a"});
  int speed = 0;
  Xcvr_SetSfpSpeed(speed);
  EXPECT_TRUE(Shown("M  : 64   -   N  : 3   -   C0 : 22   -   C1 : 20   -   C2 : 11"));
  EXPECT_TRUE(Shown("outclk0 @ 156.25 MHz"));
  EXPECT_TRUE(Shown("outclk1 @ 171.875 MHz"));
  EXPECT_TRUE(Shown("outclk2 @ 312.5 MHz"));
  EXPECT_TRUE(Shown("ATXPLL :"));
  EXPECT_TRUE(Shown("M  : 16"));
  EXPECT_EQ(Word(66, 0x102) & 0xFF, 172u);
  // Lanes 17 and 19, channel bytes 34 and 38, get the same receive words.
  for (int lane : {17, 19}) {
    EXPECT_EQ(Word(2 * lane, 0x132) & 0xF7, 0xB2u) << lane;
    EXPECT_EQ(Word(2 * lane, 0x13B) & 0xFF, 0x10u) << lane;
  }
  // Each PLL and lane calibrated with the bus handed back with 1; the lanes with their
  // own bit in both masks, which are cleared afterwards.
  const auto& cals = Gx().Calibrations();
  // Two PLLs are calibrated first, then the two lanes.
  ASSERT_EQ(cals.size(), 4u);
  EXPECT_EQ(cals[0].channel, 65);
  EXPECT_EQ(cals[0].request & 0x02, 0x02u);
  EXPECT_EQ(cals[1].channel, 66);
  EXPECT_EQ(cals[1].request & 0x01, 0x01u);
  EXPECT_EQ(cals[2].channel, 34);
  EXPECT_EQ(cals[2].rxMask, 1u << 17);
  EXPECT_EQ(cals[3].channel, 38);
  EXPECT_EQ(cals[3].txMask, 1u << 19);
  EXPECT_EQ(Reg(0x1054), 0u);
  EXPECT_EQ(Reg(0x1058), 0u);

  Press({"a"});
  speed = 1;
  // Speed 1 loads other counters, which shows as other clock frequencies and other lane and PLL
  // words.
  Xcvr_SetSfpSpeed(speed);
  EXPECT_TRUE(Shown("outclk0 @ 195.3125 MHz"));
  EXPECT_TRUE(Shown("outclk2 @ 306.9196 MHz"));
  EXPECT_EQ(Word(38, 0x134) & 0xF7, 0x82u);
  EXPECT_EQ(Word(65, 0x12B) & 0xFF, 40u);
  ExpectBracketed();
}

TEST_F(XcvrReconfigTest, FpllCountersAreLoadedAndShown) {
  Press({"a"});
  int m = 24, n = 1, c0 = 6, c1 = 0x10A;  // C1 bit 8 in bit 2 of 0x444
  Xcvr_SetFpll(m, n, c0, c1);
  // The FPLL is channel byte 64, and M goes into word 0x12B.
  EXPECT_EQ(Word(64, 0x12B) & 0xFF, 24u);
  EXPECT_EQ(Word(64, 0x111) & 0x0C, 0x04u);
  EXPECT_EQ(c1, 10) << "the low 8 bits read back";
  EXPECT_TRUE(Shown("M  : 24   -   N  : 1   -   C0 : 6   -   C1 : 10"));
  EXPECT_TRUE(Shown("ckx @ 297 MHz"));
  EXPECT_TRUE(Shown("ckvlc @ 178.2 MHz"));
  // Only the FPLL is calibrated, once.
  ASSERT_EQ(Gx().Calibrations().size(), 1u);
  EXPECT_EQ(Gx().Calibrations()[0].channel, 64);

  // The FPLL of the module's own space: shown as found, then loaded and shown again.
  sim::CodecFpll& fpll = *Mod().fpll;
  Press({"a", "a"});
  Xcvr_FpllCounters();
  EXPECT_TRUE(Shown("M  : 32   -   N  : 1"));
  EXPECT_TRUE(Shown("C1 : 13"));
  // The loaded counters are the ones Xcvr_SetFpll used above (24, 1, 6 and 10), not the 32 and 13
  // found first.
  EXPECT_EQ(fpll.M(), 24);
  EXPECT_EQ(fpll.N(), 1);
  EXPECT_EQ(fpll.C0(), 6);
  EXPECT_EQ(fpll.C1(), 10);
  EXPECT_TRUE(Shown("C0 : 6"));
  EXPECT_EQ(fpll.UntakenWrites(), 0);
  EXPECT_EQ(fpll.Word(0) & 3, 3u) << "handed back";
  EXPECT_EQ(Reg(0x1240), 297000u) << "the clock it gives now";
}

TEST_F(XcvrReconfigTest, RecalibrationRequestsAndTheirWords) {
  // Request 2 sets bits 2-1 of receive word 0x100, and request 3 sets bit 5 of the transmit word
  // 0x100.
  Xcvr_StartRecal(kRcCh, 2);
  EXPECT_EQ(Word(kRcRx, 0x100) & 0x06, 0x06u);
  Xcvr_StartRecal(kRcCh, 3);
  EXPECT_EQ(Word(kRcTx, 0x100) & 0x20, 0x20u);
  ExpectBracketed();

  SetWord(kRcTx, 0x101, 0x5A);
  Screen().Locate(3, 1);
  Press({"a", "a"});
  Xcvr_ShowRecalRegs(kRcCh, 3);
  // The 0x20 left by request 3 reads back as 20, in hex without leading zeros.
  EXPECT_EQ(Text(3, 1, 19), "Offset 0x100 = 20  ");
  EXPECT_EQ(Text(4, 1, 17), "Offset 0x101 = 5A");

  // Kinds 0 and 1 are the PLLs. Neither makes a bus write, and the two keys answer their messages.
  const long writes = Gx().Writes();
  Press({"a", "a"});
  Xcvr_StartRecal(kRcCh, 0);
  Xcvr_ShowRecalRegs(kRcCh, 1);
  EXPECT_EQ(Gx().Writes(), writes) << "no access for the PLLs";
  EXPECT_TRUE(Shown("Not yet implemented in hdl (no reconfig interface for PLL)"));
}

TEST_F(XcvrReconfigTest, TheChargePumpScreenEditsItsFieldsWithinTheirRanges) {
  Press({"Down", "Right", "Right", "Right", "+", "-", "-", "Q"});
  Xcvr_FpllCpMenu();
  // cp 0x16 - 1, r 1 + 2 (then stays at 3), p 0 + 1 - 1 (then stays at 0).
  EXPECT_EQ(Reg(0x1248), 0x10315u);
  EXPECT_TRUE(Shown("fpll_cp (hexa) = 00010315"));
  EXPECT_TRUE(Shown("cp_setting (0..41)               <Up>/<Dw>     21"));
  EXPECT_TRUE(Shown("pll_lf_resistance (0..3)     <Left>/<Right>    3"));

  // The menu does not take x. With no key left after it, the menu ends by running out of keys, and
  // its rows can then be read.
  Press({"x"});
  EXPECT_THROW(Xcvr_FpllCpMenu(), plat::KeysExhausted);
  EXPECT_EQ(Row(1).substr(0, 25), "fpll_cp (hexa) = 00010116") << "each stay starts from the same word";
  EXPECT_EQ(Row(3).substr(0, 49), "cp_setting (0..41)               <Up>/<Dw>     22");
  // Up and Down change the charge pump, Right and Left the resistance, and + and - the pole. q and
  // Esc leave, and x reaches nothing.
  ExpectKeysReach(XcvrFpllCpKeys(), {{plat::KeyCode(KeyUp), "CmCpUp"},
                                     {plat::KeyCode(KeyDown), "CmCpDown"},
                                     {plat::KeyCode(KeyRight), "CmLfResUp"},
                                     {plat::KeyCode(KeyLeft), "CmLfResDown"},
                                     {"+", "CmPoleUp"},
                                     {"-", "CmPoleDown"},
                                     {"q", "CmCpLeave"},
                                     {plat::KeyCode(KeyEsc), "CmCpLeave"},
                                     {"x", ""}});
}

}  // namespace
