/*
 * Keeps the text side of the screen model: the cursor, the colours, the palette and the cells of
 * each page. Writes go through SetCell, so a graphics screen also draws them into its pixels.
 * Every change to what is drawn raises gen_, and a change that may alter everything shown also
 * raises viewGen_, so presenters can skip idle frames or recheck every tile.
 */
#include "platform/screen.h"

#include <algorithm>

namespace plat {

namespace {
// Entries 0 to 15; ResetPalette repeats them across all 256 palette slots, so slot 16 gets the
// colour of slot 0.
constexpr Rgb kStandard[16] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};
}  // namespace

Rgb StandardColour(int index) { return kStandard[index & 15]; }

Screen::Screen(int rows, int cols) : rows_(rows), cols_(cols), pages_(1) {
  ResetPalette();
  SetTextSize(rows, cols);
}

void Screen::ResetPalette() {
  for (int i = 0; i < 256; ++i) palette_[i] = kStandard[i & 15];
}

void Screen::SetTextSize(int rows, int cols) {
  rows_ = std::max(1, rows);
  cols_ = std::max(1, cols);
  for (Page& p : pages_) {
    // Blank() uses the current colours, so the cleared grid keeps the background in force.
    p.cells.assign(size_t(rows_ * cols_), Blank());
    if (Graphics()) ClearPage(p);
  }
  row_ = col_ = 1;
  ++gen_;
  ++viewGen_;
}

void Screen::Locate(int row, int col) {
  // SetTextSize keeps rows_ and cols_ at least 1, so these clamp ranges are never empty.
  row_ = std::clamp(row, 1, rows_);
  col_ = std::clamp(col, 1, cols_);
  ++gen_;
}

void Screen::SetColor(int fg, int bg) {
  fg_ = fg & 15;
  bg_ = bg & 15;
}

void Screen::SetFg(int fg) { fg_ = fg & 15; }

void Screen::ShowCursor(bool on) {
  cursorOn_ = on;
  ++gen_;
}

void Screen::ScrollUp() {
  std::vector<Cell>& cells = Draw().cells;
  // Shifts every row up by one row's worth of cells (cols_), then blanks the last row in the
  // current colours.
  std::move(cells.begin() + cols_, cells.end(), cells.begin());
  std::fill(cells.end() - cols_, cells.end(), Blank());
  if (Graphics()) ScrollPixels();
}

void Screen::Advance() {
  if (++col_ > cols_) NewLine();
}

void Screen::Print(std::string_view text) {
  ++gen_;
  for (char ch : text) {
    // The cell is written before the cursor advances, so a character in the last column still
    // lands there; the screen scrolls only when the wrap passes the last row.
    SetCell(row_, col_, Cell{static_cast<uint8_t>(ch), uint8_t(fg_), uint8_t(bg_)});
    Advance();
  }
}

void Screen::NewLine() {
  ++gen_;
  col_ = 1;
  if (++row_ > rows_) {
    row_ = rows_;
    ScrollUp();
  }
}

void Screen::NextZone() {
  // The start of the zone after the cursor: column 1 gives 15 and column 15 gives 29; on 80
  // columns, column 70 gives 71, and since 71 + 13 = 84 > 80 that zone does not fit, so a new line
  // follows.
  int next = ((col_ - 1) / kZoneWidth + 1) * kZoneWidth + 1;
  if (next + kZoneWidth - 1 > cols_) {
    NewLine();
  } else {
    col_ = next;
    ++gen_;
  }
}

void Screen::Cls() {
  ++gen_;
  std::fill(Draw().cells.begin(), Draw().cells.end(), Blank());
  if (Graphics()) ClearPage(Draw());
  row_ = col_ = 1;
}

void Screen::Put(int row, int col, Cell c) {
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return;
  ++gen_;
  SetCell(row, col, c);
}

Cell Screen::At(int row, int col) const {
  // Outside the grid the answer is a default cell (space, colour 7 on 0), not one in the current
  // colours.
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return Cell{};
  return Draw().cells[size_t((row - 1) * cols_ + (col - 1))];
}

Cell Screen::ShownAt(int row, int col) const {
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return Cell{};
  return pages_[size_t(shown_)].cells[size_t((row - 1) * cols_ + (col - 1))];
}

std::string Screen::RowText(int row) const {
  std::string s;
  for (int c = 1; c <= cols_; ++c) s.push_back(static_cast<char>(At(row, c).ch));
  return s;
}

void Screen::SetPalette(int index, Rgb rgb) {
  palette_[index & 255] = rgb;
  ++gen_;
  // True-colour pixels keep their colours; palette pixels change with the palette.
  if (!TrueColour()) ++viewGen_;
}

Rgb Screen::Palette(int index) const { return palette_[index & 255]; }

}  // namespace plat
