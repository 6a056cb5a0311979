// The genlock tools: the line and offset selector steered by held keys, the vertical
// counter check, and the audio PLL phase adjustment.
#include "app/genlock_tools.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "console/keycodes.h"
#include "genlock_support.h"
#include "settings/global_vars.h"

namespace {

class GenlockToolsTest : public GlkAppTest {
 protected:
  // Holds a key from (from) to just before (to), in ms from t0.
  void Hold(int scan, int64_t from, int64_t to) { Keys().HoldAt(t0_ + from, t0_ + to, scan); }
  // Runs the selector on row 10 until Esc, held for one pass from the given ms on.
  void RunSelector(int64_t escAt) {
    Hold(ScanEsc, escAt, escAt + 10);
    Glk_SelLineOfs(10);
  }
  std::string Offset() { return Text(10, 5, 7); }
  std::string Line() { return Text(10, 18, 4); }

  int64_t t0_ = 0;
};

// A pass of the selector looks at the keys about every 10 ms: pass k at 10 k ms and a
// few microseconds. Holds begin and end between passes.
TEST_F(GenlockToolsTest, TheSelectorStepsWithHeldKeysAndTheirModifiers) {
  struct Hold {
    int scan;
    int64_t from, to;
  };
  struct Case {
    const char* what;
    std::vector<Hold> holds;
    const char *offset, *line;
  } cases[] = {
      {"a tap", {{ScanRight, 5, 15}}, "0000001", "0000"},
      {"shift", {{ScanRight, 5, 15}, {ScanLeftShift, 5, 15}}, "0000010", "0000"},
      {"ctrl", {{ScanLeft, 5, 15}, {ScanCtrl, 5, 15}}, "-000100", "0000"},
      {"alt", {{ScanRight, 5, 15}, {ScanAlt, 5, 15}}, "0010000", "0000"},
      {"all three", {{ScanRight, 5, 15}, {ScanLeftShift, 5, 15}, {ScanCtrl, 5, 15}, {ScanAlt, 5, 15}},
       "EEEEEEE", "0000"},
      {"held: at once, then after 25 further passes on every pass", {{ScanRight, 5, 295}}, "0000004", "0000"},
      {"a switch starts the count again", {{ScanRight, 5, 15}, {ScanLeft, 15, 295}}, "-000001", "0000"},
      {"left wins over right", {{ScanRight, 5, 15}, {ScanLeft, 5, 15}}, "-000001", "0000"},
      {"up and down move the line", {{ScanDown, 5, 15}, {ScanUp, 25, 35}, {ScanUp, 45, 55}}, "0000000", "-001"},
      {"home: phase 0", {{ScanRight, 5, 15}, {ScanDown, 25, 35}, {ScanHome, 45, 55}}, "-008640", "0001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGenlockToolsState();
    t0_ = NowMs();
    for (const Hold& h : c.holds) this->Hold(h.scan, h.from, h.to);
    RunSelector(305);
    EXPECT_EQ(Offset(), c.offset);
    EXPECT_EQ(Line(), c.line);
  }
  // Home leaves the phase generator at 0 of the detected standard's line period.
  EXPECT_EQ(Ctl().PhGenOffset(), 0);
  EXPECT_EQ(Ctl().PhGenPeriod(), 8640);
  EXPECT_EQ(Text(10, 27, 1), "1") << "625i";
}

TEST_F(GenlockToolsTest, TheSelectorTakesTypedEntriesAndKeepsItsValues) {
  t0_ = NowMs();
  Hold(ScanL, 5, 15);
  PressAt(t0_ + 8, "x");  // pending before the entry: flushed
  for (const char* k : {"1", "2", "Enter"}) PressAt(t0_ + 20, k);
  Hold(ScanO, 45, 55);
  for (const char* k : {"-", "3", "0", "Enter"}) PressAt(t0_ + 60, k);
  RunSelector(85);
  EXPECT_EQ(Line(), "0012");
  EXPECT_EQ(Offset(), "-000030");
  EXPECT_EQ(Ctl().PhGenOffset(), 12 * 8640 - 30);
  EXPECT_EQ(Keys().Left(), 0u);

  // The next call starts where this one ended.
  t0_ = NowMs();
  Hold(ScanDown, 5, 15);
  RunSelector(25);
  EXPECT_EQ(Line(), "0013");
  EXPECT_EQ(Offset(), "-000030");
  EXPECT_EQ(Ctl().PhGenOffset(), 13 * 8640 - 30);
  EXPECT_EQ(Row(10).substr(0, 80),
            "Ofs:-000030 Line:0013 Std:1  <Lf><Rg><Up><Dn><Ho><L><O> +<Sh><Ctl><Alt> <ESC>   ");

  // On a 1080i 59.94 reference: its line period and its frame.
  Install("genlock.ref = 1080i59");
  ResetGenlockToolsState();
  t0_ = NowMs();
  Hold(ScanUp, 5, 15);
  RunSelector(25);
  EXPECT_EQ(Ctl().PhGenPeriod(), 4004);
  EXPECT_EQ(Ctl().PhGenOffset(), 4504500 - 4004);
}

// Offsets and lines typed at the ends of the integer range: a step past the end keeps
// the value there.
TEST_F(GenlockToolsTest, StepsFromTypedValuesAtTheEndsOfTheRangeStopThere) {
  struct Case {
    int typeScan;
    const char* typed;
    int stepScan;
    const char *offset, *line;
    int64_t phase;
  } cases[] = {
      {ScanO, "2147483647", ScanRight, "EEEEEEE", "0000", 2147483647 % 5400000},
      {ScanO, "-2147483648", ScanLeft, "-483648", "0000", 5400000 - 2147483648LL % 5400000},
      {ScanL, "2147483647", ScanDown, "0000000", "EEEE", 2147483647LL * 8640 % 5400000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ResetGenlockToolsState();
    t0_ = NowMs();
    Hold(c.typeScan, 5, 15);
    for (const char* k = c.typed; *k; ++k) PressAt(t0_ + 20, std::string(1, *k));
    PressAt(t0_ + 20, "Enter");
    Hold(c.stepScan, 45, 55);
    Hold(ScanAlt, 45, 55);
    RunSelector(85);
    EXPECT_EQ(Offset(), c.offset);
    EXPECT_EQ(Line(), c.line);
    EXPECT_EQ(Ctl().PhGenOffset(), c.phase);
  }
}

// The report's entries, "<line>:<field> <line>:<field>" (or with "!"), as the screen
// shows their end: pairs taken from the last one backwards, the first (maybe cut) left
// out.
std::vector<std::vector<int>> ReportPairs(const std::string& text) {
  std::vector<std::vector<int>> tokens;
  std::regex token("(-?\\d+)[:!]([0-9A-F])");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it)
    tokens.push_back({std::stoi((*it)[1]), std::stoi((*it)[2], nullptr, 16)});
  std::vector<std::vector<int>> pairs;
  for (size_t i = tokens.size(); i >= 4; i -= 2)
    pairs.push_back({tokens[i - 2][0], tokens[i - 2][1], tokens[i - 1][0], tokens[i - 1][1]});
  return pairs;
}

TEST_F(GenlockToolsTest, TheCounterCheckReportsFieldChangesAndSkippedLines) {
  // Readings of 1.8 us on a 625i counter: only the field change after 20 ms.
  Press({"x"});
  N4mGlk_ChkVcnt();
  EXPECT_EQ(Row(1), " 312:0 0:1" + std::string(70, ' '));
  EXPECT_EQ(Row(2), "Press any key to continue" + std::string(55, ' '));

  // A stopped counter gives no report.
  Install("genlock.counter = stopped");
  Screen().Cls();
  Press({"x"});
  N4mGlk_ChkVcnt();
  EXPECT_EQ(Row(1), std::string(80, ' '));
  EXPECT_EQ(Row(2).substr(0, 25), "Press any key to continue");

  // Readings of 66 us on lines of 64 us: every 32nd or so skips a line.
  Install("genlock.read_ns = 33000");
  Screen().Cls();
  Press({"x"});
  N4mGlk_ChkVcnt();
  std::string text;
  for (int r = 1; r <= 25 && Row(r).rfind("Press any key", 0) != 0; ++r) text += Row(r);
  auto pairs = ReportPairs(text);
  ASSERT_GT(pairs.size(), 20u);
  int skips = 0;
  for (const auto& p : pairs) {
    const bool skip = p[2] == p[0] + 2 && p[3] == p[1];
    const bool fieldChange = p[2] < 3 && p[3] != p[1] && (p[0] >= 310);
    EXPECT_TRUE(skip || fieldChange) << p[0] << ":" << p[1] << " " << p[2] << ":" << p[3];
    skips += skip;
  }
  EXPECT_GT(skips, 10);
}

TEST_F(GenlockToolsTest, TheAudioPllPhaseStepsOnTheSelectedBaseBoard) {
  G.gModAct = 0xFF;
  VSelMod(5);  // base board 2, port 0x312
  Screen().Locate(7, 1);
  Press({"+", "c", "-", "R", "C", "C", "+", "x", "Q"});
  Mark();
  Tq27n_AdjAudPll();
  std::vector<std::string> port;
  for (const std::string& l : TraceAccesses("g.trc"))
    if (l.rfind("1B312", 0) == 0 || l.rfind("1B313", 0) == 0) port.push_back(l);
  EXPECT_EQ(port, (std::vector<std::string>{"1B313 8 W 08", "1B312 8 W 83", "1B312 8 W 03", "1B312 8 W 33",
                                             "1B312 8 W 24", "1B312 8 W 84", "1B312 8 W 04", "1B312 8 W 30"}));
  EXPECT_EQ(Row(7).substr(0, 61), " Adj Aud PLL Phase <C> <+> <-> <R>     CX:0    PhVal: 1      ");
  EXPECT_EQ(Screen().CsrLin(), 8) << "a new line at the end";
}

}  // namespace
