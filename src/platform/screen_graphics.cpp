// The graphics side of the screen model: pages of pixels, the primitives, text drawn
// into the pixels, and the tile stamps that tell presenters what changed.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/console_font.h"
#include "platform/screen.h"

namespace plat {

void Screen::OpenGraphics(int width, int height, int depth, int pages) {
  pw_ = std::clamp(width, 1, kMaxWidth);
  ph_ = std::clamp(height, 1, kMaxHeight);
  depth_ = depth > 8 ? 24 : 8;
  tx_ = (pw_ + kCellWidth - 1) / kCellWidth;
  ty_ = (ph_ + kCellHeight - 1) / kCellHeight;
  pages_.assign(size_t(std::clamp(pages, 1, 2)), Page{});
  draw_ = shown_ = 0;
  drawn_ = false;
  ResetPalette();
  ++viewGen_;
  // Clears both pages, now of the new size.
  SetTextSize(std::max(1, ph_ / kCellHeight), std::max(1, pw_ / kCellWidth));
}

void Screen::OpenText(int rows, int cols) {
  pw_ = ph_ = tx_ = ty_ = 0;
  depth_ = 8;
  pages_.assign(1, Page{});
  draw_ = shown_ = 0;
  drawn_ = false;
  ResetPalette();
  ++viewGen_;
  SetTextSize(rows, cols);
}

void Screen::SetPages(int draw, int shown) {
  const int last = Pages() - 1;
  draw_ = std::clamp(draw, 0, last);
  const int s = std::clamp(shown, 0, last);
  if (s != shown_) {
    shown_ = s;
    ++viewGen_;
  }
  ++gen_;
}

uint32_t Screen::CellColour(int index) const { return TrueColour() ? Packed(palette_[index & 15]) : uint32_t(index & 15); }

uint32_t Screen::ToRgb(uint32_t pixel) const { return TrueColour() ? (pixel & 0xFFFFFF) : Packed(palette_[pixel & 255]); }

void Screen::ClearPage(Page& p) {
  const size_t tiles = size_t(tx_) * size_t(ty_);
  p.pixels.assign(size_t(pw_) * size_t(ph_), CellColour(bg_));
  p.stamp.assign(tiles, gen_);
  p.text.assign(tiles, 0);
  // Blank cells are drawn exactly by the cleared pixels.
  for (int r = 0; r < std::min(rows_, ph_ / kCellHeight); ++r)
    for (int c = 0; c < std::min(cols_, pw_ / kCellWidth); ++c) p.text[size_t(r * tx_ + c)] = 1;
}

void Screen::SetCell(int row, int col, Cell c) {
  CellRef(row, col) = c;
  if (Graphics()) RenderCell(row, col);
}

void Screen::RenderCell(int row, int col) {
  const int x0 = (col - 1) * kCellWidth, y0 = (row - 1) * kCellHeight;
  if (x0 >= pw_ || y0 >= ph_) return;
  Page& p = Draw();
  const Cell cell = p.cells[size_t((row - 1) * cols_ + (col - 1))];
  const ConsoleFont::Glyph& glyph = TheConsoleFont().Of(cell.ch);
  const uint32_t fg = CellColour(cell.fg), bg = CellColour(cell.bg);
  const int w = std::min(kCellWidth, pw_ - x0), h = std::min(kCellHeight, ph_ - y0);
  for (int y = 0; y < h; ++y) {
    uint32_t* px = &p.pixels[size_t(y0 + y) * size_t(pw_) + size_t(x0)];
    const uint8_t bits = glyph[size_t(y)];
    for (int x = 0; x < w; ++x) px[x] = (bits & (0x80 >> x)) ? fg : bg;
  }
  const size_t tile = size_t((row - 1) * tx_ + (col - 1));
  p.stamp[tile] = gen_;
  p.text[tile] = w == kCellWidth && h == kCellHeight;
}

void Screen::ScrollPixels() {
  Page& p = Draw();
  const int textRows = std::min(rows_, ph_ / kCellHeight);
  if (textRows < 1) return;
  const size_t rowPixels = size_t(pw_) * kCellHeight;
  std::memmove(p.pixels.data(), p.pixels.data() + rowPixels, rowPixels * size_t(textRows - 1) * sizeof(uint32_t));
  std::memmove(p.text.data(), p.text.data() + tx_, size_t(tx_) * size_t(textRows - 1));
  std::fill(p.stamp.begin(), p.stamp.begin() + size_t(tx_) * size_t(textRows), gen_);
  for (int c = 1; c <= cols_; ++c) RenderCell(textRows, c);
}

void Screen::Touch(int x, int y) {
  const size_t tile = size_t((y / kCellHeight) * tx_ + x / kCellWidth);
  Page& p = Draw();
  p.stamp[tile] = gen_;
  p.text[tile] = 0;
}

void Screen::Plot(int x, int y, uint32_t colour) {
  if (x < 0 || y < 0 || x >= pw_ || y >= ph_) return;
  Draw().pixels[size_t(y) * size_t(pw_) + size_t(x)] = colour;
  Touch(x, y);
}

void Screen::PSet(int x, int y, uint32_t colour) {
  if (!Graphics()) return;
  ++gen_;
  drawn_ = true;
  Plot(x, y, TrueColour() ? colour & 0xFFFFFF : colour & 255);
}

uint32_t Screen::Point(int x, int y) const {
  if (x < 0 || y < 0 || x >= pw_ || y >= ph_) return 0;
  return Draw().pixels[size_t(y) * size_t(pw_) + size_t(x)];
}

namespace {

// Bresenham's line steps once along its major axis per pixel: after k steps the minor
// coordinate has moved floor((2 k minor + major) / (2 major)) (minor <= major), where the
// step-by-step error term takes it. Wide enough for lines across the whole range of int.
int64_t MinorAt(int64_t k, int64_t major, int64_t minor) {
  if (major == 0) return 0;
  return int64_t((__int128(2) * k * minor + major) / (__int128(2) * major));
}

}  // namespace

void Screen::Line(int x1, int y1, int x2, int y2, uint32_t colour) {
  if (!Graphics()) return;
  ++gen_;
  drawn_ = true;
  colour = TrueColour() ? colour & 0xFFFFFF : colour & 255;
  // Only the steps whose major coordinate lies on the screen are taken: the line starts
  // at the first of them with the state the steps before would have left, so a line far
  // outside costs no more than one across the screen.
  const int64_t dx = std::abs(int64_t(x2) - x1), dy = std::abs(int64_t(y2) - y1);
  const int64_t sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  const bool xMajor = dx >= dy;
  const int64_t steps = xMajor ? dx : dy;
  const int64_t start = xMajor ? x1 : y1, dir = xMajor ? sx : sy, size = xMajor ? pw_ : ph_;
  const int64_t first = std::max<int64_t>(0, dir > 0 ? -start : start - (size - 1));
  const int64_t last = std::min<int64_t>(steps, dir > 0 ? size - 1 - start : start);
  if (first > last) return;
  const int64_t minorSteps = MinorAt(first, steps, xMajor ? dy : dx);
  const int64_t xSteps = xMajor ? first : minorSteps, ySteps = xMajor ? minorSteps : first;
  int64_t x = x1 + sx * xSteps, y = y1 + sy * ySteps;
  // The error term after those steps; it always lies between -dy and dx.
  int64_t err = int64_t(__int128(dx) - dy - __int128(xSteps) * dy + __int128(ySteps) * dx);
  for (int64_t k = first; k <= last; ++k) {
    if (x >= 0 && y >= 0 && x < pw_ && y < ph_) Plot(int(x), int(y), colour);
    const int64_t e2 = 2 * err;
    if (e2 >= -dy) err -= dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
}

void Screen::Box(int x1, int y1, int x2, int y2, uint32_t colour) {
  Line(x1, y1, x2, y1, colour);
  Line(x1, y2, x2, y2, colour);
  Line(x1, y1, x1, y2, colour);
  Line(x2, y1, x2, y2, colour);
}

void Screen::FillBox(int x1, int y1, int x2, int y2, uint32_t colour) {
  if (!Graphics()) return;
  ++gen_;
  drawn_ = true;
  colour = TrueColour() ? colour & 0xFFFFFF : colour & 255;
  const int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), pw_ - 1);
  const int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), ph_ - 1);
  if (left > right || top > bottom) return;
  for (int y = top; y <= bottom; ++y)
    std::fill_n(&Draw().pixels[size_t(y) * size_t(pw_) + size_t(left)], right - left + 1, colour);
  for (int ty = top / kCellHeight; ty <= bottom / kCellHeight; ++ty)
    for (int tx = left / kCellWidth; tx <= right / kCellWidth; ++tx) Touch(tx * kCellWidth, ty * kCellHeight);
}

void Screen::PutRow(int x, int y, const uint32_t* colours, int count) {
  if (!Graphics() || y < 0 || y >= ph_) return;
  ++gen_;
  drawn_ = true;
  const uint32_t mask = TrueColour() ? 0xFFFFFF : 255;
  for (int i = std::max(0, -x); i < count && x + i < pw_; ++i) Plot(x + i, y, colours[i] & mask);
}

uint32_t Screen::ShownRgb(int x, int y) const {
  if (x < 0 || y < 0 || x >= pw_ || y >= ph_) return 0;
  return ToRgb(pages_[size_t(shown_)].pixels[size_t(y) * size_t(pw_) + size_t(x)]);
}

void Screen::ShownRgbRun(int x, int y, int count, uint32_t* out) const {
  const uint32_t* px = &pages_[size_t(shown_)].pixels[size_t(y) * size_t(pw_) + size_t(x)];
  if (TrueColour()) {
    for (int i = 0; i < count; ++i) out[i] = px[i] & 0xFFFFFF;
  } else {
    for (int i = 0; i < count; ++i) out[i] = Packed(palette_[px[i] & 255]);
  }
}

}  // namespace plat
