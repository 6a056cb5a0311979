/*
 * Draws on the platform screen: clearing, opening graphics modes with a fixed palette, placing
 * text, and drawing boxes and grids from line characters. The grids and boxes go through Emit,
 * which prints at the cursor like ordinary printing but never scrolls, so a frame that reaches the
 * bottom-right cell does not push the screen up. The mode number goes to a pixel size through a
 * table, and the palette is set right after the screen opens. ScreenDrawStartup sets the
 * gScreenMode and gBkColor that ScreenInit then reads, so it has to run first for those values to
 * apply.
 */
#include "console/screen_draw.h"

#include <algorithm>
#include <string>

#include "console/settings.h"
#include "platform/io.h"

void ClrScr() {
  plat::Screen& s = plat::Scr();
  s.SetColor(7, G.gBkColor);
  s.Cls();
}

namespace {

// Pixel size of a graphics screen mode number.
void ModeSize(int mode, int& width, int& height) {
  struct Mode {
    int mode, w, h;
  };
  static constexpr Mode kModes[] = {{12, 640, 480}, {13, 320, 200},  {14, 320, 240},
                                    {15, 400, 300}, {16, 512, 384},  {17, 640, 400},
                                    {18, 640, 480}, {19, 800, 600},  {20, 1024, 768},
                                    {21, 1280, 1024}};
  // The loop does not stop at a match, but each mode number appears once in the table, so at most
  // one row changes the size.
  width = 640, height = 400;  // an unknown mode opens the program's usual one
  for (const Mode& m : kModes) {
    if (m.mode == mode) width = m.w, height = m.h;
  }
}

// Prints at the cursor in the current colours and moves the cursor as printing does,
// with a line end after the text when lineFeed is set; but the screen never scrolls:
// what would run past the last cell of the last row is dropped and the cursor stays on
// that row.
void Emit(const std::string& text, bool lineFeed) {
  plat::Screen& s = plat::Scr();
  const int row = s.CsrLin(), col = s.Pos();
  // Room counts the cells from the cursor to the end of the screen, the cursor's own cell
  // included, with 1-based row and column. On 25 x 80 at row 25, column 79 it is 0 * 80 + 2 = 2.
  const size_t room = size_t((s.Rows() - row) * s.Cols() + (s.Cols() - col + 1));
  // With room 2, "a" fits and prints normally. "ab" does not fit, so "a" is printed and "b" is put
  // straight into cell (25, 80).
  if (text.size() < room) {
    s.Print(text);
  } else {
    // The last cell of the screen takes one character; printing it would scroll.
    s.Print(text.substr(0, room - 1));
    const uint8_t last = uint8_t(text[room - 1]);
    s.Put(s.Rows(), s.Cols(), plat::Cell{last, uint8_t(s.Fg()), uint8_t(s.Bg())});
  }
  if (lineFeed) {
    // The cursor moves to a new line only when it is above the last row and nothing was cut off.
    // Otherwise it goes to column 1 of the last row, so a line feed never scrolls.
    if (s.CsrLin() < s.Rows() && text.size() < room) {
      s.NewLine();
    } else {
      s.Locate(s.Rows(), 1);
    }
  }
}

void EmitAt(int row, int col, const std::string& text, bool lineFeed) {
  plat::Scr().Locate(row, col);
  Emit(text, lineFeed);
}

std::string Run(int n, char c) { return std::string(size_t(std::max(n, 0)), c); }

// The four lines of a grid: left end, cells of `width` fill characters parted by the
// joint, right end.
std::string GridLine(int columns, int width, char left, char fill, char joint, char right) {
  // The line is 1 + columns * (width + 1) characters long. For 3 cells of 4 that is 16.
  std::string s(1, left);
  for (int j = 1; j <= columns; ++j) {
    s += Run(width, fill);
    s.push_back(j < columns ? joint : right);
  }
  return s;
}

void Grid(int top, int left, int columns, int width, int rows, int topStyle, int bottomStyle,
          bool wholeRows) {
  const char kH = char(0xC4), kV = char(0xB3);
  const std::string topLine = GridLine(columns, width, char(0xDA), kH, char(0xC2), char(0xBF));
  const std::string sepLine = GridLine(columns, width, char(0xC3), kH, char(0xC5), char(0xB4));
  const std::string bottomLine = GridLine(columns, width, char(0xC0), kH, char(0xC1), char(0xD9));
  const std::string rowLine = GridLine(columns, width, kV, ' ', kV, kV);
  EmitAt(top, left, topStyle == 1 ? topLine : sepLine, false);
  for (int r = 1; r <= rows; ++r) {
    if (wholeRows) {
      EmitAt(top + r, left, rowLine, true);
    } else {
      // Without wholeRows only the columns + 1 bars are printed, at left + j * (width + 1). For
      // width 4 they fall at offsets 0, 5, 10 and 15, and the cell contents between them stay
      // untouched.
      for (int j = 0; j <= columns; ++j) EmitAt(top + r, left + j * (width + 1), std::string(1, kV), true);
    }
  }
  EmitAt(top + rows + 1, left, bottomStyle == 1 ? bottomLine : sepLine, false);
}

}  // namespace

