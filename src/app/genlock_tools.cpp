/*
 * Three interactive tools work on the codec base board. The first steps the audio PLL phase
 * through the selected module's port. The second is a line and offset selector: on each change it
 * passes the detected standard and the kept line and offset to Glk_CalcPhase. The third reads the
 * vertical counter and gathers its out-of-sequence changes into one report. The selector polls
 * held keys every 10 ms instead of reading typed keys, so its step multipliers combine. Its line
 * and offset are file-level state that ResetGenlockToolsState zeroes, passed to Q3M_STATE_RESET.
 */
#include "app/genlock_tools.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "access/window.h"
#include "app/genlock_regs.h"
#include "app/genlock_setup.h"
#include "app/settings.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/state_reset.h"

namespace {

// The selector's line and offset, kept between calls.
int sSelOffset = 0;
int sSelLine = 0;

constexpr int kAudPllReg = 8;  // base-board register of the audio PLLs
constexpr int kAudPllChannels = 6;

// Passes a held direction waits before it repeats.
constexpr int kRepeatAfter = 25;
constexpr int kToolsPassMs = 10;
constexpr int kVcntReadings = 20000;

// The first direction key held, in the order Left, Right, Up, Down; 0 for none.
int HeldDirection() {
  for (int scan : {ScanLeft, ScanRight, ScanUp, ScanDown})
    if (plat::KeyHeld(scan)) return scan;
  return 0;
}

int HeldStep() {
  // The multipliers multiply: Shift with Ctrl gives 1000, and all three give 10,000,000.
  int step = 1;
  if (plat::KeyHeld(ScanLeftShift)) step *= 10;
  if (plat::KeyHeld(ScanCtrl)) step *= 100;
  if (plat::KeyHeld(ScanAlt)) step *= 10000;
  return step;
}

// A decimal number typed at (row, 30) after the prompt, on a blanked field.
int TypedAt(int row, const char* prompt) {
  constexpr int kFieldCol = 30;
  // The 48 blanks clear any longer value shown before; flushing keys keeps those buffered while
  // polling out of the typed value.
  PrintAt(row, kFieldCol, 7, std::string(48, ' '));
  FlushKeys();
  plat::Scr().Locate(row, kFieldCol);
  return int(ValLng(plat::Input(prompt)));
}

}  // namespace

void ResetGenlockToolsState() {
  sSelOffset = 0;
  sSelLine = 0;
}
Q3M_STATE_RESET(ResetGenlockToolsState);

void Tq27n_AdjAudPll() {
  plat::Screen& s = plat::Scr();
  const int row = s.CsrLin();
  const int port = G.gSelModPort;
  PrintAt(row, 1, s.Fg(), " Adj Aud PLL Phase <C> <+> <-> <R>     CX:     PhVal:");
  int cx = 3, phVal = 0;
  // The index register is selected once, so every later write in this tool goes to register 8.
  PortIdxWr8(port, kAudPllReg);
  auto reset = [&] {
    // Reset is the channel written with bit 0x80 set, then without it.
    PortWr8(port, uint8_t(cx | 0x80));
    PortWr8(port, uint8_t(cx));
  };
  reset();
  for (;;) {
    PrintAt(row, 43, s.Fg(), Hex(uint32_t(cx)));
    PrintAt(row, 55, s.Fg(), StrT(phVal) + "     ");
    plat::KeyCode key = UCase(plat::Inkey());
    if (key.empty()) {
      // With no key the loop still redraws CX and PhVal every 10 ms.
      plat::SleepKey(10);
      continue;
    }
    if (key == "C") {
      // Wraps from channel 5 back to 0.
      cx = (cx + 1) % kAudPllChannels;
    } else if (key == "R") {
      // PhVal only counts presses on screen; it is not read back from the board.
      phVal = 0;
      reset();
    } else if (key == "+") {
      ++phVal;
      PortWr8(port, uint8_t(cx | 0x30));
    } else if (key == "-") {
      --phVal;
      PortWr8(port, uint8_t(cx | 0x20));
    } else if (key == "Q" || key == KeyEsc) {
      s.NewLine();
      return;
    }
  }
}

