// The indirect register window and the FPGA build stamp of the modules, against the
// simulated modules on the selector's roads.
#include "fpga_module/tq27m_indirect.h"

#include <gtest/gtest.h>

#include <string>

#include "../access/tq27m_support.h"

namespace {

// Window gives each test the simulated window behind a selector, so the registers written through
// the TQ27m calls can be checked directly.
class Tq27mIndirectTest : public Tq27mTest {
 protected:
  // The window of the module a selector reaches: the host board's (path 1), the storage
  // board's (path 3) or a codec module's (the module field).
  sim::IndirectWindow& Window(int Sx) {
    // Only the low nibble picks the board: 1 is the host and 3 the storage board. Any other value
    // is a codec module numbered by bits 8 to 11, so 0x0302, with low nibble 2, reaches codec
    // module 3.
    sim::FpgaModules::ModuleRegs* r = (Sx & 0xF) == 1   ? Fpga().HostRegs()
                                      : (Sx & 0xF) == 3 ? Fpga().StorageRegs()
                                                        : Fpga().CodecRegsOf(Sx >> 8 & 0xF);
    return *r->window;
  }
};

// One road each to the host, codec modules 2 and 3, and the storage board.
constexpr int kRoads[] = {0x0001, 0x0200, 0x0302, 0x0003};

TEST_F(Tq27mIndirectTest, WritesAndReadsReachTheIndirectRegistersOnEveryRoad) {
  for (int Sx : kRoads) {
    // The scenario is installed again for each road, so the checks below see only this road's
    // writes.
    Install("");
    sim::IndirectWindow& w = Window(Sx);
    TQ27m_WrInd(Sx, 61, 0x5A);
    // The cast passes a word with its top bit set as a negative int32_t, and the checks expect it
    // stored unchanged as 0x80000003.
    TQ27m_WrInd(Sx, 62, int32_t(0x80000003u));
    EXPECT_EQ(w.Reg(61), 0x5Au) << Sx;
    EXPECT_EQ(w.Reg(62), 0x80000003u) << Sx;
    EXPECT_EQ(w.AddressWord(), 62u) << "the last address stays in the address word";
    EXPECT_EQ(w.DataWord(), 0x80000003u) << "the last data stay in the data word";
    EXPECT_EQ(w.ControlWord(), 63u);

    w.SetReg(0x30, 0x1234);
    EXPECT_EQ(TQ27m_RdInd(Sx, 0x30), 0x1234) << Sx;
    EXPECT_EQ(TQ27m_RdInd(Sx, 61), 0x5A) << "a read leaves the registers alone";
    EXPECT_EQ(w.ControlWord(), 63u) << "a read ends with 63 in the control word";
    EXPECT_EQ(w.Reg(62), 0x80000003u);
  }
  // No access on any road may add a screen shot.
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(Tq27mIndirectTest, TheBuildStampGivesItsTextsAndDayCountValue) {
  // The date's hex digits read as day, month and year, and the time's as hours, minutes and
  // seconds. The value adds that time's seconds over 86400, so 14:05:33 is 50733 s, giving 43787
  // plus about 0.5872. An impossible 99:99:99 still shows as text but adds no fraction, and noon
  // on 29 February 2000 gives 36585.5.
  struct Case {
    const char* scenario;
    int Sx;
    std::string date, time;
    double value;
  } cases[] = {
      // 18 November 2019 is day 43787 counted from 30 December 1899.
      {"fpga.build.date = 0x18112019\nfpga.build.time = 0x00140533", 0x0001, "18-11-2019", "14:05:33",
       43787 + (14 * 3600 + 5 * 60 + 33) / 86400.0},
      {"fpga.build.date = 0x18112019\nfpga.build.time = 0xAB999999", 0x0001, "18-11-2019", "99:99:99", 43787},
      {"fpga.build.date = 0x17112019\nfpga.build.time = 0x00235959", 0x0400, "17-11-2019", "23:59:59",
       43786 + 86399 / 86400.0},
      {"fpga.build.date = 0x29022000\nfpga.build.time = 0x00120000", 0x0003, "29-02-2000", "12:00:00", 36585.5},
  };
  for (const Case& c : cases) {
    Install(c.scenario);
    // Placeholder outputs show that the call writes all three.
    std::string date = "x", time = "y";
    double value = -1;
    TQ27m_RdBuildDate(c.Sx, date, time, value);
    EXPECT_EQ(date, c.date) << c.scenario;
    EXPECT_EQ(time, c.time) << c.scenario;
    EXPECT_DOUBLE_EQ(value, c.value) << c.scenario;
  }
  // The start-up's limit lies between the two 2019 stamps.
  EXPECT_EQ(DateDayNumber(2019, 11, 18), 43787);
}

TEST_F(Tq27mIndirectTest, DayNumbersCountFromTheLastDaysOf1899AndRollOver) {
  const struct {
    int y, m, d, day;
  } table[] = {{1899, 12, 30, 0}, {1900, 1, 1, 2}, {1900, 3, 1, 61}, {2019, 13, 1, 43831},
               {2020, 1, 1, 43831}, {2019, 11, 0, 43769}, {2019, 10, 31, 43769}, {2020, 0, 1, 43800}};
  // Out-of-range fields roll over: month 13 of 2019 gives 1 January 2020, day 0 of November gives
  // 31 October, and month 0 of 2020 gives December 2019. With 1 March 1900 at day 61, February
  // 1900 counts 28 days.
  for (const auto& t : table) EXPECT_EQ(DateDayNumber(t.y, t.m, t.d), t.day) << t.y << "-" << t.m << "-" << t.d;
}

}  // namespace
