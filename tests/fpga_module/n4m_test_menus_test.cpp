// The codec boards' production screens: the generic test menu, the PTP register menu and
// the live temperature screen, against the simulated unit.
#include "fpga_module/n4m_test_menus.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "fpga_module/fpga_module_menus.h"
#include "menu_checks.h"
#include "sim/codec_module_pics.h"
#include "sim/genlock.h"
#include "temp_log_support.h"

namespace {

using Lines = std::vector<std::string>;

// Pic, Codec and Glk reach the simulated module processors, codec registers and genlock that the
// menus drive. ShownAt reads the log of every screen drawn, not just the last one.
class N4mTestMenusTest : public TempLogTest {
 protected:
  sim::ModulePic& Pic(int m) { return Sim().Find<sim::CodecModulePics>()->Pic(m); }
  sim::CodecRegs& Codec() { return *Sim().Find<sim::CodecRegs>(); }
  sim::Genlock& Glk() { return *Sim().Find<sim::Genlock>(); }
  // The texts a cell range showed, in the order they came (the same text in a row once),
  // blanks left out.
  Lines ShownAt(int row, int col, int len) const {
    plat::Present();
    Lines out;
    for (const std::vector<std::string>& s : log_->screens) {
      // Rows and columns are counted from 1.
      const std::string t = s[size_t(row - 1)].substr(size_t(col - 1), size_t(len));
      // Blank texts are skipped, and a text equal to the one just before it is dropped. A text can
      // therefore come twice only with another between, as "+06.5", "XXXXX", "+06.5" below shows.
      if (t != std::string(size_t(len), ' ') && (out.empty() || out.back() != t)) out.push_back(t);
    }
    return out;
  }
};

// ExpectKeysReach pairs each key with the routine it runs, "" marking a key with no routine;
// several keys may share a routine, as "e" and "Y" both show the records.
TEST_F(N4mTestMenusTest, KeysReachTheirRoutines) {
  ExpectKeysReach(N4mGenericTestMenuKeys(), {{"n", "TQ27n_IdEeprMenu"},
                                             {"P", "TQ27n_PtpRegMenu"},
                                             {"t", "TempMonitoring"},
                                             {"F", "ShowFpgaTempHist"},
                                             {"e", "ShowTempRecords"},
                                             {"Y", "ShowTempRecords"},
                                             {"b", "BurnTempRecords"},
                                             {"S", "SaveTempRecords"},
                                             {"2", "SaveTempRecords"},
                                             {"d", "BurnDummyTempRecords"},
                                             {"q", "quit"},
                                             {plat::KeyCode(KeyEsc), "quit"},
                                             {"0", "PowerDownTq27n"},
                                             {"4", "PowerUpTq27n"},
                                             {"5", ""},
                                             {"x", ""}});
  ExpectKeysReach(TQ27nPtpRegMenuKeys(), {{plat::KeyCode(KeyF1), "SelectPtpModule"},
                                          {plat::KeyCode(KeyF8), "SelectPtpModule"},
                                          {"u", "DumpPtpRegs"},
                                          {"M", "WrPtpMode"},
                                          {"s", "WrGlkStd"},
                                          {"R", "WrGlkTestRegs"},
                                          {"o", "RdPtpInfo"},
                                          {"8", "RdGlkReg89"},
                                          {"L", "WrPtpHexReg"},
                                          {"f", "WrPtpHexReg"},
                                          {"I", "WrPtpHexReg"},
                                          {"g", "WrPtpHexReg"},
                                          {"D", "WrPtpDecReg"},
                                          {"p", "WrPtpDecReg"},
                                          {"T", "PtpRwTest"},
                                          {"Q", "quit"},
                                          {plat::KeyCode(KeyEsc), "quit"},
                                          {plat::KeyCode(KeyF9), ""},
                                          {"x", ""}});
  ExpectKeysReach(TempMonitoringKeys(), {{"m", "NextTempMonMode"},
                                         {"Z", "redraw"},
                                         {" ", "redraw"},
                                         {"Q", "quit"},
                                         {plat::KeyCode(KeyEsc), "quit"},
                                         {"x", ""}});
}

TEST_F(N4mTestMenusTest, ScreenSnapshots) {
  // Start takes a scenario text and a mask of the modules present, 0xFF here for all eight;
  // fpga.temps gives module:degrees pairs.
  Start("fpga.temps = 0:9 3:10 4:60 7:61\nfpga.eeprom.temp_records = blank", 0xFF);
  WriteRecord(0, 1, 0xDA01, 6144, 420, 425, 430);
  // The generic menu loops until the queued keys run out, which the simulation reports by throwing
  // KeysExhausted; the screen left behind is then compared with its snapshot.
  EXPECT_THROW(N4m_GenericTestMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "fpga_module/snapshots/n4m_generic_test_menu.txt"));
  // F3 is the only key for the PTP menu, which likewise runs until the keys are gone.
  Press({"F3"});
  EXPECT_THROW(TQ27n_PtpRegMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "fpga_module/snapshots/tq27n_ptp_reg_menu.txt"));
  Press({"Esc"});
  // The Esc queued above ends the temperature screen after a single drawing.
  TempMonitoring();  // one pass
  EXPECT_TRUE(MatchesSnapshot(Screen(), "fpga_module/snapshots/temp_monitoring.txt"));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(N4mTestMenusTest, TemperaturesStandAtTheirModulesInTheirColours) {
  Start("fpga.temps = 0:9 3:10 4:60 7:61\nfpga.temp = 25\nfpga.eeprom.temp_records = blank", 0xFF);
  Press({"Esc"});
  TempMonitoring();
  // Module m's temperature sits on row 21 - 3 * (m / 2) - m / 4, in column 8 for even m and 23 for
  // odd m, so module 3 is at 18,23 and module 4 at 14,8. Module 1, not in fpga.temps, reads
  // fpga.temp, which is 25; rows 4 and 7 hold the storage and host board modules.
  const struct {
    int row, col, fg;
    const char* lowHigh;
  } cases[] = {{21, 8, 12, " 09-09"}, {18, 23, 10, " 10-10"}, {14, 8, 10, " 60-60"}, {11, 23, 12, " 61-61"},
               {21, 23, 10, " 25-25"}, {4, 15, 10, " 25-25"}, {7, 15, 10, " 25-25"}};
  for (const auto& c : cases) {
    // The colour follows the temperature: 9 and 61 show in colour 12, 10 and 60 in colour 10,
    // while the lowest-highest pair after it stays in 7.
    EXPECT_EQ(Fg(c.row, c.col), c.fg) << c.row << "," << c.col;
    EXPECT_EQ(Text(c.row, c.col + 4, 6), c.lowHigh) << c.row << "," << c.col;
    EXPECT_EQ(Fg(c.row, c.col + 5), 7);
  }
  // Serial numbers run 00100 plus the module number.
  EXPECT_EQ(Text(20, 13, 5), "00100") << "module 0's serial number";
  EXPECT_EQ(Text(10, 28, 5), "00107") << "module 7's";
  EXPECT_EQ(Text(4, 8, 5), "00100") << "the storage board's module";
  EXPECT_EQ(Text(1, 20, 14), "<M> Calibrated");
  EXPECT_EQ(Text(1, 39, 7), "< > Upd");
  EXPECT_EQ(Text(21, 60, 19), "25.3 ???? ???? ????") << "module 1's history, recorded from the unit's start";
  EXPECT_EQ(Fg(21, 60), 12) << "uncalibrated, in the calibrated mode";
  // No calibration record was written here, so module 0 has no offset to show.
  EXPECT_EQ(Text(20, 39, 5), "XXXXX");
}

