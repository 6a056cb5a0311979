/*
 * Draws the screen's picture as 24-bit coloured half blocks, sending only cells whose look
 * changed. Draw asks copy_ which tiles changed; on palette screens it updates per-tile colour
 * counts to find the background, then marks dirty cells, either all of them or those near each
 * changed tile. For each dirty cell, CellLook picks a text character or two block colours, and
 * Emit appends the cursor move, colour change and glyph. shown_, dirty_, the cursor position and
 * current colours persist between calls; Place must run before any cell is looked at.
 */
#include "platform/terminal_picture.h"

#include <algorithm>
#include <cmath>

#include "platform/terminal_cp437.h"

namespace plat {

namespace {

// Digits are collected lowest first and appended in reverse, so 305 gives "503" in buf and "305"
// in out; the do-while writes "0" for 0, and 12 bytes hold any 32-bit value.
void AppendNumber(std::string& out, unsigned v) {
  char buf[12];
  int n = 0;
  do {
    buf[n++] = char('0' + v % 10);
    v /= 10;
  } while (v);
  while (n) out += buf[--n];
}

// The colour is 0xRRGGBB: 0xFF8000 gives "255;128;0".
void AppendRgb(std::string& out, uint32_t c) {
  AppendNumber(out, (c >> 16) & 255);
  out += ';';
  AppendNumber(out, (c >> 8) & 255);
  out += ';';
  AppendNumber(out, c & 255);
}

}  // namespace

void HalfBlockPicture::Forget() { fresh_ = true; }

// The tile's old counts come off colours_ before the new ones go on, so colours_ stays the sum
// over all tiles; an entry that reaches zero is erased, so MostFrequent sees only present colours.
void HalfBlockPicture::CountTile(int tx, int ty) {
  std::vector<std::pair<uint32_t, uint32_t>>& tile = tileColours_[size_t(ty) * size_t(tilesX_) + size_t(tx)];
  for (const auto& [colour, n] : tile) {
    auto it = colours_.find(colour);
    if ((it->second -= n) == 0) colours_.erase(it);
  }
  tile.clear();
  const Picture& pic = copy_.Pic();
  // Tiles at the right or bottom edge may be cut short by the picture's size.
  const int x0 = tx * Screen::kCellWidth, x1 = std::min(x0 + Screen::kCellWidth, pic.width);
  const int y0 = ty * Screen::kCellHeight, y1 = std::min(y0 + Screen::kCellHeight, pic.height);
  // Runs of one colour are counted at once: most rows of a tile are one or two runs.
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1;) {
      const uint32_t c = pic.At(x, y);
      int run = 1;
      while (x + run < x1 && pic.At(x + run, y) == c) ++run;
      x += run;
      auto it = std::find_if(tile.begin(), tile.end(), [c](const auto& e) { return e.first == c; });
      if (it == tile.end()) tile.emplace_back(c, run);
      else it->second += uint32_t(run);
    }
  for (const auto& [colour, n] : tile) colours_[colour] += n;
}

// Ties go to the lower colour value; with no counts the result is 0.
uint32_t HalfBlockPicture::MostFrequent() const {
  uint32_t best = 0;
  int64_t most = 0;
  for (const auto& [colour, n] : colours_)
    if (n > most || (n == most && colour < best)) best = colour, most = n;
  return best;
}

void HalfBlockPicture::Place(const Screen& screen, int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  pw_ = screen.PixelWidth();
  ph_ = screen.PixelHeight();
  // A half block is about square: the picture keeps its shape and is never enlarged.
  const double scale = std::max({double(pw_) / cols, double(ph_) / (2.0 * rows), 1.0});
  gw_ = std::clamp(int(std::ceil(pw_ / scale - 1e-9)), 1, cols);
  gh_ = std::clamp(int(std::ceil(ph_ / scale - 1e-9)), 1, 2 * rows);
  // True only at scale 8 in both directions, e.g. 640x400 on 80x25: gw_ 80 and gh_ 50, so each
  // terminal cell covers one 8 x 16 text cell.
  textCells_ = gw_ * Screen::kCellWidth == pw_ && gh_ * Screen::kCellHeight / 2 == ph_;
  shown_.assign(size_t(rows_) * size_t(cols_), Look{});
  dirty_.assign(size_t(rows_) * size_t(cols_), 0);
}

