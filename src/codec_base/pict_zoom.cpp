// The zoomed waveform viewer: a stretch of one picture line magnified, the samples
// interpolated by a windowed sinc, luma and chroma over each other on one graph.
#include <algorithm>
#include <array>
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
#include "platform/state_reset.h"

namespace {

// The filter tables and what they were made for, kept for the run: a pass in Loop mode
// only computes the sums.
struct ZoomFilters {
  SincTable luma{}, chroma{};
  // Starts at -1, so the first call always builds both tables.
  int half = -1, lumaPhases = -1, chromaPhases = -1;
  ZoomCurves out;
};
ZoomFilters gZoom;
void ResetZoomFilters() { gZoom = ZoomFilters{}; }
// The reset routine puts the defaults back, which forces a rebuild on the next zoom.
Q3M_STATE_RESET(ResetZoomFilters);

constexpr float kZoomPi = 3.1415927f;
constexpr int kZoomScreenMode = 12;  // 640 x 480, 80 x 30 text
constexpr int kZoomPoints = 512, kZoomTaps = 33, kZoomCol = 67, kZoomLoopMs = 20, kZoomX0 = 6, kZoomBottom = 480;
// An offset at or above kZoomHidden hides that curve.
constexpr int kZoomHidden = 1000, kZoomMaxZoom = 16;
// Room for half the taps (up to kSincTapHi + 1) on each side of the 512 points.
constexpr int kZoomInputMax = 2 * (kSincTapHi + 1) + kZoomPoints;
constexpr int kZoomDefaultOffset[3] = {77, 240, 240};
constexpr float kZoomDefaultAmp[3] = {0.413f, 0.5f, 0.5f};
constexpr const char* kZoomComps = "YUV";

}  // namespace

float Sinc(float x) {
  // x of 0 returns 1, the limit, instead of 0/0.
  if (x == 0.0f) return 1.0f;
  const float px = kZoomPi * x;
  return std::sin(px) / px;
}

void MakeSincTable(int lo, int hi, int phases, float scale, SincTable& table, int window) {
  // The tap range is cut to the table and the phases to kSincPhases. Row j is the filter for
  // position j / phases between samples.
  lo = std::max(lo, kSincTapLo), hi = std::min(hi, kSincTapHi);
  phases = std::min(phases, kSincPhases);
  // The span width: taps -16 to 16 give 32.
  const float n = float(hi - lo);
  for (int j = 0; j < phases; ++j) {
    auto& row = table[size_t(j)];
    const float p = float(j) / float(phases);
    float sum = 0.0f;
    for (int t = lo; t <= hi; ++t) {
      const float d = p - float(t);
      float w = 1.0f;
      // Windows 0, 1 and 2 use the Blackman, Hann and Hamming coefficients; any other value uses a
      // flat window.
      if (window == 0)
        w = 0.42f + 0.5f * std::cos(2 * kZoomPi * d / n) + 0.08f * std::cos(4 * kZoomPi * d / n);
      else if (window == 1)
        w = 0.5f * std::cos(2 * kZoomPi * d / (n + 1)) + 0.5f;
      else if (window == 2)
        w = 0.46f * std::cos(2 * kZoomPi * d / (n + 1)) + 0.54f;
      const float v = Sinc(d / scale) / scale * w;
      row[size_t(t - kSincTapLo)] = v;
      sum += v;
    }
    // Each row is scaled to sum to 1, so a flat input stays flat; a zero sum is left as it is.
    if (sum != 0.0f)
      for (int t = lo; t <= hi; ++t) row[size_t(t - kSincTapLo)] /= sum;
  }
}

const ZoomCurves& PictZoomCurves() { return gZoom.out; }

