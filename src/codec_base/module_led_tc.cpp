// The small register routines of the module LEDs and the time-code line (n4m_stat_mon.h).
#include <array>
#include <cstdint>
#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "access/genlock_waits.h"
#include "access/window.h"
#include "base/numtext.h"
#include "codec_base/n4m_stat_mon.h"
#include "codec_base/settings.h"
#include "console/msgline.h"
#include "platform/io.h"

namespace {

constexpr int kLedBus = 0, kLedDevice = 0x40;
constexpr uint32_t kLedHardReg = 0x106C;
constexpr int32_t kTcLineReg = 0x114C;
constexpr int kTcLineField = 0, kTcLineVcnt = 50;
constexpr int kGlkVcntReg = 1;

// Sends the three bytes to device 0x40 on bus 0 and discards the status.
void LedWrite(std::array<int32_t, 3> bytes) {
  int status = 0;
  VXfer(kLedBus, kLedDevice, int(bytes.size()), 0, status, bytes);
}

}  // namespace

void N4m_SetLedSoft(int& result, int& value) {
  // Three writes in this order, then a one-byte write followed by a two-word read; the result is
  // the second word read.
  LedWrite({6, 0, 3});
  LedWrite({4, 0, 0});
  LedWrite({2, value & 0xFF, 0});
  std::array<int32_t, 2> back = {0, 0};
  int status = 0;
  VXfer(kLedBus, kLedDevice, 1, 2, status, back);
  result = back[1];
}

void Tq27n_SetLedHardAll(int& value) {
  const int selected = G.nMod;
  // Writes only to modules whose selection returns 0, then restores the earlier selection.
  for (int m = 0; m <= G.gModMax; ++m)
    if (VSelMod(m) == 0) VWr8(kLedHardReg, value);
  VSelMod(selected);
}

void Tq27n_SetTcLine(int& value) {
  Glk_WaitVcntFld(kTcLineField, kTcLineVcnt);
  VWr32(kTcLineReg, uint32_t(value));
}

void Tq27n_WatchTcLine() {
  plat::Screen& s = plat::Scr();
  uint32_t last = VRd32(kTcLineReg);
  // Polls without pause until a key. Each change prints the low seven bits of the genlock count,
  // its bit 7 and the new value.
  while (plat::Inkey().empty()) {
    const uint32_t now = VRd32(kTcLineReg);
    if (now == last) continue;
    last = now;
    PortIdxWr8(G.gGlkIoBase, kGlkVcntReg);
    const int count = PortRd8(G.gGlkIoBase);
    s.PrintLine("> " + StrZ(count & 0x7F, 3) + " " + std::to_string(count >> 7) + " " + Hex(now, 8));
  }
  PressAnyKey();
}