TEST_F(N4mTestMenusTest, TheModesCycleAndTheOffsetsShowOnlyCalibrated) {
  Start("fpga.eeprom.temp_records = blank", 0x03);
  // WriteRecord gives module 0 a calibration record, so it is the only calibrated module and
  // module 1 stays blank.
  WriteRecord(0, 1, 0xDA01, 6144, 420, 425, 430);
  // Three M presses run through all three modes and back to Calibrated, each one redrawing.
  Press({"M", "M", "M", "Esc"});
  TempMonitoring();
  EXPECT_EQ(ShownAt(1, 24, 10), (Lines{"Calibrated", "Cal+Data  ", "Regular   ", "Calibrated"}));
  EXPECT_EQ(ShownAt(20, 39, 5), (Lines{"+06.5", "XXXXX", "+06.5"})) << "module 0's offset: not in Regular";
  // 40.2 + 6.5 = 46.7: the calibrated reading is the raw degrees plus the module's offset.
  EXPECT_EQ(Text(21, 39, 4), "46.7") << "its Temp0 (40.2 degrees) calibrated";
  EXPECT_EQ(Fg(21, 39), 14);
  EXPECT_EQ(Fg(21, 60), 12) << "module 1 is not calibrated";
  // Cal+Data showed the raw codes, the storage board module's behind its lowest-highest.
  EXPECT_EQ(ShownAt(22, 8, 4), Lines{"0451"});
  EXPECT_EQ(ShownAt(4, 25, 6), Lines{"  0451"});
  EXPECT_EQ(Text(22, 8, 4), "    ") << "gone after the next redraw";
  EXPECT_EQ(Keys().Left(), 0u);
}