namespace {

// The graphics screen of a mode number with the program's palette.
void OpenModeGraphics(int mode, int pages) {
  plat::Screen& s = plat::Scr();
  int width = 0, height = 0;
  ModeSize(mode, width, height);
  s.OpenGraphics(width, height, 8, pages);
  // Every entry first gets its standard colour. The eight program colours that follow then
  // overwrite theirs, so the overrides have to come after this loop.
  for (int i = 0; i < 256; ++i) s.SetPalette(i, plat::StandardColour(i));
  struct Entry {
    int index;
    plat::Rgb rgb;
  };
  static constexpr Entry kPalette[] = {{1, {0, 0, 230}},      {4, {125, 20, 0}},
                                       {7, {200, 200, 200}},  {8, {100, 100, 100}},
                                       {10, {0, 255, 0}},     {12, {230, 0, 0}},
                                       {14, {230, 230, 0}},   {15, {255, 255, 255}}};
  for (const Entry& e : kPalette) s.SetPalette(e.index, e.rgb);
}

}  // namespace

void ScreenInit() {
  plat::Screen& s = plat::Scr();
  s.ShowCursor(true);
  OpenModeGraphics(G.gScreenMode, 1);
  s.SetTextSize(25, 80);
  s.SetColor(7, G.gBkColor);
  s.Cls();
}

void ScreenOpenMode(int mode, int pages) {
  plat::Screen& s = plat::Scr();
  OpenModeGraphics(mode, pages);
  s.SetColor(7, G.gBkColor);
  s.Cls();
}

void ScreenDrawStartup() {
  G.gBeepOn = 1;
  G.gScreenMode = 17;
  G.gBkColor = 0;
}

void PrintAt(int row, int col, int fg, int bg, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.SetColor(fg, bg);
  s.Locate(row, col);
  s.Print(text);
}

void PrintV(int row, int col, const std::string& text, int fg, int bg) {
  plat::Screen& s = plat::Scr();
  // Only the low four bits of each colour are used. Blanks are skipped, so the cells under them
  // keep what they showed.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] != ' ')
      s.Put(row + int(i), col, plat::Cell{uint8_t(text[i]), uint8_t(fg & 15), uint8_t(bg & 15)});
}

void PrintH(int row, int col, const std::string& text, int fg, int bg) {
  plat::Screen& s = plat::Scr();
  s.ShowCursor(false);
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] != ' ')
      s.Put(row, col + int(i), plat::Cell{uint8_t(text[i]), uint8_t(fg & 15), uint8_t(bg & 15)});
}

void DrawBox(int top, int left, int bottom, int right, int topStyle, int bottomStyle) {
  const char kH = char(0xC4), kV = char(0xB3);
  // Run gives an empty string for a negative count, so right < left + 1 leaves only the two end
  // characters.
  const std::string run = Run(right - left - 1, kH);
  if (topStyle == 1) {
    EmitAt(top, left, char(0xDA) + run + char(0xBF), false);
  } else {
    EmitAt(top, left, char(0xC3) + run + char(0xB4), false);
  }
  // The side bars also reach the bottom row, where the bottom edge printed afterwards overwrites
  // them.
  for (int i = 1; i <= bottom - top; ++i) {
    EmitAt(top + i, left, std::string(1, kV), true);
    EmitAt(top + i, right, std::string(1, kV), true);
  }
  if (bottomStyle == 1) {
    EmitAt(bottom, left, char(0xC0) + run + char(0xD9), false);
  } else {
    EmitAt(bottom, left, char(0xC3) + run + char(0xB4), false);
  }
}

void DrawGrid(int top, int left, int columns, int width, int rows, int topStyle, int bottomStyle) {
  Grid(top, left, columns, width, rows, topStyle, bottomStyle, false);
}

void DrawGrid2(int top, int left, int columns, int width, int rows, int topStyle, int bottomStyle) {
  Grid(top, left, columns, width, rows, topStyle, bottomStyle, true);
}

void PrintAt(int row, int col, int fg, const std::string& text) {
  plat::Screen& s = plat::Scr();
  // The current background is passed on, so only the foreground changes for the print, and the
  // saved foreground is put back after it.
  const int was = s.Fg();
  PrintAt(row, col, fg, s.Bg(), text);
  s.SetFg(was);
}
