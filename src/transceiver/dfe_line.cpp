/*
 * Runs a one-row DFE control for a lane of a transceiver. The tap set gTaps (indexed from 1) and
 * the selection gSel are globals kept across calls and reset through the state reset hook. In the
 * outer loop the taps are read each pass, as manual values when held or as adapted ones otherwise.
 * The inner loop polls a key every 10 ms, redraws only when needed and ends with Reread or Write.
 * On Write, the selected tap is clamped and all the taps are written.
 */
#include "transceiver/dfe_line.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "access/tq27m_dfe.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "platform/io.h"
#include "platform/state_reset.h"
#include "transceiver/link_err_cnt.h"

namespace {

// The number of columns blanked on the control's row.
constexpr int kWidth = 79;
constexpr int kDfeWhite = 15, kGreen = 10, kYellow = 14, kDfeGrey = 8;

DfeTapSet gTaps{};
int gSel = 1;

// How the inner loop of the line ended.
enum class Next { Leave, Reread, Write };

void ClearRow(int row, int col) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.Print(std::string(kWidth, ' '));
}

void DrawDfeLine(int row, int col, int mode, int held) {
  plat::Screen& s = plat::Scr();
  const int fg = s.Fg(), bg = s.Bg();
  s.Locate(row, col);
  s.SetFg(kDfeWhite);
  s.Print(held ? "DFE Man: " : "DFE Trg: ");
  if (mode == 0) {
    s.SetFg(kYellow);
    s.Print("DFE OFF");
  }
  // Taps 1 to 3 are printed three wide and later taps two wide; the selected tap is green only
  // while held.
  for (int i = 1; i <= std::min(mode, kDfeTaps); ++i) {
    s.SetFg(held && i == gSel ? kGreen : kYellow);
    s.Print(StrZS(gTaps[size_t(i)], i <= 3 ? 3 : 2) + " ");
  }
  s.SetFg(kDfeWhite);
  s.Print("  <0123TM>");
  s.SetColor(fg, bg);
}

// The selected tap typed in its field; an empty entry keeps it.
void TypeTap(int row, int col) {
  plat::Screen& s = plat::Scr();
  const int fg = s.Fg(), bg = s.Bg();
  // The field's column from the row start: tap 1 at 9, tap 3 at 19, tap 4 at 24 and tap 5 at 28;
  // the blanked width is 4 for taps 1 to 3 and 3 after.
  const int at = gSel <= 3 ? 5 * gSel + 4 : 4 * gSel + 8;
  const int width = gSel <= 3 ? 4 : 3;
  s.SetColor(kDfeWhite, kDfeGrey);
  s.Locate(row, col + at);
  s.Print(std::string(size_t(width), ' '));
  s.Locate(row, col + at);
  const std::string typed = Trim(plat::LineInput(""));
  s.SetColor(fg, bg);
  // The typed number is rounded but not range-checked here; the Write step in the caller clamps
  // it.
  if (!typed.empty()) gTaps[size_t(gSel)] = int(std::lround(Val(typed)));
}

}  // namespace

void TQ27m_DfeMenu(int Sx, int lane, int row, int col, int cntRow, int cntCol, int cntKind) {
  ClearRow(row, col);
  int mode = 0, held = 0;
  TQ27m_Read_DFE_Mode(Sx, lane, mode, held);
  // The taps are 1-based, so the selection is never below 1.
  gSel = std::max(gSel, 1);
  for (;;) {
    std::string text;
    if (held)
      TQ27m_RdDfeManTapsStr(Sx, lane, mode, gTaps, text);
    else
      TQ27m_RdDfeTapsStr(Sx, lane, mode, gTaps, text);
    bool draw = true;
    Next next = Next::Reread;
    for (bool inner = true; inner;) {
      if (draw) DrawDfeLine(row, col, mode, held);
      draw = false;
      // The counters are redrawn on every 10 ms poll, whether or not a key came.
      if (cntRow != 0) TQ27m_LinkErrCnt(Sx, cntRow, cntCol, cntKind, 0);
      plat::SleepFixed(10);
      const plat::KeyCode key = UCase(plat::Inkey());
      // Without a key, keep polling without redrawing.
      if (key.empty()) continue;
      int& tap = gTaps[size_t(gSel)];
      const bool tapKey = key == KeyUp || key == KeyDown || key == KeyPgUp || key == KeyPgDn || key == KeyDel;
      if (key.size() == 1 && key[0] >= '0' && key[0] <= '3') {
        // Keys 0 to 3 choose 0, 3, 7 or 11 taps. When held, the new adaptation is read and written
        // back as manual taps, so the line stays held with the new count.
        static constexpr int kModes[] = {0, 3, 7, 11};
        mode = kModes[key[0] - '0'];
        ClearRow(row, col);
        TQ27m_DfeAdapt(Sx, lane, mode);
        if (held) {
          TQ27m_RdDfeTaps(Sx, lane, mode, gTaps);
          TQ27m_DfeManual(Sx, lane, mode, gTaps);
        }
        inner = false;
      } else if (key == "T") {
        TQ27m_DfeAdapt(Sx, lane, mode);
        held = 0;
        inner = false;
      } else if (key == "M") {
        TQ27m_DfeAdapt(Sx, lane, mode);
        TQ27m_RdDfeTaps(Sx, lane, mode, gTaps);
        TQ27m_DfeManual(Sx, lane, mode, gTaps);
        held = 1;
        inner = false;
      } else if (key == "Q" || key == KeyEsc) {
        ClearRow(row, col);
        return;
      } else if (key == KeyRight || key == KeyLeft) {
        // Right stops at the mode's tap count (at least 1): with mode 3, gSel never passes 3. Left
        // stops at 1.
        gSel = key == KeyRight ? std::min(gSel + 1, std::max(mode, 1)) : std::max(gSel - 1, 1);
        draw = true;
      } else if (tapKey) {
        if (key == KeyUp) ++tap;
        if (key == KeyDown) --tap;
        if (key == KeyPgUp) tap += 10;
        if (key == KeyPgDn) tap -= 10;
        if (key == KeyDel) tap = 0;
        draw = true;
        // While adapting, a stepped tap is only shown and is replaced at the next reread; only a
        // held tap is written.
        if (held) {
          next = Next::Write;
          inner = false;
        }
      } else if (key == KeyEnter && held) {
        TypeTap(row, col);
        next = Next::Write;
        inner = false;
      } else if (key == " ") {
        TQ27m_LinkErrCnt(Sx, cntRow, cntCol, cntKind, 1);
      }
    }
    // Only the selected tap is clamped to its limits, since only it can have changed; then the
    // whole set is written.
    if (next == Next::Write) {
      int& tap = gTaps[size_t(gSel)];
      tap = std::clamp(tap, DfeTapMin(gSel), DfeTapMax(gSel));
      TQ27m_DfeManualNorm(Sx, lane, mode, gTaps);
    }
  }
}

// Registered with the state reset hook below, so each program start begins at tap 1 with all taps
// 0.
void ResetDfeLine() {
  gTaps.fill(0);
  gSel = 1;
}
Q3M_STATE_RESET(ResetDfeLine);