void Glk_SelLineOfs(int row) {
  plat::Screen& s = plat::Scr();
  const int savedRow = s.CsrLin(), savedCol = s.Pos();
  bool header = true, update = true;
  int period = 0;
  int lastDirection = 0, repeat = 0;
  for (;;) {
    if (header) {
      PrintAt(row, 1, 7, "Ofs:xxxxxxx Line:xxxx Std:x  <Lf><Rg><Up><Dn><Ho><L><O> +<Sh><Ctl><Alt> <ESC>");
      header = false;
    }
    if (update) {
      int present = 0, locked = 0, detected = 0, interrupts = 0;
      Glk_RdStat(present, locked, detected, interrupts);
      // Only the low three bits of the detected value are used, and they are passed as both
      // standard arguments.
      const int standard = detected & 7;
      Glk_CalcPhase(standard, standard, sSelOffset, sSelLine, period);
      PrintAt(row, 5, 14, StrZ(sSelOffset, 7));
      PrintAt(row, 18, 14, StrZ(sSelLine, 4));
      PrintAt(row, 27, 14, StrZ(standard, 1));
      update = false;
    }
    plat::SleepFixed(kToolsPassMs);
    // Esc is checked after the sleep and before any direction, so it leaves even while a direction
    // is held.
    if (plat::KeyHeld(ScanEsc)) break;

    // A direction acts when it is pressed, and again once it has been held for more than
    // kRepeatAfter further passes; another direction taken straight over starts over
    // without acting.
    const int direction = HeldDirection();
    bool act = false;
    if (direction != 0 && lastDirection == 0) {
      act = true;
      repeat = 0;
    } else if (direction != 0 && direction != lastDirection) {
      repeat = 0;
    } else if (direction != 0) {
      // Holding Right: pass 1 acts; passes 2 to 26 bring repeat to 1 to 25 without acting; pass 27
      // (repeat 26) acts, and so does every pass after it while held.
      act = ++repeat > kRepeatAfter;
    }
    lastDirection = direction;

    const int step = HeldStep();
    // L, O and Home take priority over a direction in the same pass, but the direction state above
    // has already been updated.
    if (plat::KeyHeld(ScanL)) {
      sSelLine = TypedAt(row, "Select Line:");
      header = update = true;
    } else if (plat::KeyHeld(ScanO)) {
      sSelOffset = TypedAt(row, "Select Offset T135:");
      header = update = true;
    } else if (plat::KeyHeld(ScanHome)) {
      // The period is from the latest Glk_CalcPhase, which runs before any key is looked at.
      sSelOffset = -period;
      sSelLine = 1;
      update = true;
    } else if (act) {
      // Held to the integer range: a typed value may stand at its end already.
      auto move = [step](int& v, int sign) {
        // The sum is taken in 64 bits so that, for example, INT32_MAX plus 10000 stays at
        // INT32_MAX instead of overflowing.
        v = int(std::clamp<int64_t>(int64_t(v) + int64_t(sign) * step, INT32_MIN, INT32_MAX));
      };
      if (direction == ScanLeft) move(sSelOffset, -1);
      else if (direction == ScanRight) move(sSelOffset, 1);
      else if (direction == ScanUp) move(sSelLine, -1);
      else move(sSelLine, 1);
      update = true;
    }
  }
  FlushKeys();
  s.Locate(savedRow, savedCol);
  s.SetFg(7);
}

void N4mGlk_ChkVcnt() {
  int field = 0, line = 0;
  Glk_RdVcnt(field, line);
  int prevField = field, prevLine = line;
  std::string report;
  // The first reading is taken before the loop, so 19999 more follow.
  for (int i = 1; i < kVcntReadings; ++i) {
    Glk_RdVcnt(field, line);
    if (line != prevLine) {
      const bool nextLine = line == prevLine + 1;
      // A line that stays the same is never reported, and neither is a field change without a line
      // change.
      if (!nextLine || field != prevField) {
        const char* mark = nextLine ? "!" : ":";
        report += StrS(prevLine) + mark + Hex(uint32_t(prevField)) + StrS(line) + mark + Hex(uint32_t(field));
      }
    }
    prevLine = line;
    prevField = field;
  }
  // Printed only after all readings, so nothing but reads runs between samples.
  plat::Scr().Print(report);
  PressAnyKey();
}
