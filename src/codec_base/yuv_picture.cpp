// The picture window: a fetched low-resolution picture in true colour, and the picture
// size a format word names, which the waveform viewers share.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/text.h"
#include "codec_base/settings.h"
#include "codec_base/yuv_picture_access.h"
#include "codec_base/yuv_viewers.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/state_reset.h"

void YuvToRgb(int y, int u, int v, int& r, int& g, int& b, int set) {
  const int64_t yy = int64_t(y - 64) * 65536, uu = u - 512, vv = v - 512;
  constexpr int64_t kDiv = 226164;
  int64_t rr = 0, gg = 0, bb = 0;
  if (set == 1) {
    rr = (yy + 100902 * vv) / kDiv;
    gg = (yy - 29994 * vv - 12002 * uu) / kDiv;
    bb = (yy + 118894 * uu) / kDiv;
  } else {
    rr = (yy + 89831 * vv) / kDiv;
    gg = (yy - 45757 * vv - 22050 * uu) / kDiv;
    bb = (yy + 113538 * uu) / kDiv;
  }
  r = int(std::clamp<int64_t>(rr, 0, 255));
  g = int(std::clamp<int64_t>(gg, 0, 255));
  b = int(std::clamp<int64_t>(bb, 0, 255));
}

PictFmtInfo PictFmt(int32_t word) {
  struct Row {
    int32_t word;
    int pix, lines;
  };
  static constexpr Row kRows[] = {
      {0x2E0, 352, 288},    {0x410220, 352, 288}, {0x1410220, 352, 288}, {0xC10440, 352, 288},
      {0x1202E0, 480, 270}, {0x530221, 480, 270}, {0x1530221, 480, 270}, {0xD30440, 480, 270},
      {0x2402E0, 640, 360}, {0x650220, 640, 360}, {0x1650220, 640, 360}, {0xE50440, 640, 360},
      {0x770220, 960, 540}, {0x1770220, 960, 540}, {0xF70440, 960, 540},
  };
  for (const Row& row : kRows)
    if (row.word == word) return PictFmtInfo{1, row.pix, row.pix, row.lines};
  return PictFmtInfo{};
}

