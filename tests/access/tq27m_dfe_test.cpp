// The DFE of a transceiver lane: tap forms and texts, the adaptive and held set-ups as
// the lane's registers end up, the adapted taps read back, and the mode field.
#include "access/tq27m_dfe.h"

#include <gtest/gtest.h>

#include <string>

#include "tq27m_support.h"

namespace {

// The lane's receive channel is channel 2 × lane, the same rule the transceiver tests use, so kCh
// must change whenever kDfeLane does or Word() reads the wrong channel.
constexpr int kDfeLane = 2;  // receive channel 4
constexpr int kCh = 4;

// Each test reads the host module's transceiver block directly through Word(), so the expectations
// are on the register words as the DFE routines leave them.
class DfeTest : public Tq27mTest {
 protected:
  sim::GxBlock& Gx() { return *Fpga().HostGx(); }
  uint32_t Word(int word) { return Gx().Word(kCh, word); }
};

// Element 0 is the tap count and stays as it is; taps 1 to 11 become sign and magnitude. Tap 1 has
// no sign, so 5 stays 5. Tap 2's sign bit is 0x80, so −20 becomes 0x80|20 = 0x94. Tap 4's sign bit
// is 0x40, so −7 becomes 0x47. Tap 6's sign bit is 0x20, so −31 becomes 0x3F. Tap 8 follows tap 4,
// so −1 becomes 0x41.
TEST(DfeTaps, SignedTapsToRegisterForm) {
  DfeTapSet taps{11, 5, -20, 3, -7, 0, -31, 2, -1, 0, 0, 63};
  DfeTapsToRaw(taps);
  EXPECT_EQ(taps, (DfeTapSet{11, 5, 0x94, 3, 0x47, 0, 0x3F, 2, 0x41, 0, 0, 63}));
}

// The conversion runs the other way and happens in place: 0x83 on tap 2 reads as −3 and 0x7F on
// tap 5 as −63. Taps 1 and 2 print three digits and the rest print two. All eleven taps appear
// even when element 0 is 3, and the second argument sets the gap between fields.
TEST(DfeTaps, RegisterFormToSignedText) {
  DfeTapSet taps{11, 12, 0x83, 0, 5, 0x7F, 31, 0, 0, 0, 0, 0};
  std::string text;
  DfeTapsStr(taps, 1, text);
  EXPECT_EQ(text, "+012 -003 +000 +05 -63 +31 +00 +00 +00 +00 +00");
  EXPECT_EQ(taps, (DfeTapSet{11, 12, -3, 0, 5, -63, 31, 0, 0, 0, 0, 0}));
  DfeTapSet wide{3, 0x7F, 0xFF, 0x80, 0x40, 0, 0x20, 0x3F, 0, 0, 0x7F, 0x40};
  DfeTapsStr(wide, 2, text);
  EXPECT_EQ(text, "+127  -127  +000  +00  +00  +00  -31  +00  +00  -63  +00") << "a lone sign bit is 0";
}

// Each tap's range matches its sign bit from the conversion test. Tap 1 runs 0 to 127, taps 2 and
// 3 run ±127 (sign 0x80), taps 4, 5 and 8 to 11 run ±63 (sign 0x40), and taps 6 and 7 run ±31
// (sign 0x20).
TEST(DfeTaps, ScreenLimits) {
  const int limits[][2] = {{0, 127}, {-127, 127}, {-127, 127}, {-63, 63}, {-63, 63}, {-31, 31},
                           {-31, 31}, {-63, 63},  {-63, 63},  {-63, 63}, {-63, 63}};
  for (int tap = 1; tap <= 11; ++tap) {
    EXPECT_EQ(DfeTapMin(tap), limits[tap - 1][0]) << tap;
    EXPECT_EQ(DfeTapMax(tap), limits[tap - 1][1]) << tap;
  }
}

// The hold words are preset to 0xFF so that only the bits adaptation clears show up. These are
// 0x15E bit 0, the top three bits of 0x163 and 0x124 bit 5, the same bits the held set-up sets
// below. The 0x123 codes match the ones the mode read decodes.
TEST_F(DfeTest, AdaptationSetsTheModeStartsAndWaits) {
  struct Case {
    int mode, field123, field148, field15B, field14D;
  } cases[] = {{0, 0, 0x1C, 0x05, 7}, {3, 0x02, 0x1D, 0x04, 4}, {7, 0x0A, 0x1D, 0x04, 0}, {11, 0x0E, 0x1F, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Gx().SetWord(kCh, 0x15E, 0xFF);
    Gx().SetWord(kCh, 0x163, 0xFF);
    Gx().SetWord(kCh, 0x124, 0xFF);
    const int before = Gx().Adaptations();
    TQ27m_DfeAdapt(kTq27mHostSx, kDfeLane, c.mode);
    EXPECT_EQ(Gx().Adaptations(), before + 1);
    EXPECT_EQ(Word(0x123) & 0x0E, uint32_t(c.field123));
    EXPECT_EQ(Word(0x148) & 0x1F, uint32_t(c.field148));
    EXPECT_EQ(Word(0x15B) & 0x15, uint32_t(c.field15B));
    EXPECT_EQ(Word(0x14D) & 0x07, uint32_t(c.field14D));
    EXPECT_EQ(Word(0x15E), 0xFEu) << "adapting, the rest of the word kept";
    EXPECT_EQ(Word(0x163), 0x1Fu);
    EXPECT_EQ(Word(0x124), 0xDFu);
    // Bit 0 must be set in each of 0x160, 0x166 and 0x167, so the three words are ANDed together.
    EXPECT_EQ(Word(0x160) & Word(0x166) & Word(0x167) & 1, 1u);
    EXPECT_EQ(Word(0x149) & 0x10, 0x10u);
    EXPECT_EQ(Word(0x14B) & 0x80, 0u);
    EXPECT_EQ(Word(0x100) & 0x40, 0u) << "the adaptation has ended";
    EXPECT_EQ(Word(0) & 3, 3u) << "the bus given back";
    EXPECT_EQ(Gx().UntakenWrites(), 0);
  }
}

// A block that stays busy for 3000 reads still finishes inside the wait. At 3001 the timeout line
// appears, and the queued key answers it.
TEST_F(DfeTest, AdaptationWaitEndsAfter3000Reads) {
  Gx().SetAdaptReads(3000);
  TQ27m_DfeAdapt(kTq27mHostSx, kDfeLane, 11);
  EXPECT_FALSE(Shown("TimeOut TQ27m_DfeAdapt - Rd @0x100=0x40"));
  Gx().SetAdaptReads(3001);
  Press({"x"});
  TQ27m_DfeAdapt(kTq27mHostSx, kDfeLane, 11);
  EXPECT_TRUE(Shown("TimeOut TQ27m_DfeAdapt - Rd @0x100=0x40"));
}

// With mode 7 only taps 1 to 7 are read; the taps 8 to 11 loaded into the block stay 0 in the
// result. The text form converts in place, so tap 3's 0x7F (sign 0x80) gives +127, while tap 5's
// 0x3F (sign 0x40) gives +63. The raw read leaves register form as it is.
TEST_F(DfeTest, AdaptedTapsReadBackForTheModesTaps) {
  Gx().SetAdaptTaps(kCh, {100, 0x85, 0x7F, 0x41, 0x3F, 0x21, 0x1F, 0x45, 0x7F, 0x7F, 0x3F});
  TQ27m_DfeAdapt(kTq27mHostSx, kDfeLane, 7);
  DfeTapSet taps{};
  std::string text;
  TQ27m_RdDfeTapsStr(kTq27mHostSx, kDfeLane, 7, taps, text);
  EXPECT_EQ(taps, (DfeTapSet{7, 100, -5, 127, -1, 63, -1, 31, 0, 0, 0, 0}));
  EXPECT_EQ(text, "+100 -005 +127 -01 +63 -01 +31 +00 +00 +00 +00");
  TQ27m_RdDfeTaps(kTq27mHostSx, kDfeLane, 3, taps);
  EXPECT_EQ(taps, (DfeTapSet{3, 100, 0x85, 0x7F, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Word(0x14C) & 0x3F, 32u) << "tap 3 selected last";
}

// Taps given in signed form come back in register form, for example −100 becomes 0xE4 and −63 on
// tap 4 becomes 0x7F. Held mode sets the same hold bits that adaptation clears and zeroes the
// 0x148 field.
TEST_F(DfeTest, HeldTapsAreWrittenAndReadWithinTheirFields) {
  DfeTapSet taps{11, 90, -100, 20, -63, 10, -31, 31, -5, 6, -7, 8};
  TQ27m_DfeManualNorm(kTq27mHostSx, kDfeLane, 11, taps);
  EXPECT_EQ(taps, (DfeTapSet{11, 90, 0xE4, 20, 0x7F, 10, 0x3F, 31, 0x45, 6, 0x47, 8})) << "register form";
  EXPECT_EQ(Word(0x14F), 90u);
  EXPECT_EQ(Word(0x150), 0xE4u);
  EXPECT_EQ(Word(0x154), 0x3Fu);
  EXPECT_EQ(Word(0x15A), 8u);
  EXPECT_EQ(Word(0x15E) & 1, 1u);
  EXPECT_EQ(Word(0x163) & 0xE0, 0xE0u);
  EXPECT_EQ(Word(0x124) & 0x20, 0x20u);
  EXPECT_EQ(Word(0x148) & 0x1F, 0u);
  EXPECT_EQ(Word(0x15B) & 0x15, 5u);

  // Bit 7 lies outside tap 1's seven-bit field, so reading masks it off and 90 still comes back.
  Gx().SetWord(kCh, 0x14F, 0x80 | 90);  // bits outside the field
  DfeTapSet read{};
  std::string text;
  TQ27m_RdDfeManTapsStr(kTq27mHostSx, kDfeLane, 7, read, text);
  EXPECT_EQ(read, (DfeTapSet{7, 90, -100, 20, -63, 10, -31, 31, 0, 0, 0, 0})) << "taps 8 to 11 are 0";
  EXPECT_EQ(text, "+090 -100 +020 -63 +10 -31 +31 +00 +00 +00 +00");
}

// Bits outside 0x0E are set in 0x123 to show they are ignored. Bit 0 of 0x15E is the held flag,
// set here for the odd tap counts. A code outside the four known ones, such as 0x04, leaves the
// outputs untouched and shows a message that the queued key answers.
TEST_F(DfeTest, ModeFieldGivesTheTapCount) {
  const int fields[][2] = {{0x00, 0}, {0x02, 3}, {0x0A, 7}, {0x0E, 11}};
  for (const auto& f : fields) {
    Gx().SetWord(kCh, 0x123, uint32_t(0xF1 | f[0]));
    Gx().SetWord(kCh, 0x15E, uint32_t(f[1] & 1));
    int mode = -5, held = -5;
    TQ27m_Read_DFE_Mode(kTq27mHostSx, kDfeLane, mode, held);
    EXPECT_EQ(mode, f[1]);
    EXPECT_EQ(held, f[1] & 1);
  }
  Gx().SetWord(kCh, 0x123, 0x04);
  int mode = 7, held = 0;
  Press({"x"});
  TQ27m_Read_DFE_Mode(kTq27mHostSx, kDfeLane, mode, held);
  EXPECT_EQ(mode, 7) << "left as it was";
  EXPECT_TRUE(Shown("TQ27m_Read_DFE_Mode - Abnormal value @Reg0x176"));
}

}  // namespace
