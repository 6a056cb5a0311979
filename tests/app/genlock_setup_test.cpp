// Programming the codec board's genlock: the output standard set-up in its order, the
// phase generator, the mode table, the copy into the shared video settings and the
// detected reference as texts; and the standard codes' names and flags.
#include "app/genlock_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/genlock_regs.h"
#include "app/video_std.h"
#include "genlock_support.h"
#include "settings/global_vars.h"

namespace {

using Ops = std::vector<std::string>;

class GenlockSetupTest : public GlkAppTest {};

TEST_F(GenlockSetupTest, SetOutStdWritesInItsOrderAndKeepsAPlausibleLockedDac) {
  // The writes before and after the status reads, for 1080i 50 with the one-line delay:
  // phase 4800 (0x0012C0), line interrupt 511, standard register, word, mode 0x33.
  const Ops head = {"2=80", "1=12", "0=C0", "4=01", "5=FF", "3=40", "8=03", "9=C0",
                    "R2",   "R3",   "R12",  "R14",  "R11",  "R10"};
  const Ops tail = {"12=33", "13=00", "14=FF"};
  struct Case {
    const char* scenario;
    Ops dacWrite;
  } cases[] = {
      {"genlock.dac = 1001", {"11=03", "10=E9"}},
      {"genlock.dac = 2999", {"11=0B", "10=B7"}},
      {"genlock.dac = 1000", {}},
      {"genlock.dac = 3000", {}},
      {"genlock.dac = 2000\ngenlock.lock = unlocked", {}},
      {"genlock.dac = 2000\ngenlock.ref = none", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Install(c.scenario);
    Glk_SetOutStd(1, 1, 0, 3);
    Ops expected = head;
    expected.insert(expected.end(), c.dacWrite.begin(), c.dacWrite.end());
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(GlkOps(), expected);
  }
  // Without the delay the phase is 0; a 59.94 Hz word gets mode 0x32; the flags and the
  // 13 bits of the word land in registers 8 and 9.
  Install("");
  Glk_SetOutStd(1, 0, 1, 0x1FC6);
  EXPECT_EQ(Ctl().Phase(), 0);
  EXPECT_EQ(Ctl().Mode(), 0x32);
  EXPECT_EQ(OutWord(), 0x1FC6);
  EXPECT_EQ(OutFlags(), 0xA0);
}

TEST_F(GenlockSetupTest, UndefinedStandardsWarnAndLeaveThePhase) {
  int phase = 77;
  Press({"x"});
  N4m_GenGlkPh_Minus1L(1, 9, phase);
  EXPECT_EQ(phase, 77);
  EXPECT_TRUE(ErrorShown("N4m_GenGlkPh_Minus1L Warning: OutStd = 0x0009"));
  N4m_GenGlkPh_Minus1L(0, 9, phase);
  EXPECT_EQ(phase, 0);
  N4m_GenGlkPh_Minus1L(1, 0, phase);
  EXPECT_EQ(phase, 8580);
}

// The line period of every standard code 0 to 7, as the one-line delay's phase and as
// the period the phase calculation writes to the genlock.
TEST_F(GenlockSetupTest, LinePeriodsOfEveryStandard) {
  const int periods[8] = {8580, 8640, 4004, 4800, 3003, 3600, 2002, 2400};
  for (int code = 0; code < 8; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(GlkLinePeriod(code), periods[code]);
    int phase = 0;
    N4m_GenGlkPh_Minus1L(1, code, phase);
    EXPECT_EQ(phase, periods[code]);
    int period = -1;
    Glk_CalcPhase(code, code, 0, 1, period);
    EXPECT_EQ(period, periods[code]);
    EXPECT_EQ(Ctl().PhGenPeriod(), periods[code]);
    EXPECT_EQ(Ctl().PhGenOffset(), periods[code]) << "one line on";
  }
}

TEST_F(GenlockSetupTest, CalcPhaseBringsLineAndOffsetIntoOneFrame) {
  struct Case {
    int standard, line, offset;
    int value, period;
  } cases[] = {
      {3, 2, -10000, 5399600, 4800},     // 1080i 50: -400 brought up by one frame
      {6, 0, 2252250, 0, 2002},          // 1080p 59.94: a whole frame is 0
      {7, 1, 2700000 + 5, 2405, 2400},   // brought down
      {0, 3, 0, 25740, 8580},            // 525i
      {1, 2000000001, 0, 8640, 8640},    // a huge line does not take long
      {9, 5, -1, 5399999, 0},            // no line period outside 0 to 7
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.standard);
    int period = -1;
    Glk_CalcPhase(c.standard, c.standard, c.offset, c.line, period);
    EXPECT_EQ(period, c.period);
    EXPECT_EQ(Ctl().PhGenOffset(), c.value);
    EXPECT_EQ(Ctl().PhGenPeriod(), c.period);
  }
}

TEST_F(GenlockSetupTest, GlkModeWritesItsTableRowOrReportsAndWritesZero) {
  struct Case {
    int mode, stdReg, modeReg;
  } cases[] = {{0, 0x40, 0x22}, {3, 0x21, 0x23}, {4, 0x24, 0x22}, {6, 0xA0, 0x22}, {9, 0x41, 0x33}, {11, 0x41, 0x73}};
  for (const Case& c : cases) {
    N4mGlk_GlkMode(c.mode);
    EXPECT_EQ(Ctl().StdReg(), c.stdReg) << c.mode;
    EXPECT_EQ(Ctl().Mode(), c.modeReg) << c.mode;
  }
  Press({"x"});
  N4mGlk_GlkMode(12);
  EXPECT_TRUE(ErrorShown("N4mGlk_GlkMode not valid  12"));
  EXPECT_EQ(Ctl().StdReg(), 0);
  EXPECT_EQ(Ctl().Mode(), 0);
  Press({"x"});
  N4mGlk_GlkMode(-1);
  EXPECT_TRUE(ErrorShown("N4mGlk_GlkMode not valid -1"));
}

TEST_F(GenlockSetupTest, OutStdToGlobalsDerivesTheVideoSettings) {
  struct Case {
    int word, sfp;
    int g50Hz, gn1125, gHdMd, gStdExt, gStd;
  } cases[] = {
      {7, 1, 1, 0, 1, 0x95, 9},  // 1080p 50 3G-A
      {2, 0, 0, 0, 1, 0, 8},     // 1080i 59.94
      {0, 0, 0, 1, 0, 0, 2},     // 525i
      {5, 0, 1, 1, 1, 0, 11},    // 720p 50
      {0x1E, 1, 0, 0, 0, 0, 0},  // 1080p 3G-B (UltraHD bits kept in the word)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    G.gHdGl = 1;
    G.gN4mStartFeat = 0x41 | (c.sfp ? 0 : 0x80);
    Glk_WrOutStd(1, 0, c.sfp, c.word);
    Glk_OutStdToGlobals();
    EXPECT_EQ(G.g50Hz, c.g50Hz);
    EXPECT_EQ(G.gn1125, c.gn1125);
    EXPECT_EQ(G.gHdMd, c.gHdMd);
    EXPECT_EQ(G.gHdGl, 0);
    EXPECT_EQ(G.gStdExt, c.gStdExt);
    EXPECT_EQ(G.gStd, c.gStd);
    EXPECT_EQ(G.gOutNewStd, c.word);
    EXPECT_EQ(G.gN4mStartFeat, 0x41 | c.sfp << 7);
  }
}

TEST_F(GenlockSetupTest, TheDetectedReferenceAsTexts) {
  struct Case {
    const char* scenario;
    const char *name, *pll, *out;
  } cases[] = {
      {"", "625i 50.00 ", "11", "1"},
      {"genlock.ref = 720p59", "720p 59.94 ", "11", "1"},
      {"genlock.ref = 1080p50\ngenlock.lock = unlocked", "1080p 50.00", "00", "0"},
      {"genlock.ref = none", "No Signal  ", "00", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Install(c.scenario);
    Ctl().RaiseFlags(0x81);
    std::string name, pll, out, ints;
    Glk_RdInStd(name, pll, out, ints);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(pll, c.pll);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(ints, "10000001");
  }
}

// Names and flags of every defined code; the 3G-B codes carry their 1080i, 720p and
// 1080p rows with the 3G-B flag.
TEST_F(GenlockSetupTest, EveryStandardCodesNameAndFlags) {
  struct Row {
    int code;
    const char* name;
    StdFlags f;  // sdb, 1080p 3G-B, HD, SD, 1080p 3G-A, 3G-B, progressive, 1080, 50 Hz
  } rows[] = {
      {0, "525i 59.94 ", {0, 0, 0, 1, 0, 0, 0, 0, 0}},   {1, "625i 50.00 ", {1, 0, 0, 1, 0, 0, 0, 0, 1}},
      {2, "1080i 59.94", {8, 0, 1, 0, 0, 0, 0, 1, 0}},   {3, "1080i 50.00", {9, 0, 1, 0, 0, 0, 0, 1, 1}},
      {4, "720p 59.94 ", {10, 0, 1, 0, 0, 0, 1, 0, 0}},  {5, "720p 50.00 ", {11, 0, 1, 0, 0, 0, 1, 0, 1}},
      {6, "1080p60-3GA", {6, 0, 0, 0, 1, 0, 1, 1, 0}},   {7, "1080p50-3GA", {7, 0, 0, 0, 1, 0, 1, 1, 1}},
      {10, "1080i60-3GB", {12, 0, 1, 0, 0, 1, 0, 1, 0}}, {11, "1080i50-3GB", {13, 0, 1, 0, 0, 1, 0, 1, 1}},
      {12, "720p60-3GB ", {14, 0, 1, 0, 0, 1, 1, 0, 0}}, {13, "720p50-3GB ", {15, 0, 1, 0, 0, 1, 1, 0, 1}},
      {14, "1080p60-3GB", {12, 1, 0, 0, 0, 1, 1, 1, 0}}, {15, "1080p50-3GB", {13, 1, 0, 0, 0, 1, 1, 1, 1}},
  };
  auto flags = [](const StdFlags& f) {
    return std::vector<int>{f.sdb, f.p1080_3gb, f.hd, f.sd, f.p1080_3ga, f.g3b, f.progressive, f.n1080, f.hz50};
  };
  for (const Row& r : rows) {
    std::string name;
    StdName(r.code, name);
    EXPECT_EQ(name, r.name) << r.code;
    StdFlags f{7, 7, 7, 7, 7, 7, 7, 7, 7};  // every output is written
    Bit_NewStd(r.code, f);
    EXPECT_EQ(flags(f), flags(r.f)) << r.code;
  }
}

TEST_F(GenlockSetupTest, StandardCodesNamesAndFlags) {
  std::string name;
  StdName(6, name);
  EXPECT_EQ(name, "1080p60-3GA");
  StdName(13, name);
  EXPECT_EQ(name, "720p50-3GB ");
  for (int code : {8, 9, 16, -1}) {
    StdName(code, name);
    EXPECT_EQ(name, "???????????") << code;
  }
  StdFlags f;
  Bit_NewStd(0x17, f);  // bits above the nibble are ignored
  EXPECT_EQ(f.sdb, 7);
  EXPECT_EQ(f.p1080_3ga + f.progressive + f.n1080 + f.hz50, 4);
  EXPECT_EQ(f.hd + f.sd + f.g3b + f.p1080_3gb, 0);
  Bit_NewStd(14, f);
  EXPECT_EQ(f.sdb, 12);
  EXPECT_EQ(f.p1080_3gb + f.g3b + f.progressive + f.n1080, 4);
  EXPECT_EQ(f.hz50 + f.p1080_3ga, 0);
  Press({"x"});
  Bit_NewStd(8, f);
  EXPECT_TRUE(ErrorShown("Bit_NewStd: Undefined std 8"));
  EXPECT_EQ(f.sdb, 12) << "left as they were";
}

}  // namespace
