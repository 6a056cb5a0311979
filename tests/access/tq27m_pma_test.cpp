// Transceiver parameters by number, rates, calibrations, raw lane registers, PLLs and
// the short mailbox wrappers, against the simulated modules' transceiver blocks.
#include "access/tq27m_pma.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "access/tq27m_pll.h"
#include "access/tq27m_xcvr.h"
#include "platform/paths.h"
#include "tq27m_support.h"

namespace {

// Lane 3 uses receive channel 6 and transmit channel 7.
constexpr int kPmaLane = 3;
constexpr int kRx = 2 * kPmaLane, kTx = 2 * kPmaLane + 1;

class Tq27mPmaTest : public Tq27mTest {
 protected:
  sim::GxBlock& Gx() { return *Fpga().HostGx(); }
  uint32_t Word(int channel, int word) { return Gx().Word(channel, word); }
  // Every lane routine leaves the bus given back and wrote only while it held it.
  void ExpectBusHandedBack(int channel) {
    EXPECT_EQ(Word(channel, 0) & 3, 3u) << "channel " << channel;
    EXPECT_EQ(Gx().UntakenWrites(), 0);
  }
};

// Each case presets its words to 0xA0 on both channels, installed fresh each time, so bits outside
// the field are visible. Number 21 (tap 1, seven bits) turns 0xA0 into 0x80|0x55 = 0xD5. Number 2
// keeps 0xA0's 0x20 as its sign, so −31 gives 0xBF. Numbers above 12 are written but not read back
// here.
TEST_F(Tq27mPmaTest, ParametersAreWrittenIntoTheirFieldsAndReadBack) {
  struct Case {
    int number, value;
    int channel;
    std::vector<std::pair<int, uint32_t>> words;  // register word: value afterwards
    int readBack;
  } cases[] = {
      {0, -3, kTx, {{0x105, 0xE3}}, -3},  // preset 0xA0: bits outside the mask kept
      {1, -5, kTx, {{0x106, 0xA5}}, -5},
      {2, -31, kTx, {{0x107, 0xBF}}, -31},
      {3, 9, kTx, {{0x108, 0xA1}}, 1},  // a magnitude larger than its field is cut
      {4, 31, kTx, {{0x109, 0xBF}}, 31},
      {5, 10, kRx, {{0x11A, 0xC0}, {0x11C, 0xAE}}, 10},
      {6, 17, kRx, {{0x167, 0xA2}, {0x166, 0xA2}}, 17},
      {7, 5, kRx, {{0x160, 0xAA}}, 5},
      {8, 6, kRx, {{0x11C, 0xC0}}, 6},
      {9, 1, kRx, {{0x11B, 0xA8}}, 1},
      {10, 2, kRx, {{0x11F, 0xA0}}, 2},
      {11, 5, kTx, {{0x10C, 0xA5}}, 5},
      {12, 2, kRx, {{0x144, 0xA0}, {0x145, 0x20}}, 2},
      {21, 0x55, kRx, {{0x14F, 0xD5}}, 0},
      {22, -100, kRx, {{0x150, 0xE4}}, 0},
      {25, -3, kRx, {{0x153, 0xC3}}, 0},
      {27, -31, kRx, {{0x155, 0xBF}}, 0},
      {30, 20, kRx, {{0x159, 0x94}}, 0},
  };
  for (const Case& c : cases) {
    Install("");
    for (auto [w, v] : c.words) {
      Gx().SetWord(kRx, w, 0xA0);
      Gx().SetWord(kTx, w, 0xA0);
    }
    TQ27m_Wr_Emphasis(kTq27mHostSx, kPmaLane, c.number, c.value);
    const int other = c.channel == kTx ? kRx : kTx;
    for (auto [w, v] : c.words) {
      EXPECT_EQ(Word(c.channel, w), v) << "number " << c.number << " word " << std::hex << w;
      EXPECT_EQ(Word(other, w), 0xA0u) << "number " << c.number << ": the other side untouched";
    }
    ExpectBusHandedBack(c.channel);
    // Rd_Emphasis is checked only for the numbers up to 12; for the higher numbers readBack is 0
    // and is not used.
    if (c.number <= 12) {
      int value = 99;
      Rd_Emphasis(kTq27mHostSx, kPmaLane, c.number, value);
      EXPECT_EQ(value, c.readBack) << "number " << c.number;
    }
  }
  EXPECT_TRUE(frames_->shots.empty());
}

// The code rises 512 per step up to 7 (7 → 3584), then 64 per step to 14 (3648 … 4032), then 8 per
// step to 21 (4040 … 4088), then 1 per step to 28 (4089 … 4095). DcgValue must invert each step,
// and values outside 0 to 28 clamp to the ends.
TEST_F(Tq27mPmaTest, DcgCodesFollowTheirFourSlopes) {
  const std::pair<int, int> table[] = {{0, 0},       {7, 3584},  {8, 3648},  {10, 3776}, {14, 4032},
                                       {15, 4040},   {21, 4088}, {22, 4089}, {28, 4095}};
  for (auto [v, code] : table) EXPECT_EQ(DcgCode(v), code) << v;
  for (int v = 0; v <= 28; ++v) EXPECT_EQ(DcgValue(DcgCode(v)), v) << v;
  EXPECT_EQ(DcgCode(40), 4095) << "beyond 28 stays at the end, not wrapping to 0";
  EXPECT_EQ(DcgCode(-2), 0);
}

// Bit 3 of 0x11B picks the word: when it is set, ACG comes from 0x166, otherwise from 0x167. The
// value sits from bit 1 up, so 9 << 1 reads as 9.
TEST_F(Tq27mPmaTest, AcgReadsTheRegisterThatHighRateSelects) {
  Gx().SetWord(kRx, 0x11B, 0x08);
  Gx().SetWord(kRx, 0x166, 9 << 1);
  Gx().SetWord(kRx, 0x167, 4 << 1);
  int v = 0;
  Rd_Emphasis(kTq27mHostSx, kPmaLane, PmaParamNo::ACG, v);
  EXPECT_EQ(v, 9);
  Gx().SetWord(kRx, 0x11B, 0);
  Rd_Emphasis(kTq27mHostSx, kPmaLane, PmaParamNo::ACG, v);
  EXPECT_EQ(v, 4);
}

// A number with no field still takes and gives back the bus, which makes two writes, and leaves
// the receive channel selected. The refused read shows one message and leaves v as it was.
TEST_F(Tq27mPmaTest, NumbersWithoutAFieldOnlyHandTheBusOver) {
  const long writes = Gx().Writes();
  TQ27m_Wr_Emphasis(kTq27mHostSx, kPmaLane, 15, 7);
  EXPECT_EQ(Gx().Writes() - writes, 2) << "take and give back";
  EXPECT_EQ(Gx().Channel(), kRx);
  int v = 0x1234;
  Press({"a"});
  Rd_Emphasis(kTq27mHostSx, kPmaLane, 21, v);
  EXPECT_TRUE(Shown("Rd_Emphasis - Ctl value Error 15"));
  EXPECT_EQ(v, 0x1234);
  ExpectBusHandedBack(kRx);
}

// Version 0 keeps a rate field of 8 or 24 and otherwise writes the rate chosen by the last
// argument. For example, 0xC3 with argument 1 gets 0x28 added, giving 0xEB. No calibration is
// started.
TEST_F(Tq27mPmaTest, RxRateVersionZeroCorrectsOnlyAnUnknownRate) {
  Gx().SetWord(kRx, 0x13A, 0x18 | 0xC3);
  int code = 0;
  TQ27m_RxRate(kTq27mHostSx, kPmaLane, 0, 1, code);
  EXPECT_EQ(code, 24);
  EXPECT_EQ(Word(kRx, 0x13A), 0xDBu) << "rate 24 kept";
  Gx().SetWord(kRx, 0x13A, 0xC3);
  TQ27m_RxRate(kTq27mHostSx, kPmaLane, 0, 1, code);
  EXPECT_EQ(code, 0x28);
  EXPECT_EQ(Word(kRx, 0x13A), 0xEBu);
  TQ27m_RxRate(kTq27mHostSx, kPmaLane, 0, 3, code);
  EXPECT_EQ(code, 0x20) << "only 8 and 24 are kept";
  EXPECT_EQ(Word(kRx, 0x13A), 0xE3u);
  Gx().SetWord(kRx, 0x13A, 0x08);
  TQ27m_RxRate(kTq27mHostSx, kPmaLane, 0, 0, code);
  EXPECT_EQ(code, 8);
  ExpectBusHandedBack(kRx);
  EXPECT_TRUE(Gx().Calibrations().empty());
}

// Profile entry 13 carries a mask in its high byte and a value in its low byte. The test rebuilds
// 0x0B1 from the 0xFF preset the same way: (0xFF & ~mask) | value.
TEST_F(Tq27mPmaTest, RxRateVersionOneAppliesAProfileAndRecalibrates) {
  const int rates[] = {32, 40, 24, 8, 24};
  for (int p = 0; p < 5; ++p) {
    Install("");
    Gx().SetWord(kRx, 0x166, 0xFF);
    Gx().SetWord(kRx, 0x0B1, 0xFF);
    int code = 0;
    TQ27m_RxRate(kTq27mHostSx, kPmaLane, 1, p, code);
    EXPECT_EQ(code, rates[p]) << p;
    const uint32_t e13 = RateProfileEntry(p, 13);
    EXPECT_EQ(Word(kRx, 0x0B1), (0xFFu & ~(e13 >> 8 & 0xFF)) | (e13 & 0xFF)) << "masked: " << p;
    EXPECT_EQ(Word(kRx, 0x166), 0x7Fu) << "bit 7 cleared";
    ASSERT_EQ(Gx().Calibrations().size(), 1u);
    const auto& cal = Gx().Calibrations()[0];
    EXPECT_EQ(cal.channel, kRx);
    EXPECT_EQ(cal.request & 0x22, 0x02u);
    EXPECT_EQ(cal.rxMask, 1u << kPmaLane);
    EXPECT_EQ(Host().Space().Read(0xFF201058, 4), 0u) << "mask cleared afterwards";
    // A low bits value of 1 instead of 3 leaves the channel handed over for calibration.
    EXPECT_EQ(Word(kRx, 0) & 3, 1u) << "given back with calibration";
  }
}

// Writes() does not count the channel select, so it stays equal while the channel still moves to
// kRx.
TEST_F(Tq27mPmaTest, RxRateRefusesOtherVersionsAndProfiles) {
  const long writes = Gx().Writes();
  int code = 77;
  Press({"a"});
  TQ27m_RxRate(kTq27mHostSx, kPmaLane, 2, 0, code);
  EXPECT_TRUE(Shown("TQ27m_RxRate not supported GxVersion:2"));
  EXPECT_EQ(Gx().Writes(), writes) << "only the channel select";
  EXPECT_EQ(Gx().Channel(), kRx);
  Press({"a"});
  TQ27m_RxRate(kTq27mHostSx, kPmaLane, 1, 5, code);
  EXPECT_TRUE(Shown("TQ27m_RxRate - Bad rate profile: 5"));
  EXPECT_EQ(code, 77);
  EXPECT_EQ(Gx().Writes(), writes);
}

// Side 1 is transmit (request 0x20, tx mask), side 2 is receive (0x02, rx mask), and the whole
// lane sends 0x22 with both masks. Both mask words at 0xFF20105x read 0 afterwards.
TEST_F(Tq27mPmaTest, RecalibrationsNameTheirSideAndLane) {
  TQ27m_Recal(kTq27mHostSx, kPmaLane, 1);
  TQ27m_Recal(kTq27mHostSx, kPmaLane, 2);
  TQ27m_RecalLane(kTq27mHostSx, kPmaLane);
  ASSERT_EQ(Gx().Calibrations().size(), 3u);
  const auto& c = Gx().Calibrations();
  EXPECT_EQ(c[0].channel, kTx);
  EXPECT_EQ(c[0].request, 0x20u);
  EXPECT_EQ(c[0].txMask, 1u << kPmaLane);
  EXPECT_EQ(c[1].channel, kRx);
  EXPECT_EQ(c[1].request, 0x02u);
  EXPECT_EQ(c[1].rxMask, 1u << kPmaLane);
  EXPECT_EQ(c[2].request, 0x22u);
  EXPECT_EQ(c[2].txMask, 1u << kPmaLane);
  EXPECT_EQ(c[2].rxMask, 1u << kPmaLane);
  EXPECT_EQ(Host().Space().Read(0xFF201054, 4), 0u);
  EXPECT_EQ(Host().Space().Read(0xFF201058, 4), 0u);
  EXPECT_EQ(Gx().UntakenWrites(), 0);
}

TEST_F(Tq27mPmaTest, RawLaneRegistersAndTheirDump) {
  TQ27m_WrXcvrReg(kTq27mHostSx, kPmaLane, 1, 0x120, 0x12345678);
  EXPECT_EQ(Word(kTx, 0x120), 0x12345678u);
  int32_t v = 0;
  TQ27m_RdXcvrReg(kTq27mHostSx, kPmaLane, 3, 0x120, v);
  EXPECT_EQ(v, 0x12345678) << "side bit 0 names the transmit side";
  TQ27m_RdXcvrReg(kTq27mHostSx, kPmaLane, 0, 0x120, v);
  EXPECT_EQ(v, 0);

  // Only the low 8 bits of each word are dumped, so 0x1AB appears as AB.
  Gx().SetWord(kRx, 0x105, 0x1AB);
  plat::ChDir(settingsDir_);
  TQ27m_DumpXcvrRegs(kTq27mHostSx, kPmaLane, "xcvr.txt");
  EXPECT_EQ(plat::CurDir(), plat::ExePath()) << "the program folder stays current";
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadLines(plat::ExePath() + "\\xcvr.txt", lines));
  // One header line plus one line for each of words 0x000 to 0x1FF gives 513 lines.
  ASSERT_EQ(lines.size(), 513u);
  EXPECT_EQ(lines[0], "Sx=1  Lch=03");
  EXPECT_EQ(lines[1], "000-02") << "read while the bus is taken";
  EXPECT_EQ(lines[1 + 0x105], "105-AB") << "the low 8 bits";
  EXPECT_EQ(lines[512], "1FF-00");
  EXPECT_EQ(Word(kRx, 0) & 3, 3u);
  EXPECT_EQ(Word(kTx, 0) & 3, 3u);
  // The single untaken write is the raw TQ27m_WrXcvrReg at the top of the test.
  EXPECT_EQ(Gx().UntakenWrites(), 1) << "the raw write does not take the bus";
}

