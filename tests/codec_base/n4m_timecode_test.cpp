// The hidden time-code insertion test: the time code of each field with its flags, and
// the test on the module's inserter, whose field counter must keep step.
#include "codec_base/n4m_timecode.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "codec_base/n4m_base_menu.h"
#include "codec_base_support.h"
#include "sim/codec_timecode.h"

namespace {

using Digits = std::array<int, 8>;

// Each case starts from a TcCount, steps it the given number of fields with TcNextField, and
// compares the eight digits from N4mTcDigits. The digits run from the frame units up to the hours'
// tens. For "12:34:56" they are 0,1 for the frame, then 6,5 and 4,3 and 2, with 9 in the last
// place. Some values exceed 9 because flags are added on top, for example the 8 that alternates in
// the last 50 Hz digit.
TEST(N4mTimecode, DigitsOfAFieldCarryTheFlagsAndTheDropFrames) {
  struct Case {
    const char* what;
    TcCount from;
    int fields;  // steps from there
    Digits digits;
  } cases[] = {
      {"50 Hz, first field sent", TcStart(true), 1, {0, 0, 0, 0, 0, 0, 0, 8}},
      {"50 Hz, frame 1", TcStart(true), 2, {1, 0, 0, 0, 0, 0, 0, 0}},
      {"50 Hz, one second", TcStart(true), 50, {0, 0, 1, 0, 0, 0, 0, 0}},
      {"50 Hz, frame 24 field 1", TcStart(true), 49, {4, 2, 0, 0, 0, 0, 0, 8}},
      {"59.94 Hz, first field sent", TcStart(false), 1, {0, 4, 0, 8, 0, 0, 0, 0}},
      {"59.94 Hz, the last field of minute 0", TcStart(false), 3599, {9, 6, 9, 13, 0, 0, 0, 0}},
      {"59.94 Hz, minute 1 starts at field 4", TcStart(false), 3600, {2, 4, 0, 0, 1, 0, 0, 0}},
      {"59.94 Hz, the next field", TcStart(false), 3601, {2, 4, 0, 8, 1, 0, 0, 0}},
      {"59.94 Hz, minute 10 starts at field 0", {0, 9, 59, 59, 60, 1}, 1, {0, 4, 0, 0, 0, 1, 0, 0}},
      {"59.94 Hz, minute 19 drops again", {0, 18, 59, 59, 60, 1}, 1, {2, 4, 0, 0, 9, 1, 0, 0}},
      {"50 Hz, the hours wrap", {23, 59, 59, 49, 50, 0}, 1, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"59.94 Hz, the hours wrap", {23, 59, 59, 59, 60, 1}, 1, {0, 4, 0, 0, 0, 0, 0, 0}},
      {"50 Hz, 12:34:56", {12, 34, 56, 20, 50, 0}, 1, {0, 1, 6, 5, 4, 3, 2, 9}},
  };
  for (const Case& c : cases) {
    TcCount tc = c.from;
    for (int i = 0; i < c.fields; ++i) TcNextField(tc);
    EXPECT_EQ(N4mTcDigits(tc), c.digits) << c.what;
  }
}

class N4mTcTest : public CodecBaseTest {
 protected:
  // The simulated inserter that records the digit blocks each module was sent.
  sim::CodecTimecode& Tc() { return *Sim().Find<sim::CodecTimecode>(); }
  // Row 1 of every screen shown while the test ran, from column 30.
  std::vector<std::string> Counts() const {
    // Keeps row 1 of each logged screen whose first 29 columns are blank and whose 30th is not.
    // Only the counter line of the insertion test has that shape.
    std::vector<std::string> out;
    for (const auto& screen : log_->screens)
      if (screen[0].substr(0, 29) == std::string(29, ' ') && screen[0][29] != ' ') out.push_back(Trimmed(screen[0].substr(29)));
    return out;
  }
  // The row 1 shown when the loop counter stood at n, "" when it did not.
  std::string AtPass(int n) const {
    // The loop counter is the second eight-digit number on the line, ten characters in. For
    // example, StrZ(101, 8) gives "00000101".
    const std::string loop = StrZ(n, 8);
    for (const std::string& r : Counts())
      if (r.substr(10, 8) == loop) return r;
    return "";
  }
  static std::string StrZ(int v, int w) {
    std::string t = std::to_string(v);
    return std::string(size_t(w) - t.size(), '0') + t;
  }
};

// With g50Hz set, "3" starts the insertion test, "x" stops it after one pass, and "q" leaves the
// menu. The second block differs only in its last digit (8 against 9), which is ten hours ahead.
TEST_F(N4mTcTest, OnePassSendsBothBlocksAndTheCounterKeepsStep) {
  G.g50Hz = 1;
  Press({"3", "x", "q"});
  N4mBase_Menu();
  EXPECT_EQ(Tc().Digits(0, 0), (sim::CodecTimecode::Block{0, 0, 0, 0, 0, 0, 0, 8}));
  EXPECT_EQ(Tc().Digits(0, 1), (sim::CodecTimecode::Block{0, 0, 0, 0, 0, 0, 0, 9})) << "ten hours ahead";
  const uint32_t setup[][2] = {{0x2148, 1}, {0x214C, 1}, {0x2150, 0x80}, {0x2154, 0},
                               {0x2158, 0x80}, {0x215C, 2}, {0x2160, 0x80}};
  for (const auto& r : setup) EXPECT_EQ(Regs().Reg(0, r[0], 4), r[1]) << std::hex << r[0];
  EXPECT_EQ(AtPass(1), "00000001  00000001  00        000       000");
  EXPECT_EQ(Counts().size(), 1u) << "one pass";

  // Starts the simulation again with a 525-line genlock. F4 selects module index 3, which then
  // receives the 59.94 Hz blocks.
  Start("genlock.std = 525i");
  G.g50Hz = 0;
  Press({"F4", "3", "x", "q"});
  N4mBase_Menu();
  EXPECT_EQ(Tc().Digits(3, 0), (sim::CodecTimecode::Block{0, 4, 0, 8, 0, 0, 0, 0}));
  EXPECT_EQ(Tc().Digits(3, 1), (sim::CodecTimecode::Block{0, 4, 0, 8, 0, 0, 0, 1}));
  EXPECT_EQ(AtPass(1), "00000001  00000001  00        000       000");
}

TEST_F(N4mTcTest, MissedFieldsCountAsErrorsUpToNinetyNine) {
  Start("codec.tc.skip = 100");
  G.g50Hz = 1;
  log_->watch = [this, typed = false](const plat::Screen& s) mutable {
    // Column 40 holds the loop counter. Typing "x" and then "q" once it reaches 205 ends the test
    // and leaves the menu.
    if (!typed && s.RowText(1).substr(39, 8) == "00000205") {
      Keys().Type("x");
      Keys().Type("q");
      typed = true;
    }
  };
  Press({"3"});
  N4mBase_Menu();
  EXPECT_EQ(AtPass(100), "00000100  00000100  00        000       000");
  // Missing the 100th field start leaves the field count one behind the loop from pass 101 on. At
  // pass 201 it is two behind (199 against 201), yet the error count stays at 99.
  EXPECT_EQ(AtPass(101), "00000100  00000101  01        255       255") << "the 100th field start was missed";
  EXPECT_EQ(AtPass(199).substr(20), "99        255       255");
  EXPECT_EQ(AtPass(201), "00000199  00000201  99        255       254") << "the errors stay at 99";
  EXPECT_EQ(AtPass(205).substr(10), "00000205  99        255       254");
}

}  // namespace