uint32_t HalfBlockPicture::BlockColour(int i, int j) const {
  const Picture& pic = copy_.Pic();
  // Half-block pixel i covers source columns i*pw_/gw_ up to (i+1)*pw_/gw_, at least one: with pw_
  // 640 and gw_ 67, pixel 0 takes 0..8 and pixel 1 takes 9..18.
  const int x0 = int(int64_t(i) * pw_ / gw_), x1 = std::max(x0 + 1, int(int64_t(i + 1) * pw_ / gw_));
  const int y0 = int(int64_t(j) * ph_ / gh_), y1 = std::max(y0 + 1, int(int64_t(j + 1) * ph_ / gh_));
  if (!inkWins_) {
    uint64_t r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const uint32_t c = pic.At(x, y);
        r += c >> 16 & 255, g += c >> 8 & 255, b += c & 255, ++n;
      }
    return uint32_t((r + n / 2) / n) << 16 | uint32_t((g + n / 2) / n) << 8 | uint32_t((b + n / 2) / n);
  }
  // The most frequent colour other than the background, so that a line of one pixel
  // survives being scaled down; the background only where nothing else is.
  constexpr int kKinds = 16;
  // At most 16 non-background colours are tracked per block; colours first seen after that are
  // ignored, and max_element keeps the earliest of a tie.
  uint32_t colour[kKinds];
  int count[kKinds];
  int kinds = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint32_t c = pic.At(x, y);
      if (c == background_) continue;
      int k = 0;
      while (k < kinds && colour[k] != c) ++k;
      if (k == kinds) {
        if (kinds == kKinds) continue;
        colour[kinds] = c, count[kinds] = 0, ++kinds;
      }
      ++count[k];
    }
  if (kinds == 0) return background_;
  return colour[std::max_element(count, count + kinds) - count];
}

HalfBlockPicture::Look HalfBlockPicture::CellLook(const Screen& screen, int cx, int cy) const {
  // ShownAt counts rows and columns from 1; the character is stored as 0x100 plus its code page
  // byte so that 0 can mean the half block.
  if (textCells_ && cy < screen.Rows() && cx < screen.Cols() && screen.TileIsText(cx, cy)) {
    const Cell cell = screen.ShownAt(cy + 1, cx + 1);
    return Look{Packed(screen.Palette(cell.fg)), Packed(screen.Palette(cell.bg)), uint16_t(0x100 + cell.ch)};
  }
  const uint32_t top = BlockColour(cx, 2 * cy);
  // With an odd gh_ the last cell row has no lower pixel, and its lower half takes colour 0.
  const uint32_t bottom = 2 * cy + 1 < gh_ ? BlockColour(cx, 2 * cy + 1) : 0;
  return Look{top, bottom, 0};
}

void HalfBlockPicture::Emit(const Look& look, int cx, int cy, std::string& out) {
  if (atX_ != cx || atY_ != cy) {
    out += "\x1b[";
    AppendNumber(out, unsigned(cy + 1));
    out += ';';
    AppendNumber(out, unsigned(cx + 1));
    out += 'H';
  }
  // A half block of one colour and the code page bytes 0, 32 and 255 print as a space, so only the
  // background colour matters for them.
  const bool blank = look.ch == 0 ? look.fg == look.bg : (look.ch == 0x120 || look.ch == 0x100 || look.ch == 0x1FF);
  const bool fg = !blank && int64_t(look.fg) != curFg_;
  const bool bg = int64_t(look.bg) != curBg_;
  if (fg || bg) {
    out += "\x1b[";
    if (fg) {
      out += "38;2;";
      AppendRgb(out, look.fg);
      curFg_ = look.fg;
    }
    if (bg) {
      out += fg ? ";48;2;" : "48;2;";
      AppendRgb(out, look.bg);
      curBg_ = look.bg;
    }
    out += 'm';
  }
  if (blank) {
    out += ' ';
  } else if (look.ch == 0) {
    out += "\xE2\x96\x80";  // upper half block
  } else {
    AppendUtf8(out, Cp437ToUnicode(uint8_t(look.ch - 0x100)));
  }
  atY_ = cy;
  // After writing the last column the real cursor position is unknown, so the next cell always
  // gets an explicit move.
  atX_ = cx + 1 < cols_ ? cx + 1 : -1;  // at the last column the terminal's wrap is pending
}

