// The host board's I2C test menu against the simulated board: its screen and keys, the
// bus scan, the real-time clock check and setting, the EEPROM checks and the ST1
// jumpers.
#include "host_storage/q4m_i2c.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keycodes.h"
#include "console/msgline.h"
#include "host_storage/host_storage_menus.h"
#include "menu_checks.h"
#include "q4m_host_support.h"
#include "sim/host_cpu.h"
#include "sim/host_rtc.h"
#include "sim/i2c_eeprom.h"
#include "base/civil_date.h"
#include "console/screen_draw.h"
#include "screen_log.h"
#include <cstdlib>

namespace {

class Q4mI2cTest : public Q4mHostTest {
 protected:
  // Every scenario started, including the empty one from SetUp, gets G.gPath1Avail = 1. It is set
  // after the base call, which installs the scenario's simulation and clears the recorded shots.
  void Start(const std::string& scenario) override {
    Q4mHostTest::Start(scenario);
    G.gPath1Avail = 1;
  }
  // Looked up on each call, so it always gives the bus of the simulation the last Start installed.
  sim::I2cBus& Bus() { return Sim().Find<sim::HostCpu>()->I2c(); }
  // Takes the device at bus 0, address 0xA2, which the healthy scan lists as "RTC Q4M". The cast
  // presumes the scenario left a clock there.
  sim::HostRtc& Rtc() { return *static_cast<sim::HostRtc*>(Bus().Other(0, 0xA2)); }
  // Seconds the clock is ahead of the PC.
  int64_t RtcAhead() { return Rtc().Now() - plat::LocalEpochSeconds(); }
  // The rows of the screen now that hold the text.
  std::vector<int> RowsWith(const std::string& text) {
    // Searches rows 1 to 25 of the current screen by substring. A row counts once however often
    // the text appears in it.
    std::vector<int> rows;
    for (int r = 1; r <= 25; ++r)
      if (Row(r).find(text) != std::string::npos) rows.push_back(r);
    return rows;
  }
  // Unlike RowsWith, this looks through every shot recorded since Start cleared them. It finds
  // text that a later clear or redraw removed from the screen, and each shot's own row count
  // bounds its search.
  bool AnyShotHas(const std::string& text) const {
    for (const Frames::Shot& s : frames_->shots)
      for (int r = 1; r <= s.rows; ++r)
        if (s.RowText(r).find(text) != std::string::npos) return true;
    return false;
  }
};

// With no keys queued, the menu draws itself and throws KeysExhausted when it first waits for a
// key, which leaves its screen for the snapshot. The table then checks each key's handler: both
// cases of a letter reach the same one, and "5" and "B" reach none.
TEST_F(Q4mI2cTest, ScreenAndKeys) {
  Press({});
  EXPECT_THROW(Q4m_I2cTestMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "host_storage/snapshots/q4m_i2c_menu.txt"));
  ExpectKeysReach(Q4mI2cMenuKeys(), {{"A", "I2cTestAll"},
                                     {"a", "I2cTestAll"},
                                     {"S", "I2cScanKey"},
                                     {"s", "I2cScanKey"},
                                     {"J", "Q4m_ShowJumperSt1"},
                                     {"K", "RtcCheckKey"},
                                     {"k", "RtcCheckKey"},
                                     {"1", "EeprBaseKey"},
                                     {"2", "EeprBkpKey"},
                                     {"U", "RtcDumpKey"},
                                     {"3", "EprDump"},
                                     {"4", "EprDump"},
                                     {"D", "RtcDisplay"},
                                     {"X", "EprDump"},
                                     {"y", "EprDump"},
                                     {"I", "RtcInit"},
                                     {"Q", "quit"},
                                     {"q", "quit"},
                                     {plat::KeyCode(KeyEsc), "quit"},
                                     {"5", ""},
                                     {"B", ""}});
}

