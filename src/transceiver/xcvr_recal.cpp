// Recalibration requests of a codec module's channels.
#include <cstdint>

#include "base/numtext.h"
#include "console/key_numeric.h"
#include "platform/io.h"
#include "transceiver/xcvr_bracket.h"
#include "transceiver/xcvr_reconfig.h"

namespace {

// Types 0 and 1 ask for a PLL, which the FPGA gives no reconfiguration access to.
bool CmRecalOfPll(int type) {
  if (type != 0 && type != 1) return false;
  plat::Scr().PrintLine("Not yet implemented in hdl (no reconfig interface for PLL)");
  KeyWait();
  return true;
}

// Type 2 selects the receive side, type 3 the transmit side, any other nothing.
void CmRecalSelect(int channel, int type) {
  if (type == 2) XcvrSelect(XcvrRxCh(channel));
  if (type == 3) XcvrSelect(XcvrTxCh(channel));
}

}  // namespace

void Xcvr_StartRecal(int channel, int type) {
  if (CmRecalOfPll(type)) return;
  CmRecalSelect(channel, type);
  XcvrTakeBus();
  if (type == 2) ReCfg_Modify32(kXcvrCalReg, 0x06, 0x06);
  if (type == 3) ReCfg_Modify32(kXcvrCalReg, 0x20, 0x20);
  XcvrGiveBus();
}

void Xcvr_ShowRecalRegs(int channel, int type) {
  if (CmRecalOfPll(type)) return;
  CmRecalSelect(channel, type);
  XcvrTakeBus();
  plat::Screen& s = plat::Scr();
  s.PrintLine("Offset 0x100 = " + HexByte(int32_t(Xcvr_RdDW(kXcvrCalReg))));
  KeyWait();
  s.PrintLine("Offset 0x101 = " + HexByte(int32_t(Xcvr_RdDW(kXcvrCalReg + 4))));
  KeyWait();
  XcvrGiveBus();
}
