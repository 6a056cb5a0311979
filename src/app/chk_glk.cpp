// The genlock check at start-up and after every reset, and the choice of its output
// standard.
#include "access/codec_mbx.h"
#include "access/window.h"
#include "app/boot_unit.h"
#include "app/fatal_end.h"
#include "app/genlock_regs.h"
#include "app/genlock_setup.h"
#include "app/genlock_std_menu.h"
#include "app/settings.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "platform/io.h"

namespace {

constexpr int kIdPortOffset = 3;
constexpr int kIdReads = 12;
constexpr int kIdPauseMs = 100;
// The high nibble of a generation-4 genlock board's ID.
constexpr int kGen4Nibble = 0xD;
constexpr int kNotInitShowMs = 500;

}  // namespace

void ChkGlk(int aglk, int std) {
  // A board held in reset reads 0xFF for a while: it is given about a second.
  for (int read = 1;; ++read) {
    G.gRevG = PortRd8(G.gGlkIoBase + kIdPortOffset);
    if ((G.gRevG >> 4) == kGen4Nibble) break;
    if (read == kIdReads) {
      const std::string fault = "Glk board: " + Hex(uint32_t(G.gRevG), 2) + " not supported!";
      ErrMsg(fault);
      EndOnFatalFault(fault);
    }
    plat::SleepFixed(kIdPauseMs);
  }
  G.gEnN4M = 1;

  int valid = 0, delay = 0, sfp = 0, word = 0;
  Glk_RdOutStd(valid, delay, sfp, word);
  if (valid == 0) {
    if (aglk == 1) {
      Glk_SetOutStd(1, 0, 0, std);
    } else {
      plat::KeyCode key;
      MsgLineWait(24, 1, 15, "N4M GLK not init!", key, kNotInitShowMs);
      SelVideoStd();
    }
  }
  Glk_OutStdToGlobals();
}

void SelVideoStd() {
  VSelCod(1);
  N4mGlk_StdMenu();
  VSelCod(0);
}
