// The encoder statistics monitor on the simulated unit's first codec module: the lines
// of a steady encoder, a skipped field, a wrapping counter, a pass whose reads straddle
// a field, the reset, the log and the current folder; and the small register routines
// of the module LEDs and the time-code line.
#include "codec_base/n4m_stat_mon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec_base_support.h"
#include "platform/paths.h"
#include "sim/codec_timecode.h"
#include "sim/genlock.h"

namespace {

class StatMonTest : public CodecBaseTest {
 protected:
  // The newest line's row: the one marked "> ", 0 when none is.
  static int NewestRow(const plat::Screen& s) {
    for (int r = 3; r <= 24; ++r)
      if (s.RowText(r).compare(0, 4, "> TC") == 0) return r;
    return 0;
  }
  // The monitor until it has made n lines (the newest row then 2 + n), then "q"; the
  // keys given are typed when the line of their number has been made.
  void RunLines(int log, int n, std::vector<std::pair<int, std::string>> keysAt = {}) {
    log_->watch = [this, n, keysAt, lines = 0, last = 0](const plat::Screen& s) mutable {
      const int row = NewestRow(s);
      if (row == 0 || row == last) return;
      last = row;
      ++lines;
      for (const auto& [at, key] : keysAt)
        if (at == lines) Keys().Type(key);
      if (lines == n) Keys().Type("q");
    };
    N4m_CodStatMon(log);
  }
  // The line text of a row, without the mark or its blank.
  std::string Line(int row) const { return Trimmed(Row(row)).substr(2); }
  static int TimeCodeOf(const std::string& line) { return std::stoi(line.substr(3, 6)); }
  // Where nPrim and nRpt stand in a line.
  static constexpr size_t kPrimAt = 25, kRptAt = 41;
  std::string LogPath() const { return settingsDir_ + "/N4m_Stat.log"; }
};

TEST_F(StatMonTest, ASteadyEncoderGivesOnlyPlainLines) {
  RunLines(1, 3);
  EXPECT_EQ(Text(1, 1, 57), "LCM:1250304 LCT:1048576    nPrim   nSec    nRpt  SzPrim  ");
  const std::string tail = " 0 050.0 00 00  000000N 0000000 0000  0100000 008 0000000 000";
  for (int i = 0; i < 3; ++i) {
    std::string expected = tail;
    expected[22] = char('1' + i);
    EXPECT_EQ(Line(3 + i).substr(0, 3), "TC:") << i;
    EXPECT_EQ(Line(3 + i).substr(9), expected) << i;
    EXPECT_EQ(Fg(3 + i, 3), 7) << i;
  }
  EXPECT_EQ(TimeCodeOf(Line(4)), TimeCodeOf(Line(3)) + 1);
  EXPECT_EQ(TimeCodeOf(Line(5)), TimeCodeOf(Line(3)) + 2);
  EXPECT_EQ(Text(3, 1, 2), "  ") << "the mark moves on";
  EXPECT_EQ(Text(5, 1, 2), "> ");
  // The averages since the reset, once a round of the rows (the second line).
  EXPECT_EQ(Text(1, 58, 3), "008");
  EXPECT_EQ(Text(1, 70, 3), "000");

  std::vector<std::string> logged;
  ASSERT_TRUE(plat::ReadLines(LogPath(), logged));
  ASSERT_EQ(logged.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(logged[size_t(i)], "  " + Line(3 + i)) << i;
  EXPECT_EQ(plat::CurDir(), plat::ExePath()) << "back in the program folder";

  // Made anew at each start.
  RunLines(1, 1);
  ASSERT_TRUE(plat::ReadLines(LogPath(), logged));
  EXPECT_EQ(logged.size(), 1u);
}

TEST_F(StatMonTest, WithoutTheLogNoFileIsMadeAndTheFolderStays) {
  ASSERT_TRUE(plat::ChDir(G.gParamPth));
  const std::string folder = plat::CurDir();
  RunLines(0, 2);
  EXPECT_FALSE(plat::FileExists(LogPath()));
  EXPECT_EQ(plat::CurDir(), folder);
  EXPECT_EQ(Line(4).substr(9, 5), " 0 05");
}

TEST_F(StatMonTest, ASkippedFieldIsARepeatInRed) {
  Start("codec.n4mstat.skip = 3");
  RunLines(1, 6);
  std::vector<std::string> logged;
  ASSERT_TRUE(plat::ReadLines(LogPath(), logged));
  ASSERT_EQ(logged.size(), 6u);
  int repeats = 0;
  for (int i = 0; i < 6; ++i) {
    const std::string line = Line(3 + i);
    const bool skipped = line.substr(0, 3) == "TC!";
    if (skipped) ++repeats;
    EXPECT_EQ(Fg(3 + i, 3), skipped ? 12 : 7) << line;
    EXPECT_EQ(logged[size_t(i)], (skipped ? "* " : "  ") + line);
    EXPECT_EQ(line.substr(kRptAt, 4), "000" + std::to_string(repeats)) << "nRpt: " << line;
    EXPECT_EQ(line.substr(kPrimAt, 7), "000000" + std::to_string(i + 1)) << "one picture a line: " << line;
    if (i > 0) {
      EXPECT_EQ(TimeCodeOf(line) - TimeCodeOf(Line(2 + i)), skipped ? 2 : 1) << line;
    }
  }
  EXPECT_EQ(repeats, 2) << "every third field";
}

TEST_F(StatMonTest, ACounterWrappingFromFFTo01CountsTwo) {
  // Start a few fields before the primary counter wraps; pause on the line of counter FF
  // until two fields later.
  const int64_t fields = Sim().Find<sim::Genlock>()->Fields();
  Clock().Advance((250 - fields % 256) * 20000);
  log_->watch = [this, stage = 0](const plat::Screen& s) mutable {
    const int row = NewestRow(s);
    if (row == 0) return;
    const std::string line = s.RowText(row).substr(2);
    if (stage == 0 && TimeCodeOf(line) % 256 == 255) {
      Keys().Type(" ");
      Keys().PushAt(NowMs() + 25, "x");
      stage = 1;
    } else if (stage == 1 && line.substr(0, 3) == "TC!") {
      Keys().Type("q");
      stage = 2;
    }
  };
  int log = 0;
  N4m_CodStatMon(log);
  const std::vector<std::string> jumps = RowsStarting("> TC!");
  ASSERT_EQ(jumps.size(), 1u);
  const std::string line = jumps[0].substr(2);
  int row = 0;
  for (int r = 3; r <= 24; ++r)
    if (Trimmed(Row(r)) == jumps[0]) row = r;
  ASSERT_GT(row, 3);
  const std::string previous = Line(row - 1);
  EXPECT_EQ(TimeCodeOf(previous) % 256, 255);
  EXPECT_EQ(TimeCodeOf(line) % 256, 1);
  EXPECT_EQ(std::stoi(line.substr(kPrimAt, 7)), std::stoi(previous.substr(kPrimAt, 7)) + 2) << "nPrim";
  EXPECT_EQ(line.substr(kRptAt, 4), "0000") << "two fields, two pictures";
  EXPECT_EQ(Fg(row, 3), 14) << "a time-code jump alone";
}

TEST_F(StatMonTest, ResetRestartsTheTotalsButNotTheRepeats) {
  Start("codec.n4mstat.skip = 2");
  RunLines(0, 4, {{2, "r"}});
  EXPECT_EQ(Line(4).substr(kPrimAt, 7), "0000002");
  EXPECT_EQ(Line(5).substr(kPrimAt, 7), "0000001") << "counted again from the reset";
  EXPECT_EQ(Line(6).substr(kPrimAt, 7), "0000002");
  EXPECT_EQ(Line(6).substr(kRptAt, 4), "0002") << "the repeats since the start";
}

TEST_F(StatMonTest, NoLineWhenTheTimeCodeMovesDuringTheReads) {
  // A host processor so slow that the five reads of a pass span the next field start.
  Start("host.cpu.busy_reads = 5000");
  PressAt(NowMs() + 300, "q");
  int log = 0;
  N4m_CodStatMon(log);
  EXPECT_TRUE(RowsStarting("> TC").empty());
  EXPECT_TRUE(Errors().empty());
}

class ModuleRegsTest : public CodecBaseTest {};

TEST_F(ModuleRegsTest, LedsOfAllModulesAndTheSoftLedDriver) {
  Start("codec.modules = 0xEF\ncodec.i2c = 0:0:40");
  VSelMod(2);
  int value = 5;
  Tq27n_SetLedHardAll(value);
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Regs().Reg(m, 0x106C, 1), m == 4 ? 0u : 5u) << m;
  EXPECT_EQ(G.nMod, 2);

  VSelMod(0);
  sim::I2cBus& bus = Regs().I2c(0);
  (*bus.Registers(0, 0x40))[1] = 0x5A;
  bus.KeepLog(true);
  int result = 0;
  value = 0x37;
  N4m_SetLedSoft(result, value);
  EXPECT_EQ(result, 0x5A);
  const std::vector<std::vector<uint8_t>> written = {{6, 0, 3}, {4, 0, 0}, {2, 0x37, 0}, {0}};
  ASSERT_EQ(bus.Log().size(), written.size());
  for (size_t i = 0; i < written.size(); ++i) {
    EXPECT_EQ(bus.Log()[i].address, 0x40) << i;
    EXPECT_EQ(bus.Log()[i].written, written[i]) << i;
    EXPECT_EQ(bus.Log()[i].readCount, i == 3 ? 2u : 0u) << i;
  }
}

TEST_F(ModuleRegsTest, TheTimeCodeLineIsSetInFieldZeroAndWatchedAField) {
  sim::Genlock& glk = *Sim().Find<sim::Genlock>();
  sim::CodecTimecode& tc = *Sim().Find<sim::CodecTimecode>();
  VSelMod(3);
  int value = 0x1000;
  Tq27n_SetTcLine(value);
  int line = 0, field = 0;
  glk.Position(line, field);
  EXPECT_EQ(field, 0);
  EXPECT_GT(line / 4, 50);
  EXPECT_EQ(tc.Counter(3), 0x1000u);

  // One line a field, the counter one more each time, shortly after the field starts.
  KeyWhenShown("Press any key to continue", {"x"});
  PressAt(NowMs() + 105, "x");
  Tq27n_WatchTcLine();
  const std::vector<std::string> lines = RowsStarting("> ");
  ASSERT_EQ(lines.size(), 5u);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].size(), 16u) << lines[i];
    EXPECT_EQ(lines[i].substr(0, 4), "> 00") << lines[i];
    EXPECT_EQ(lines[i].substr(5, 3), i % 2 == 0 ? " 1 " : " 0 ") << lines[i];
    EXPECT_EQ(std::stoul(lines[i].substr(8), nullptr, 16), 0x1001 + i) << lines[i];
  }
}

}  // namespace
