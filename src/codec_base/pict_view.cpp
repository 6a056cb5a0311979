// The line waveform viewer: the Y, U and V samples of one picture line as three curves.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/settings.h"
#include "codec_base/yuv_picture_access.h"
#include "codec_base/yuv_viewers.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

constexpr int kPvScreenMode = 12;  // 640 x 480, 80 x 30 text
// Sample values are divided by kPvDiv before plotting; kPvCol is the text column of the side
// panel.
constexpr int kPvPoints = 512, kPvX0 = 6, kPvDiv = 8, kPvCol = 67, kPvLoopMs = 20;
// Each baseline is one above the bottom edge of its box in PvScreen (145, 305, 465), and larger
// values plot higher.
constexpr int kPvBaseY = 144, kPvBaseU = 304, kPvBaseV = 464;

struct PvState {
  int lin = 100, pix = 0, hReduc = 2, loop = 1, hBlk = 1;
};

// The samples of one line within their windows of valid samples; blanking outside.
struct PvLine {
  // References into the caller's pictures, so a PvLine must not outlive them.
  const BArr2<int16_t>& y;
  const BArr2<int16_t>& u;
  const BArr2<int16_t>& v;
  int r;
  int ya, yb, ca, cb;
  // Positions outside the window read as blank without indexing the array.
  int Y(int x) const { return x >= ya && x <= yb ? YuvSample(y, r, x, kLumaBlank) : kLumaBlank; }
  int U(int c) const { return c >= ca && c <= cb ? YuvSample(u, r, c, kChromaBlank) : kChromaBlank; }
  int V(int c) const { return c >= ca && c <= cb ? YuvSample(v, r, c, kChromaBlank) : kChromaBlank; }
};

PvLine PvWindows(const BArr2<int16_t>& y, const BArr2<int16_t>& u, const BArr2<int16_t>& v, int lin, int hBlk) {
  const PictFmtInfo f = PictFmt(G.gLrFmt);
  // Without hBlk the whole total line is the window; lin - 1 turns the one-based line into a row.
  PvLine l{y, u, v, lin - 1, 0, f.totalPix - 1, 0, f.totalPix / 2 - 1};
  if (hBlk) {
    // The active samples end before the blanking the line carries at its end.
    l.yb = f.lineFlag ? f.totalPix - 5 : f.totalPix - 3;
    l.ya = l.yb - f.activePix + 1;
    l.cb = (f.lineFlag ? f.totalPix - 4 : f.totalPix - 2) / 2 - 1;
    l.ca = l.cb - f.activePix / 2 + 1;
  }
  return l;
}

// floor, not truncation, so negative values round down.
int PvFloor(double value, int div) { return int(std::floor(value / div)); }

void PvCurves(const PvLine& l, int pix, int hReduc, int div, int (&ys)[kPvPoints], int (&us)[kPvPoints],
              int (&vs)[kPvPoints]) {
  for (int i = 0; i < kPvPoints; ++i) {
    double yv = 0, uv = 0, vv = 0;
    // Reduction 1 draws one point per luma sample, and odd x take the mean of the two chroma
    // neighbours. Reduction 2 averages two luma samples per point with one chroma sample; any
    // other value averages four luma and two chroma.
    if (hReduc == 1) {
      const int x = pix + i, c = x / 2;
      yv = l.Y(x);
      uv = l.U(c), vv = l.V(c);
      if (x & 1) uv = (l.U(c) + l.U(c + 1)) / 2.0, vv = (l.V(c) + l.V(c + 1)) / 2.0;
    } else if (hReduc == 2) {
      const int x = pix + 2 * i, c = pix / 2 + i;
      yv = (l.Y(x) + l.Y(x + 1)) / 2.0;
      uv = l.U(c), vv = l.V(c);
    } else {
      const int x = pix + 4 * i, c = pix / 2 + 2 * i;
      yv = (l.Y(x) + l.Y(x + 1) + l.Y(x + 2) + l.Y(x + 3)) / 4.0;
      uv = (l.U(c) + l.U(c + 1)) / 2.0, vv = (l.V(c) + l.V(c + 1)) / 2.0;
    }
    ys[i] = PvFloor(yv, div), us[i] = PvFloor(uv, div), vs[i] = PvFloor(vv, div);
  }
}

void PvDrawLine(const BArr2<int16_t>& y, const BArr2<int16_t>& u, const BArr2<int16_t>& v, int pix, int lin,
                int hReduc, int div, int hBlk) {
  int ys[kPvPoints], us[kPvPoints], vs[kPvPoints];
  // A div of 0 is taken as 1, so nothing is divided by zero.
  PvCurves(PvWindows(y, u, v, lin, hBlk), pix, hReduc, div == 0 ? 1 : div, ys, us, vs);
  plat::Screen& s = plat::Scr();
  for (int i = 1; i < kPvPoints; ++i) {
    s.Line(i - 1 + kPvX0, kPvBaseY - ys[i - 1], i + kPvX0, kPvBaseY - ys[i], 15);
    s.Line(i - 1 + kPvX0, kPvBaseU - us[i - 1], i + kPvX0, kPvBaseU - us[i], 15);
    s.Line(i - 1 + kPvX0, kPvBaseV - vs[i - 1], i + kPvX0, kPvBaseV - vs[i], 15);
  }
}

