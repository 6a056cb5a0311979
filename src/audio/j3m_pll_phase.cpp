// The PLL phase screen of the audio board's remote update menu.
#include <string>

#include "access/audio_cmds.h"
#include "audio/j3m_remote_upd.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

constexpr int kPllRegMode = 0x2D, kPllModeValue = 4, kPllRegStep = 0x2A;
constexpr int kPllChannels = 16, kPllChannelBase = 8, kPllStep = 0x20, kPllUp = 0x10;
constexpr int kPllChannelCol = 44, kPllValueCol = 54;

}  // namespace

void AdjJ3mPllPhase() {
  plat::Screen& s = plat::Scr();
  ClrScr();
  int channel = 0, phase = 0;
  s.Print("Adjust PLL Phase  <C> <+> <-> <Q>      Ch:" + Hex(uint32_t(channel)) + "  PhVal:");
  const int row = s.CsrLin();
  AudWrReg(kPllRegMode, kPllModeValue);
  for (;;) {
    s.Locate(row, kPllChannelCol);
    s.Print(Hex(uint32_t(channel)));
    s.Locate(row, kPllValueCol);
    s.Print(StrS(phase) + "   ");
    const plat::KeyCode key = UCase(WaitKey());
    // Bits 0 to 4 carry channel + 8, bit 5 a step and bit 4 too for an upward one; from
    // channel 8 on the sum already holds bit 4, so both directions write the same.
    if (key == "C") {
      channel = (channel + 1) % kPllChannels;
    } else if (key == "+") {
      ++phase;
      AudWrReg(kPllRegStep, (channel + kPllChannelBase) | kPllStep | kPllUp);
    } else if (key == "-") {
      --phase;
      AudWrReg(kPllRegStep, (channel + kPllChannelBase) | kPllStep);
    } else if (key == "Q" || key == KeyEsc) {
      s.NewLine();
      return;
    }
  }
}