TEST_F(Q4mI2cTest, ScanOfTheHealthyBoardShowsItsDevicesAndCountsNothing) {
  // Starts at -1 so the test shows that the scan sets the count.
  int errors = -1;
  Q4m_I2cScan(1, errors);
  EXPECT_EQ(errors, 0);
  // Row 1 holds the 26-character title and then only blanks, 26 + 54 = 80 columns.
  EXPECT_EQ(Row(1), Row(1).substr(0, 26) + std::string(54, ' '));
  EXPECT_EQ(Text(1, 1, 26), "Start scan I2C address Q4M");
  EXPECT_EQ(Text(2, 1, 27), "---------------------------");
  const std::vector<std::string> lines = {
      " Bus: 0",
      " 048     0x30 / 0x18    Rclk 125VE410     ",
      " 160     0xA0 / 0x50    EEPR Q4M Base     ",
      " 162     0xA2 / 0x51    RTC Q4M           ",
      " 164     0xA4 / 0x52    EEPR BKP          ",
      " Bus: 1",
      " 100     0x64 / 0x32    DIMM-1 (J1) SPD WR - Optional Fct not detected!",
      " 102     0x66 / 0x33    DIMM-2 (J5) SPD WR - Optional Fct not detected!",
      " 160     0xA0 / 0x50    EEPR TQ27Q        ",
      " 164     0xA4 / 0x52    DIMM-1 (J1) SPD RD",
      " 166     0xA6 / 0x53    DIMM-2 (J5) SPD RD",
  };
  // Rows 3 to 13 hold the eleven listing lines in order. Trimming both sides makes padding
  // irrelevant.
  for (size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(Trimmed(Row(3 + int(k))), Trimmed(lines[k])) << k;
  // Seven devices in green, the two SPD write addresses in yellow.
  for (int row : {4, 5, 6, 7, 11, 12, 13}) EXPECT_TRUE(Coloured(row, 1, 42, 10, 0)) << row;
  // The colour spans differ: 42 columns for device lines, 71 for the SPD write lines, which carry
  // the longer "not detected" note.
  for (int row : {9, 10}) EXPECT_TRUE(Coloured(row, 1, 71, 14, 0)) << row;
  // A blank row 14 shows that the listing stops after its eleventh line.
  EXPECT_TRUE(Trimmed(Row(14)).empty());

  // Other modes count without a line.
  ClrScr();
  // Mode 0 still counts (errors stays 0) but draws nothing, so row 1 stays blank after ClrScr.
  Q4m_I2cScan(0, errors);
  EXPECT_EQ(errors, 0);
  EXPECT_TRUE(Trimmed(Row(1)).empty());
}

TEST_F(Q4mI2cTest, ScanFaultsAreListedCountedAndEndInOneMessage) {
  const struct {
    const char* scenario;
    const char* line;  // the line that the fault shows in red, as it stands (the label of
                       // a missing device in the next print zone)
    int errors;
  } cases[] = {
      {"host.i2c = 0:50", " 080     0x50 / 0x28    Unknown device found!", 1},
      {"host.i2c.absent = 0:A2", " 162     0xA2 / 0x51        RTC Q4M            Not found!", 1},
      {"host.i2c.absent = 1:A6", " 166     0xA6 / 0x53        DIMM-2 (J5) SPD RD Not found!", 1},
      // (The error line blanks row 24, which held the last address.)
      {"host.i2c.busy = 1", " 252     0xFC / 0x7E    I2C bus busy!!", 128},
  };
  // Start reinstalls each scenario, so no fault carries over between cases. After the loop the
  // screen is the busy case's, the last one run.
  for (const auto& c : cases) {
    Start(c.scenario);
    int errors = 0;
    // Answers the wait after the error message; without it the scan runs out of keys.
    Press({"x"});
    Q4m_I2cScan(1, errors);
    EXPECT_EQ(errors, c.errors) << c.scenario;
    EXPECT_TRUE(ErrorShown("Q4M I2C Scan error!")) << c.scenario;
    const std::vector<int> rows = RowsWith(c.line);
    ASSERT_EQ(rows.size(), 1u) << c.scenario;
    // end - 9 is where the line's last 10 characters start. For the 45-character "Unknown device
    // found!" line, columns 36 to 45 are checked.
    const int end = int(std::string(c.line).size());
    EXPECT_TRUE(Coloured(rows[0], 1, 20, 12, 0) && Coloured(rows[0], end - 9, 10, 12, 0)) << c.scenario;
  }
  // A busy bus: every address of it is busy, and bus 0 still shows its devices.
  EXPECT_EQ(RowsWith("I2C bus busy!!").size(), 23u) << "the screen's last rows, all of bus 1";
}

TEST_F(Q4mI2cTest, SKeepsAGoodScanOnAKeyAndSetsTheBoardType) {
  // Starts at 1 so the good scan must be what sets it to 3. All four keys being used shows the
  // menu consumed the sequence.
  G.gEnQ3M = 1;
  Press({"S", "x", "y", "Q"});
  Q4m_I2cTestMenu();
  EXPECT_EQ(G.gEnQ3M, 3);
  EXPECT_TRUE(AnyShotHas("Press any key to continue"));
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(Q4mI2cTest, RtcCheckRewritesAClockMoreThanTwoSecondsOff) {
  const struct {
    int offset;
    bool rewritten;
  } cases[] = {{2, false}, {-2, false}, {3, true}, {-3, true}, {4, true}, {-86400 * 400, true}};
  for (const auto& c : cases) {
    Start("host.rtc.offset = " + std::to_string(c.offset));
    // Both texts are taken before the check, so "Old Value" is the clock before rewriting and "New
    // Value" the PC time at the start.
    const std::string pc = DateTimeText(plat::LocalEpochSeconds()), clock = DateTimeText(Rtc().Now());
    int ok = 0;
    Q4m_RtcCheck(1, ok);
    EXPECT_EQ(ok, 1) << c.offset;
    EXPECT_EQ(Text(1, 1, 14), "Check Q4M RTC ");
    if (c.rewritten) {
      EXPECT_EQ(Trimmed(Row(3)), " Reinit time and date:") << c.offset;
      EXPECT_EQ(Trimmed(Row(4)), " Old Value time and date (dd/mm/yyyy): " + clock);
      EXPECT_EQ(Trimmed(Row(5)), " New Value time and date (dd/mm/yyyy): " + pc);
      EXPECT_TRUE(Coloured(4, 1, 58, 14, 0));
      // After a rewrite the clock is within one second of the PC, which covers a second boundary
      // crossed during the check.
      EXPECT_LE(std::abs(RtcAhead()), 1) << c.offset;
    } else {
      EXPECT_EQ(Trimmed(Row(3)), " Current Value for Date and Time OK") << c.offset;
      EXPECT_TRUE(Coloured(3, 1, 35, 10, 0));
      // Without a rewrite the offset survives exactly.
      EXPECT_EQ(RtcAhead(), c.offset) << "not rewritten";
    }
    // One row shows the count line in green in both branches. Its row isn't fixed, since a rewrite
    // adds lines above it.
    const std::vector<int> rows = RowsWith(" RTC Count OK: ");
    ASSERT_EQ(rows.size(), 1u) << c.offset;
    EXPECT_TRUE(Coloured(rows[0], 1, 14, 10, 0));
  }
}

TEST_F(Q4mI2cTest, AStoppedClockFailsAfterTwentyOneReads) {
  Start("host.rtc = stopped");
  const int64_t start = NowMs();
  Press({"x"});
  int ok = 1;
  Q4m_RtcCheck(1, ok);
  EXPECT_EQ(ok, 0);
  // A stopped clock is read 21 times over 2100 to 2200 ms of simulated time, about 100 ms a read.
  // So the frozen time shown is 2 whole seconds behind the PC at the end.
  EXPECT_GE(NowMs() - start, 2100);
  EXPECT_LT(NowMs() - start, 2200);
  EXPECT_TRUE(AnyShotHas(" RTC Count Error: " + DateTimeText(plat::LocalEpochSeconds() - 2)));
  EXPECT_TRUE(AnyShotHas("Press any key to continue"));
}

TEST_F(Q4mI2cTest, TheClockWritesAndReadsBcd) {
  // 29 February 2028, 23:59:58: a leap day, the last minute of the day.
  const int64_t t = SecondsOfCivil({2028, 2, 29, 23, 59, 58});
  Bus().KeepLog(true);
  Q4m_RtcWrite(t);
  ASSERT_EQ(Bus().Log().size(), 1u);
  // One write starting at register 0x02, each field in BCD: 58 s is 0x58, 59 min, 23 h, day 0x29,
  // a 0x00 byte, month 0x02 and year 2028 as 0x28.
  EXPECT_EQ(Bus().Log()[0].written, (std::vector<uint8_t>{0x02, 0x58, 0x59, 0x23, 0x29, 0x00, 0x02, 0x28}));
  int64_t read = 0;
  Q4m_RtcRead(read);
  EXPECT_EQ(read, t);
  // The expected text shows two seconds passing carries 23:59:58 of the leap day across midnight
  // into 1 March.
  Clock().Advance(2000000);
  Q4m_RtcRead(read);
  EXPECT_EQ(DateTimeText(read), "01/03/2028 00:00:00");
}

TEST_F(Q4mI2cTest, ClockSettingTakesTheTypedDateAndTime) {
  // pcDay is the start of the PC's current epoch day and pcTime the seconds since then. An empty
  // time keeps the PC's time of day on the typed date, as in the second case.
  const int64_t pcDay = plat::LocalEpochSeconds() / 86400 * 86400;
  const int64_t pcTime = plat::LocalEpochSeconds() - pcDay;
  const struct {
    const char* time;
    const char* date;
    int64_t want;  // -1: refused
    const char* shown;
  } cases[] = {
      {"10:20:30", "15-06-2031", SecondsOfCivil({2031, 6, 15, 10, 20, 30}), ""},
      {"", "1/2/2030", SecondsOfCivil({2030, 2, 1, 0, 0, 0}) + pcTime, ""},
      {"9:5:7", "31-12-2099", SecondsOfCivil({2099, 12, 31, 9, 5, 7}), ""},
      {"10:20:30", "31-02-2031", -1, "Invalid date or time: 31-02-2031"},
      {"24:00:00", "15-06-2031", -1, "Invalid date or time: 24:00:00"},
      {"10:20", "15-06-2031", -1, "Invalid date or time: 10:20"},
      {"10:20:30", "15-06-1999", -1, "Invalid date or time: 15-06-1999"},
      {"10:20:30", "", -1, "Invalid date or time: "},
  };
  for (const auto& c : cases) {
    Start("");
    const int64_t before = Rtc().Now();
    std::vector<std::string> keys = {"I"};
    for (char ch : std::string(c.time)) keys.push_back(std::string(1, ch));
    keys.push_back("Enter");
    for (char ch : std::string(c.date)) keys.push_back(std::string(1, ch));
    keys.push_back("Enter");
    if (c.want < 0) keys.push_back("x");
    keys.push_back("Q");
    for (const std::string& k : keys) Press({k});
    Q4m_I2cTestMenu();
    EXPECT_EQ(Keys().Left(), 0u) << c.date;
    if (c.want < 0) {
      // A refused entry leaves the clock as it was. The causes tested are 31 February, hour 24, a
      // time of two fields, the year 1999 and an empty date.
      EXPECT_EQ(Rtc().Now(), before) << c.date << " " << c.time;
      EXPECT_TRUE(ErrorShown(c.shown)) << c.shown;
    } else {
      EXPECT_LE(std::abs(Rtc().Now() - c.want), 1) << c.date << " " << c.time;
    }
  }
  // The typed date's parser alone: fields of one or two digits, a year of four.
  int64_t t = 0;
  // The parser alone refuses a two-digit year, a fourth date field, a fourth time field and a
  // non-digit. It trims surrounding spaces.
  EXPECT_FALSE(RtcTypedDateTime("15-06-31", "", pcDay, t));
  EXPECT_FALSE(RtcTypedDateTime("15-06-2031-1", "", pcDay, t));
  EXPECT_FALSE(RtcTypedDateTime("15-06-2031", "1:2:3:4", pcDay, t));
  EXPECT_FALSE(RtcTypedDateTime("15-6a-2031", "", pcDay, t));
  EXPECT_TRUE(RtcTypedDateTime(" 15-06-2031 ", " 01:02:03 ", pcDay, t));
  EXPECT_EQ(t, SecondsOfCivil({2031, 6, 15, 1, 2, 3}));
}

TEST_F(Q4mI2cTest, DisplayAndJumperKeysShowUntilAKey) {
  // D: the clock at row 20; J: the jumpers at row 15 in yellow, then a cleared screen.
  Start("host.rtc.offset = 3600");
  // Keys are timed on the simulated clock: each "x" ends a display 400 ms after its key, and Q
  // comes last.
  const int64_t t = NowMs();
  PressAt(t, "D");
  PressAt(t + 400, "x");
  PressAt(t + 500, "J");
  PressAt(t + 900, "x");
  PressAt(t + 1000, "Q");
  Q4m_I2cTestMenu();
  // The scenario's offset of 3600 shows the clock one hour ahead of the PC time.
  EXPECT_TRUE(AnyShotHas("Time and date (dd/mm/yyyy): 01/01/2026 13:00:00"));
  // The last screen keeps the jumpers at row 15 in yellow, state 0010 for the default scenario.
  EXPECT_TRUE(frames_->Shown(15, 1, "ST1 state: 0010", 14, 0));
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(Q4mI2cTest, TheFullJumperDisplayColoursByHowManyJumpersAreIn) {
  const struct {
    int comp;
    const char* state;
    int fg;
  } cases[] = {{0x01, "0000", 10}, {0x21, "0010", 14}, {0x81, "1000", 14}, {0x51, "0101", 12}, {0xF1, "1111", 12}};
  for (const auto& c : cases) {
    Start("q4m.comp = " + std::to_string(c.comp));
    // The key comes 120 ms after now, so the display runs that long before returning.
    PressAt(NowMs() + 120, "x");
    Q4m_ShowJumperSt1Full();
    EXPECT_TRUE(frames_->Shown(22, 1, "ST1 state: ", 15, 0)) << c.comp;
    EXPECT_TRUE(frames_->Shown(22, 12, c.state, c.fg, 0)) << c.comp;
    EXPECT_TRUE(frames_->Shown(22, 16, "    (Insert Jumper ST1/2/3/4)", 7, 0)) << c.comp;
  }
}

TEST_F(Q4mI2cTest, EepromChecksRewriteBothEepromsPageZeroTo257) {
  // Each check runs against its own EEPROM on bus 0: the base at 0xA0, the backup at 0xA4.
  for (auto [device, check] : {std::pair{0xA0, &Q4m_EeprBaseChk}, std::pair{0xA4, &Q4m_EeprBkpChk}}) {
    sim::I2cEeprom& e = *Bus().Eeprom(0, device);
    ClrScr();
    int errors = -1;
    check(1, errors);
    EXPECT_EQ(errors, 0) << device;
    int blank = 0;
    // Pages 0 to 257 make 16512 bytes, 258 × 64. Fewer than 200 of them may be 0xFF, and the rest
    // up to 32768 must stay 0xFF.
    for (int i = 0; i < 16512; ++i) blank += e.Cells()[size_t(i)] == 0xFF;
    EXPECT_LT(blank, 200) << "bytes 0 to 16511 hold random bytes";
    for (int i = 16512; i < 32768; ++i) ASSERT_EQ(e.Cells()[size_t(i)], 0xFF) << device << " byte " << i;
    EXPECT_EQ(RowsWith(" EEProm Check OK").size(), 1u);
  }
  // Only the backup header remains to check, since ClrScr ran before each check and the backup ran
  // last.
  EXPECT_TRUE(Coloured(RowsWith(" Check EEPROM BKP (Write + Verify)")[0], 1, 34, 14, 0));
}

TEST_F(Q4mI2cTest, AnEepromThatDoesNotAnswerFailsWithMinusOne) {
  Start("host.i2c.absent = 0:A4");
  // With no device at 0xA4 the check takes at least 3000 ms. A key at 3500 ms answers its error
  // wait.
  PressAt(NowMs() + 3500, "x");
  int errors = 0;
  const int64_t start = NowMs();
  Q4m_EeprBkpChk(1, errors);
  EXPECT_EQ(errors, -1);
  // The first message, in the error line's colours, names the address that gave no acknowledge.
  EXPECT_TRUE(frames_->Shown(24, 3, "I2cEprChk Error No Ack - (Add=0xA4", 15, 12));
  EXPECT_GE(NowMs() - start, 3000);
  EXPECT_TRUE(ErrorShown("EEProm Check Failure - Nbr_Error: -1"));
}

TEST_F(Q4mI2cTest, FullTestPassesOnAHealthyBoardAndShowsTheJumpers) {
  Press({"A"});
  // A runs the whole test, the key at 30 s answers its last wait, and Q leaves the menu.
  PressAt(NowMs() + 30000, "x");
  PressAt(NowMs() + 30100, "Q");
  Q4m_I2cTestMenu();
  EXPECT_TRUE(AnyShotHas(" All Ok"));
  // The full test ends with the full jumper display: row 22, column 12, yellow for state 0010.
  EXPECT_TRUE(frames_->Shown(22, 12, "0010", 14, 0));
  EXPECT_FALSE(AnyShotHas("Failed"));

  // A scan error fails the whole test.
  Start("host.i2c = 0:50");
  // The unknown device at 0x50 adds the scan error's wait, answered by "x", before the two timed
  // keys and Q.
  Press({"A", "x"});
  PressAt(NowMs() + 30000, "x");
  PressAt(NowMs() + 30100, "x");
  PressAt(NowMs() + 30200, "Q");
  Q4m_I2cTestMenu();
  EXPECT_TRUE(ErrorShown(" Full Test Failed!"));
  EXPECT_EQ(Keys().Left(), 0u);
}

}  // namespace