void HalfBlockPicture::Draw(const Screen& screen, int rows, int cols, std::string& out) {
  if (!screen.Graphics() || rows < 1 || cols < 1) return;
  const std::vector<Tile>& tiles = copy_.Follow(screen);
  const bool inkWins = !screen.TrueColour();
  const bool all = fresh_ || rows != rows_ || cols != cols_ || screen.PixelWidth() != pw_ ||
                   screen.PixelHeight() != ph_ || inkWins != inkWins_;
  inkWins_ = inkWins;
  if (inkWins_) {
    // The background of every frame: where it changes, every cell is looked at again.
    if (all || int(tileColours_.size()) != screen.TilesX() * screen.TilesY()) {
      tilesX_ = screen.TilesX();
      tileColours_.assign(size_t(screen.TilesX()) * size_t(screen.TilesY()), {});
      colours_.clear();
      for (int ty = 0; ty < screen.TilesY(); ++ty)
        for (int tx = 0; tx < screen.TilesX(); ++tx) CountTile(tx, ty);
    } else {
      for (const Tile& t : tiles) CountTile(t.tx, t.ty);
    }
    const uint32_t background = MostFrequent();
    // A new background changes BlockColour wherever it competes, so every cell must be looked at
    // again.
    if (background != background_ && !all) std::fill(dirty_.begin(), dirty_.end(), 1);
    background_ = background;
  }
  if (all) {
    Place(screen, rows, cols);
    fresh_ = false;
    // Attributes are reset, the cursor homed and the terminal cleared, so cursor and colours are
    // unknown afterwards.
    out += "\x1b[0m\x1b[H\x1b[2J";
    curFg_ = curBg_ = -1;
    atX_ = atY_ = -1;
    std::fill(dirty_.begin(), dirty_.end(), 1);
  } else {
    for (const Tile& t : tiles) {
      // The cells that take pixels of the tile, one more on each side for rounding.
      const int x0 = t.tx * Screen::kCellWidth, y0 = t.ty * Screen::kCellHeight;
      const int x1 = std::min(x0 + Screen::kCellWidth, pw_) - 1, y1 = std::min(y0 + Screen::kCellHeight, ph_) - 1;
      // The tile's pixel span maps to cell columns and, halved, to rows: tile tx 1 (pixels 8..15)
      // with gw_ 67 over pw_ 640 maps to columns 0..1, widened to 0..2.
      const int c0 = std::max(0, int(int64_t(x0) * gw_ / pw_) - 1), c1 = std::min(gw_ - 1, int(int64_t(x1) * gw_ / pw_) + 1);
      const int r0 = std::max(0, int(int64_t(y0) * gh_ / ph_) / 2 - 1);
      const int r1 = std::min(PictureRows() - 1, int(int64_t(y1) * gh_ / ph_) / 2 + 1);
      for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) dirty_[size_t(r) * size_t(cols_) + size_t(c)] = 1;
    }
  }
  const int prows = PictureRows();
  for (int cy = 0; cy < prows; ++cy)
    for (int cx = 0; cx < gw_; ++cx) {
      uint8_t& d = dirty_[size_t(cy) * size_t(cols_) + size_t(cx)];
      if (!d) continue;
      d = 0;
      const Look look = CellLook(screen, cx, cy);
      Look& shown = shown_[size_t(cy) * size_t(cols_) + size_t(cx)];
      // Place reset shown_, so a full redraw emits every cell; otherwise an unchanged look is
      // skipped.
      if (!all && look == shown) continue;
      Emit(look, cx, cy, out);
      shown = look;
    }
}

}  // namespace plat
