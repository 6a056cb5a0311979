#include "app/reset_qmm.h"

#include "access/window.h"
#include "app/settings.h"
#include "host_storage/q4m_regs.h"
#include "platform/io.h"

namespace {

constexpr int kQ4M = 3;
constexpr int kQmmResetPauseMs = 20;

void HoldReset(bool held) {
  WinWr8(kDprHostReset, held ? 1 : 0);
  plat::SleepFixed(kQmmResetPauseMs);
}

// A host I/O register of the Q4M: index at the port's index byte, then the data.
void Q4mIoWr(int index, int value) {
  PortIdxWr8(G.gQ4mIoBase, uint8_t(index));
  PortWr8(G.gQ4mIoBase, uint8_t(value));
}

}  // namespace

void ResetQmm(int mode) {
  if (G.gEnQ3M != kQ4M) {
    if (mode == 2) {
      HoldReset(true);
      HoldReset(false);
    } else {
      HoldReset(mode != 1);
    }
    return;
  }
  // On a Q4M the processor is the host module's HPS, which the module's microcontroller
  // switches: run mode 2 for a pulse, 4 to release, 3 to hold.
  int runMode = mode == 2 ? 2 : mode == 1 ? 4 : 3;
  TQ27Q_RunMode(runMode);
  Q4mIoWr(0x0D, 0x3F);
  Q4mIoWr(0x0C, 0xA0);
}