void Pict_ZoomLine(const BArr2<int16_t>& y, const BArr2<int16_t>& u, const BArr2<int16_t>& v, int line, int pixHalf,
                   int points, int zoom, int taps) {
  const PictFmtInfo f = PictFmt(G.gLrFmt);
  const int z = std::clamp(zoom, 1, kZoomMaxZoom);
  // 33 taps give half 16.
  const int half = std::clamp(int(std::lround((taps - 1) / 2.0)), 0, kSincTapHi);
  points = std::clamp(points, 0, kZoomPoints);
  // Rebuilt only when half or zoom change. Chroma gets twice the phases because one chroma sample
  // spans two luma positions.
  if (half != gZoom.half || z != gZoom.lumaPhases || 2 * z != gZoom.chromaPhases) {
    gZoom.half = half, gZoom.lumaPhases = z, gZoom.chromaPhases = 2 * z;
    MakeSincTable(-half, half, z, 1.0f, gZoom.luma, 0);
    MakeSincTable(-half, half, 2 * z, 1.0f, gZoom.chroma, 0);
  }
  // Rounded up: 512 points at zoom 8 need 64 luma and 32 chroma inputs.
  const int nY = (points + z - 1) / z, nC = (points + 2 * z - 1) / (2 * z);
  const int activeHalf = f.activePix / 2;
  // The samples lie d after their positions (d = -4 for the sizes of the format table).
  const int d = f.lineFlag ? f.totalPix - f.activePix - 4 : f.totalPix - f.activePix - 2;
  std::array<float, kZoomInputMax> in{}, inU{}, inV{};
  // Input k is stored at k + half. Positions outside the active line, or before the first stored
  // sample, read as blank.
  for (int k = -half; k <= half + nY - 1; ++k) {
    const int x = 2 * pixHalf + k, idx = x + d;
    const bool inside = x >= 0 && x < f.activePix && idx >= 0;
    in[size_t(k + half)] = float(inside ? YuvSample(y, line, idx, kLumaBlank) : kLumaBlank);
  }
  for (int k = -half; k <= half + nC - 1; ++k) {
    const int c = pixHalf + k, idx = c + d / 2;
    const bool inside = c >= 0 && c < activeHalf && idx >= 0;
    inU[size_t(k + half)] = float(inside ? YuvSample(u, line, idx, kChromaBlank) : kChromaBlank);
    inV[size_t(k + half)] = float(inside ? YuvSample(v, line, idx, kChromaBlank) : kChromaBlank);
  }
  ZoomCurves& out = gZoom.out;
  // Output k*z + j applies phase row j around input k, so zoom 8 gives 8 outputs per input sample.
  for (int k = 0; k < nY; ++k)
    for (int j = 0; j < z; ++j) {
      const auto& row = gZoom.luma[size_t(j)];
      float s = 0.0f;
      for (int t = -half; t <= half; ++t) s += row[size_t(t - kSincTapLo)] * in[size_t(k + t + half)];
      out.y[size_t(k * z + j)] = s;
    }
  for (int k = 0; k < nC; ++k)
    for (int j = 0; j < 2 * z; ++j) {
      const auto& row = gZoom.chroma[size_t(j)];
      float su = 0.0f, sv = 0.0f;
      for (int t = -half; t <= half; ++t) {
        su += row[size_t(t - kSincTapLo)] * inU[size_t(k + t + half)];
        sv += row[size_t(t - kSincTapLo)] * inV[size_t(k + t + half)];
      }
      // 512 is taken off the chroma sums so the curves sit around zero.
      out.u[size_t(k * 2 * z + j)] = su - 512.0f;
      out.v[size_t(k * 2 * z + j)] = sv - 512.0f;
    }
}

namespace {

int ZoomY(int offset, float amp, float value) {
  // Screen y grows downward. Offset 77, amp 0.413 and value 940 give 480 - 77 - 388.22, which
  // rounds to 15.
  return int(std::lround(float(kZoomBottom) - float(offset) - amp * value));
}

void ZoomCurve(const std::array<float, kZoomOutPoints>& c, int offset, float amp, int colour) {
  // A hidden curve is skipped entirely.
  if (offset >= kZoomHidden) return;
  plat::Screen& s = plat::Scr();
  for (int i = 0; i < kZoomPoints - 1; ++i)
    s.Line(i + kZoomX0, ZoomY(offset, amp, c[size_t(i)]), i + kZoomX0 + 1, ZoomY(offset, amp, c[size_t(i + 1)]),
           uint32_t(colour));
}

}  // namespace

void Pict_DrawZoom(int offY, int offU, int offV, float ampY, float ampU, float ampV, int colY, int colU, int colV) {
  ZoomCurve(gZoom.out.y, offY, ampY, colY);
  ZoomCurve(gZoom.out.u, offU, ampU, colU);
  ZoomCurve(gZoom.out.v, offV, ampV, colV);
  plat::Scr().SetFg(15);
}