void PvScreen(const PvState& st, const std::string& title, BArr2<int16_t>& y, BArr2<int16_t>& u,
              BArr2<int16_t>& v) {
  plat::Screen& s = plat::Scr();
  s.SetColor(7, 0);
  s.Cls();
  s.Box(5, 16, 518, 145, 1);
  s.Box(5, 176, 518, 305, 1);
  s.Box(5, 336, 518, 465, 1);
  s.Box(524, 16, 639, 465, 4);
  PrintAt(1, 2, 15, "Y");
  PrintAt(11, 2, 15, "U");
  PrintAt(21, 2, 15, "V");
  struct Line {
    int row;
    std::string text;
  };
  const Line lines[] = {
      {3, "Picture: "},
      {4, title},
      {5, "<+><->"},
      {7, "Lin: " + StrZ(st.lin, 3)},
      {8, "<Up><Pu><CPu>"},
      {9, "<Dw><Pd><CPd>"},
      {10, "<L>"},
      {12, "Pix: " + StrZ(st.pix, 4)},
      {13, "<Rg><Lf><P>"},
      {14, "<CRg><CLf><S>"},
      {15, "<Home><End>"},
      {17, "Hreduc: " + StrR(st.hReduc, 1)},
      {18, "<1><2><4>"},
      {20, st.loop ? "<O> Loop: on " : "<O> Loop: off"},
      {22, st.hBlk ? "<B> HBlk: on " : "<B> HBlk: off"},
  };
  for (const Line& l : lines) PrintAt(l.row, kPvCol, 15, l.text);
  PvDrawLine(y, u, v, st.pix, st.lin, st.hReduc, kPvDiv, st.hBlk);
}

// The key of a pass: with Loop on, none after 20 ms draws the screen again.
plat::KeyCode PvWaitKey(int loop) {
  // Without loop, WaitKey blocks. With loop, Inkey may return empty, and PvKey treats that as
  // staying.
  if (!loop) return WaitKey();
  plat::SleepKey(kPvLoopMs);
  return plat::Inkey();
}

int PvAskNumber(int row, const char* label, const char* prompt) {
  PrintAt(row, kPvCol, 15, std::string(label) + "      ");
  plat::Scr().Locate(row, kPvCol);
  // Clamped to the int range, so a huge entry cannot overflow the cast.
  return int(std::clamp<int64_t>(ValLng(Trim(plat::Input(prompt))), INT_MIN, INT_MAX));
}

// A key of the viewer: false when it leaves.
bool PvKey(PvState& st, const std::string& k, int& linkFlag, const PictFmtInfo& f) {
  if (k.empty()) return true;
  if (k == "O") st.loop ^= 1;
  else if (k == "B") st.hBlk ^= 1;
  else if (k == KeyLeft) st.pix -= 16;
  else if (k == KeyRight) st.pix += 16;
  else if (k == KeyCtrlLeftU) st.pix -= 1;
  else if (k == KeyCtrlRightU) st.pix += 1;
  else if (k == KeyHome) st.pix = 0;
  else if (k == KeyEnd) st.pix = 4000;
  else if (k == "S") st.pix = f.totalPix - f.activePix - 4 * f.lineFlag - 4;
  else if (k == KeyUp) st.lin -= 1;
  else if (k == KeyDown) st.lin += 1;
  else if (k == KeyPgUp) st.lin -= 16;
  else if (k == KeyPgDn) st.lin += 16;
  else if (k == KeyCtrlPgUp) st.lin = 1;
  else if (k == KeyCtrlPgDnU) st.lin = f.totalLines;
  else if (k == "1" || k == "2" || k == "4") st.hReduc = k[0] - '0';
  else if (k == "L") st.lin = PvAskNumber(6, "Lin:", "Lin");
  else if (k == "P") st.pix = PvAskNumber(11, "Pix:", "Pix");
  else if (k == "*") linkFlag ^= 1;
  else return false;
  return true;
}

}  // namespace

void Pict_DrawLine(int pix, int lin, int hReduc, int div, int hBlk) {
  // Draws the global pictures with no clearing or boxes.
  PvDrawLine(G.gLrPic0, G.gLrPic1, G.gLrPic2, pix, lin, hReduc, div, hBlk);
}

void Pict_View(int& linkFlag, BArr2<int16_t>& y, BArr2<int16_t>& u, BArr2<int16_t>& v, std::string& title,
               std::string& key) {
  const PictFmtInfo f = PictFmt(G.gLrFmt);
  PvState st;
  ScreenOpenMode(kPvScreenMode);
  plat::Scr().ShowCursor(false);
  for (;;) {
    PvScreen(st, title, y, u, v);
    // Upper-cased, so letters act in either case.
    const std::string k = UCase(std::string(PvWaitKey(st.loop)));
    if (!PvKey(st, k, linkFlag, f)) {
      key = k;
      // The text screen is restored before the key is handed back.
      ScreenInit();
      return;
    }
    // Clamped after every key, so End's 4000 becomes totalPix - 1.
    st.lin = std::min(std::max(st.lin, 1), f.totalLines);
    st.pix = std::min(std::max(st.pix, 0), f.totalPix - 1);
  }
}
