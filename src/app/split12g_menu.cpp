/*
 * Runs a 30 ms polling loop for the Split 12G menu. Each pass first performs the writes that the
 * flags redraw, dacWrite and fifoWrite asked for. It then reads the DAC and the FIFO register,
 * updates the error and the integral, sets a new DAC when the loop is on, shows the values and
 * polls one key. Keys only change values and set flags, so their hardware writes happen at the top
 * of the next pass.
 */
#include "app/split12g_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "app/genlock_regs.h"
#include "app/settings.h"
#include "app/menu_input.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

constexpr int kRegFifo = 0x1038;   // bits 16-25 fill level, bits 8-9 phase select - 1
constexpr int kRegDebug = 0x1001;  // bit 7 disables the sync
constexpr int kFifoMiddle = 512;
constexpr int kErrorLimit = 10;
constexpr int kDacCentre = 2048, kSplitDacMax = 4095;
constexpr int kSplitValueCol = 25;
constexpr int kSplitPassMs = 30;

void DrawSplitMenu() {
  ClrScr();
  PrintAt(1, 1, 7, "Split 12G:  (Need NOCOMP_12G RBF with 3G split)             <F1-F9> Module:");
  PrintAt(2, 1, 7, "-----------");
  PrintAt(4, 1, 7, " <D> Dac Value                            <Lf><Rg><CLf><CRg>");
  PrintAt(6, 1, 7, " < > FIFO delay ");
  PrintAt(7, 1, 7, "     FIFO/PLL Info");
  PrintAt(9, 1, 7, " <P> Phase select");
  PrintAt(11, 1, 7, " <0> Glk Enable  ");
  PrintAt(12, 1, 7, " <1>             ");
  PrintAt(14, 1, 7, " <U> Debug Reg @0x1001");
  PrintAt(16, 1, 7, " <W> Write32 FPGA");
  PrintAt(1, 77, 7, G.nMod < 0 ? std::string("*") : StrT(G.nMod + 1));
}

// The module chosen by F1 to F8 (0 to 7), -1 (all) for F9, -2 for any other key.
int ModuleKey(const plat::KeyCode& key) {
  const plat::KeyCode keys[] = {KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8};
  for (int m = 0; m < 8; ++m)
    if (key == keys[m]) return m;
  return key == KeyF9 ? kVSelAll : -2;
}

}  // namespace

