/*
 * Turns rectangles of a picture into sixel images and decides which rectangles a frame needs.
 * AppendSixel chooses colour registers from the rectangle's pixels. It then sends the pixels six
 * rows at a time, with one pass for each colour used in a band. SixelPicture::Draw follows the
 * screen through its PictureCopy and maps the changed tiles onto terminal rows and columns. It
 * sends each run of changed rows as one image, placed by a cursor move; Fits decides beforehand
 * whether the picture can be shown this way at all.
 */
#include "platform/terminal_sixel.h"

#include <algorithm>
#include <unordered_map>

namespace plat {

namespace {

void AppendSixelNumber(std::string& out, int v) { out += std::to_string(v); }

// Sixel colours are given in percent.
int Percent(uint32_t c) { return int((c * 100 + 127) / 255); }

// A colour brought down to 6 levels of red, 7 of green and 6 of blue.
uint32_t Coarse(uint32_t c) {
  // Each channel goes to the nearest of n evenly spaced levels: 200 with n = 6 gives (1000 + 127)
  // / 255 = 4, then 4 * 255 / 5 = 204. 6 x 7 x 6 = 252 colours, so the coarse palette always fits
  // 256 registers.
  auto level = [](uint32_t v, int n) { return uint32_t((v * (n - 1) + 127) / 255 * 255 / (n - 1)); };
  return level(c >> 16 & 255, 6) << 16 | level(c >> 8 & 255, 7) << 8 | level(c & 255, 6);
}

void AppendRun(std::string& out, char ch, int n) {
  // Runs of four or more go as a repeat ('!', count, character); three or fewer are no longer when
  // sent plainly.
  if (n > 3) {
    out += '!';
    AppendSixelNumber(out, n);
    out += ch;
  } else {
    out.append(size_t(n), ch);
  }
}

}  // namespace

void AppendSixel(const Picture& pic, int x0, int y0, int w, int h, std::string& out) {
  // The colour registers: every colour of the rectangle, or the coarse ones.
  std::unordered_map<uint32_t, int> index;
  bool coarse = false;
  for (int y = y0; y < y0 + h && !coarse; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      // Registers are numbered in order of first appearance; a colour seen again keeps its number.
      index.emplace(pic.At(x, y), int(index.size()));
      // At the 257th distinct colour the exact palette is given up, and the whole rectangle is
      // indexed again by coarse colours.
      if (index.size() > 256) {
        coarse = true;
        break;
      }
    }
  if (coarse) {
    index.clear();
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) index.emplace(Coarse(pic.At(x, y)), int(index.size()));
  }
  std::vector<uint32_t> colours(index.size());
  for (const auto& [c, i] : index) colours[size_t(i)] = c;
  // Pixel aspect 1:1 from the raster attributes; bits that are 0 leave the screen alone.
  out += "\x1bP0;1;0q\"1;1;";
  AppendSixelNumber(out, w);
  out += ';';
  AppendSixelNumber(out, h);
  for (size_t i = 0; i < colours.size(); ++i) {
    out += '#';
    AppendSixelNumber(out, int(i));
    out += ";2;";
    AppendSixelNumber(out, Percent(colours[i] >> 16 & 255));
    out += ';';
    AppendSixelNumber(out, Percent(colours[i] >> 8 & 255));
    out += ';';
    AppendSixelNumber(out, Percent(colours[i] & 255));
  }
  std::vector<int> reg(size_t(w) * 6);
  std::vector<uint8_t> used(colours.size());
  // Each band is six pixel rows; the last may be shorter: h = 20 gives bands of 6, 6, 6 and 2.
  for (int band = y0; band < y0 + h; band += 6) {
    const int rows = std::min(6, y0 + h - band);
    std::fill(used.begin(), used.end(), 0);
    for (int r = 0; r < rows; ++r)
      for (int x = 0; x < w; ++x) {
        const uint32_t c = pic.At(x0 + x, band + r);
        const int i = index.at(coarse ? Coarse(c) : c);
        // The register of each pixel of the band, row by row, kept for the per-colour passes
        // below.
        reg[size_t(r) * size_t(w) + size_t(x)] = i;
        used[size_t(i)] = 1;
      }
    bool first = true;
    for (size_t i = 0; i < colours.size(); ++i) {
      if (!used[i]) continue;
      if (!first) out += '$';  // back to the start of the band for the next colour
      first = false;
      out += '#';
      AppendSixelNumber(out, int(i));
      char last = 0;
      int run = 0;
      for (int x = 0; x < w; ++x) {
        int bits = 0;
        for (int r = 0; r < rows; ++r)
          if (reg[size_t(r) * size_t(w) + size_t(x)] == int(i)) bits |= 1 << r;
        // Bit r set means pixel row r of the band has this colour; '?' (no bits) leaves those
        // pixels as they are.
        const char ch = char('?' + bits);
        if (ch == last) {
          ++run;
        } else {
          if (run) AppendRun(out, last, run);
          last = ch, run = 1;
        }
      }
      // A run of nothing at the end of the band need not be sent.
      if (run && last != '?') AppendRun(out, last, run);
    }
    // Moves to the next band.
    out += '-';
  }
  out += "\x1b\\";
}