TEST_F(Tq27mPmaTest, ModeFieldsAndCalibrationCodeCopy) {
  TQ27m_SetPmaMode(kTq27mHostSx, kPmaLane, 1);
  EXPECT_EQ(Word(kRx, 0x13A), 0x1Bu);
  EXPECT_EQ(Word(kTx, 0x119), 0u);
  TQ27m_SetPmaMode(kTq27mHostSx, kPmaLane, 0);
  EXPECT_EQ(Word(kRx, 0x13A), 0x23u);
  EXPECT_EQ(Word(kTx, 0x119), 4u);

  const int words[] = {0x137, 0x13C, 0x132, 0x142, 0x11D};
  const uint32_t mode1[] = {0x80, 0, 0, 0x10, 1}, mode2[] = {0, 0x80, 0x10, 0, 0};
  TQ27m_SetPmaFields(kTq27mHostSx, kPmaLane, 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Word(kRx, words[i]), mode1[i]) << i;
  TQ27m_SetPmaFields(kTq27mHostSx, kPmaLane, 2);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Word(kRx, words[i]), mode2[i]) << i;
  // Any field mode other than 1 and 2 clears all five words.
  TQ27m_SetPmaFields(kTq27mHostSx, kPmaLane, 7);
  for (int w : words) EXPECT_EQ(Word(kRx, w), 0u) << w;

  struct Case {
    int reg, select;
    uint32_t copied;
  } cases[] = {{0x9C, 0, 0x1C}, {0x9C, 1, 0x39}, {0x05, 0, 0xA5}};
  // The copied value is read from transmit word 0x117 and written to 0x111. The expected bytes are
  // taken as given.
  for (const Case& c : cases) {
    Gx().SetWord(kTx, 0x117, uint32_t(c.reg));
    TQ27m_CopyCalCode(kTq27mHostSx, kPmaLane, c.select);
    EXPECT_EQ(Word(kTx, 0x111), c.copied) << std::hex << c.reg << " " << c.select;
  }
  ExpectBusHandedBack(kTx);
}