namespace {

// Whether the picture window is open: kept between calls, so that a caller stepping
// through pictures keeps one window.
bool gMatYuvOpen = false;
void ResetMatYuvOpen() { gMatYuvOpen = false; }
Q3M_STATE_RESET(ResetMatYuvOpen);

constexpr int kMatYuvMaxW = 1000, kMatYuvMaxH = 600, kMatYuvPan = 32;
enum class MatScale { kFull, kHalf, kCrop };
enum MatField { kFieldBoth, kFieldTop, kFieldBottom };

struct MatView {
  const BArr2<int16_t>& y;
  const BArr2<int16_t>& u;
  const BArr2<int16_t>& v;
  int nLines, nPix;
  int w = 0, h = 0;
  MatScale scale = MatScale::kFull;
  int field = kFieldBoth;
  int panX = 0, panY = 0;
};

uint32_t MatPixel(int y, int u, int v) {
  int r = 0, g = 0, b = 0;
  YuvToRgb(y, u, v, r, g, b, 1);
  return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// Picture line r whole: chroma of an odd pixel (not the last column) the rounded mean
// of its two neighbours.
void MatRowFull(const MatView& m, int r, std::vector<uint32_t>& row) {
  const YuvRow ys(m.y, r, kLumaBlank), us(m.u, r, kChromaBlank), vs(m.v, r, kChromaBlank);
  for (int x = 0; x < m.w; ++x) {
    const int c = x / 2;
    int u = us[c], v = vs[c];
    if ((x & 1) && x != m.w - 1) u = (u + us[c + 1] + 1) / 2, v = (v + vs[c + 1] + 1) / 2;
    row[size_t(x)] = MatPixel(ys[x], u, v);
  }
}

// Picture line r with two pixels a window pixel.
void MatRowHalf(const MatView& m, int r, std::vector<uint32_t>& row) {
  const YuvRow ys(m.y, r, kLumaBlank), us(m.u, r, kChromaBlank), vs(m.v, r, kChromaBlank);
  for (int x = 0; x < m.w; ++x) row[size_t(x)] = MatPixel((ys[2 * x] + ys[2 * x + 1] + 1) / 2, us[x], vs[x]);
}

// A 1:1 cut-out of picture line r from pan X.
void MatRowCut(const MatView& m, int r, std::vector<uint32_t>& row) {
  const YuvRow ys(m.y, r, kLumaBlank), us(m.u, r, kChromaBlank), vs(m.v, r, kChromaBlank);
  for (int x = 0; x < m.w; ++x) {
    const int p = m.panX + x;
    row[size_t(x)] = MatPixel(ys[p], us[p / 2], vs[p / 2]);
  }
}

int FieldLine(int r, int field) {
  if (field == kFieldBoth) return r;
  return (r & 0x7FE) + (field == kFieldBottom ? 1 : 0);
}

void MatDraw(MatView& m, const std::string& title) {
  plat::Screen& s = plat::Scr();
  const bool cut = m.scale == MatScale::kCrop || (m.scale == MatScale::kHalf && m.field == kFieldBoth);
  if (cut) {
    // The cut-out stays on the picture; a picture smaller than the window starts at 0.
    m.panY = std::max(std::min(m.panY, m.nLines - m.h), 0);
    m.panX = std::max(std::min(m.panX, m.nPix - m.w), 0);
  }
  std::vector<uint32_t> row(size_t(m.w));
  for (int y = 0; y < m.h; ++y) {
    if (cut) {
      const int r = m.panY + y;
      MatRowCut(m, m.scale == MatScale::kCrop ? FieldLine(r, m.field) : r, row);
    } else if (m.scale == MatScale::kHalf) {
      MatRowHalf(m, 2 * y + (m.field == kFieldBottom ? 1 : 0), row);
    } else {
      MatRowFull(m, FieldLine(y, m.field), row);
    }
    s.PutRow(0, y, row.data(), m.w);
  }
  if (!title.empty()) PrintAt(1, 1, 15, title);
}

// The window size of a picture: whole, halved (top field) or a cut-out.
void MatGeometry(MatView& m) {
  if (m.nLines <= kMatYuvMaxH && m.nPix <= kMatYuvMaxW) {
    m.w = m.nPix, m.h = m.nLines, m.scale = MatScale::kFull, m.field = kFieldBoth;
  } else if (m.nLines / 2 <= kMatYuvMaxH && m.nPix / 2 <= kMatYuvMaxW) {
    m.w = m.nPix / 2, m.h = m.nLines / 2, m.scale = MatScale::kHalf, m.field = kFieldTop;
  } else {
    m.w = std::min(m.nPix, kMatYuvMaxW), m.h = std::min(m.nLines, kMatYuvMaxH);
    m.scale = MatScale::kCrop, m.field = kFieldBoth;
  }
  m.w = std::max(m.w, 1), m.h = std::max(m.h, 1);
}

void MatOpen(const MatView& m) {
  plat::Screen& s = plat::Scr();
  s.OpenGraphics(m.w, m.h, 24, 1);
  s.SetColor(15, 0);
  s.ShowCursor(false);
  gMatYuvOpen = true;
}

void MatForget() {
  gMatYuvOpen = false;
  ScreenInit();
}

// A key of the loop: true when the picture is drawn again, false when the key leaves.
bool MatKey(MatView& m, const std::string& key) {
  if (key == KeyLeft) m.panX -= kMatYuvPan;
  else if (key == KeyRight) m.panX += kMatYuvPan;
  else if (key == KeyUp) m.panY -= kMatYuvPan;
  else if (key == KeyDown) m.panY += kMatYuvPan;
  else if (key == KeyPgUp) m.panY = 0;
  else if (key == KeyPgDn) m.panY = m.nLines - m.h;
  else if (key == KeyHome) m.panX = 0;
  else if (key == KeyEnd) m.panX = m.nPix - m.w;
  else if (key == "C") m.panX = m.nPix / 2 - m.w / 2, m.panY = m.nLines / 2 - m.h / 2, m.field = kFieldBoth;
  else if (key == "A") m.field = kFieldBoth;
  else if (key == "T") m.field = kFieldTop;
  else if (key == "B") m.field = kFieldBottom;
  else if (key != " ") return false;
  return true;
}

}  // namespace

void Display_MatYuv(BArr2<int16_t>& y, BArr2<int16_t>& u, BArr2<int16_t>& v, int& nLines, int& nPix,
                    std::string& title, std::string& mode) {
  const char code = mode.size() == 1 ? mode[0] : 0;
  if (code == kMatYuvClose) {
    MatForget();
    return;
  }
  MatView m{y, u, v, nLines, nPix};
  MatGeometry(m);
  const plat::Screen& s = plat::Scr();
  // A window that is not on the screen any more (another screen took its place) is
  // opened again.
  const bool shown = s.TrueColour() && s.PixelWidth() == m.w && s.PixelHeight() == m.h;
  if (code == kMatYuvOpen || !gMatYuvOpen || !shown) MatOpen(m);
  MatDraw(m, title);
  if (code == kMatYuvOpen || code == kMatYuvRedraw) return;
  if (code == kMatYuvOnce) {
    gMatYuvOpen = false;
    return;
  }
  for (;;) {
    mode = UCase(std::string(WaitKey()));
    if (mode == KeyEsc) {
      MatForget();
      return;
    }
    if (!MatKey(m, mode)) return;
    MatDraw(m, title);
  }
}
