// The viewers of a low-resolution picture fetched into the picture arrays
// (G.gLrPic0 to gLrPic2): each returns the key that made it leave, so that its caller
// can step to the next or previous picture buffer ("+", "-"), fetch again or stop (Esc).
//
// Samples are 10-bit (black luma 64, zero colour difference 512), luma indexed
// [line][pixel], chroma [line][pixel / 2]. A sample outside the arrays reads as that
// blanking level: a size typed beyond the arrays shows blanking there, never other memory.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "base/barray.h"

// The picture window's mode codes (Display_MatYuv's mode on entry).
inline constexpr char kMatYuvClose = char(252);   // forget the window, text screen back
inline constexpr char kMatYuvOpen = char(253);    // a new window, draw, no key
inline constexpr char kMatYuvOnce = char(254);    // draw, no key, forget the window
inline constexpr char kMatYuvRedraw = char(255);  // draw in the window, no key

// One sample triple in 8-bit R, G, B (each 0 to 255); set 1 holds the coefficients of
// the picture window, any other set the older ones. Divisions truncate toward zero.
void YuvToRgb(int y, int u, int v, int& r, int& g, int& b, int set);

// The picture size a low-resolution format word names, by exact match with the words
// of the four sizes: line flag 1, total = active pixels and the line count; any other
// word leaves all four 0.
struct PictFmtInfo {
  int lineFlag = 0, totalPix = 0, activePix = 0, totalLines = 0;
};
PictFmtInfo PictFmt(int32_t word);

// The whole picture in true colour in a graphics window; mode holds the caller's mode
// string on entry and the leaving key, upper-cased, on return. The window (at most
// 1000 x 600: the picture whole, halved, or a cut-out) stays open between calls until
// Esc or kMatYuvClose gives the text screen back.
void Display_MatYuv(BArr2<int16_t>& y, BArr2<int16_t>& u, BArr2<int16_t>& v, int& nLines, int& nPix,
                    std::string& title, std::string& mode);
// The Y, U and V samples of one picture line as waveforms on a 640 x 480 screen; key
// receives the leaving key, after the text screen is back. "*" flips linkFlag.
void Pict_View(int& linkFlag, BArr2<int16_t>& y, BArr2<int16_t>& u, BArr2<int16_t>& v, std::string& title,
               std::string& key);
// The three curves of picture line lin (1-based) of the shared arrays from pixel pix,
// hReduc (1, 2, 4) samples a point, values divided by div; hBlk shows the horizontal
// blanking of the format (gLrFmt) in place of its samples.
void Pict_DrawLine(int pix, int lin, int hReduc, int div, int hBlk);

// A stretch of one picture line magnified 1 to 16 times, interpolated by a 33-tap
// windowed sinc, on a 640 x 480 screen of two pages; key receives the leaving key, after
// the text screen is back. The spare integer is not read.
void Pict_ViewYuv(int& linkFlag, BArr2<int16_t>& y, BArr2<int16_t>& u, BArr2<int16_t>& v, int& spare,
                  std::string& title, std::string& key);

// Filter tables: up to 32 phases of up to 65 taps (-32 to 32), [phase][tap + 32].
inline constexpr int kSincPhases = 32, kSincTapLo = -32, kSincTapHi = 32;
using SincTable = std::array<std::array<float, kSincTapHi - kSincTapLo + 1>, kSincPhases>;
// sin(pi x) / (pi x), 1 at 0, pi taken as the single-precision 3.1415927.
float Sinc(float x);
// Taps lo..hi of each phase j (0 .. phases - 1, at offset j / phases) of a sinc widened by
// scale under a window (0 Blackman, 1 Hann, 2 Hamming), each row scaled to unit gain.
void MakeSincTable(int lo, int hi, int phases, float scale, SincTable& table, int window);

// The interpolated curves of Pict_ZoomLine: luma from position 2 pixHalf, zoom points a
// sample; U and V about 0, 2 zoom points a chroma sample.
inline constexpr int kZoomOutPoints = 512 + 2 * kSincPhases;
struct ZoomCurves {
  std::array<float, kZoomOutPoints> y{}, u{}, v{};
};
const ZoomCurves& PictZoomCurves();
// Line (0-based) of the arrays from chroma position pixHalf: points points at zoom
// through taps taps; the tables are rebuilt only when zoom or taps change.
void Pict_ZoomLine(const BArr2<int16_t>& y, const BArr2<int16_t>& u, const BArr2<int16_t>& v, int line, int pixHalf,
                   int points, int zoom, int taps);
// The curves of the last Pict_ZoomLine, each whose offset is below 1000, 511 segments.
void Pict_DrawZoom(int offY, int offU, int offV, float ampY, float ampU, float ampV, int colY, int colU, int colV);