TEST_F(Tq27mPmaTest, PllSettingsAndTheirClocks) {
  std::string text;
  TQ27m_PllStr(kTq27mHostSx, text);
  // With every divider 0 no clock can be worked out, so each clock prints as EEE.EEEE.
  EXPECT_EQ(text, "M=0 N=0 C0=0 C1=0 C2=0 Clk1=EEE.EEEE Clk2=EEE.EEEE Clk3=EEE.EEEE") << "nothing set yet";
  TQ27m_SetPllCfg(kTq27mHostSx, 0);
  TQ27m_PllStr(kTq27mHostSx, text);
  // All three clocks share one product: 156.25 × 22 = 171.875 × 20 = 312.5 × 11 = 3437.5. Each
  // clock is therefore that product divided by its own divider.
  EXPECT_EQ(text, "M=64 N=3 C0=22 C1=20 C2=11 Clk1=156.2500 Clk2=171.8750 Clk3=312.5000");
  TQ27m_SetPllCfg(kTq27mHostSx, 1);
  TQ27m_PllStr(kTq27mHostSx, text);
  EXPECT_EQ(text, "M=40 N=3 C0=11 C1=11 C2=7 Clk1=195.3125 Clk2=195.3125 Clk3=306.9196");
  Gx().SetWord(0x41, 0x111, 0x0E);  // the ninth bits of the dividers
  Gx().SetWord(0x41, 0x12C, 0x19);  // and of M
  TQ27m_PllStr(kTq27mHostSx, text);
  // The ninth bits add 256, so C0 = 11 + 256 = 267 and M = 40 + 256 = 296. The substring ends
  // partway through C2 (7 + 256 = 263).
  EXPECT_EQ(text.substr(0, 29), "M=296 N=3 C0=267 C1=267 C2=26");

  TQ27m_SetPll2(kTq27mHostSx, 1);
  TQ27m_Pll2Str(kTq27mHostSx, text);
  EXPECT_EQ(text, "M=20");
  EXPECT_EQ(Word(0x42, 0x102), 0xB5u);
  // Three calibrations are recorded: the first on PLL channel 0x41 with request 0x02, the last on
  // 0x42 with request 0x01.
  ASSERT_EQ(Gx().Calibrations().size(), 3u);
  EXPECT_EQ(Gx().Calibrations()[0].channel, 0x41);
  EXPECT_EQ(Gx().Calibrations()[0].request, 0x02u);
  EXPECT_EQ(Gx().Calibrations()[2].channel, 0x42);
  EXPECT_EQ(Gx().Calibrations()[2].request, 0x01u);
  EXPECT_EQ(Gx().UntakenWrites(), 0);
  EXPECT_TRUE(frames_->shots.empty()) << "PLL channels do not read back as busy";
}

