/*
 * Checks the console drawing routines against the fixture's model screen. The routines covered
 * draw boxes and grids from line codes, print text down or across in given colours, and open a
 * text or graphics mode with its palette and startup settings. Most tests first fill the screen
 * with dots through Dots. They then read rows, text runs and colours back with the fixture's Row,
 * Text, Fg and Coloured helpers. The printing tests also check that the caller's cursor place and
 * current colours survive each call.
 */
#include "console/screen_draw.h"

#include "console/settings.h"
#include "fixture.h"

namespace {

class ScreenDrawTest : public Q3mTest {
 protected:
  // Every cell holds "." so that what a routine leaves alone shows.
  void Dots() {
    Screen().SetColor(7, 0);
    // Rows run 1 to 25 and columns 1 to 80, the same 1-based text grid that Row and Text read
    // back.
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) Screen().Put(r, c, plat::Cell{'.', 7, 0});
  }
  // Builds a string from raw character codes, so expected rows can be written with the numeric
  // codes of the line characters.
  static std::string Bytes(std::initializer_list<int> codes) {
    std::string s;
    for (int c : codes) s.push_back(char(c));
    return s;
  }
  // For example, Times(78, 0xC4) is the run that fills the 78 inner columns between the two
  // corners of an 80-column box.
  static std::string Times(int n, int code) { return std::string(size_t(n), char(code)); }
};

TEST_F(ScreenDrawTest, StackedBoxesShareTheirEdge) {
  Dots();
  Screen().SetColor(14, 1);
  DrawBox(1, 1, 4, 80, 1, 0);
  DrawBox(4, 1, 13, 80, 0, 1);
  // Coloured and the rows below are read with the colour set before DrawBox, so the border takes
  // the current colour.
  EXPECT_EQ(Row(1), Bytes({0xDA}) + Times(78, 0xC4) + Bytes({0xBF}));
  EXPECT_EQ(Row(2), Bytes({0xB3}) + Times(78, '.') + Bytes({0xB3}));
  // Row 4 is both the first box's bottom and the second box's top. It is expected to end in codes
  // that appear on neither row 1 nor row 13, which is what shows the two boxes join there.
  EXPECT_EQ(Row(4), Bytes({0xC3}) + Times(78, 0xC4) + Bytes({0xB4}));
  EXPECT_EQ(Row(12), Bytes({0xB3}) + Times(78, '.') + Bytes({0xB3}));
  EXPECT_EQ(Row(13), Bytes({0xC0}) + Times(78, 0xC4) + Bytes({0xD9}));
  EXPECT_EQ(Row(14), Times(80, '.'));
  // The arguments are row, column, width and colours, so only row 1's 80 cells are checked for 14
  // on 1.
  EXPECT_TRUE(Coloured(1, 1, 80, 14, 1));
}

TEST_F(ScreenDrawTest, ABoxOnTheLastRowsDoesNotScroll) {
  Dots();
  Screen().Locate(1, 1);
  Screen().Print("top");
  // A box whose bottom edge lies on row 25 must not scroll the screen, and "top." still on row 1
  // proves nothing moved up.
  DrawBox(22, 1, 25, 80, 1, 1);
  EXPECT_EQ(Text(1, 1, 4), "top.");
  EXPECT_EQ(Row(25), Bytes({0xC0}) + Times(78, 0xC4) + Bytes({0xD9}));
  EXPECT_EQ(Row(24), Bytes({0xB3}) + Times(78, '.') + Bytes({0xB3}));
  // With these arguments the grid spans rows 23 to 25 and columns 60 to 79, so it too touches the
  // last row.
  DrawGrid(23, 60, 2, 9, 1, 1, 1);
  EXPECT_EQ(Text(1, 1, 4), "top.");
}

TEST_F(ScreenDrawTest, GridCoversItsColumnsAndRowsAndKeepsTheCells) {
  Dots();
  // With these arguments the grid's top is row 3 at column 5, with three cells 5 wide and 2 high.
  // It therefore spans columns 5 to 23 and rows 3 to 6, and the dots at columns 4 and 24 and on
  // rows 2 and 7 show nothing spilled.
  DrawGrid(3, 5, 3, 5, 2, 1, 1);
  const std::string run = Times(5, 0xC4);
  EXPECT_EQ(Text(3, 4, 21), "." + Bytes({0xDA}) + run + Bytes({0xC2}) + run + Bytes({0xC2}) + run + Bytes({0xBF}) + ".");
  const std::string bar = Bytes({0xB3});
  const std::string cells = "." + bar + "....." + bar + "....." + bar + "....." + bar + ".";
  EXPECT_EQ(Text(4, 4, 21), cells);
  EXPECT_EQ(Text(5, 4, 21), cells);
  EXPECT_EQ(Text(6, 4, 21), "." + Bytes({0xC0}) + run + Bytes({0xC1}) + run + Bytes({0xC1}) + run + Bytes({0xD9}) + ".");
  EXPECT_EQ(Row(2), Times(80, '.'));
  EXPECT_EQ(Row(7), Times(80, '.'));

  DrawGrid(10, 1, 2, 3, 1, 0, 0);  // separator lines in place of the borders
  EXPECT_EQ(Text(10, 1, 9), Bytes({0xC3, 0xC4, 0xC4, 0xC4, 0xC5, 0xC4, 0xC4, 0xC4, 0xB4}));
  // Both the top and bottom lines use the separator ends, so row 12 matches row 10 and the single
  // cell row lies on row 11.
  EXPECT_EQ(Text(12, 1, 9), Text(10, 1, 9));

  DrawGrid2(15, 1, 2, 3, 1, 1, 1);  // whole rows: the cells are blanked
  // Column 10 keeps its dot because the 2 x 3 grid's right edge ends at column 9.
  EXPECT_EQ(Text(16, 1, 10), bar + "   " + bar + "   " + bar + ".");
}

