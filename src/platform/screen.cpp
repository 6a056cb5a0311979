#include "platform/screen.h"

#include <algorithm>

namespace plat {

namespace {
constexpr Rgb kStandard[16] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};
}  // namespace

Rgb StandardColour(int index) { return kStandard[index & 15]; }

Screen::Screen(int rows, int cols) : rows_(rows), cols_(cols) {
  for (int i = 0; i < 256; ++i) palette_[i] = kStandard[i & 15];
  SetTextSize(rows, cols);
}

void Screen::SetTextSize(int rows, int cols) {
  rows_ = std::max(1, rows);
  cols_ = std::max(1, cols);
  cells_.assign(static_cast<size_t>(rows_ * cols_), Cell{' ', uint8_t(fg_), uint8_t(bg_)});
  row_ = col_ = 1;
  ++gen_;
}

void Screen::Locate(int row, int col) {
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
  std::move(cells_.begin() + cols_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - cols_, cells_.end(), Cell{' ', uint8_t(fg_), uint8_t(bg_)});
}

void Screen::Advance() {
  if (++col_ > cols_) NewLine();
}

void Screen::Print(std::string_view text) {
  for (char ch : text) {
    CellRef(row_, col_) = Cell{static_cast<uint8_t>(ch), uint8_t(fg_), uint8_t(bg_)};
    Advance();
  }
  ++gen_;
}

void Screen::NewLine() {
  col_ = 1;
  if (++row_ > rows_) {
    row_ = rows_;
    ScrollUp();
  }
  ++gen_;
}

void Screen::NextZone() {
  int next = ((col_ - 1) / kZoneWidth + 1) * kZoneWidth + 1;
  if (next + kZoneWidth - 1 > cols_) {
    NewLine();
  } else {
    col_ = next;
    ++gen_;
  }
}

void Screen::Cls() {
  std::fill(cells_.begin(), cells_.end(), Cell{' ', uint8_t(fg_), uint8_t(bg_)});
  row_ = col_ = 1;
  ++gen_;
}

void Screen::Put(int row, int col, Cell c) {
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return;
  CellRef(row, col) = c;
  ++gen_;
}

Cell Screen::At(int row, int col) const {
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return Cell{};
  return cells_[static_cast<size_t>((row - 1) * cols_ + (col - 1))];
}

std::string Screen::RowText(int row) const {
  std::string s;
  for (int c = 1; c <= cols_; ++c) s.push_back(static_cast<char>(At(row, c).ch));
  return s;
}

void Screen::SetGraphicsMode(int width, int height) {
  pw_ = std::max(0, width);
  ph_ = std::max(0, height);
  pixels_.assign(static_cast<size_t>(pw_) * static_cast<size_t>(ph_), 0);
  ++gen_;
}

void Screen::SetPalette(int index, Rgb rgb) {
  palette_[index & 255] = rgb;
  ++gen_;
}

Rgb Screen::Palette(int index) const { return palette_[index & 255]; }

void Screen::SetPixel(int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= pw_ || y >= ph_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(pw_) + static_cast<size_t>(x)] = colour;
  ++gen_;
}

uint8_t Screen::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= pw_ || y >= ph_) return 0;
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(pw_) + static_cast<size_t>(x)];
}

}  // namespace plat
