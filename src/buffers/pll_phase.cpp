// The PLL phase steps of the host board FPGA: a counter picks the PLL output, R resets
// it, + and - step its phase, through the FPGA's control register pair.
#include "buffers/pll_phase.h"

#include <string>

#include "access/host_qmm.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/settings.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "platform/io.h"
#include "platform/screen.h"

namespace {

constexpr int kCounterCol = 52, kPhaseCol = 62;

// Selects the register, then writes the bytes to its data register.
void WrPllCtl(int index, std::initializer_list<int> bytes) {
  const auto data = uint32_t(G.gFpgaCtlReg);
  WrQmm8(data + 1, index);
  for (int b : bytes) WrQmm8(data, b);
}

}  // namespace

void AdjC4PllPhase(int& index) {
  plat::Screen& s = plat::Scr();
  const int row = s.CsrLin();
  s.Print(" Adj Q3MC4 PLL Phase <C> <+> <-> <R>   Idx:" + HexByte(index) + "   CX:" + Hex(0) + "  PhVal:");
  WrPllCtl(index, {0x80, 0});
  int counter = 2, phase = 0;
  for (;;) {
    s.Locate(row, kCounterCol);
    s.Print(Hex(uint32_t(counter)));
    s.Locate(row, kPhaseCol);
    s.Print(StrS(phase) + "   ");
    const plat::KeyCode key = UCase(WaitKey());
    if (key == "C") {
      counter = counter == 15 ? 0 : counter + 1;
    } else if (key == "R") {
      phase = 0;
      WrPllCtl(index, {counter | 0x80, counter});
    } else if (key == "+") {
      ++phase;
      WrPllCtl(index, {counter | 0x30});
    } else if (key == "-") {
      --phase;
      WrPllCtl(index, {counter | 0x20});
    } else if (key == "Q" || key == KeyEsc) {
      s.NewLine();
      return;
    }
  }
}