// A shipped unit: every module calibrated in production, its history in yellow.
TEST_F(N4mTestMenusTest, OnAShippedUnitEveryModuleIsCalibrated) {
  // With no scenario, every module carries a production record with offset +00.4.
  Start("", 0xFF);
  Press({"Esc"});
  TempMonitoring();
  for (int m = 0; m < 8; ++m) {
    // The layout is the same as above: the offset sits one row above the module's row, and the
    // history is in column 39 for even modules and 60 for odd ones.
    const int row = 21 - 3 * (m / 2) - m / 4, history = m % 2 ? 60 : 39;
    EXPECT_EQ(Text(row - 1, history, 5), "+00.4") << "module " << m << "'s offset";
    EXPECT_EQ(Fg(row, history), 14) << "module " << m << "'s history";
  }
  for (int row : {4, 7}) EXPECT_EQ(Fg(row, 39), 14) << "the storage and host board modules' history, row " << row;
  EXPECT_TRUE(Errors().empty());
}

TEST_F(N4mTestMenusTest, LowestAndHighestRestartOnlyWithARedraw) {
  Start("fpga.temp = 25\nfpga.eeprom.temp_records = blank", 0x03);  // uncalibrated degrees
  int step = 0;
  // The watcher runs on each drawn screen. It moves on a step only when module 1's lowest-highest
  // (row 21, columns 27-32) reads what that step waits for, so each change is seen on screen
  // before the next one is made.
  log_->watch = [&](const plat::Screen& s) {
    const std::string lowHigh = s.RowText(21).substr(26, 6);
    const std::string wanted[] = {" 25-25", " 25-30", " 20-30", " 20-20"};
    if (step >= 4 || lowHigh != wanted[step]) return;
    switch (step++) {
      case 0: Sensor(1).SetDegrees(30); break;
      // The screen has no use for x and carries on with its lowest and highest kept, while 20
      // lowers the lowest.
      case 1: Keys().Push("x"); Sensor(1).SetDegrees(20); break;
      // Z redraws, and the pair restarts from the current 20.
      case 2: Keys().Push("Z"); break;
      default: Keys().Push(plat::KeyCode(KeyEsc)); break;
    }
  };
  // An Esc queued for 20 s later ends the screen if a step never comes, so a failure ends the test
  // instead of hanging it.
  PressAt(NowMs() + 20000, "Esc");  // ends the screen should the steps not come
  TempMonitoring();
  EXPECT_EQ(step, 4) << "x kept the lowest and highest; Z restarted them";
}

