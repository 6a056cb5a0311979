// The waveform screen and the sample dump.
#include "audio/waveform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "access/audio_cmds.h"
#include "access/codec_regs.h"
#include "audio/aud_buf_check.h"
#include "audio/aud_hbuf_record.h"
#include "audio/audio_data.h"
#include "audio/hbuf_fill.h"
#include "audio/settings.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "console/text_viewer.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr int kWaveScreenMode = 12;  // 640 x 480, 80 x 30 text
// Each segment joins two neighbouring samples one pixel apart.
constexpr int kWavePoints = 478, kWaveSegments = kWavePoints - 1;
// The trace's left edge and its zero line; values rise upward from y 240.
constexpr int kWaveX0 = 13, kWaveY0 = 240;
constexpr int kWavePlotLimit = 2000;
// The number modes show 20 rows of 5 values; the span is the offset of the last value shown from
// the first.
constexpr int kWaveNumRows = 20, kWaveNumValues = 5, kWaveNumSpan = kWaveNumRows * kWaveNumValues - 1;
constexpr int kWaveModes = 4;
constexpr int kWavePanelCol = 65;
// Start values outside the 24-bit range, so an empty record leaves them unchanged.
constexpr int32_t kWaveMinStart = 9000000;
// A minimum or maximum at these full-scale values shows as eight E's.
constexpr int32_t kWaveMost = 0x7FFFFF, kWaveLeast = -0x800000;
// The input phase, codec and sync values start here on every call, whatever the hardware holds.
constexpr int kWaveIjStart = 1920, kWaveUvStart = 10, kWaveUvMax = 15, kWaveSyncAny = 5, kWaveFrozen = -1;
// Down multiplies the attenuation by this and Up divides by it; only the upper end is capped.
constexpr double kWaveAttStep = 1.1;
constexpr float kWaveAttMax = 99999.0f;
constexpr int kWaveSampleStep = 32, kWaveSampleLeap = 256;
constexpr uint32_t kWaveRegXyz = 0x1463, kWaveRegUv1 = 0x1465, kWaveRegUv2 = 0x1466;
constexpr int kWaveErrorWidth = 11;
constexpr const char* kAudDatFile = "AudDat.txt";

// The screen's state for one call; address, attenuation and first sample are the
// caller's.
struct WaveScreen {
  // References, so the keys' changes reach the caller.
  WaveScreen(int& a, float& att, int& f, int g) : address(a), attenuation(att), first(f), groups(g) {}
  int& address;
  float& attenuation;
  int& first;
  int groups;
  // Mode 0 draws the trace and 1 to 3 show numbers; loop 1 polls for keys, and loop 0 waits for
  // one.
  int mode = 0, loop = 1, sync = kWaveSyncAny;
  int ij = kWaveIjStart, xyz = 0, uv = kWaveUvStart;
  // The values last drawn, kept so that trace can be erased.
  std::array<int, kWavePoints> previous{};
  AudSplTable table{};
  int seq = 0, count = 0;
  std::string error;
  int Units() const { return GetAudBufGeom(G.g50Hz, G.gZove_ABuf_Nfld).recordUnits; }
};

// What a table entry plots as: in the trace the value over the attenuation (within the
// trace's limits), in the number modes the value.
int WavePlot(const WaveScreen& w, int index) {
  // Floor division: with attenuation 16, 1000 plots as 62 and -1000 as -63. 0 over 0 is NaN and
  // plots as 0, while a nonzero value over 0 is infinite and is clamped.
  const int32_t v = AudSplSigned(w.table[size_t(index)]);
  if (w.mode != 0) return v;
  double q = std::floor(double(v) / double(w.attenuation));
  if (std::isnan(q)) q = 0;
  return int(std::clamp(q, double(-kWavePlotLimit), double(kWavePlotLimit)));
}

int WaveChannel(const WaveScreen& w) {
  // An address of block b plus k record units is channel b times the channels per block plus k,
  // with k rounded to the nearest.
  return w.address / kHbufBlockUnits * kAudChansPerBlock +
         int(std::lround(double(w.address % kHbufBlockUnits) / w.Units()));
}

