/*
 * Runs the ZOVE timing screen: each pass writes the sixteen data-phase settings to every module
 * from gMod0 to gMod1, reads the status after each, and draws the good window, its centre and the
 * phase detector. ZoveScreen keeps the 16/32 mode, the PLL step count and the per-row detector
 * ranges and centres between passes. Keys change that state or write the PLL and test registers;
 * leaving writes the default phase or the stored centres.
 */
#include "audio/emb_timing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "access/codec_regs.h"
#include "audio/cod_reg_byte.h"
#include "audio/settings.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

constexpr uint32_t kZoveStatus = 0x1462, kZovePll = 0x1463, kZoveTest = 0x1464, kZovePho1 = 0x1465,
                   kZovePho2 = 0x1466;
// A status low nibble of 8 marks a setting as good data; 4 is the phase written when leaving
// without calibration.
constexpr int kZoveSettings = 16, kZoveGoodData = 8, kZoveDefaultPho = 4;
constexpr int kZoveSettingBase = 16, kZoveMode32 = 32;
constexpr int kZovePllUp = 4, kZovePllDown = 0;
constexpr int kZoveModules = 8;
constexpr int kZoveFirstRow = 6, kZovePllRow = 14, kZoveModeRow = 20, kZoveInputRow = 22;
// The detector reading is a 4-bit value, so a range reset sets min to 15 and max to 0 and the
// first reading replaces both.
constexpr int kZoveDetectorMax = 15;

struct ZoveSlot {
  int centre = 0, min = 0, max = 0;
};

struct ZoveScreen {
  int mode32 = 0;
  int pllSteps = 0;
  bool resetRange = true;
  std::array<ZoveSlot, kZoveModules> slots{};
};

template <class Fn>
void ForZoveModules(Fn fn) {
  for (int m = G.gMod0; m <= G.gMod1; ++m) fn(m);
}

void ZovePllReset() {
  ForZoveModules([](int m) {
    // A PLL reset is a 1 and then a 0 written to 0x1463.
    WrCod(kZovePll, 1, m);
    WrCod(kZovePll, 0, m);
  });
}

void ZovePrint(int row, int col, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.Print(text);
}

void DrawZoveFrame() {
  ClrScr();
  ZovePrint(1, 1, "Check ZOVE emb/des signal timing:");
  ZovePrint(2, 1, "----------------------------------");
  ZovePrint(4, 1, "            0123456789ABCDEF    0123456789ABCDEF   Min-Max  Typ");
  ZovePrint(5, 1, "            ................    ................");
  for (int m = 0; m < kZoveModules; ++m) ZovePrint(kZoveFirstRow + m, 1, " " + std::to_string(m + 1) + ":");
  ZovePrint(kZovePllRow, 1, " Pllin:        <Lf> < > <Rg>");
  ZovePrint(16, 1, " <A>    Exit with auto calibration,   keep PLL setting");
  ZovePrint(17, 1, " <P>    Exit Default data out phase,  keep PLL setting");
  ZovePrint(18, 1, " <ESC>  Exit Default data out phase,  reset PLL");
  ZovePrint(19, 1, " <R>    Reset Audio In peak detect");
  ZovePrint(kZoveModeRow, 1, " <1>    16/32 Audio mode for Audio In Phase detect:");
}

// One module's scan of the sixteen settings, shown on its row.
void ScanZoveModule(ZoveScreen& z, int m) {
  const int row = kZoveFirstRow + m;
  int first = -1, last = 0, v = 0;
  for (int j = 0; j < kZoveSettings; ++j) {
    // Setting value is 16 + j, plus 32 in the 32-channel mode: j = 5 writes 21, or 53 with mode32.
    WrCod(kZovePho2, kZoveMode32 * z.mode32 + j + kZoveSettingBase, m);
    v = RdCodByte(kZoveStatus, m);
    const int result = v & 0xF;
    if (result == kZoveGoodData) {
      // With no good setting first stays -1 and last 0; otherwise they mark the lowest and highest
      // good j.
      if (first == -1) first = j;
      last = j;
    }
    ZovePrint(row, 33 + j, Hex(uint32_t(result), 1));
  }
  // Masking with 7 puts a module number above 7 on slot m mod 8, so module 9 uses slot 1.
  ZoveSlot& slot = z.slots[size_t(m & (kZoveModules - 1))];
  // The largest integer not above the half (a sum of -1 + 0 + 1 is 0).
  slot.centre = (first + last + 1) / 2;
  // The detector is the high nibble of the status read at the last setting, j = 15; RdCodByte's
  // byte keeps it within 0 to 15, so the ruler index fits.
  const int d = v >> 4;
  slot.min = std::min(slot.min, d);
  slot.max = std::max(slot.max, d);
  ZovePrint(row, 5, Hex(uint32_t(d), 1) + "  " + Hex(uint32_t(slot.min), 1) + "-" + Hex(uint32_t(slot.max), 1));
  std::string ruler(kZoveSettings, ' ');
  ruler[size_t(d)] = '*';
  ZovePrint(row, 13, ruler);
  ZovePrint(row, 52, StrZ(first, 2) + "-" + StrZ(last, 2));
  ZovePrint(row, 61, StrZ(slot.centre, 2));
}