TEST_F(Tq27mPmaTest, LaneRateSettingsThenBothSidesCalibrate) {
  TQ27m_SetLaneRate(kTq27mHostSx, kPmaLane, 0);
  EXPECT_EQ(Word(kRx, 0x132), 0xB2u);
  EXPECT_EQ(Word(kRx, 0x13B), 0x10u);
  TQ27m_SetLaneRate(kTq27mHostSx, kPmaLane, 1);
  EXPECT_EQ(Word(kRx, 0x134), 0x82u);
  EXPECT_EQ(Word(kRx, 0x13A), 0x0Bu);
  // Each rate setting calibrates once. The second calibration, after rate 1, covers both sides.
  ASSERT_EQ(Gx().Calibrations().size(), 2u);
  EXPECT_EQ(Gx().Calibrations()[1].request, 0x22u);
  EXPECT_EQ(Gx().Calibrations()[1].txMask, 1u << kPmaLane);
}

TEST_F(Tq27mPmaTest, EveryRoadReachesTheSameLaneRegisters) {
  // Both selectors reach codec module 4, where lane 1's transmit channel is 3. VOD keeps five
  // bits: 0x411 & 0x1F = 0x11 and 0x413 & 0x1F = 0x13.
  for (int sx : {0x0400, 0x0402}) {
    TQ27m_Wr_Emphasis(sx, 1, PmaParamNo::VOD, 0x11 + sx);
    EXPECT_EQ(Fpga().CodecGx(4)->Word(3, 0x109), uint32_t(0x11 + sx) & 0x1F) << sx;
    int v = 0;
    Rd_Emphasis(sx, 1, PmaParamNo::VOD, v);
    EXPECT_EQ(v, (0x11 + sx) & 0x1F);
  }
  // −7 on PO2 becomes sign 0x20 | 7 = 0x27 in the storage board's block, and codec module 0 stays
  // at 0.
  TQ27m_Wr_Emphasis(0x0003, 1, PmaParamNo::PO2, -7);
  EXPECT_EQ(Fpga().StorageGx()->Word(3, 0x106), 0x27u) << "the storage board's module, behind UDP";
  EXPECT_EQ(Fpga().CodecGx(0)->Word(3, 0x106), 0u);
  EXPECT_TRUE(frames_->shots.empty());
}