bool SixelPicture::Fits(const Screen& screen, const TerminalArea& area) {
  // Fewer than 2 rows leave no row under the picture; pixel sizes smaller than the cell counts
  // mean the terminal reported none.
  if (area.rows < 2 || area.cols < 1 || area.xpixel < area.cols || area.ypixel < area.rows) return false;
  const int cw = area.xpixel / area.cols, ch = area.ypixel / area.rows;
  // A terminal of 80 x 25 cells in 800 x 500 pixels has 10 x 20 pixel cells and takes pictures up
  // to 800 x 480.
  return screen.PixelWidth() <= cw * area.cols && screen.PixelHeight() <= ch * (area.rows - 1);
}

void SixelPicture::Draw(const Screen& screen, const TerminalArea& area, std::string& out) {
  if (!Fits(screen, area)) return;
  const std::vector<Tile>& tiles = copy_.Follow(screen);
  const Picture& pic = copy_.Pic();
  const int cw = area.xpixel / area.cols, ch = area.ypixel / area.rows;
  // A new terminal size or picture size spoils everything already on the terminal, so the whole
  // picture is sent again.
  const bool all = fresh_ || area.rows != area_.rows || area.cols != area_.cols || area.xpixel != area_.xpixel ||
                   area.ypixel != area_.ypixel || pic.width != pw_ || pic.height != ph_;
  fresh_ = false;
  area_ = area;
  pw_ = pic.width;
  ph_ = pic.height;
  const int rows = (ph_ + ch - 1) / ch;
  // For each terminal row, the first and last terminal column that changed.
  std::vector<int> first(size_t(rows), area.cols), last(size_t(rows), -1);
  if (all) {
    // Resets attributes, homes the cursor and clears the screen before the full picture.
    out += "\x1b[0m\x1b[H\x1b[2J";
    std::fill(first.begin(), first.end(), 0);
    std::fill(last.begin(), last.end(), (pw_ - 1) / cw);
  } else {
    for (const Tile& t : tiles) {
      const int x0 = t.tx * Screen::kCellWidth, y0 = t.ty * Screen::kCellHeight;
      const int x1 = std::min(x0 + Screen::kCellWidth, pw_) - 1, y1 = std::min(y0 + Screen::kCellHeight, ph_) - 1;
      // Each changed tile widens the span of every terminal row it overlaps: with 10-pixel cells,
      // a tile over pixel columns 8 to 15 marks columns 0 and 1.
      for (int r = y0 / ch; r <= y1 / ch; ++r) {
        first[size_t(r)] = std::min(first[size_t(r)], x0 / cw);
        last[size_t(r)] = std::max(last[size_t(r)], x1 / cw);
      }
    }
  }
  // Rows that changed one after another go as one image.
  for (int r = 0; r < rows;) {
    if (last[size_t(r)] < 0) {
      ++r;
      continue;
    }
    int end = r, c0 = first[size_t(r)], c1 = last[size_t(r)];
    // Adjacent changed rows merge into one image across the widest span among them, which may
    // resend unchanged cells at its sides.
    while (end + 1 < rows && last[size_t(end + 1)] >= 0) {
      ++end;
      c0 = std::min(c0, first[size_t(end)]);
      c1 = std::max(c1, last[size_t(end)]);
    }
    const int x = c0 * cw, y = r * ch;
    out += "\x1b[";
    AppendSixelNumber(out, r + 1);
    out += ';';
    AppendSixelNumber(out, c0 + 1);
    out += 'H';
    // Width and height are clipped to the picture, as the last column or row of cells may reach
    // past it.
    AppendSixel(pic, x, y, std::min((c1 + 1) * cw, pw_) - x, std::min((end + 1) * ch, ph_) - y, out);
    r = end + 1;
  }
}

}  // namespace plat