void ZovePass(ZoveScreen& z) {
  plat::Screen& s = plat::Scr();
  s.SetFg(14);
  ZovePrint(kZovePllRow, 9, StrS(z.pllSteps) + "  ");
  ZovePrint(kZoveModeRow, 53, z.mode32 ? "32" : "16");
  ForZoveModules([&z](int m) { ScanZoveModule(z, m); });
  s.SetFg(7);
}

void ZovePllStep(ZoveScreen& z, int steps, int value) {
  // Left adds 1 and writes 4, Right subtracts 1 and writes 0, once per key; the count shown is the
  // net of these.
  z.pllSteps += steps;
  ForZoveModules([value](int m) { WrCod(kZovePll, value, m); });
  z.resetRange = true;
}

void ZoveTestValue() {
  plat::Scr().Locate(kZoveInputRow, 1);
  const int value = int(ValLng(plat::Input("TstZovE")));
  ClearLine(kZoveInputRow);
  ForZoveModules([value](int m) { WrCod(kZoveTest, value, m); });
}

void ZoveLine(int m, int pho) { plat::Scr().PrintLine(" nMod: " + Hex(uint32_t(m)) + "  ->  Pho = " + StrZ(pho, 2)); }

void ZoveWritePho(int m, int pho) {
  WrCod(kZovePho1, pho, m);
  WrCod(kZovePho2, pho, m);
}

void LeaveZoveDefault(bool resetPll) {
  ClrScr();
  ForZoveModules([](int m) {
    ZoveLine(m, kZoveDefaultPho);
    ZoveWritePho(m, kZoveDefaultPho);
  });
  if (resetPll) ZovePllReset();
}

void LeaveZoveCalibrated(const ZoveScreen& z) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("Init audio Output Phase (0x1465 & 0x1466):");
  s.NewLine();
  s.NewLine();
  ForZoveModules([&z](int m) {
    const int centre = z.slots[size_t(m & (kZoveModules - 1))].centre;
    ZoveLine(m, centre);
    ZoveWritePho(m, centre);
  });
  PressAnyKey();
}

}  // namespace

void ChkZoveEmbDesTiming() {
  ZoveScreen z;
  z.mode32 = G.gZove_lnk_Mode > 1 ? 1 : 0;
  ZovePllReset();
  DrawZoveFrame();
  for (;;) {
    ZovePass(z);
    plat::SleepFixed(kZovePassMs);
    const plat::KeyCode key = UCase(plat::Inkey());
    if (key == "Q" || key == KeyEsc) return LeaveZoveDefault(true);
    if (key == "P") return LeaveZoveDefault(false);
    if (key == "A") return LeaveZoveCalibrated(z);
    if (key == "*") ZoveTestValue();
    else if (key == KeyLeft) ZovePllStep(z, 1, kZovePllUp);
    else if (key == KeyRight) ZovePllStep(z, -1, kZovePllDown);
    else if (key == " ") {
      z.pllSteps = 0;
      ZovePllReset();
      z.resetRange = true;
    } else if (key == "R") {
      z.resetRange = true;
    } else if (key == "1") {
      z.mode32 = 1 - z.mode32;
    }
    // Applied after the key, so a reset from R, blank or a PLL step takes effect for the very next
    // pass.
    if (z.resetRange) {
      for (ZoveSlot& slot : z.slots) slot.min = kZoveDetectorMax, slot.max = 0;
      z.resetRange = false;
    }
  }
}
