/*
 * These are the main menu's endless tests: window byte writes, window byte reads, host resets and
 * repeated boots. Each loop polls the keyboard once per pass and stops after a pass in which a key
 * came. HostResetLoop first asks for a Y. After its loop it restores window byte 0 and detects the
 * hardware again.
 */
#include "app/main_menu_loops.h"

#include <cstdint>
#include <string>

#include "access/host_qmm.h"
#include "access/window.h"
#include "app/boot_unit.h"
#include "app/get_conf.h"
#include "app/reset_qmm.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

constexpr uint32_t kLoopByte0 = 0x10, kLoopByte1 = 0x11;
constexpr int kResetPauseReads = 25001;

void Start(const std::string& title) {
  ClrScr();
  plat::Scr().PrintLine(title);
}

// Reads at most one key and reports whether there was one; the key is consumed.
bool KeyRead() { return !plat::Inkey().empty(); }

}  // namespace

void DprWriteLoop() {
  Start("Write loop in DPRAM - Press any key to exit loop");
  do {
    WinWr8(kLoopByte0, 0x55);
    WinWr8(kLoopByte1, 0xAA);
  } while (!KeyRead());
}

void DprReadLoop() {
  Start("Read loop in DPRAM - Press any key to exit loop");
  WinWr8(kLoopByte0, 0x55);
  WinWr8(kLoopByte1, 0xAA);
  do {
    WinRd8(kLoopByte0);
    WinRd8(kLoopByte1);
  } while (!KeyRead());
}

void HostResetLoop() {
  Start("Reset Q3M Loop - Sure? [N]");
  // UCase lets "y" confirm as well; any other key leaves with nothing reset.
  if (UCase(WaitKey()) != "Y") return;
  Start("Reset loop - Press any key to exit loop (U1-TP7)");
  do {
    ResetQmm(2);
    // The pause between resets is 25001 reads of window byte 0, so its length follows the speed of
    // the window.
    for (int i = 0; i < kResetPauseReads; ++i) WinRd8(0);
  } while (!KeyRead());
  WrQmm8(0, 0);
  ChkGlk(0, 6);
  GetConf(0, 0);
}

void BootLoop() {
  ClrScr();
  int iteration = 1;
  for (;;) {
    // Any key of a pass ends the loop, also one the boot took for itself.
    const uint64_t mark = plat::KeysTaken();
    BootUnit(1);
    ClrScr();
    // The count starts at 1 and is raised before it is printed, so the first pass shows "It:2".
    ++iteration;
    plat::Scr().PrintLine("It:" + StrT(iteration));
    // This takes any key still waiting, which moves the counter checked on the next line.
    KeyRead();
    if (plat::KeysTaken() != mark) return;
  }
}
