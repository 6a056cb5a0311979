/*
 * Drives the unit reset through one window byte and times a board's return. WaitBootId polls any
 * ID reader, such as ReadGlkId, and BootTimeLine formats the ID and milliseconds it reports.
 */
#include "app/unit_reset.h"

#include <cmath>

#include "access/window.h"
#include "app/settings.h"
#include "app/n4m_base.h"
#include "base/numtext.h"
#include "platform/io.h"

namespace {
constexpr int kModuleSlots = 4;
constexpr int kPicTxReg = 0x20;       // + 4 x slot
constexpr int kPicPowerOffPrg = 0x21;  // run mode 0, programming flag
constexpr int kPicRepeats = 3;
}  // namespace

void SetUnitReset(int value) { WinWr8(kUnitResetByte, uint8_t(value)); }

void ClearNmmCaches() { G.gNmmPageCache = G.gNmmBrdCache = -1; }

void PowerOffModulePics() {
  // Only generation-4 codec boards (gEnN4M = 1) get the command; otherwise nothing is written.
  if (G.gEnN4M != 1) return;
  for (int s = 0; s < kModuleSlots; ++s)
    for (int i = 0; i < kPicRepeats; ++i) N4mBaseWr(G.gNmmDefPort, kPicTxReg + 4 * s, kPicPowerOffPrg);
}

int ReadGlkId() { return G.gRevG = PortRd8(kGlkIdPort); }

int WaitBootId(int (*read)(), int maxReads, int& ms) {
  const double t0 = plat::Timer();
  int id = 0xFF;
  for (int n = 0; n < maxReads; ++n) {
    id = read();
    // 0xFF means the board is still silent, so after maxReads failed reads the ID returned is
    // 0xFF.
    if (id != 0xFF) break;
    plat::SleepFixed(kBootReadGapMs);
  }
  // The 1e-6 keeps an elapsed 0.005 s whose product lands just under 5.0 from flooring to 4 ms.
  ms = int(std::floor((plat::Timer() - t0) * 1000.0 + 1e-6));
  return id;
}

std::string BootTimeLine(const std::string& label, int id, int ms) {
  return label + " Boot (ID=" + Hex(uint32_t(id) & 0xFF, 2) + "): " + StrR(ms, 4) + " mS";
}
