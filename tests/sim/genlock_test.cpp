// The genlock board's register block: the vertical counter on the clock, the standard
// flags and output-standard word, a stopped or missing board, and the time reads cost.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "access/window.h"
#include "sim/genlock.h"
#include "sim_fixture.h"

namespace {

class GenlockTest : public SimTest {
 protected:
  sim::Genlock& Glk() { return *Sim().Find<sim::Genlock>(); }
  int64_t NowUs() { return Clock().NowUs(); }
  void SelectReg(int index) { PortIdxWr8(0x300, uint8_t(index)); }
  uint8_t ReadReg(int index) {
    SelectReg(index);
    return PortRd8(0x300);
  }
};

struct StdCase {
  const char* std;
  uint8_t flags, code;
  int wrapsPerSecond;   // count back to 0: once per field or progressive frame
  bool interlaced;      // the field bit follows the wraps
  int maxCount;         // highest count of field 0
  int count1Us;         // first microsecond of count 1 (line 4)
};

TEST_F(GenlockTest, TheCounterRunsAtTheLineRateOfEachStandard) {
  const StdCase cases[] = {
      {"625i", 0x41, 1, 50, true, 78, 256},     {"525i", 0x40, 0, 59, true, 65, 255},
      {"1080i50", 0x21, 3, 50, true, 127, 143}, {"1080i59", 0x20, 2, 59, true, 127, 119},
      {"720p50", 0x25, 5, 50, false, 127, 107}, {"720p59", 0x24, 4, 59, false, 127, 89},
      {"1080p50", 0x21, 7, 50, false, 127, 72}, {"1080p59", 0x20, 6, 59, false, 127, 60},
  };
  for (const StdCase& c : cases) {
    SCOPED_TRACE(c.std);
    InstallSim(std::string("genlock.std = ") + c.std);
    const int64_t t0 = NowUs();
    EXPECT_EQ(ReadReg(4), c.flags);
    EXPECT_EQ(ReadReg(8), c.code);
    EXPECT_EQ(ReadReg(9), 0x80) << "a valid output standard";

    // Line 4 (count 1) begins after four line periods.
    while (Glk().Register(1) == 0) Clock().Advance(1);
    EXPECT_NEAR(double(NowUs() - t0), c.count1Us, 1.0);
    EXPECT_EQ(Glk().Register(0), 0) << "line 4: low bits 0";

    // One second in steps shorter than a count: the count only ever rises by one or
    // goes back to 0, once per field or frame.
    int wraps = 0, fieldChanges = 0, maxCount0 = 0, prev = Glk().Register(1);
    while (NowUs() - t0 < 1000000) {
      Clock().Advance(5);
      int v = Glk().Register(1), cnt = v & 0x7F, prevCnt = prev & 0x7F;
      if (cnt < prevCnt) {
        ++wraps;
        EXPECT_EQ(cnt, 0);
      } else {
        ASSERT_LE(cnt - prevCnt, 1) << "count skipped at " << NowUs();
        ASSERT_EQ(v & 0x80, prev & 0x80) << "field changed inside a field at " << NowUs();
      }
      if ((v ^ prev) & 0x80) ++fieldChanges;
      if (!(v & 0x80)) maxCount0 = std::max(maxCount0, cnt);
      prev = v;
    }
    EXPECT_EQ(wraps, c.wrapsPerSecond);
    EXPECT_EQ(fieldChanges, c.interlaced ? wraps : 0);
    EXPECT_EQ(maxCount0, c.maxCount);
  }
}

// Polls between two line edges answer without the arithmetic: every microsecond of a
// frame and the start of the next still gives the line the standard's timing gives.
TEST_F(GenlockTest, EveryMicrosecondShowsTheLineOfItsTime) {
  const struct {
    const char* std;
    int64_t lines, rateNum, rateDen;
    bool interlaced;
  } cases[] = {{"625i", 625, 25, 1, true}, {"525i", 525, 30000, 1001, true},
               {"1080i59", 1125, 30000, 1001, true}, {"720p59", 750, 60000, 1001, false},
               {"1080p50", 1125, 50, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.std);
    InstallSim(std::string("genlock.std = ") + c.std);
    const int64_t t0 = NowUs();
    const int64_t frameUs = c.rateDen * 1000000 / c.rateNum + 1;
    for (int64_t t = 0; t < frameUs + 200; ++t) {
      // The line of the frame at t: floor(t x lines x rate / 10^6) modulo the lines.
      int64_t full = t * c.lines * c.rateNum / (c.rateDen * 1000000) % c.lines;
      int expField = 0;
      if (c.interlaced && full >= (c.lines + 1) / 2) {
        full -= (c.lines + 1) / 2;
        expField = 1;
      }
      int line = -1, field = -1;
      Glk().Position(line, field);
      ASSERT_EQ(line, std::min<int64_t>(full, 511)) << "at " << t << " us";
      ASSERT_EQ(field, expField) << "at " << t << " us";
      Clock().Advance(t0 + t + 1 - NowUs());
    }
  }
}

TEST_F(GenlockTest, InterlacedFieldsSplitTheFrameWithTheOddLineInFieldZero) {
  InstallSim("genlock.std = 625i");
  const int64_t t0 = NowUs();
  int line = -1, field = -1;
  Clock().Advance(311 * 64 + 20);
  EXPECT_EQ(ReadReg(1), 77);
  EXPECT_EQ(ReadReg(0), 3) << "line 311";
  Clock().Advance(t0 + 313 * 64 - 1 - NowUs());  // line 312, the last of field 0
  Glk().Position(line, field);
  EXPECT_EQ(line, 312);
  EXPECT_EQ(field, 0);
  EXPECT_EQ(Glk().Register(1), 78);
  Clock().Advance(t0 + 313 * 64 - NowUs());
  Glk().Position(line, field);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(field, 1);
  Clock().Advance(t0 + 40000 - NowUs());  // the next frame
  Glk().Position(line, field);
  EXPECT_EQ(line, 0);
  EXPECT_EQ(field, 0);
}

TEST_F(GenlockTest, RegistersReadAndWrittenByIndex) {
  ExpectProtocolFaults({"output standard code 9"});
  InstallSim("genlock.std = 625i");
  SelectReg(0x15);
  PortWr8(0x300, 0x33);
  SelectReg(4);
  PortWr8(0x300, 0x01);  // the line interrupt value, not the flags
  EXPECT_EQ(ReadReg(0x15), 0x33);
  EXPECT_EQ(ReadReg(4), 0x41);
  EXPECT_EQ(ReadReg(0x13), 0x00);

  // A new output standard brings its timing and flags and restarts the counter.
  Clock().Advance(10000);
  SelectReg(8);
  PortWr8(0x300, 0x07);
  EXPECT_STREQ(Glk().Standard().name, "1080p50");
  EXPECT_EQ(ReadReg(8), 0x07);
  EXPECT_EQ(ReadReg(4), 0x21);
  EXPECT_EQ(Glk().Register(1), 0x00);
  SelectReg(8);
  PortWr8(0x300, 0x09);  // undefined: timing kept
  EXPECT_STREQ(Glk().Standard().name, "1080p50");
  EXPECT_EQ(ReadReg(8), 0x09);
  SelectReg(8);
  PortWr8(0x300, 0x1C);  // 720p 59.94 3G-B with UltraHD bits
  EXPECT_STREQ(Glk().Standard().name, "720p59");
}

TEST_F(GenlockTest, AStoppedOrMissingBoardStillCostsTimePerRead) {
  for (const char* scn : {"genlock.counter = stopped", "genlock = absent"}) {
    SCOPED_TRACE(scn);
    InstallSim(scn);
    const bool absent = std::string(scn) == "genlock = absent";
    SelectReg(1);
    const int64_t t0 = NowUs();
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(PortRd8(0x300), absent ? 0xFF : 0x00);
    EXPECT_EQ(NowUs() - t0, 893) << "1000 reads of 893 ns";
    Clock().Advance(100000);
    EXPECT_EQ(PortRd8(0x300), absent ? 0xFF : 0x00) << "the counter does not move";
  }
}

TEST_F(GenlockTest, ChargedTimeBelowAMicrosecondAddsUp) {
  const int64_t t0 = NowUs();
  Sim().ChargeReadNs(600);
  EXPECT_EQ(NowUs() - t0, 0);
  Sim().ChargeReadNs(600);
  EXPECT_EQ(NowUs() - t0, 1);
  Sim().ChargeReadNs(800);
  EXPECT_EQ(NowUs() - t0, 2);
  Sim().ChargeReadNs(0);
  Sim().ChargeReadNs(-5000);
  EXPECT_EQ(NowUs() - t0, 2);
  // Writes are posted: they cost nothing.
  PortWr8(0x302, 1);
  EXPECT_EQ(NowUs() - t0, 2);
}

}  // namespace