class Tq27mXcvrTest : public Tq27mTest {};

TEST_F(Tq27mXcvrTest, MailboxWrappersActOnTheSelectedModule) {
  VSelCod(1);
  VSelMod(2);
  Xcvr_WrDW(0x0044, 0xA5A5A5A5);
  EXPECT_EQ(Regs().Reg(2, 0x44, 4), 0xA5A5A5A5u);
  // Only the masked byte changes: 0xA5A5A5A5 with mask 0xFF00 and value 0x1200 gives 0xA5A512A5.
  Xcvr_ModifyDW(0x0044, 0x0000FF00, 0x00001200);
  EXPECT_EQ(Xcvr_RdDW(0x0044), 0xA5A512A5u);
  // A byte write keeps the low 8 bits, so 0x1FF is stored as 0xFF.
  Xcvr_WrByte(0x0048, 0x1FF);
  EXPECT_EQ(Xcvr_RdByte(0x0048), 0xFF);
  Xcvr_WrDWExt(0xFF200050, 0x01020304);
  EXPECT_EQ(Regs().Reg(2, 0x50, 4), 0x01020304u) << "bus address 0xFF200000 + offset";
  Xcvr_ModifyDWExt(0xFF200050, 0xFF, 0x99);
  EXPECT_EQ(Xcvr_RdDWExt(0xFF200050), 0x01020399u);
  // The word at 0x108 starts at 0, so the masked write leaves exactly 0x30.
  ReCfg_Modify32(0x0108, 0xF0, 0x30);
  EXPECT_EQ(Regs().Reg(2, 0x108, 4), 0x30u);
  EXPECT_TRUE(frames_->shots.empty());
}

// The selected module's block stays busy, so the modify gives up after 3000 configuration reads
// with one timeout line.
TEST_F(Tq27mXcvrTest, ReCfgModifyGivesUpAfter3000BusyReads) {
  Install("fpga.xcvr = stuck");
  VSelCod(1);
  VSelMod(1);
  Press({"a"});
  ReCfg_Modify32(0x0108, 0xF0, 0x30);
  EXPECT_EQ(Fpga().CodecGx(1)->CfgReads(), 3000);
  EXPECT_TRUE(Shown("TimeOut ReCfg_Modify32 - Rd @0x1000=0x40"));
}

TEST_F(Tq27mXcvrTest, RoutinesNoLongerServedSaySo) {
  // Each of the four routines shows one line and does nothing else; ReadBYTE returns 0.
  Press({"a", "b", "c", "d"});
  ClearZone();
  InitZone();
  WriteDWORD();
  EXPECT_EQ(ReadBYTE(), 0);
  for (const char* m : {"ClearZone Not Managed!", "InitZone Not Managed!", "WriteDWORD Not Managed!", "ReadBYTE Not Managed!"})
    EXPECT_TRUE(Shown(m)) << m;
}

}  // namespace
