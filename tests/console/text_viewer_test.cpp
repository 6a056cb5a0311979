/*
 * Checks the text viewers, which show 1-based lines in a 23-line, 76-column view. Row 1 holds a
 * title and the "V:count H:widest" figures, and row 25 holds key help and an "L:line P:column"
 * status. Keys are queued with Press before each call and always end with Esc. View asserts that
 * the viewer read every queued key and returns the status, which the cases trace for each scroll
 * key.
 */
#include "console/text_viewer.h"

#include <fstream>

#include "fixture.h"

namespace {

class ViewTxtTest : public Q3mTest {
 protected:
  BArr<std::string> Lines(int n, int hi = 0) {
    BArr<std::string> txt;
    txt.Dim(1, hi ? hi : n);
    for (int i = 1; i <= n; ++i) txt(i) = "Line " + std::to_string(i);
    return txt;
  }
  // Runs the viewer over the keys and Esc; returns the status of row 25.
  std::string View(const BArr<std::string>& txt, int count, std::initializer_list<std::string> keys) {
    for (const std::string& k : keys) Press({k});
    Press({"Esc"});
    ViewTxtArray("Log", txt, count);
    // No key may be left over, or it would leak into the next case's call.
    EXPECT_EQ(Keys().Left(), 0u);
    return Text(25, 66, 12);
  }
};

TEST_F(ViewTxtTest, ShortTextCannotScroll) {
  BArr<std::string> txt = Lines(10);
  // All ten lines fit in the 23-row view, so no scroll key moves the first line. Every line is
  // also narrower than 76 columns, so End and Right leave the column at 1.
  EXPECT_EQ(View(txt, 10, {"Down", "PgDn", "Ctrl-PgDn", "Ctrl-Down", "End", "Right"}), "L:0001 P:001");
  EXPECT_EQ(Text(2, 3, 7), "Line 1 ");
  EXPECT_EQ(Text(12, 1, 80), std::string(80, ' '));  // beyond the count: blank rows
}

TEST_F(ViewTxtTest, LongTextFollowsTheScrollKeys) {
  BArr<std::string> txt = Lines(100);
  struct Case {
    std::initializer_list<std::string> keys;
    const char* status;
    const char* firstLine;
  };
  const Case cases[] = {
      {{"Down"}, "L:0002 P:001", "Line 2 "},
      {{"PgDn"}, "L:0024 P:001", "Line 24"},
      {{"PgDn", "PgDn", "PgDn", "PgDn"}, "L:0078 P:001", "Line 78"},  // held at the last page
      {{"Ctrl-PgDn"}, "L:0078 P:001", "Line 78"},
      {{"Ctrl-PgDn", "Up", "Ctrl-Up"}, "L:0073 P:001", "Line 73"},
      {{"Ctrl-PgDn", "Ctrl-PgUp"}, "L:0001 P:001", "Line 1 "},
      {{"Ctrl-Down", "Up"}, "L:0004 P:001", "Line 4 "},
      {{"Up", "PgUp"}, "L:0001 P:001", "Line 1 "},
      {{"End", "Right"}, "L:0001 P:001", "Line 1 "},  // lines narrower than the view
  };
  for (const Case& c : cases) {
    EXPECT_EQ(View(txt, 100, c.keys), c.status) << *c.keys.begin();
    EXPECT_EQ(Text(2, 3, 7), c.firstLine) << *c.keys.begin();
  }
  EXPECT_EQ(Text(1, 4, 3), "Log");
  EXPECT_EQ(Text(1, 66, 12), "V:0100 H:008");
  EXPECT_EQ(Text(25, 4, 56), "<Lf><Rg><Home><End> <Up><Dw><Pu><Pd><CtlPu><CtlPd> <ESC>");
  EXPECT_TRUE(Coloured(25, 66, 12, 7, 1));
  EXPECT_TRUE(Coloured(2, 3, 76, 7, 0));
}

TEST_F(ViewTxtTest, WideLinesScrollSideways) {
  BArr<std::string> txt = Lines(3);
  // The 93-character line is 17 wider than the view, so End puts column 18 first and shows x's 18
  // to 90 followed by "END".
  txt(2) = std::string(90, 'x') + "END";  // 93 characters: 17 columns to scroll
  EXPECT_EQ(View(txt, 3, {"End"}), "L:0001 P:018");
  EXPECT_EQ(Text(3, 3, 76), std::string(73, 'x') + "END");
  EXPECT_EQ(Text(2, 3, 76), std::string(76, ' '));  // "Line 1" lies left of the view
  // Right at the last column changes nothing, and two Lefts go from 18 to 16.
  EXPECT_EQ(View(txt, 3, {"End", "Right", "Left", "Left"}), "L:0001 P:016");
  EXPECT_EQ(View(txt, 3, {"End", "Home"}), "L:0001 P:001");
}

TEST_F(ViewTxtTest, ControlCharactersShowAsBlanks) {
  BArr<std::string> txt = Lines(2);
  // The literal is split so 'c' is not read as part of the \x01 escape, and the tab and the code 1
  // each show as one blank.
  txt(1) = "a\tb\x01" "c";
  View(txt, 2, {});
  EXPECT_EQ(Text(2, 3, 6), "a b c ");
}

TEST_F(ViewTxtTest, ABadCountIsReportedAndNothingShown) {
  BArr<std::string> txt = Lines(10);
  // 11 exceeds the array's upper bound of 10, and -1 is below zero. Both are reported on row 24 in
  // 15 on 12, and the viewer then waits for a key. With the key queue empty, that read throws
  // plat::KeysExhausted.
  for (int count : {11, -1}) {
    Screen().Cls();
    EXPECT_THROW(ViewTxtArray("T", txt, count), plat::KeysExhausted);
    const std::string want = " ViewTxtArray: Txl Array Overflow T " + std::to_string(count) + " 10";
    EXPECT_EQ(Text(24, 2, int(want.size())), want);
    EXPECT_TRUE(Coloured(24, 2, 78, 15, 12));
    EXPECT_EQ(Row(2), std::string(80, ' '));
  }
  Screen().Locate(1, 1);
  Screen().Print("kept");
  // A count of 0 returns before drawing anything, so "kept" survives.
  ViewTxtArray("T", txt, 0);  // nothing to show: returns at once
  EXPECT_EQ(Text(1, 1, 4), "kept");
}

TEST_F(ViewTxtTest, ViewTxtFileShowsTheFileTrimmed) {
  // The file is written as Log.txt but opened as "log.txt", and lines end in CR LF. Trailing
  // blanks are trimmed while the leading blanks of "  second" stay, which makes H 8.
  std::ofstream(progDir_ + "/Log.txt") << "first   \r\n  second\r\n";
  Press({"Esc"});
  ViewTxtFile("log.txt");
  EXPECT_EQ(Text(1, 4, 14), "File: log.txt ");
  EXPECT_EQ(Text(1, 66, 12), "V:0002 H:008");  // the blanks after "first" are gone
  EXPECT_EQ(Text(3, 3, 8), "  second");

  Screen().Cls();
  // No key is queued here, so the call must not wait, or the empty queue would throw.
  ViewTxtFile("missing.txt");  // shows nothing, waits for nothing
  EXPECT_EQ(Row(1), std::string(80, ' '));
}

}  // namespace
