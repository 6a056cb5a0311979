// The PLL phase line of the host board test menu.
#include <string>

#include "access/window.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "host_storage/host_board_screens.h"
#include "host_storage/settings.h"
#include "platform/io.h"

namespace {

// Index 8 of the host register file: counter CX in bits 2-0, the command above it.
constexpr int kPllPhaseReg = 8;
// Commands are ORed with the counter number in bits 2-0; for example, counter 5 with kPllUp writes
// 0x35.
constexpr int kPllReset = 0x80, kPllUp = 0x30, kPllDown = 0x20;
constexpr int kFirstCounter = 2;
constexpr int kCxCol = 54, kCountCol = 67;

void PllWr(int value) {
  PortIdxWr8(G.gQ4mIoBase, uint8_t(kPllPhaseReg));
  PortWr8(G.gQ4mIoBase, uint8_t(value));
}

}  // namespace

void AdjQ3mC4PllPhase() {
  plat::Screen& s = plat::Scr();
  s.Print(" Adj Q3MC4 PLL Phase <C> <+> <-> <R>              CX:-      PhVal:--");
  // The row is kept so the CX and PhVal fields are redrawn in place on this same line.
  const int row = s.CsrLin();
  PllWr(kPllReset);
  PllWr(0);
  // The count is only an on-screen tally of the + and - steps since the last R; it is never read
  // back from the register.
  int cx = kFirstCounter, count = 0;
  for (;;) {
    s.Locate(row, kCxCol);
    s.Print(Hex(uint32_t(cx), 1));
    s.Locate(row, kCountCol);
    s.Print(StrZ(count, 4));
    const std::string key = UCase(WaitKey());
    if (key == "C") {
      // C steps through counters 0 to 7, wrapping 7 to 0, without resetting the tally.
      cx = (cx + 1) & 7;
    } else if (key == "R") {
      count = 0;
      // R pulses the reset bit together with the current counter, then writes the counter alone to
      // release it.
      PllWr(cx | kPllReset);
      PllWr(cx);
    } else if (key == "+") {
      ++count;
      PllWr(cx | kPllUp);
    } else if (key == "-") {
      --count;
      PllWr(cx | kPllDown);
    } else if (key == "Q" || key == KeyEsc) {
      // Any key other than C, R, +, -, Q or Esc is ignored and the loop waits again.
      s.NewLine();
      return;
    }
  }
}