namespace {

struct ZoomState {
  int comp = 0;  // 0 Y, 1 U, 2 V
  int zoom = 8, lin = 100, pixHalf = 0, loop = 1;
  int offset[3] = {kZoomDefaultOffset[0], kZoomDefaultOffset[1], kZoomDefaultOffset[2]};
  float amp[3] = {kZoomDefaultAmp[0], kZoomDefaultAmp[1], kZoomDefaultAmp[2]};
};

void ZoomAxes(int zoom) {
  plat::Screen& s = plat::Scr();
  s.Line(5, 240, 518, 240, 1);
  // A tick every zoom pixels marks one luma input sample; vertical ticks are twice that apart.
  for (int x = 5; x <= 518; x += zoom) s.Line(x, 238, x, 242, 1);
  s.Line(262, 1, 262, 480, 1);
  for (int y = 5; y <= 480; y += 2 * zoom) s.Line(260, y, 264, y, 1);
}

void ZoomText(const ZoomState& st, const std::string& title) {
  struct Line {
    int row;
    std::string text;
  };
  const Line lines[] = {
      {1, "Picture:"},
      {2, title},
      {3, "<-><+>"},
      {5, "Lin: " + StrZ(st.lin, 3)},
      {6, "<Up><Pu><CPu>"},
      {7, "<Dw><Pd><CPd>"},
      {8, "<L>"},
      {10, "Pix: " + StrZ(2 * st.pixHalf, 4)},
      {11, "<Rg><Lf><+Ctl>"},
      {12, "<Ho><En><P><S>"},
      {14, "Zoom: " + StrZ(st.zoom, 2)},
      {15, "<1>..<9>"},
      {17, st.loop ? "Loop: on " : "Loop: off"},
      {18, "<O>"},
      {20, std::string("Ch: ") + kZoomComps[st.comp]},
      {21, "<y>"},
      {23, "Ampl: " + StrReal(st.amp[st.comp], 1, 3, "")},
      {24, "<A><Z><D><X>"},
      {26, "Offs: " + StrZ(st.offset[st.comp], 4)},
      {27, "<K><M><J><N>"},
      {28, "<H><B><G>"},
  };
  for (const Line& l : lines) PrintAt(l.row, kZoomCol, 15, l.text);
  PrintAt(21, kZoomCol + 3, 12, "<u>");
  PrintAt(21, kZoomCol + 6, 13, "<v>");
  plat::Scr().SetFg(15);
}

// One pass, drawn on the page not shown and then shown.
void ZoomPass(const ZoomState& st, const std::string& title, const BArr2<int16_t>& y, const BArr2<int16_t>& u,
              const BArr2<int16_t>& v) {
  plat::Screen& s = plat::Scr();
  // With a single page, page 0 serves for both, and the drawing is seen while it happens.
  const int page = s.Pages() > 1 ? 1 - s.ShownPage() : 0;
  s.SetPages(page, s.ShownPage());
  s.SetColor(15, 0);
  s.Cls();
  ZoomAxes(st.zoom);
  ZoomText(st, title);
  // lin is one-based, and the zoom takes a row index.
  Pict_ZoomLine(y, u, v, st.lin - 1, st.pixHalf, kZoomPoints, st.zoom, kZoomTaps);
  // The colours 15, 12 and 13 match the <y>, <u> and <v> labels drawn by ZoomText.
  Pict_DrawZoom(st.offset[0], st.offset[1], st.offset[2], st.amp[0], st.amp[1], st.amp[2], 15, 12, 13);
  s.SetPages(page, page);
}

int ZoomAskNumber(int row, const char* label, const char* prompt) {
  PrintAt(row, kZoomCol, 15, std::string(label) + "      ");
  plat::Scr().Locate(row, kZoomCol);
  return int(std::clamp<int64_t>(ValLng(Trim(plat::Input(prompt))), INT_MIN, INT_MAX));
}

// A key of the viewer (upper-cased, and as typed): false when it leaves.
bool ZoomKey(ZoomState& st, const std::string& k, const std::string& typed, int& linkFlag, const PictFmtInfo& f) {
  int& off = st.offset[st.comp];
  float& amp = st.amp[st.comp];
  // The position of the key in "YUV", or npos for other keys; the size check guards k[0] before
  // the empty test.
  const size_t comp = k.size() == 1 ? std::string_view(kZoomComps).find(k[0]) : std::string_view::npos;
  if (k.empty()) return true;
  // H, B and G set fixed offsets for the current component only.
  if (k == "H") off = -16;
  else if (k == "B") off = 240;
  else if (k == "G") off = -152;
  else if (k == "J") off += 1;
  else if (k == "N") off -= 1;
  else if (k == "K") off += 10;
  else if (k == "M") off -= 10;
  else if (k == "D") amp = 0.5f;
  else if (k == "X") amp = 1.0f;
  else if (k == "A") amp = float(amp * 1.1);
  else if (k == "Z") amp = float(amp / 1.1);
  else if (comp != std::string_view::npos) {
    st.comp = int(comp);
    // Typed in upper case it also hides the curve, or shows it again where it started.
    if (typed == k) {
      int& o = st.offset[comp];
      o = o >= kZoomHidden ? kZoomDefaultOffset[comp] : kZoomHidden;
    }
  } else if (k == "O") st.loop ^= 1;
  else if (k == KeyCtrlLeftU) st.pixHalf -= 1;
  else if (k == KeyCtrlRightU) st.pixHalf += 1;
  else if (k == KeyLeft) st.pixHalf -= 8;
  else if (k == KeyRight) st.pixHalf += 9;
  else if (k == KeyHome) st.pixHalf = 0;
  else if (k == KeyEnd) st.pixHalf = int(std::lround(f.activePix / 2 - 256.0 / st.zoom));
  else if (k == KeyUp) st.lin -= 1;
  else if (k == KeyDown) st.lin += 1;
  else if (k == KeyPgUp) st.lin -= 16;
  else if (k == KeyPgDn) st.lin += 16;
  else if (k == KeyCtrlPgUp) st.lin = 1;
  else if (k == KeyCtrlPgDnU) st.lin = f.totalLines;
  else if (k == "9") st.zoom = kZoomMaxZoom;
  else if (k.size() == 1 && k[0] >= '1' && k[0] <= '8') st.zoom = k[0] - '0';
  else if (k == "L") st.lin = ZoomAskNumber(4, "Lin:", "Lin");
  else if (k == "P") st.pixHalf = ZoomAskNumber(9, "Pix:", "Pix") / 2;
  else if (k == "*") linkFlag ^= 1;
  else return false;
  return true;
}

plat::KeyCode ZoomWaitKey(int loop) {
  if (!loop) return WaitKey();
  plat::SleepKey(kZoomLoopMs);
  return plat::Inkey();
}

}  // namespace