TEST_F(ScreenDrawTest, PrintVAndPrintHSkipBlanksAndLeaveCursorAndColours) {
  Dots();
  Screen().SetColor(3, 2);
  Screen().Locate(20, 30);
  Screen().ShowCursor(true);
  PrintV(5, 10, "A B", 14, 0);
  EXPECT_EQ(Text(5, 10, 1), "A");
  // The blank in "A B" is skipped, not written, so row 6 keeps its dot in the old colour 7.
  EXPECT_EQ(Text(6, 10, 1), ".");
  EXPECT_EQ(Text(7, 10, 1), "B");
  EXPECT_EQ(Fg(7, 10), 14);
  // Fg(6, 10) still reads 7, so the skipped cell's colour is untouched as well as its character.
  EXPECT_EQ(Fg(6, 10), 7);
  EXPECT_EQ(Screen().CsrLin(), 20);
  EXPECT_EQ(Screen().Pos(), 30);
  EXPECT_EQ(Screen().Fg(), 3);
  EXPECT_EQ(Screen().Bg(), 2);
  EXPECT_TRUE(Screen().CursorVisible());

  PrintH(8, 2, "<Q> <R>", 14, 1);
  EXPECT_EQ(Text(8, 1, 9), ".<Q>.<R>.");
  EXPECT_TRUE(Coloured(8, 2, 3, 14, 1));
  // The blank between "<Q>" and "<R>" keeps colour 7 on 0, so PrintH skips blanks just as PrintV
  // does.
  EXPECT_TRUE(Coloured(8, 5, 1, 7, 0));
  EXPECT_EQ(Screen().CsrLin(), 20);
  // Unlike PrintV, PrintH is expected to leave the cursor hidden, though the cursor row is still
  // restored.
  EXPECT_FALSE(Screen().CursorVisible());

  // X lands on row 24 and Y on row 25, while Z would fall on row 26 and is dropped rather than
  // wrapped to row 1.
  PrintV(24, 80, "XYZ", 15, 0);  // what falls off the screen is dropped
  EXPECT_EQ(Text(25, 80, 1), "Y");
  EXPECT_EQ(Text(1, 1, 1), ".");
}

TEST_F(ScreenDrawTest, ScreenInitOpensTheGraphicsConsole) {
  // Starting from a 50 x 132 grid with the cursor hidden shows that ScreenInit resets both.
  Screen().SetTextSize(50, 132);
  Screen().ShowCursor(false);
  G.gBkColor = 1;
  ScreenInit();
  EXPECT_EQ(Screen().PixelWidth(), 640);
  EXPECT_EQ(Screen().PixelHeight(), 400);
  EXPECT_FALSE(Screen().TrueColour());
  EXPECT_EQ(Screen().Pages(), 1);
  EXPECT_FALSE(Screen().ShowsPicture()) << "text only: shown as the text console, no window";
  EXPECT_EQ(Screen().Rows(), 25);
  EXPECT_EQ(Screen().Cols(), 80);
  EXPECT_TRUE(Screen().CursorVisible());
  // Row 13 is cleared in 7 on 1, where the background 1 comes from G.gBkColor.
  EXPECT_TRUE(Coloured(13, 1, 80, 7, 1));
  struct Entry {
    int index;
    plat::Rgb rgb;
  };
  const Entry palette[] = {{1, {0, 0, 230}},    {4, {125, 20, 0}},   {7, {200, 200, 200}},
                           {8, {100, 100, 100}}, {10, {0, 255, 0}},  {12, {230, 0, 0}},
                           {14, {230, 230, 0}}, {15, {255, 255, 255}}};
  for (const Entry& e : palette) EXPECT_EQ(Screen().Palette(e.index), e.rgb) << e.index;
  // Index 2 is not among the set entries and is expected to keep its standard colour.
  EXPECT_EQ(Screen().Palette(2), plat::StandardColour(2));
}

TEST_F(ScreenDrawTest, AModeOpensWithTheTextGridOfItsSize) {
  G.gBkColor = 1;
  G.gScreenMode = 17;
  ScreenOpenMode(19);
  EXPECT_EQ(std::vector<int>({Screen().PixelWidth(), Screen().PixelHeight(), Screen().Rows(), Screen().Cols()}),
            std::vector<int>({800, 600, 37, 100}));
  // The last of the mode's 37 rows is cleared in 7 on the background colour from G.gBkColor.
  EXPECT_TRUE(Coloured(37, 1, 100, 7, 1));
  EXPECT_EQ(Screen().Palette(14), (plat::Rgb{230, 230, 0}));
  EXPECT_TRUE(Screen().ShowsPicture()) << "100 columns: a picture";
  ScreenOpenMode(99);
  EXPECT_EQ(std::vector<int>({Screen().PixelWidth(), Screen().Rows(), Screen().Cols()}),
            std::vector<int>({640, 25, 80}))
      << "an unknown mode opens the usual one";
}

TEST_F(ScreenDrawTest, StartupStepSetsTheConsoleSettings) {
  G.gBeepOn = 0;
  G.gScreenMode = 18;
  G.gBkColor = 4;
  // Each of the three settings is given a value other than its expected one, so the test sees the
  // startup step overwrite it.
  ScreenDrawStartup();
  EXPECT_EQ(G.gBeepOn, 1);
  EXPECT_EQ(G.gScreenMode, 17);
  EXPECT_EQ(G.gBkColor, 0);
}

}  // namespace