void WaveTrace(WaveScreen& w) {
  plat::Screen& s = plat::Scr();
  // The old trace is redrawn in colour 0 before previous is overwritten, since erasing needs the
  // old values.
  for (int i = 1; i <= kWaveSegments; ++i)
    s.Line(kWaveX0 + i, kWaveY0 - w.previous[size_t(i - 1)], kWaveX0 + 1 + i, kWaveY0 - w.previous[size_t(i)], 0);
  for (int j = 0; j < kWavePoints; ++j) w.previous[size_t(j)] = WavePlot(w, w.first + j);
  for (int i = 1; i <= kWaveSegments; ++i)
    s.Line(kWaveX0 + i, kWaveY0 - w.previous[size_t(i - 1)], kWaveX0 + 1 + i, kWaveY0 - w.previous[size_t(i)], 15);
}

std::string WaveMagnitude(int mode, int32_t v) {
  // Widened first, so the magnitude of INT32_MIN does not overflow.
  const uint32_t m = uint32_t(std::abs(int64_t(v)));
  switch (mode) {
    case 1: return StrZ(int32_t(m), 8);
    case 2: return Hex(m, 6);
    // Mode 3 splits off the low byte as a hex fraction: 1000 shows as 3 and E8.
    default: return StrZ(int32_t(m / 256), 5) + "." + HexByte(int32_t(m % 256));
  }
}

void WaveNumbers(WaveScreen& w) {
  // Keeps 100 values within count, then keeps the first at 1 or above, so a count below 100 starts
  // at 1.
  if (w.first + kWaveNumSpan > w.count) w.first = w.count - kWaveNumSpan;
  w.first = std::max(w.first, 1);
  plat::Screen& s = plat::Scr();
  for (int r = 0; r < kWaveNumRows; ++r) {
    std::string line = StrZ(w.first + kWaveNumValues * r, 4) + "   ";
    for (int c = 0; c < kWaveNumValues; ++c) {
      const int32_t v = WavePlot(w, w.first + kWaveNumValues * r + c);
      line += (v < 0 ? "-" : "+") + WaveMagnitude(w.mode, v) + "  ";
    }
    s.Locate(r + 1, 1);
    s.Print(line);
  }
}

void WavePanel(const WaveScreen& w, int32_t least, int32_t most, int32_t first, int32_t second, int32_t last) {
  plat::Screen& s = plat::Scr();
  s.SetFg(7);
  auto at = [&](int row, const std::string& text) {
    s.Locate(row, kWavePanelCol);
    s.Print(text);
  };
  at(1, "Nsp:   " + StrZ(w.count, 4) + "/" + Hex(uint32_t(w.seq)));
  at(2, "Min: " + (least == kWaveLeast ? std::string("EEEEEEEE") : StrR(least, 8)));
  at(3, "Max: " + (most == kWaveMost ? std::string("EEEEEEEE") : StrR(most, 8)));
  at(4, "Vpp: " + StrR(most - least, 8));
  at(5, "  0: " + StrR(first, 8));
  at(6, "  1: " + StrR(second, 8));
  at(7, "  N: " + StrR(last, 8));
  at(9, "Add: " + Hex(uint32_t(w.address), 8));
  at(10, StrZ(WaveChannel(w), 3) + "   <A+-./*>");
  at(12, "Spl: " + StrR(w.first, 8));
  at(13, " (+C) <Lf><Rg>");
  at(15, "Att: " + StrReal(w.attenuation, 6, 1, ""));
  at(16, "     <Up><Dw>");
  at(17, "      LMNO H ");
  at(19, "Fill: 1234 56");
  at(21, "<I><J>:" + StrR(w.ij, 6));
  at(22, "<X,Y,Z>:  " + StrR(w.xyz, 3));
  at(23, "<U><V>:   " + StrR(w.uv, 3));
  at(25, "Loop   <P>  " + StrT(w.loop));
  at(26, "DisMod <D>  " + StrT(w.mode));
  at(27, "Sync   <S> " + StrR(w.sync, 2));
  at(28, "Quit   <Q>");
  at(29, "Cls    <Home>");
  // Padded, so that a shorter text does not leave the end of a longer one.
  s.SetFg(4);
  at(30, PadCut(w.error, kWaveErrorWidth));
  s.SetFg(7);
}