void Tq27n_Split12GMenu() {
  int dac = 0;
  Glk_RdCurDac(dac);
  // The register's phase field holds phase - 1, so 0 to 3 reads as phase 1 to 4.
  int phaseSel = int(VRd32(kRegFifo) >> 8 & 3) + 1;
  int error = 0, glkEnable = 0;
  int64_t integral = 0;
  float loop = 0;
  std::string entry;
  bool redraw = true, fifoWrite = true, dacWrite = true;
  plat::Screen& s = plat::Scr();
  for (;;) {
    if (redraw) DrawSplitMenu();
    redraw = false;
    if (dacWrite) {
      dac = std::clamp(dac, 0, kSplitDacMax);
      Glk_WrDac(dac);
      dacWrite = false;
    }
    if (fifoWrite) {
      // phaseSel reaches bits 8-9 as phase - 1 through the carry: phase 2 writes 0xC100, then
      // 0x8100, so bit 14 is set in the first write and clear in the second.
      VWr32(kRegFifo, 0xBF00u + 256u * uint32_t(phaseSel));
      VWr32(kRegFifo, 0x7F00u + 256u * uint32_t(phaseSel));
      fifoWrite = false;
    }

    int current = 0;
    Glk_RdCurDac(current);
    PrintAt(4, kSplitValueCol, 14, StrZ(current, 4));
    const uint32_t fifo = VRd32(kRegFifo);
    const int level = int(fifo >> 16 & 0x3FF);
    PrintAt(6, kSplitValueCol, 14, StrZ(level, 4));

    // The integral grows every pass even with the loop off; level 530 gives error 18, limited to
    // 10.
    error = std::clamp(level - kFifoMiddle, -kErrorLimit, kErrorLimit);
    integral += error;
    if (glkEnable) {
      loop = float(integral) / 100.0f + float(error) / 10.0f;
      // Integral 1500 and error 10 give loop 16 and DAC 2064; the write at the next pass clamps
      // the DAC to 0 to 4095.
      dac = FloorToInt(double(loop) + kDacCentre);
      dacWrite = true;
    }
    PrintAt(7, kSplitValueCol, 14,
            StrZ(level, 7) + " " + StrZ(error, 7) + " " + StrZ(int32_t(integral), 6) + " " + StrZ(FloorToInt(loop), 6));
    PrintAt(9, kSplitValueCol, 14, Hex((fifo >> 8 & 3) + 1) + "                  0x" + Hex(fifo & 0xFFFF, 4));
    PrintAt(11, kSplitValueCol, 14, StrT(glkEnable));
    PrintAt(14, kSplitValueCol, 14, "0x" + Hex(uint32_t(VRd8(kRegDebug)) & 0xFF, 2));
    s.Locate(20, 1);
    s.SetFg(7);

    plat::SleepFixed(kSplitPassMs);
    const plat::KeyCode raw = plat::Inkey();
    if (raw.empty()) continue;
    const plat::KeyCode key = UCase(raw);
    // A DAC step from a value the loop or an entry may have left far out; the write
    // limits it to 0 to 4095 in any case.
    auto stepDac = [&](int by) {
      dac = int(std::clamp<int64_t>(int64_t(dac) + by, 0, kSplitDacMax));
      dacWrite = true;
    };
    // F9 selects every module (kVSelAll); any other key falls to the tests below.
    if (int m = ModuleKey(key); m != -2) {
      VSelMod(m);
      redraw = true;
    } else if (key == "D") {
      // Lower-case d asks for a value; upper-case D reuses the last entry, which is kept across
      // passes.
      if (raw == "d") entry = Trim(plat::Input("Dac Value (Dec):"));
      if (!entry.empty()) {
        dac = FloorToInt(Val(entry));
        // The integral is set so that integral / 100 equals DAC - 2048: DAC 2100 gives 5200, so
        // the loop starts from the entered value.
        integral = (int64_t(dac) - kDacCentre) * 100;
      }
      redraw = fifoWrite = dacWrite = true;
    } else if (key == KeyLeft || key == KeyRight) {
      // Left raises the DAC by 1 and Right lowers it; the Ctrl keys step by 50.
      stepDac(key == KeyLeft ? 1 : -1);
    } else if (key == KeyCtrlLeftU || key == KeyCtrlRightU) {
      stepDac(key == KeyCtrlLeftU ? 50 : -50);
    } else if (key == " ") {
      fifoWrite = true;
    } else if (key == "P") {
      InputIntText("Phase select (1-4):", phaseSel);
      redraw = fifoWrite = true;
    } else if (key == "0") {
      glkEnable = 0;
      // The loop value is brought up to date for display before the integral is rebased on the
      // current DAC.
      loop = float(integral) / 100.0f + float(error) / 10.0f;
      integral = (int64_t(dac) - kDacCentre) * 100;
      fifoWrite = true;
    } else if (key == "1") {
      glkEnable = 1;
      // Rebased on the current DAC, so the loop's first output stays near it, off by error / 10.
      integral = (int64_t(dac) - kDacCentre) * 100;
      fifoWrite = true;
    } else if (key == "U") {
      int32_t v = 0;
      // Only the low byte is written, and only when the entry is accepted.
      if (InputHexText("Debug Register hexa (b7=dis_sync_bit):", v)) VWr8(kRegDebug, v & 0xFF);
      redraw = true;
    } else if (key == "W") {
      int32_t address = 0, data = 0;
      const bool haveAddress = InputHexText("Write add (hexa)", address);
      const bool haveData = InputHexText("Data for write (hexa)", data);
      // Nothing is written unless both entries are accepted.
      if (haveAddress && haveData) VWr32(address, uint32_t(data));
      redraw = true;
    } else if (key == "Q" || key == KeyEsc) {
      s.ShowCursor(true);
      return;
    }
  }
}
