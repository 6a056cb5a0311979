/*
 * Checks the DDR calibration status of the currently selected codec module and, when it does not
 * read calibrated or a check is forced, requests a new calibration and polls the status for the
 * outcome. Tq27n_ChkDdrCal works on whatever module the current selection points at.
 * Tq27n_ChkDdrCalAll either passes a single selection straight to it, or selects each module in
 * turn and restores the earlier selection afterwards.
 */
#include "app/ddr_cal.h"

#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "app/settings.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "platform/io.h"

namespace {

constexpr uint32_t kRegStatus = 0x1014, kRegRequest = 0x1017;
// Bounds the wait at 10001 status reads. The poll stops at the first read that shows calibrated.
constexpr int kReads = 10001;
constexpr int kMagenta = 5, kLightRed = 12, kDdrWhite = 15;

// The status as the messages show it: six hexadecimal digits.
std::string Six(uint32_t status) { return Hex(status & 0xFFFFFF, 6); }

}  // namespace

void Tq27n_ChkDdrCal(int force) {
  const int n = G.nMod;
  uint32_t status = VRd32(kRegStatus);
  if (status == kDdrCalibrated && force != 1) return;
  // Module 0 gives "Module_A" and module 7 gives "Module_H"; any nMod outside 0 to 7, such as a
  // negative one, gives "Module_?".
  const std::string name = std::string("Module_") + (n >= 0 && n < 8 ? char('A' + n) : '?');
  std::string text = name + ": FPGA DDR Calibration not done: " + Six(status);
  MsgLine(kMsgSaveShow, 24, kMagenta, kDdrWhite, text);
  plat::Present();  // the reads below can take seconds
  VWr8(kRegRequest, 0);
  VWr8(kRegRequest, 0x80);
  bool calibrated = false;
  // When the loop ends without success, `status` keeps the last value read, and the error line
  // shows it.
  for (int i = 0; i < kReads && !calibrated; ++i) {
    status = VRd32(kRegStatus);
    calibrated = status == kDdrCalibrated;
  }
  // The notice is cleared with the same text before either outcome is reported.
  MsgLine(kMsgClear, 24, kMagenta, kDdrWhite, text);
  if (!calibrated) {
    Beep2();
    plat::KeyCode key;
    MsgLineWait(24, kLightRed, kDdrWhite, name + ": FPGA DDR Calibration Error: " + Six(status), key, 0);
  }
}

void Tq27n_ChkDdrCalAll(int force) {
  const int selected = G.nMod;
  // A non-negative nMod means one module is selected, so only that module is checked and the
  // selection stays as it is.
  if (selected >= 0) {
    Tq27n_ChkDdrCal(force);
    return;
  }
  for (int m = 0; m <= G.gModMax; ++m)
    if (VSelMod(m) == 0) Tq27n_ChkDdrCal(force);
  // Puts back the negative selection value that was read at entry.
  VSelMod(selected);
}