void WavePass(WaveScreen& w) {
  // A frozen screen keeps the table, count and error of its last read.
  if (w.sync != kWaveFrozen) ChkAudBufData(w.address, G.gZove_ABuf_Nfld, w.sync, w.table, w.seq, w.count, w.error);
  int32_t least = kWaveMinStart, most = -kWaveMinStart;
  for (int i = 1; i <= w.count; ++i) {
    const int32_t v = AudSplSigned(w.table[size_t(i)]);
    least = std::min(least, v);
    most = std::max(most, v);
  }
  plat::Scr().SetFg(15);
  // The trace reads from first to first + 477, so first is pulled back to keep that within count.
  if (w.first + kWaveSegments > w.count) w.first = w.count - kWaveSegments;
  w.first = std::max(w.first, 1);
  if (w.mode == 0) WaveTrace(w);
  else WaveNumbers(w);
  WavePanel(w, least, most, AudSplSigned(w.table[1]), AudSplSigned(w.table[2]), AudSplSigned(w.table[size_t(w.count)]));
}

void WaveCodecs(uint32_t reg, int value) {
  for (int m = G.gMod0; m <= G.gMod1; ++m) WrCod(reg, value, m);
}

void WaveInph(WaveScreen& w, int step) {
  w.ij += step;
  // After I, 1920 + 50 = 1970 writes 0xB2 and 7.
  AudWrReg2(kAudRegInphLo, w.ij & 0xFF);
  AudWrReg2(kAudRegInphHi, int(std::floor(w.ij / 256.0)));
}

void WaveUv(WaveScreen& w, int step) {
  // Kept within 0 to 15 and written to both registers of every module from gMod0 to gMod1.
  w.uv = std::clamp(w.uv + step, 0, kWaveUvMax);
  for (int m = G.gMod0; m <= G.gMod1; ++m) {
    WrCod(kWaveRegUv1, w.uv, m);
    WrCod(kWaveRegUv2, w.uv, m);
  }
}

void WaveFill(std::string choice) {
  ClrScr();
  ShowFillHbufSineMenu(choice);
}

// The next channel's record, or the previous one's, within the four of a block.
void WaveStepChannel(WaveScreen& w, int direction) {
  const int u = w.Units();
  // Wide enough for an address typed at either end of the integer range.
  int64_t a = w.address;
  if (direction > 0) {
    // No step past the last channel of the last group.
    if (WaveChannel(w) >= w.groups * kAudChansPerBlock - 1) return;
    a += u;
    // A step that lands past the fourth channel slot moves on, for example from slot 4u to the
    // next block's start.
    if (a % kHbufBlockUnits > 3 * u) a += kHbufBlockUnits - 4 * u;
  } else {
    a -= u;
    // A step back that lands past the fourth slot goes to the fourth slot of the block it landed
    // in. At address 0 the remainder is negative, this is skipped, and the clamp below gives 0.
    if (a % kHbufBlockUnits > 3 * u) a += 4 * u - kHbufBlockUnits;
    a = std::max<int64_t>(a, 0);
  }
  // Held at INT32_MAX, where a step from a typed address near it would overflow.
  w.address = int(std::min<int64_t>(a, INT32_MAX));
}

int WaveShortcut(const WaveScreen& w, int at48, int other) { return w.groups == 48 ? at48 : other; }