TEST_F(N4mTestMenusTest, WithoutStorageAndHostBoardPathsOnlyTheCodecRowsChange) {
  Start("fpga.eeprom.temp_records = blank", 0x01);
  // With paths 1 and 3 unavailable, the storage (row 4) and host board (row 7) module rows show
  // xxxxx for their serials, while module 0's row still reads.
  G.gPath1Avail = G.gPath3Avail = 0;
  Press({"Esc"});
  TempMonitoring();
  EXPECT_EQ(Trimmed(Row(4)), " L4M   xxxxx");
  EXPECT_EQ(Trimmed(Row(7)), " Q4M   xxxxx");
  EXPECT_EQ(Text(21, 8, 10), "40.2 40-40");
  // Mask 0x01 holds only module 0, so module B shows xxxxx as well.
  EXPECT_EQ(Trimmed(Row(20)), "       ModA 00100     ModB xxxxx      XXXXX");
}

TEST_F(N4mTestMenusTest, PtpMenuWritesAndReadsTheGenlockRegisters) {
  Start("", 0x03);
  // R writes genlock registers 10-15, M sets the PTP mode, S the standard, O reads the info
  // register, and 8 reads registers 8 and 9; the menu takes upper- and lower-case keys alike.
  Press({"R", "M", "300", "Enter", "S", "1", "Enter", "O", "x", "8", "x", "Q"});
  TQ27n_PtpRegMenu();
  for (int r = 10; r <= 15; ++r) EXPECT_EQ(Glk().Register(r), r * 17) << r;
  // 300 & 0xFF = 44 = 0x2C, which is the value the info line shows.
  EXPECT_EQ(Glk().Register(6), 300 & 0xFF);
  EXPECT_EQ(Glk().Control().StdReg(), 1);
  EXPECT_EQ(Glk().Control().Mode(), 0xE3);
  EXPECT_TRUE(ShowedRow(" PTP Mode register (dec)? 300"));
  EXPECT_TRUE(ShowedRow(" PTP Info register: 0x2C"));
  EXPECT_TRUE(Showed(18, " Reg8: 0x"));
  EXPECT_TRUE(Showed(19, " Reg9: 0x"));
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(N4mTestMenusTest, PtpMenuDumpsAndWritesTheModulesRegisters) {
  Start("", 0x03);
  // U dumps every present module's registers, so mask 0x03 gives lines for modules 0 and 1, which
  // differ in their first word.
  Press({"U", "x"});
  EXPECT_THROW(TQ27n_PtpRegMenu(), plat::KeysExhausted);
  std::string words;
  for (int i = 0; i < 12; ++i) words += " 100";
  EXPECT_TRUE(ShowedRow("nMod=0  180 1F4 1AA 155" + words));
  EXPECT_TRUE(ShowedRow("nMod=1  190 1F4 1AA 155" + words));
  // The header shows the module counted from one, so "2" is module 1, just as after F2 below.
  EXPECT_EQ(Text(1, 74, 1), "2") << "left at the last module dumped";
  EXPECT_EQ(Fg(1, 74), 10);

  // Start again gives fresh registers.
  Start("", 0x03);
  // Registers 0x7FD4 and 0x7FD8 of module 1 get values first, so an empty answer and an answer
  // with no number can be told apart.
  Codec().SetReg(1, 0x7FD4, 4, 0x77);
  Codec().SetReg(1, 0x7FD8, 4, 0x55);
  Press({"F2", "L", "0x1f", "Enter", "F", "Enter", "I", "zz", "Enter", "D", "123", "Enter", "P", "-5", "Enter", "G",
         "AbC", "Enter", "Q"});
  TQ27n_PtpRegMenu();
  EXPECT_EQ(Codec().Reg(1, 0x7FD0, 4), 0x1Fu);
  EXPECT_EQ(Codec().Reg(1, 0x7FD4, 4), 0x77u) << "an empty answer writes nothing";
  EXPECT_EQ(Codec().Reg(1, 0x7FD8, 4), 0u) << "no number writes 0";
  EXPECT_EQ(Codec().Reg(1, 0x7FDC, 4), 123u);
  // -5 is stored as its 32-bit two's complement, 0xFFFFFFFB.
  EXPECT_EQ(Codec().Reg(1, 0x7FE0, 4), 0xFFFFFFFBu);
  EXPECT_EQ(Codec().Reg(1, 0x7FFC, 4), 0xABCu);
  // Module 0's registers are untouched.
  EXPECT_EQ(Codec().Reg(0, 0x7FD0, 4), 0u);
  EXPECT_TRUE(ShowedRow(" LED register (hexa) ? 0x1f"));
  EXPECT_EQ(Text(1, 74, 1), "2");
}

TEST_F(N4mTestMenusTest, PtpTestLoopFindsWhatTheProcessorsGetWrong) {
  // What the first pass line and every error line must read; an error line that cannot
  // come is "".
  const struct {
    const char* scenario;
    int modules;
    const char* firstPass;
    const char* errorLine;
  } cases[] = {
      {"", 0x03, R"(0 0 [0-9A-F]{3})", ""},
      {"", 0x00, "0 0 000", ""},
      // 16 registers read 0 three times a pass.
      {"fpga.ptp.silent = 0x02", 0x03, "0 48 000", R"(\d+ \d+ 1 \d+ 0x1[0-9A-F]{2} 0x000)"},
      // Bit 3 of the mirrored bytes reads 1: wrong where the pattern has it 0.
      {"fpga.ptp.stuck_bit = 3\nfpga.ptp.stuck_level = 1", 0x01, R"(0 [1-9]\d* [0-9A-F]{3})",
       R"(\d+ \d+ 0 \d+ 0x1([0-9A-F])[0-7] 0x1\1[89A-F])"},
  };
  // A pass line is the pass number, its error count and three hex digits, and thirdPass matches
  // the line of pass 2.
  const std::regex passLine(R"((\d+) (\d+) [0-9A-F]{3})"), thirdPass(R"(2 \d+ [0-9A-F]{3})");
  for (const auto& c : cases) {
    Start(c.scenario, c.modules);
    bool stopped = false;
    // Once pass 2's line is on screen, the watcher queues x, x and Q to stop the loop and leave
    // the menu, then stops looking.
    log_->watch = [&](const plat::Screen& s) {
      for (int r = 1; r <= 25 && !stopped; ++r)
        if (std::regex_match(Trimmed(s.RowText(r)), thirdPass)) {
          Keys().Push("x");
          Keys().Push("x");
          Keys().Push("Q");
          stopped = true;
        }
    };
    // T starts the loop.
    Press({"T"});
    TQ27n_PtpRegMenu();
    ASSERT_TRUE(stopped) << c.scenario;
    // Every line the loop printed, in the order the screens first showed it.
    Lines passes, errors, seen;
    // Rows starting with a digit are the loop's output. Each one is kept once, in first-seen
    // order, and sorted into pass lines and error lines.
    for (const std::vector<std::string>& s : log_->screens)
      for (const std::string& row : s) {
        const std::string t = Trimmed(row);
        if (t.empty() || t[0] < '0' || t[0] > '9' || std::find(seen.begin(), seen.end(), t) != seen.end()) continue;
        seen.push_back(t);
        (std::regex_match(t, passLine) ? passes : errors).push_back(t);
      }
    ASSERT_GE(passes.size(), 3u) << c.scenario;
    // Pass 0's line reads 0 errors when every module answers. With module 1 silent (0x02), 16
    // registers read 0 three times, giving 48 errors, and with no module present the hex part is
    // 000.
    EXPECT_TRUE(std::regex_match(passes[0], std::regex(c.firstPass))) << c.scenario << ": " << passes[0];
    EXPECT_EQ(passes[2].substr(0, 2), "2 ");
    // A case whose error line is "" must show no error line; every other case needs at least one,
    // each matching its pattern.
    if (*c.errorLine == 0) EXPECT_TRUE(errors.empty()) << c.scenario << ": " << errors.size();
    else EXPECT_FALSE(errors.empty()) << c.scenario;
    for (const std::string& e : errors) EXPECT_TRUE(std::regex_match(e, std::regex(c.errorLine))) << e;
    EXPECT_TRUE(Errors().empty()) << c.scenario;
    EXPECT_EQ(Keys().Left(), 0u);
  }
}

TEST_F(N4mTestMenusTest, GenericMenuSwitchesTheModulesOffOnlyWhenConfirmed) {
  const struct {
    std::initializer_list<std::string> keys;
    bool on;
  } cases[] = {{{"0", "y", "Enter", "Q"}, false},
               {{"0", "Y", "Enter", "Q"}, false},
               {{"0", "n", "Enter", "Q"}, true},
               {{"0", "Enter", "Q"}, true},
               {{"0", "Y", "Enter", "4", "Q"}, true}};
  // Each case starts afresh with module 0 present. 0 asks for confirmation, and only y or Y
  // switches the modules off; n or a bare Enter keeps them on, and a later 4 powers them up again.
  for (const auto& c : cases) {
    Start("", 0x01);
    Press(c.keys);
    N4m_GenericTestMenu();
    Clock().Advance(20000000);
    EXPECT_EQ(Pic(0).PoweredAndRunning(), c.on) << *(c.keys.begin() + 1);
  }
  // ShowedRow searches the whole log, so the Y answer is found on its prompt row.
  EXPECT_TRUE(ShowedRow("Power down all TQ27N Module - Sure [N]? Y"));
}

TEST_F(N4mTestMenusTest, GenericMenuSelectsTheCodecBoardsFromThePcOnlyOnThePcsRoad) {
  // Key 4 sets gNmmBrdCache to 0 when path 2 is available and to 1 when it is not; either way
  // gNmmPageCache is reset to -1.
  for (int path2 : {1, 0}) {
    Start("", 0x01);
    G.gPath2Avail = path2;
    // 5 is a value neither branch writes, so each outcome is seen to be set.
    G.gNmmBrdCache = 5;
    Press({"4", "Q"});
    N4m_GenericTestMenu();
    EXPECT_EQ(G.gNmmBrdCache, path2 ? 0 : 1) << path2;
    EXPECT_EQ(G.gNmmPageCache, -1);
  }
}

TEST_F(N4mTestMenusTest, GenericMenuSavesBothRecordsToTheLogFile) {
  // Mask 0x05 makes modules 0 and 2 present.
  Start("", 0x05);
  // S and 2 each save a record to TempLogInfo.dat in the program folder and wait 200 ms after
  // saving.
  Press({"S", "2", "Q"});
  const int64_t t0 = NowMs();
  N4m_GenericTestMenu();
  EXPECT_GE(NowMs() - t0, 400) << "200 ms after each save";
  std::ifstream in(progDir_ + "/TempLogInfo.dat", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // The two saves leave four line ends in all.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
  // Module 2's serial is 00102 (00100 plus the module number), yet the line calls it Module 3,
  // counting from one; lines end in CR LF.
  EXPECT_NE(text.find("\r\nModule 3: SN00102 Er0 Sz24 LyDA02 15/06/21 12:00 Ta24.0 1AB/1AC/1AE 24/25/26\r\n"),
            std::string::npos);
  EXPECT_TRUE(ShowedRow("Save Secondary Temperature Log data in file"));
}

}  // namespace
