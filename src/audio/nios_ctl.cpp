/*
 * Keeps the program's copy of the processors' run-control word, which start and stop change bit by
 * bit and then write whole, and loads processor programs page by page through the window.
 */
#include "audio/nios_ctl.h"

#include <algorithm>
#include <span>
#include <vector>

#include "access/host_qmm.h"
#include "access/mod_blocks.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/state_reset.h"

namespace {

uint32_t gNiosRunCtl = 0;
void ResetNiosRunCtl() { gNiosRunCtl = 0; }
Q3M_STATE_RESET(ResetNiosRunCtl);

}  // namespace

uint32_t NiosRunCtl() { return gNiosRunCtl; }

void NiosStart(uint32_t mask) {
  gNiosRunCtl |= mask;
  WrQmm32(kNiosRunCtl, int32_t(gNiosRunCtl));
}

void NiosStop(uint32_t mask) {
  gNiosRunCtl &= ~mask;
  WrQmm32(kNiosRunCtl, int32_t(gNiosRunCtl));
}

void NiosSetTestPoint(uint32_t value) { WrQmm32(kNiosTestPoint, int32_t(value)); }

void NiosLoadBin(int target, const std::string& file) {
  std::vector<uint8_t> bytes;
  if (!plat::ReadBytes(file, bytes)) {
    plat::Scr().PrintLine("Cannot open file " + file);
    return;
  }
  size_t at = 0;
  for (uint32_t page = 0;; ++page) {
    // A 40000-byte file goes out as two full pages and 7232 bytes in page 2; the first short page
    // ends the loop.
    const int n = int(std::min<size_t>(kNiosPageBytes, bytes.size() - at));
    WrQmm32(kNiosWinSel, int32_t(page * 16 | uint32_t(target)));
    WrModBlkT(kNiosWindow, 0, n, std::span<const uint8_t>(bytes).subspan(at, size_t(n)));
    at += size_t(n);
    if (n < kNiosPageBytes) break;
  }
}