// One key; false when it leaves the screen.
bool WaveKey(WaveScreen& w, const plat::KeyCode& k) {
  const auto is = [&](std::initializer_list<const char*> keys) {
    for (const char* key : keys)
      if (k == key) return true;
    return false;
  };
  if (k == KeyF1) {
    ClrScr();
    SaveAudDatTxt(w.address);
    ClrScr();
  } else if (is({"P", "p"})) {
    w.loop ^= 1;
  } else if (is({"Q", "q"})) {
    ScreenInit();
    return false;
  } else if (is({"A", "a"})) {
    plat::Scr().Locate(1, 1);
    w.address = InputNum("Add");
    ClrScr();
  } else if (k == KeyHome) {
    w.address = 0;
    ClrScr();
  } else if (k == KeyEnd) {
    // The fourth channel of the last group: 2 groups give one block plus 3 record units.
    w.address = w.groups * kHbufBlockUnits + 3 * w.Units() - kHbufBlockUnits;
    ClrScr();
  } else if (k == ".") {
    w.address = WaveShortcut(w, 0xC00, 0x600);
  } else if (k == "/") {
    w.address = WaveShortcut(w, 0xD00, 0x700);
  } else if (k == "*") {
    w.address = WaveShortcut(w, 0xF00, 0x900);
  } else if (is({"+", "="})) {
    WaveStepChannel(w, 1);
  } else if (k == "-") {
    WaveStepChannel(w, -1);
  } else if (k == KeyLeft || k == KeyRight) {
    // Moves may go out of range; the next pass pulls first back.
    w.first += k == KeyRight ? kWaveSampleStep : -kWaveSampleStep;
  } else if (k == KeyCtrlLeft || k == KeyCtrlRight) {
    w.first += k == KeyCtrlRight ? kWaveSampleLeap : -kWaveSampleLeap;
  } else if (k == KeyDown) {
    w.attenuation = std::min(float(w.attenuation * kWaveAttStep), kWaveAttMax);
  } else if (k == KeyUp) {
    w.attenuation = float(w.attenuation / kWaveAttStep);
  } else if (k == "s") {
    // Cycles 5, 0, 1 to 4, then 5 again; a frozen screen goes to field 0 and reads again.
    w.sync = w.sync + 1 > kWaveSyncAny ? 0 : w.sync + 1;
  } else if (k == "S") {
    // Any field value freezes; a frozen screen goes back to the current field.
    w.sync = w.sync == kWaveFrozen ? kWaveSyncAny : kWaveFrozen;
  } else if (is({"i", "j", "I", "J"})) {
    WaveInph(w, k == "i" ? 1 : k == "j" ? -1 : k == "I" ? 50 : -50);
  } else if (is({"X", "x"})) {
    // The X, Y, Z count is kept only here. X writes 0 and Z writes 4 to every module, while Y
    // writes 1 then 0 and resets the count.
    --w.xyz;
    WaveCodecs(kWaveRegXyz, 0);
  } else if (is({"Y", "y"})) {
    w.xyz = 0;
    for (int m = G.gMod0; m <= G.gMod1; ++m) {
      WrCod(kWaveRegXyz, 1, m);
      WrCod(kWaveRegXyz, 0, m);
    }
  } else if (is({"Z", "z"})) {
    ++w.xyz;
    WaveCodecs(kWaveRegXyz, 4);
  } else if (is({"U", "u", "V", "v"})) {
    WaveUv(w, is({"U", "u"}) ? -1 : 1);
  } else if (is({"D", "d"})) {
    w.mode = (w.mode + 1) % kWaveModes;
    // Cleared so the old mode's drawing does not stay.
    ClrScr();
  } else if (is({"L", "l", "M", "m", "N", "n", "O", "o", "H", "h"})) {
    const char c = char(UCase(k)[0]);
    w.attenuation = c == 'L' ? 1.0f : c == 'M' ? 16.0f : c == 'N' ? 64.0f : c == 'O' ? 256.0f : 36000.0f;
  } else if (k == "7") {
    // Key 7 opens the fill menu with choice N; keys 1 to 6 pass the digit itself.
    WaveFill("N");
  } else if (k.size() == 1 && k[0] >= '1' && k[0] <= '6') {
    WaveFill(k);
  }
  return true;
}

}  // namespace

void ShowAudioWaveform(int& address, int /*unused*/, float& attenuation, int& firstSample, int groups) {
  // On the heap, keeping the sample table off the stack.
  auto w = std::make_unique<WaveScreen>(address, attenuation, firstSample, groups);
  ScreenOpenMode(kWaveScreenMode);
  for (;;) {
    WavePass(*w);
    // With loop 0 each pass waits for a key, so the display refreshes only on keys.
    const plat::KeyCode key = w->loop == 0 ? WaitKey() : plat::Inkey();
    if (!key.empty() && !WaveKey(*w, key)) return;
  }
}

void SaveAudDatTxt(int address) {
  auto table = std::make_unique<AudSplTable>();
  int seq = 0, count = 0;
  std::string error;
  // Always reads the current field, whatever the screen's sync setting.
  ChkAudBufData(address, G.gZove_ABuf_Nfld, kWaveSyncAny, *table, seq, count, error);
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    const int32_t v = (*table)[size_t(i)];
    // Raw table values, not AudSplSigned: 0x1000 writes 0x001000, then 4096, then 4096 shifted
    // right by 8, which is 16.
    lines.push_back("  0x" + Hex(uint32_t(v), 6) + "  " + StrR(v, 8) + "  " + StrR(v >> 8, 6));
  }
  plat::WriteLines(kAudDatFile, lines);
  ViewTxtFile(kAudDatFile);
}
