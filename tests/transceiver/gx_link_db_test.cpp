// The link lanes' presets in the module ID EEPROMs: read into a data base, written and
// verified, logged, and the dump screen.
#include "transceiver/gx_link_db.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "base/text.h"
#include "link_support.h"
#include "platform/paths.h"

namespace {

// Golden files are found through __FILE__, in a "golden" directory next to this source, so the
// expected log does not depend on the working directory.
const std::filesystem::path kGolden = std::filesystem::path(__FILE__).parent_path() / "golden";

// Adds two helpers to LinkTest: one reads a module's log file, and one cuts a slice out of its
// simulated EEPROM image. db_, G, Errors() and the screen helpers come from LinkTest.
class GxLinkDbTest : public LinkTest {
 protected:
  // The log file of a module as lines, the date and time of its title lines masked.
  std::vector<std::string> LogLines(int m) {
    std::vector<std::string> lines;
    // The number in the file name is 100 + m padded to five digits. For m = 2, 100100 + 2 =
    // 100102, and substr(1) drops the leading 1 to leave "00102".
    plat::ReadLines(progDir_ + "/TQ27n_" + std::to_string(100100 + m).substr(1) + "_GXC.log", lines);
    // Only a stamp at the end of a line is masked: two digits, two digits, four digits, two
    // blanks, then hh:mm:ss. The regex is static, so it is built once for all calls.
    static const std::regex stamp(R"(\d\d-\d\d-\d{4}  \d\d:\d\d:\d\d$)");
    // The stamp is replaced rather than removed, so every line stays in place and the golden file
    // and index lookups such as end()[-3] still line up.
    for (std::string& l : lines) l = std::regex_replace(l, stamp, "<date>  <time>");
    return lines;
  }
  std::vector<int> Bytes(int m, int at, int count) {
    // There is no bounds check: at + count must lie within the module's EEPROM image.
    return std::vector<int>(Eeprom(m).begin() + at, Eeprom(m).begin() + at + count);
  }
};

TEST_F(GxLinkDbTest, APresetIsReadFromItsAddressOfEachLane) {
  // Bits 0 and 2 mark modules 0 and 2 as present.
  G.gModAct = 0x05;
  for (int lane : {17, 19}) {
    FillLane(0, lane, 1);
    StoreLane(0, lane);
  }
  FillLane(2, 19, 4);
  StoreLane(2, 19);  // at 752
  GxDB got;
  int sum = -1;
  TQ27m_N4m1719_GxDB_RdEepr(0x0000, 1, got.GpDB, got.FdfeDB, got.TulpDB, got.FpmaDB, 1, sum);
  // sum adds the error level of each faulty lane record. Module 2 fails on both lanes at level 3,
  // so 2 × 3 = 6; module 0's good lanes add nothing.
  EXPECT_EQ(sum, 6) << "module 2 holds no preset 1: checksum and signature wrong on both lanes";
  EXPECT_TRUE(Errors().empty()) << "quiet";
  for (int lane : {17, 19}) {
    EXPECT_EQ(Entries(got.GpDB, 0, lane, 16), Entries(db_.GpDB, 0, lane, 16)) << lane;
    EXPECT_EQ(Entries(got.FdfeDB, 0, lane, 12), Entries(db_.FdfeDB, 0, lane, 12)) << lane;
    EXPECT_EQ(Entries(got.TulpDB, 0, lane, 8), Entries(db_.TulpDB, 0, lane, 8)) << lane;
    EXPECT_EQ(Entries(got.FpmaDB, 0, lane, 16), Entries(db_.FpmaDB, 0, lane, 16)) << lane << ": signed PMA values";
  }

  KeysFor(3);
  TQ27m_N4m1719_GxDB_RdEepr(0x0000, 4, got.GpDB, got.FdfeDB, got.TulpDB, got.FpmaDB, 0, sum);
  // Preset 4 exists only on module 2's lane 19, so three records fail at level 3: 3 × 3 = 9.
  EXPECT_EQ(sum, 9);
  // Add is the record's EEPROM address. Lane 19 lies 64 bytes after lane 17 (0x2F0 = 752 against
  // 0x2B0 = 688). Preset 2 of lane 17 at 432 and preset 4 at 688 put presets 128 bytes apart.
  EXPECT_EQ(Errors(),
            (std::vector<std::string>{"TQ27m_N4m1719_GxDB_RdEepr - nMod:0 Lch:17 Pres:4 Add:02B0  ErrLev=3",
                                      "TQ27m_N4m1719_GxDB_RdEepr - nMod:0 Lch:19 Pres:4 Add:02F0  ErrLev=3",
                                      "TQ27m_N4m1719_GxDB_RdEepr - nMod:2 Lch:17 Pres:4 Add:02B0  ErrLev=3"}));
  // got still holds the preset 1 entries from the first read, so a failed record leaves entries as
  // they were instead of clearing them.
  EXPECT_EQ(Entries(got.GpDB, 0, 17, 16), Entries(db_.GpDB, 0, 17, 16)) << "a faulty record changes nothing";
  EXPECT_EQ(Entries(got.FpmaDB, 2, 19, 16), Entries(db_.FpmaDB, 2, 19, 16)) << "preset 4 of lane 19 at 752";
}

TEST_F(GxLinkDbTest, AShippedUnitHoldsTheTwoStandardPresetsOfEveryModule) {
  Install("");
  for (int preset : {1, 2}) {
    GxDB got;
    int sum = -1;
    TQ27m_N4m1719_GxDB_RdEepr(0x0000, preset, got.GpDB, got.FdfeDB, got.TulpDB, got.FpmaDB, 0, sum);
    EXPECT_EQ(sum, 0) << preset;
    // The shipped unit has eight modules, and each has both lanes for presets 1 and 2.
    for (int m = 0; m < 8; ++m)
      for (int lane : {17, 19}) {
        // Entry 1 of a lane's GpDB holds its speed code, and entry 3 holds the preset number it
        // names.
        EXPECT_EQ(got.GpDB(m, lane, 1), 0x77) << m << " " << lane << ": a 12.5G preset";
        EXPECT_EQ(got.GpDB(m, lane, 3), preset) << m << " " << lane;
      }
  }
  EXPECT_TRUE(Errors().empty());
  // A blank EEPROM holds none.
  Install("fpga.eeprom = blank\n");
  GxDB got;
  int sum = -1;
  TQ27m_N4m1719_GxDB_RdEepr(0x0000, 1, got.GpDB, got.FdfeDB, got.TulpDB, got.FpmaDB, 1, sum);
  // A blank EEPROM fails every record: 8 modules × 2 lanes × level 3 = 48.
  EXPECT_EQ(sum, 8 * 2 * 3);
}

TEST_F(GxLinkDbTest, ALaneIsWrittenAtItsOwnPresetOnly) {
  FillLane(1, 17, 2);
  FillLane(1, 19, 1);  // names preset 1
  const std::vector<int> blank(64, 0xFF);
  int sum = -1;
  // Masks 0x02 select module 1 on both lanes for preset 2. Only lane 17 names preset 2, so lane 19
  // counts one failure in sum.
  TQ27m_BurnGxDbAll(0x0000, {0x02, 0x02}, 2, kEeprWriteVerify, db_.GpDB, db_.FdfeDB, db_.TulpDB, db_.FpmaDB, 1, sum);
  EXPECT_EQ(sum, 1);
  // Messages count modules from 1, so module 1 shows as nMod=2.
  EXPECT_EQ(Row(1), PadCut("TQ27m_BurnEepr_GxData  nMod=2 Lch=17  OK", 80));
  EXPECT_EQ(Row(2), PadCut("TQ27m_BurnEepr_GxData  nMod=2 Lch=19  PresNbr missmatch", 80));
  EXPECT_EQ(Fg(1, 39), 10);
  EXPECT_EQ(Fg(2, 39), 12);

  // The record of preset 2 of lane 17: sum of bytes 4 to 63, signature, version, size,
  // then the four parts (PMA values as signed bytes).
  const std::vector<int> rec = Bytes(1, 432, 64);
  int total = 0;
  // The checksum covers bytes 4 to 63 and is kept big-endian in bytes 2 and 3. At most 60 × 255 =
  // 15300, it fits in 16 bits.
  for (int i = 4; i < 64; ++i) total += rec[size_t(i)];
  // The last header byte, 0x40, equals the 64-byte record length.
  EXPECT_EQ(std::vector<int>(rec.begin(), rec.begin() + 12),
            (std::vector<int>{0, 0, total >> 8, total & 0xFF, 0x1B, 0x51, 0x4F, 0x4C, 0xDB, 0x01, 0x00, 0x40}));
  // The body is 16 GpDB + 12 FdfeDB + 8 TulpDB + 16 FpmaDB = 52 bytes, filling offsets 12 to 63.
  std::vector<int> parts = Entries(db_.GpDB, 1, 17, 16);
  for (int v : Entries(db_.FdfeDB, 1, 17, 12)) parts.push_back(v);
  for (int v : Entries(db_.TulpDB, 1, 17, 8)) parts.push_back(v);
  // & 0xFF keeps a negative PMA value as its two's complement byte, so -6 becomes 0xFA.
  for (int v : Entries(db_.FpmaDB, 1, 17, 16)) parts.push_back(v & 0xFF);
  EXPECT_EQ(std::vector<int>(rec.begin() + 12, rec.end()), parts);
  // Offset 12 + 16 + 12 + 8 = 48 is the first FpmaDB entry.
  EXPECT_EQ(rec[48], 0xFA) << "PO1 -6";
  // 368 is lane 19's slot for preset 1, 64 bytes before lane 17's preset 2 at 432. 496 is lane
  // 19's slot for preset 2.
  EXPECT_EQ(Bytes(1, 368, 64), blank) << "lane 19 names another preset: nothing written";
  EXPECT_EQ(Bytes(1, 496, 64), blank);

  // A preset outside 1 to 4 has no place.
  db_.GpDB(1, 17, 3) = 5;
  KeysFor(1);
  TQ27m_BurnGxDbAll(0x0000, {0x02, 0}, 5, kEeprWrite, db_.GpDB, db_.FdfeDB, db_.TulpDB, db_.FpmaDB, 0, sum);
  EXPECT_EQ(sum, 5);
  EXPECT_EQ(Errors().back(), "TQ27m_BurnEepr_GxData Illegal Base address: 0330");
}

TEST_F(GxLinkDbTest, TheLogHoldsTheViewsOfEachPresetReadOrItsFailure) {
  G.gModAct = 0x03;
  StoreTempCal(0);
  StoreTempCal(1);
  for (int m : {0, 1})
    for (int lane : {17, 19}) {
      FillLane(m, lane, 1);
      StoreLane(m, lane);
    }
  FillLane(1, 19, 2);
  StoreLane(1, 19);  // module 1's lane 19 alone has a preset 2
  int sel = 0, failures = -1;
  // The second argument is a module mask: 0x01 reads module 0 alone. Module 0 holds preset 1 but
  // not preset 2, so one failure is counted.
  TQ27m_N4m1719_GxDB_Log(0x0000, 0x01, sel, db_.GpDB, db_.FdfeDB, db_.TulpDB, db_.FpmaDB, 0, failures);
  EXPECT_EQ(failures, 1);
  std::vector<std::string> want;
  ASSERT_TRUE(plat::ReadLines((kGolden / "gxdb_log_presets_1_2.txt").string(), want));
  EXPECT_EQ(LogLines(0), want);
  EXPECT_TRUE(Errors().empty());

  // Each module is judged by its own lanes; the count runs on over the modules, and the
  // data base keeps what read well.
  FillLane(0, 17, 2);
  StoreLane(0, 17);
  FillLane(0, 19, 2);
  StoreLane(0, 19);
  db_.FdfeDB(1, 17, 1) = 99;
  // Modules 0 and 1 are now read. Module 0 holds both presets, but module 1's lane 17 lacks preset
  // 2, so failures is 1 again.
  TQ27m_N4m1719_GxDB_Log(0x0000, 0x03, sel, db_.GpDB, db_.FdfeDB, db_.TulpDB, db_.FpmaDB, 0, failures);
  EXPECT_EQ(failures, 1);
  const std::vector<std::string> log0 = LogLines(0), log1 = LogLines(1);
  // Logs are appended across calls. Module 0's second run adds no error line, so the count stays
  // at one.
  EXPECT_EQ(std::count_if(log0.begin(), log0.end(), [](auto& l) { return l.find("RdEepr Error") != l.npos; }), 1)
      << "only the first run's";
  EXPECT_EQ(log1.end()[-3], "Preset #2 - RdEepr Error: 1");
  EXPECT_EQ(db_.GpDB(1, 19, 3), 2) << "module 1's lane 19 read preset 2";
  EXPECT_EQ(db_.GpDB(1, 17, 3), 1) << "its lane 17 kept preset 1";

  // The data base as it is: no preset read, and the selector says so.
  sel = 3;
  db_.FdfeDB(1, 17, 1) = 0x2A;
  TQ27m_N4m1719_GxDB_Log(0x0000, 0x02, sel, db_.GpDB, db_.FdfeDB, db_.TulpDB, db_.FpmaDB, 0, failures);
  EXPECT_EQ(sel, -1);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(db_.FdfeDB(1, 17, 1), 0x2A);
  const std::vector<std::string> cur = LogLines(1);
  const auto at = std::find(cur.begin(), cur.end(), "Log Current GxDB   <date>  <time>");
  ASSERT_NE(at, cur.end());
  EXPECT_EQ(at[6], "Mod/LCh  nTAP  TAP1  TAP2  TAP3  TAP4 TAP5 TAP6 TAP7 TAP8 TAP9 TAP10 TAP11");
  // "2 / 17" is module 1, lane 17, counted from 1. TAP1 shows the 0x2A set above as +042.
  EXPECT_EQ(at[7].substr(0, 19), "2 / 17   03    +042");
}

TEST_F(GxLinkDbTest, ALogOfAModuleWithoutSerialNumberIsSkipped) {
  Install("fpga.eeprom = blank");
  KeysFor(1);
  int sel = 1, failures = -1;
  // Mask 0x10 is module 4, reported one-based as nMod:5. Without a serial number it adds no
  // failure and creates no TQ27n_ log file.
  TQ27m_N4m1719_GxDB_Log(0x0000, 0x10, sel, db_.GpDB, db_.FdfeDB, db_.TulpDB, db_.FpmaDB, 1, failures);
  EXPECT_EQ(Errors(), std::vector<std::string>{"TQ27m_N4m1719_GxDB_Log - nMod:5 - TQ27n serial number not available"});
  EXPECT_EQ(failures, 0);
  for (const auto& f : std::filesystem::directory_iterator(progDir_))
    EXPECT_EQ(f.path().filename().string().find("TQ27n_"), std::string::npos) << f.path();
}

TEST_F(GxLinkDbTest, TheDumpShowsOnePartOfEveryModuleOrAllPartsOfOne) {
  G.gModAct = 0x05;
  StoreTempCal(2);
  FillLane(0, 17, 1);
  FillLane(2, 19, 1);
  int module = 0, view = 1;
  // F2 asks for module 1, which gModAct marks absent, so it is ignored. F3 selects module 2 and
  // its own view, which comes back as 4.
  Press({"F2", "F3", "q"});
  TQ27m_GxDbDump(0x0000, module, view, db_.GpDB, db_.FdfeDB, db_.TulpDB, db_.FpmaDB);
  EXPECT_EQ(module, 2) << "F2: module 1 is not present";
  EXPECT_EQ(view, 4);
  EXPECT_EQ(Text(1, 1, 31), "GxDB Dump for N4M LCH17 & LCH19");
  EXPECT_EQ(Text(1, 63, 9), "SN: 00102");
  EXPECT_EQ(Fg(1, 67), 10);
  EXPECT_EQ(Text(3, 1, 12), "Mod/LCh  LCh");
  // "3 / 19" is module 2 counted from 1. The rows run title, blank line, lane 17, lane 19, so row
  // 6 holds lane 19.
  EXPECT_EQ(Text(6, 1, 20), "3 / 19   19  T7/R7  ") << "title, empty line, lane 17, lane 19";
  EXPECT_EQ(Fg(6, 1), 15);
  EXPECT_EQ(Fg(6, 10), 10);
  EXPECT_EQ(Text(8, 1, 13), "Mod/LCh  nTAP");
  EXPECT_EQ(Text(20, 1, 12), "3 / 17   +00") << "the PMA part of lane 17";
  EXPECT_EQ(Row(24), PadCut("<G>GpDB  <D>FdfeDB  <S>TulpDB  <P>FpmaDB  <F1>...<F8>nMod", 80))
      << "the two key lines woven into one";
  EXPECT_EQ(Fg(24, 1), 14) << "keys in yellow";
  EXPECT_EQ(Fg(24, 4), 15) << "their parts in white";

  // D shows FdfeDB for every present module, which is view 1, and Esc leaves.
  Press({"D", "Esc"});
  TQ27m_GxDbDump(0x0000, module, view, db_.GpDB, db_.FdfeDB, db_.TulpDB, db_.FpmaDB);
  EXPECT_EQ(view, 1);
  EXPECT_EQ(Text(3, 1, 13), "Mod/LCh  nTAP");
  // Module 1 is absent and not listed. Lanes that were filled show nTAP 03, and lanes never filled
  // show 00. A blank row separates the lane 17 block from the lane 19 block.
  EXPECT_EQ(Text(4, 1, 13), "1 / 17   03  ");
  EXPECT_EQ(Text(5, 1, 13), "3 / 17   00  ");
  EXPECT_EQ(Row(6), std::string(80, ' '));
  EXPECT_EQ(Text(7, 1, 13), "1 / 19   00  ");
  EXPECT_EQ(Text(8, 1, 13), "3 / 19   03  ");
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