void Pict_ViewYuv(int& linkFlag, BArr2<int16_t>& y, BArr2<int16_t>& u, BArr2<int16_t>& v, int& /*spare*/,
                  std::string& title, std::string& key) {
  const PictFmtInfo f = PictFmt(G.gLrFmt);
  const int activeHalf = f.activePix / 2;
  ZoomState st;
  // Centres the view: activePix 1920 at zoom 8 gives 480 - 16, which is 464, and shows luma 928 to
  // 991 around 960.
  st.pixHalf = activeHalf / 2 - (kZoomPoints / st.zoom) / 4;
  // Two pages are asked for, for the hidden-page drawing in ZoomPass.
  ScreenOpenMode(kZoomScreenMode, 2);
  plat::Scr().ShowCursor(false);
  for (;;) {
    ZoomPass(st, title, y, u, v);
    // The key as typed is kept so ZoomKey can tell its case.
    const std::string typed(ZoomWaitKey(st.loop));
    const std::string k = UCase(typed);
    if (!ZoomKey(st, k, typed, linkFlag, f)) {
      key = k;
      ScreenInit();
      return;
    }
    st.lin = std::min(std::max(st.lin, 1), f.totalLines);
    // Any negative position snaps to -8, which leaves some blanking in view before the line start.
    if (st.pixHalf < 0) st.pixHalf = -8;
    if (st.pixHalf >= activeHalf) st.pixHalf = activeHalf - 1;
  }
}
