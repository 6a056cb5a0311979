// The loop checks of the older serial layer: the UARTs of the codec modules' FPGAs
// driven register by register through the codec-module mailbox.
#include <cmath>
#include <cstdint>
#include <vector>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/random.h"
#include "sdi_io/link_checks.h"
#include "sdi_io/settings.h"

namespace {

// Tests a UART loop in a codec module's FPGA. Tulp_UartLoopTest writes set-up values to the UART
// at a base address and sends 100 random bytes. After 300 ms it checks the receive status and
// every byte read back. Tulp_ChkLinkAll repeats this until a key, on module 1's monitor UART and
// on each module 0 to 7 that VSelMod accepts.
constexpr uint32_t kTuTx = 0x0, kTuTxCtl = 0x4, kTuRxData = 0x8, kTuRxStatus = 0xC;
constexpr int kTuPgm = 0x1380, kTuMon = 0x13A0;
constexpr int kTuBlock = 100;
constexpr int kTuSettleMs = 300;
constexpr uint32_t kTuErrorBits = 0x180;
constexpr int kTuMonModule = 1;
constexpr int kTuModules = 8;

void TuAt(int row, int col, const std::string& text) {
  plat::Scr().Locate(row, col);
  plat::Scr().Print(text);
}

}  // namespace

void Tulp_UartLoopTest(int base) {
  const uint32_t b = uint32_t(base);
  VWr8(b + kTuTxCtl, 3);
  VWr8(b + kTuTxCtl, 2);
  VWr8(b + kTuRxData, 0x81);
  VWr8(b + kTuRxStatus, 1);
  std::vector<int> sent;
  for (int k = 0; k < kTuBlock; ++k) {
    // Each byte is floor(Rnd * 256), kept in sent for the comparison.
    sent.push_back(int(std::floor(plat::Rnd() * 256.0)));
    VWr8(b + kTuTx, sent.back());
  }
  plat::SleepFixed(kTuSettleMs);
  // Bits 0x180 make it beep; the test passes only when the status equals exactly 100, so any of
  // these bits fails it.
  const uint32_t status = VRd32(int32_t(b + kTuRxStatus));
  if ((status & kTuErrorBits) != 0) Beep2();
  plat::Screen& s = plat::Scr();
  s.Print(Hex(status & 0xFFF, 3) + "  ");
  // Read back also when the status is wrong: the comparison shows what came.
  bool ok = status == uint32_t(kTuBlock);
  // The read comes before the && ok, so all 100 bytes are read even after a mismatch.
  for (int k = 0; k < kTuBlock; ++k) ok = (VRd8(b + kTuRxData) & 0xFF) == sent[size_t(k)] && ok;
  s.SetFg(ok ? 10 : 12);
  s.Print(ok ? "All_Ok" : "Error ");
  s.SetFg(7);
}

void Tulp_ChkLinkAll() {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("Check TULP link");
  s.PrintLine(std::string(16, '-'));
  for (int n = 0;; ++n) {
    TuAt(1, 70, StrT(n));
    // The key is checked once per pass, before the tests, so a started pass always runs to its
    // end.
    if (!plat::Inkey().empty()) return;
    if (VSelMod(kTuMonModule) == 0) {
      TuAt(4, 1, "Monitor   ");
      Tulp_UartLoopTest(kTuMon);
    }
    // Bounded by both G.gModMax and 8 modules; module i prints on row i + 5, lettered from A.
    for (int i = 0; i <= G.gModMax && i < kTuModules; ++i) {
      if (VSelMod(i) != 0) continue;
      TuAt(i + 5, 1, "Module " + std::string(1, char('A' + i)) + "  ");
      Tulp_UartLoopTest(kTuPgm);
    }
  }
}
