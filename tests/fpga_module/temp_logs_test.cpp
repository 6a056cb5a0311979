// The temperature logs of the codec modules: the start-up history read once per run, the
// burns of the calibration records, the record and history screens, the log files and
// the hidden record check, against the simulated modules.
#include "fpga_module/temp_logs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fpga_module/fpga_module_menus.h"
#include "fpga_module/temp_sensor.h"
#include "platform/paths.h"
#include "temp_log_support.h"

namespace {

using Lines = std::vector<std::string>;

// Matches whole rows exactly, so it suits rows that ScreenWith has already trimmed of trailing
// blanks.
bool HasRow(const Lines& rows, const std::string& text) { return std::find(rows.begin(), rows.end(), text) != rows.end(); }

// The lines of a host file (ended by CR LF).
Lines FileLines(const std::string& hostPath) {
  // Binary mode keeps each CR, so the split below can require CR LF; a file that cannot be opened
  // reads as empty text and gives no lines.
  std::ifstream in(hostPath, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  Lines lines;
  for (size_t from = 0; from < text.size();) {
    const size_t end = text.find("\r\n", from);
    if (end == std::string::npos) {
      // A last piece without CR LF is kept with a marker appended, so a comparison against the
      // expected lines fails and shows it.
      lines.push_back(text.substr(from) + "<no line end>");
      break;
    }
    lines.push_back(text.substr(from, end - from));
    from = end + 2;
  }
  return lines;
}

// The fixed histories of two modules: Temp0, Temp3S, Temp8S, Temp16S.
constexpr const char* kTwoHistories = "fpga.temp.history.codes = 0:420/425/430/440 1:421/426/431/441";
// 1 January 2026 12:00, when the virtual clock starts.
constexpr int64_t kStartDate = 1767268800;

// Adds, on top of the shared bench, the ambient temperature file in the program folder and blank
// records on every module.
class TempHistTest : public TempLogTest {
 protected:
  // Modules on the production bench: not calibrated yet, their records blank.
  void Start(const std::string& scenario, int modules) {
    // Every test here starts from blank EEPROM records, which is why an unburnt record reads back
    // with status 3 below.
    TempLogTest::Start("fpga.eeprom.temp_records = blank\n" + scenario, modules);
  }
  // Writes the text with the CR LF ending that FileLines expects; the temporary stream is flushed
  // and closed at the end of the statement, before the code under test reads the file.
  void SetTamb(const std::string& text) { std::ofstream(progDir_ + "/Tamb.dat", std::ios::binary) << text << "\r\n"; }
  Lines Tamb() { return FileLines(progDir_ + "/Tamb.dat"); }
};

TEST(TambTest, TheAmbientTemperatureAsTextAndAsARecordsField) {
  const struct {
    const char* text;
    const char* written;
    int field;
  } cases[] = {{"23.45", "23.45", 6003}, {"24", "24", 6144},      {" 34.9 C", "34.9", 8934}, {"warm", "0", 0},
               {"-0.5", "-0.5", -128},  {"1e39", "3.402823e+38", INT32_MAX}, {"-1e999", "-3.402823e+38", INT32_MIN}};
  for (const auto& c : cases) {
    const float degrees = TambFromText(c.text);
    EXPECT_EQ(TambText(degrees), c.written) << c.text;
    EXPECT_EQ(TambField(degrees), c.field) << c.text;
  }
}

TEST_F(TempHistTest, TheReadMarksModulesWithoutHistoryAndThoseWithoutTheLevelsPoints) {
  // Module 2 records from the unit's start: only Temp0 so far.
  Start("fpga.temp.history.codes = 0:420/425/0/0 1:420/425/430/440", 0x07);
  // Level n asks for the first n of the four points. Module 0 has Temp0 and Temp3S, module 1 all
  // four, and module 2 only Temp0. Level 2 misses module 2 (0x4), levels 3 and 4 add module 0
  // (0x5), and level 5, beyond the four points, marks all three.
  const struct {
    int level, notReady;
  } cases[] = {{0, 0}, {1, 0}, {2, 0x4}, {3, 0x5}, {4, 0x5}, {5, 0x7}};
  for (const auto& c : cases) {
    int32_t er = -1, notReady = -1;
    N4m_ReadTempHistAll(2, c.level, er, notReady);
    EXPECT_EQ(er, 0) << c.level;
    EXPECT_EQ(notReady, c.notReady) << c.level;
  }
  // The read also fills the global history tables, indexed by module.
  EXPECT_EQ(G.gTempHist3S(0), 425);
  EXPECT_EQ(G.gTempHist8S(1), 430);
  EXPECT_EQ(G.gTempHist16S(1), 440);
  EXPECT_EQ(G.gTempHist0(2), sim::TempSensor::CodeOf(40));
  EXPECT_EQ(G.gTempHist3S(2), 0);

  // Without a history, er gets every present module (0x05 for this mask), notReady stays 0 and no
  // error line is written.
  Start("fpga.temp.history = none", 0x05);
  int32_t er = 0, notReady = -1;
  N4m_ReadTempHistAll(3, 5, er, notReady);  // path 3 becomes path 2 for the codec modules
  EXPECT_EQ(er, 0x05);
  EXPECT_EQ(notReady, 0);
  EXPECT_EQ(G.gTempHist0(0), 0);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(TempHistTest, TheWaitEndsWithTheLevelsPointsAndRunsOncePerRun) {
  Start("", 0x03);
  // Advance counts microseconds, so this is 5000 ms, the same scaling as the sensor fixture's
  // AdvanceMs.
  Clock().Advance(5000 * 1000);  // the modules started 5 s ago
  int64_t t0 = NowMs();
  int32_t er = -1, notReady = -1;
  // Level 3 needs Temp8S, recorded at 8 s. From 5 s the wait reads four times, a second apart, and
  // returns after about 3 s.
  N4m_WaitTempHistDat(2, 3, er, notReady);
  EXPECT_GE(NowMs() - t0, 3000) << "read at 5, 6, 7 and 8 s";
  EXPECT_LT(NowMs() - t0, 3500);
  EXPECT_EQ(er, 0);
  EXPECT_EQ(notReady, 0);
  EXPECT_EQ(G.gTempHist8S(1), sim::TempSensor::CodeOf(40));
  EXPECT_TRUE(Errors().empty());

  // Later calls keep the first codes and leave the patterns alone.
  Sensor(1).SetDegrees(60);
  // The new sensor value and the later time show that the second call does not read again.
  // Temp16S, never reached by the first level-3 wait, stays 0.
  Clock().Advance(20000 * 1000);
  // 0x55 is a marker: the already-done path leaves both outputs as they were.
  er = notReady = 0x55;
  t0 = NowMs();
  N4m_WaitTempHistDat(2, 4, er, notReady);
  // The already-done path costs a 500 ms pause and nothing more.
  EXPECT_EQ(NowMs() - t0, 500);
  EXPECT_EQ(er, 0x55);
  EXPECT_EQ(notReady, 0x55);
  EXPECT_EQ(G.gTempHist16S(1), 0);
  EXPECT_TRUE(HasRow(ScreenWith("Temp Acq already done"), "Temp Acq already done"));
}

TEST_F(TempHistTest, PointsStillMissingAfterTheLastReadAreReported) {
  // Mask 0x81 puts modules 0 and 7 on the bench; the one key is consumed by the failed wait's
  // report, as Keys().Left() below confirms.
  Start("", 0x81);
  Press({"x"});
  const int64_t t0 = NowMs();
  int32_t er = -1, notReady = -1;
  N4m_WaitTempHistDat(2, 4, er, notReady);
  EXPECT_GE(NowMs() - t0, 15000) << "16 reads, the last at 15 s: Temp16S comes at 16 s";
  EXPECT_LT(NowMs() - t0, 16000);
  EXPECT_EQ(notReady, 0x81);
  // Both patterns print as eight hex digits; 0x81 marks both present modules as not ready.
  EXPECT_EQ(Errors(), Lines{"N4m_WaitTempHistDat - ErPat=00000000 NotRdyPat=00000081"});
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(TempHistTest, TheBurnWritesThePrimaryRecordsAndAsksBeforeOverwritingASoundOne) {
  Start(kTwoHistories, 0x03);
  SetTamb("23.45");
  // "y" accepts the ambient temperature read from the file.
  Press({"y"});
  N4m_BurnTempHistEepr();
  Record r = ReadRecord(0, 1);
  EXPECT_EQ(r.status, 0);
  // 0xDA01 is the primary record's tag, the only one the calibration read accepts (see the sensor
  // tests).
  EXPECT_EQ(r.version, 0xDA01);
  EXPECT_EQ(r.size, 24);
  EXPECT_EQ(r.ambient, 6003) << "floor(256 x 23.45)";
  // Only the first three points are stored; Temp16S (440) is not part of the record.
  EXPECT_EQ(std::vector<int>({r.h1, r.h2, r.h3}), (std::vector<int>{420, 425, 430}));
  EXPECT_GE(r.date, kStartDate);
  EXPECT_LE(r.date, plat::LocalEpochSeconds());
  EXPECT_EQ(ReadRecord(1, 1).h3, 431);
  EXPECT_EQ(ReadRecord(0, 2).status, 3) << "the secondary record is not the burn's";
  Lines rows = ScreenWith("Burn Temperature History data in EEPR");
  // The header rounds 23.45 to 23.5, while the record line shows Ta=23.4 because the stored
  // 6003/256 is 23.449.
  EXPECT_EQ(rows[2], "Tamb:23.5");
  EXPECT_EQ(rows[4], "<Y> to Continue   <I> to Input new Value   <Else> Abort");
  EXPECT_TRUE(HasRow(rows, "ErPattern: 00000000"));
  EXPECT_TRUE(HasRow(rows, "Mod 1 (SN00100) - Eepr Wri:  01/01/26 12:00 Ta=23.4 TempHist=19.2 22.6 26.0"));
  // Screen module numbers start at 1, so "Mod 1" is module 0, and with mask 0x03 modules 3 and 8
  // are listed as absent.
  EXPECT_TRUE(HasRow(rows, "Mod 3 (SNxxxxx) - Not Present"));
  EXPECT_TRUE(HasRow(rows, "Mod 8 (SNxxxxx) - Not Present"));
  EXPECT_TRUE(Errors().empty());

  // A second burn reuses the codes; "n" keeps module 1's record, "Y" overwrites module 2's.
  SetTamb("30");
  // The new sensor reading is ignored because the codes of the first acquisition are reused; the
  // unchanged 421 below confirms it.
  Sensor(0).SetDegrees(70);
  // "Y" accepts the new 30 degrees, "n" answers the overwrite question for module 0 and "Y" the
  // one for module 1. A sound record needs the question; the blank ones of the first burn did not.
  Press({"Y", "n", "Y"});
  N4m_BurnTempHistEepr();
  EXPECT_EQ(ReadRecord(0, 1).ambient, 6003);
  r = ReadRecord(1, 1);
  EXPECT_EQ(r.ambient, 30 * 256);
  EXPECT_EQ(r.h1, 421);
  // The screen scrolls: the rows as they were shown.
  EXPECT_TRUE(ShowedRow("Temp Acq already done"));
  EXPECT_TRUE(ShowedRow("NotRdyPat: 00000000"));
  EXPECT_TRUE(ShowedRow("Mod 1 (SN00100) - Eepr Old:  01/01/26 12:00 Ta=23.4 TempHist=19.2 22.6 26.0"));
  EXPECT_TRUE(ShowedRow("Mod 1 (SN00100) - Eepr New:  01/01/26 12:00 Ta=30.0 TempHist=19.2 22.6 26.0"));
  EXPECT_TRUE(ShowedRow("Mod 2 (SN00101) - Eepr Wri:  01/01/26 12:00 Ta=30.0 TempHist=19.9 23.3 26.7"));
  // After the refusal, module 0 gets only its old and proposed rows, never a written one.
  EXPECT_FALSE(ShowedRow("Mod 1 (SN00100) - Eepr Wri:  01/01/26 12:00 Ta=30.0 TempHist=19.2 22.6 26.0"));
  int question = 0;
  // Row and Fg read the screen as it is now, so the question is found on whichever row the
  // scrolling left it.
  for (int row = 1; row <= 25; ++row)
    if (Trimmed(Row(row)) == "OverWrite existing data - Are you sure [N]") question = row;
  ASSERT_NE(question, 0);
  // The question's first column is drawn in colour 12.
  EXPECT_EQ(Fg(question, 1), 12);
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(TempHistTest, ATypedAmbientTemperatureIsUsedAndKeptOnlyBetweenTenAndThirtyFiveDegrees) {
  // 35 and 10 are burnt (8960 and 2560) but not written back to Tamb.dat, while 34.9 and 10.5 are
  // both burnt and kept, so the kept range is open at both ends. Unreadable input burns 0 and
  // leaves the file as it was.
  const struct {
    const char* typed;
    int ambient;
    const char* kept;
  } cases[] = {{"35", 8960, "23.45"}, {"34.9", 8934, "34.9"}, {"10", 2560, "23.45"}, {"10.5", 2688, "10.5"},
               {"24", 6144, "24"},    {"x", 0, "23.45"}};
  for (const auto& c : cases) {
    // Each case restarts the bench, so the records are blank again and the file is reset before
    // the keys.
    Start(kTwoHistories, 0x01);
    SetTamb("23.45");
    Press({"i", c.typed, "Enter"});
    N4m_BurnTempHistEepr();
    EXPECT_EQ(ReadRecord(0, 1).ambient, c.ambient) << c.typed;
    EXPECT_EQ(Tamb(), Lines{c.kept}) << c.typed;
    EXPECT_EQ(ReadRecord(0, 1).h2, 425) << c.typed;
  }

  // An empty answer goes back before the history is read.
  Start(kTwoHistories, 0x01);
  // After an empty answer no burn happens: the record stays blank and the wait screen never
  // appears.
  Press({"I", "Enter"});
  N4m_BurnTempHistEepr();
  EXPECT_EQ(ReadRecord(0, 1).status, 3);
  EXPECT_FALSE(HasRow(ScreenWith("Wait Temp Hist Data"), "Wait Temp Hist Data"));

  // Without the file: 24.0 degrees after a message; any other key aborts.
  std::filesystem::remove(progDir_ + "/Tamb.dat");
  // "x" dismisses the missing-file message; 24.0 is then offered, and "q" at the prompt aborts.
  Press({"x", "q"});
  N4m_BurnTempHistEepr();
  EXPECT_EQ(Errors(), Lines{"Tamb.dat file not found"});
  EXPECT_EQ(Trimmed(Row(3)), "Tamb:24.0");
  EXPECT_EQ(ReadRecord(0, 1).status, 3);
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(TempHistTest, ModulesWithoutHistoryAreNotBurnt) {
  Start("fpga.temp.history = none", 0x01);
  SetTamb("23.45");
  // "Y" accepts the ambient value and "x" is taken after the failed wait's error line. The module
  // with no history is listed but not written.
  Press({"Y", "x"});
  N4m_BurnTempHistEepr();
  EXPECT_EQ(Errors(), Lines{"N4m_WaitTempHistDat - ErPat=00000001 NotRdyPat=00000000"});
  const Lines rows = ScreenWith("Burn Temperature History data in EEPR");
  EXPECT_TRUE(HasRow(rows, "ErPattern: 00000001"));
  EXPECT_TRUE(HasRow(rows, "Mod 1 (SN00100) - No Temp Log Info"));
  EXPECT_EQ(ReadRecord(0, 1).status, 3);
}

TEST_F(TempHistTest, TheDummyBurnAsksForEachMissingRecord) {
  Start("", 0x05);
  WriteRecord(0, 1, 0xDA02, 6144, 420, 425, 430);  // the right size, the other tag: not missing
  // Three prompts follow, one for each missing record: module 0's #2, then module 2's #1 and #2.
  // Only an upper-case "Y" writes, so the lower-case "y" leaves module 2's #1 blank ("No Change").
  Press({"Y", "y", "Y"});
  N4m_BurnDummyTempHist();
  EXPECT_EQ(Trimmed(Row(1)), "Burn Dummy History data in EEPR if data missing");
  // The title is underlined with 48 dashes followed by a blank.
  EXPECT_EQ(Row(2).substr(0, 49), std::string(48, '-') + " ");
  EXPECT_EQ(Trimmed(Row(4)), "Mod0 - #1 Temperature Data OK");
  EXPECT_EQ(Fg(4, 8), 10);
  EXPECT_EQ(Trimmed(Row(5)), "Mod0 - #2 Temperature Data Missing  -  Write Dummy data");
  EXPECT_EQ(Fg(5, 1), 15);
  EXPECT_EQ(Fg(5, 8), 12);
  EXPECT_EQ(Trimmed(Row(6)), "Mod2 - #1 Temperature Data Missing  -  No Change");
  EXPECT_EQ(Trimmed(Row(7)), "Mod2 - #2 Temperature Data Missing  -  Write Dummy data");
  EXPECT_EQ(Errors(), Lines{"Write dummy data [N]"}) << "on row 24 (three times, without a redraw between)";
  // The screen colour is set back to 7 after the coloured rows.
  EXPECT_EQ(Screen().Fg(), 7);

  Record r = ReadRecord(0, 2);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.version, 0xDA02);
  // The dummy record holds size 24, ambient 256 (1.0 degree) and code 393 for all three points,
  // which reads as 1 degree; it carries the secondary tag 0xDA02.
  EXPECT_EQ(std::vector<int>({r.size, r.ambient, r.h1, r.h2, r.h3}), (std::vector<int>{24, 256, 393, 393, 393}));
  EXPECT_GE(r.date, kStartDate);
  EXPECT_LE(r.date, plat::LocalEpochSeconds());
  // The primary record with the other tag was left alone.
  EXPECT_EQ(ReadRecord(0, 1).ambient, 6144);
  EXPECT_EQ(ReadRecord(2, 1).status, 3);
  EXPECT_EQ(ReadRecord(2, 2).version, 0xDA02);
}

// Module 0 uses fixed codes, while modules 1 and 2 report their sensors, so only they can still
// miss Temp16S (0x06).
TEST_F(TempHistTest, TheFpgaScreenShowsTheLevelsPointsOfEveryModule) {
  Start("fpga.temp.history.codes = 0:420/425/430/440", 0x07);
  Press({"x"});
  N4m_ShowTempHistFpga(2, 4);
  EXPECT_EQ(Errors(), Lines{"N4m_WaitTempHistDat - ErPat=00000000 NotRdyPat=00000006"});
  Lines rows = ScreenWith("Get N4M History Temperature data:");
  EXPECT_TRUE(HasRow(rows, "NotRdyPat: 00000006"));
  // Codes are shown in hex: 420, 425, 430 and 440 are 1A4, 1A9, 1AE and 1B8.
  EXPECT_TRUE(HasRow(rows, "Module 1: All Rdy 1A4 1A9 1AE 1B8"));
  EXPECT_TRUE(HasRow(rows, "Module 2: Not Rdy 1C3 1C3 1C3 000")) << "Temp16S is due at 16 s, the last read at 15 s";
  EXPECT_TRUE(HasRow(rows, "Module 4: Not Present"));
  EXPECT_TRUE(HasRow(rows, "Module 8: Not Present"));

  // Done already: the patterns show as 0, the codes of the first acquisition.
  N4m_ShowTempHistFpga(2, 2);
  // After a second call at level 2 the screen shows two points per module and patterns of 0, with
  // the codes taken by the first acquisition.
  rows = ScreenWith("Get N4M History Temperature data:");
  EXPECT_EQ(rows[2], "Temp Acq already done");
  EXPECT_TRUE(HasRow(rows, "NotRdyPat: 00000000"));
  EXPECT_TRUE(HasRow(rows, "Module 2: All Rdy 1C3 1C3"));
  EXPECT_TRUE(HasRow(rows, "Module 1: All Rdy 1A4 1A9"));
}

TEST_F(TempHistTest, ModulesWithoutHistoryShowSoOnTheFpgaScreen) {
  Start("fpga.temp.history = none", 0x01);
  Press({"x"});
  N4m_ShowTempHistFpga(2, 4);
  EXPECT_TRUE(HasRow(ScreenWith("Get N4M History Temperature data:"), "Module 1: No Temp Log Info"));
}

TEST_F(TempHistTest, RecordLinesOnTheScreensAndInTheLogFile) {
  Start("", 0x03);
  // A sound primary record on module 0; module 1's stays blank.
  WriteRecord(0, 1, 0xDA01, 6003, 420, 425, 430);
  N4m_ShowTempLogEepr(1);
  EXPECT_EQ(Trimmed(Row(1)), "Get N4M History Temperature Data #1 from EEPR:");
  const std::string sound = "SN00100 Er0 Sz24 LyDA01 01/01/26 12:00 Ta23.4 1A4/1A9/1AE 19/23/26";
  // The screen line ends with the calibration offset, computed from the record's own ambient and
  // first two codes. Whole degrees follow the hex codes: 1A4 is 420, shown as 19.
  EXPECT_EQ(Trimmed(Row(3)), "Mod1: " + sound + " " + TempCalOfsStr(6003, TempCalCompute(420, 425)));
  // The offset column starts at column 72 of the trimmed row.
  EXPECT_EQ(Trimmed(Row(3)).substr(72), " +05.9");
  EXPECT_EQ(Fg(3, 1), 10);
  // A blank record: its codes read 0xFFFF, shown in three digits each.
  EXPECT_EQ(Trimmed(Row(4)), "Mod2: SN00101 Er3 SzEE LyFFFF 07/02/06 06:28 TaEE.E FFF/FFF/FFF EE/EE/EE -EE.E");
  EXPECT_EQ(Fg(4, 1), 12);
  // The blank record's line fits its row: the next module's line follows at once.
  EXPECT_EQ(Trimmed(Row(5)), "Mod3: Not Present");
  EXPECT_EQ(Fg(5, 1), 14);
  EXPECT_EQ(Trimmed(Row(10)), "Mod8: Not Present");
  EXPECT_EQ(Screen().Fg(), 7);

  // Saving twice appends the same lines twice; the program's folder stays current.
  plat::ChDir("C:\\Q3MConfig");
  // The save must leave the program folder current even when it is called from another folder.
  N4m_SaveTempLogInfo(1);
  EXPECT_EQ(plat::CurDir(), plat::ExePath());
  N4m_SaveTempLogInfo(1);
  // The file is appended, never truncated, so two saves give four lines.
  Lines lines = FileLines(progDir_ + "/TempLogInfo.dat");
  ASSERT_EQ(lines.size(), 4u);
  // The file's lines begin with "Module n:" and leave out the screen's offset column.
  EXPECT_EQ(lines[0], "Module 1: " + sound);
  EXPECT_EQ(lines[1], "Module 2: SN00101 Er3 SzEE LyFFFF 07/02/06 06:28 TaEE.E FFF/FFF/FFF EE/EE/EE");
  EXPECT_EQ(lines[2], lines[0]);
  EXPECT_EQ(lines[3], lines[1]);

  // Record #2 of module 1 gets dummy values: Ta01.0 comes from 256, and 189 is 393 in hex.
  WriteRecord(1, 2, 0xDA02, 256, 393, 393, 393);
  // Saving record 2 appends one line per present module.
  N4m_SaveTempLogInfo(2);
  lines = FileLines(progDir_ + "/TempLogInfo.dat");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[5], "Module 2: SN00101 Er0 Sz24 LyDA02 01/01/26 12:00 Ta01.0 189/189/189 01/01/01");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(TempHistTest, TheHiddenCheckRewritesBothRecordsOnlyOnAnUpperCaseY) {
  // Module 1's sensor is set to 25 degrees; module 0 gets a record of 24.0 degrees with codes 420
  // and 425.
  Start("fpga.temps = 1:25", 0x03);
  WriteRecord(0, 1, 0xDA01, 6144, 420, 425, 430);
  const std::vector<uint8_t> before0 = RecordBytes(0), before1 = RecordBytes(1);
  // Six keys pass through the check's pauses. The lower-case "y" at the rewrite question leaves
  // both modules' record bytes unchanged.
  Press({"x", "x", "x", "y", "x", "x"});
  N4m_ChkTempLogAll();
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(RecordBytes(0), before0);
  EXPECT_EQ(RecordBytes(1), before1);
  const Lines cal = ScreenWith(" 106880");
  ASSERT_GE(cal.size(), 5u);
  // Two print zones of 14 columns.
  auto zones = [](const std::string& a, const std::string& b) { return a + std::string(14 - a.size(), ' ') + b; };
  // The first two rows give each module's ref and cal: 6144 and 106880 from module 0's record, and
  // zeros for module 1's blank one.
  EXPECT_EQ(cal[0], zones(" 6144", " 106880"));
  EXPECT_EQ(cal[1], zones(" 0", " 0"));
  // The calibrated value is 6.5 degrees above the uncalibrated one, the same offset TempCalOfsStr
  // gives for this record.
  EXPECT_EQ(cal[3], zones("40.2", "46.7")) << "uncalibrated, then calibrated";
  // Module 1 has no calibration, so it shows the same value twice.
  EXPECT_EQ(cal[4], zones("25.3", "25.3"));
  EXPECT_EQ(Errors(), Lines{"Write dummy data [N]"});

  Start("fpga.temps = 1:25", 0x03);
  // An upper-case "Y" instead rewrites both records of both modules with dummy data, tagged 0xDA01
  // and 0xDA02.
  Press({"x", "x", "x", "Y", "x", "x"});
  N4m_ChkTempLogAll();
  for (int m = 0; m < 2; ++m)
    for (int n = 1; n <= 2; ++n) {
      const Record r = ReadRecord(m, n);
      EXPECT_EQ(r.status, 0) << m << n;
      EXPECT_EQ(r.version, n == 1 ? 0xDA01 : 0xDA02);
      EXPECT_EQ(std::vector<int>({r.ambient, r.h1, r.h2, r.h3}), (std::vector<int>{256, 393, 393, 393}));
    }
  // The check then lists the #2 records with their new values.
  const Lines second = ScreenWith("Get N4M History Temperature Data #2 from EEPR:");
  ASSERT_GE(second.size(), 4u);
  EXPECT_EQ(second[2].rfind("Mod1: SN00100 Er0 Sz24 LyDA02 01/01/26 12:00 Ta01.0 189/189/189 01/01/01 ", 0), 0u);
  EXPECT_EQ(second[3].rfind("Mod2: SN00101 Er0 Sz24 LyDA02 01/01/26 12:00 Ta01.0 189/189/189 01/01/01 ", 0), 0u);
}

TEST_F(TempHistTest, TheLongLogListingAveragesOverTwentyOneEntries) {
  // The simulated long log reads back the entry index written: code k at entry k.
  Start("", 0x01);
  Press({"Esc"});
  N4m_SaveTempHist();
  const Lines lines = FileLines(progDir_ + "/TempHist.txt");
  // One line per long log entry, 2048 in all.
  ASSERT_EQ(lines.size(), 2048u);
  EXPECT_EQ(lines[0], "0000  -9   000   003") << "entry 0 counted eleven times: (10 + 55) / 21";
  // Entry 100 lies at the centre of its window from 90 to 110, whose mean is 100.
  EXPECT_EQ(lines[100], "0100  -7   100   100");
  EXPECT_EQ(lines[2047], "2047  EE   EEE   EEE");
  EXPECT_EQ(Text(1, 4, 18), "File: TempHist.txt");
}

}  // namespace
