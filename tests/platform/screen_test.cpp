/*
 * Checks the text screen through its read-back calls. Locate and Print move a 1-based cursor (rows
 * 1..25 and columns 1..80 by default) and leave characters and colours in cells that RowText and
 * At read back. The tests cover wrapping past column 80, scrolling past the last row, 14-column
 * print zones, Cls, clamping and a larger text size. The last test covers the pixel plane and
 * palette opened by OpenGraphics.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

using plat::Screen;

TEST(Screen, PrintKeepsCursorAndColoursForReadBack) {
  Screen s;
  s.Locate(3, 5);
  s.SetColor(14, 1);
  s.Print("abc");
  EXPECT_EQ(s.CsrLin(), 3);
  // The cursor stands after the text: column 5 plus three characters gives 8.
  EXPECT_EQ(s.Pos(), 8);
  EXPECT_EQ(s.Fg(), 14);
  EXPECT_EQ(s.Bg(), 1);
  EXPECT_EQ(s.RowText(3).substr(4, 3), "abc");
  for (int c = 5; c <= 7; ++c) {
    EXPECT_EQ(s.At(3, c).fg, 14);
    EXPECT_EQ(s.At(3, c).bg, 1);
  }
  EXPECT_EQ(s.At(3, 8).fg, 7) << "cells after the text keep their colours";
}

TEST(Screen, PrintingPastTheLastColumnWrapsAndTheLastRowScrolls) {
  Screen s;
  s.Locate(1, 1);
  s.Print("top");
  s.Locate(25, 79);
  s.Print("xyz");  // x at 79, y at 80, then z wraps below the last row: scroll
  EXPECT_EQ(s.CsrLin(), 25);
  EXPECT_EQ(s.Pos(), 2);
  EXPECT_EQ(s.RowText(24).substr(78, 2), "xy");
  EXPECT_EQ(s.RowText(25)[0], 'z');
  EXPECT_NE(s.RowText(1).substr(0, 3), "top") << "row 1 scrolled away";
}

TEST(Screen, TextEndingInTheLastColumnLeavesTheCursorOnTheNextRow) {
  Screen s;
  s.Locate(5, 78);
  s.Print("ab");
  s.Print("");
  EXPECT_EQ(s.CsrLin(), 5);
  // a lands in 78 and b in 79, so the cursor waits in column 80 and the empty Print moves nothing;
  // c then fills column 80 and the cursor goes to row 6, column 1.
  EXPECT_EQ(s.Pos(), 80);
  s.Print("c");
  EXPECT_EQ(s.CsrLin(), 6);
  EXPECT_EQ(s.Pos(), 1);
}

TEST(Screen, NewLineOnTheLastRowScrollsWithBlanksInTheCurrentColours) {
  Screen s;
  s.Locate(2, 1);
  s.Print("second");
  s.SetColor(15, 4);
  s.Locate(25, 1);
  s.Print("last");
  s.NewLine();
  EXPECT_EQ(s.RowText(1).substr(0, 6), "second");
  EXPECT_EQ(s.RowText(24).substr(0, 4), "last");
  EXPECT_EQ(s.At(25, 1).bg, 4);
  EXPECT_EQ(s.CsrLin(), 25);
  EXPECT_EQ(s.Pos(), 1);
}

TEST(Screen, PrintZonesAreFourteenColumnsWide) {
  Screen s;
  s.Locate(1, 1);
  s.NextZone();
  EXPECT_EQ(s.Pos(), 15);
  s.Print("ab");
  s.NextZone();
  EXPECT_EQ(s.Pos(), 29);
  s.Locate(1, 60);
  s.NextZone();  // 71 would leave less than a zone: next row
  EXPECT_EQ(s.CsrLin(), 2);
  EXPECT_EQ(s.Pos(), 1);
}

TEST(Screen, ClsFillsWithTheCurrentColoursAndHomes) {
  Screen s;
  s.Print("junk");
  s.SetColor(7, 1);
  s.Cls();
  EXPECT_EQ(s.RowText(1), std::string(80, ' '));
  EXPECT_EQ(s.At(25, 80).bg, 1);
  EXPECT_EQ(s.CsrLin(), 1);
  EXPECT_EQ(s.Pos(), 1);
}

TEST(Screen, LocateClampsAndOtherTextSizesWork) {
  Screen s;
  s.Locate(0, 200);
  EXPECT_EQ(s.CsrLin(), 1);
  EXPECT_EQ(s.Pos(), 80);
  s.SetTextSize(37, 100);
  s.Locate(37, 100);
  s.Print("q");
  // q fills the last cell of the last row, so the cursor wraps below it and the screen scrolls: q
  // ends up on row 36, and RowText's characters are indexed from 0.
  EXPECT_EQ(s.RowText(36)[99], 'q');
  EXPECT_EQ(s.Rows(), 37);
}

TEST(Screen, PixelsAndPalette) {
  Screen s;
  s.OpenGraphics(640, 400);
  s.PSet(639, 399, 12);
  s.PSet(640, 0, 3);  // outside: ignored
  EXPECT_EQ(s.Point(639, 399), 12u);
  EXPECT_EQ(s.Point(640, 0), 0u);
  EXPECT_EQ(s.Palette(12), plat::StandardColour(12));
  s.SetPalette(12, {230, 0, 0});
  EXPECT_EQ(s.Palette(12), (plat::Rgb{230, 0, 0}));
}
