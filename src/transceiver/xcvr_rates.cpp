// Receive rates, the reverse loopback and the transmit PLL choice of a codec module's
// channels.
#include <array>
#include <cstdint>

#include "transceiver/xcvr_bracket.h"
#include "transceiver/xcvr_reconfig.h"

namespace {

constexpr int32_t kXcvrRxRateReg = 0x4E8, kXcvrTxRateReg = 0x464;
constexpr int32_t kXcvrTxPllSrc = 0x45C, kXcvrTxPllSel = 0x444;

// One register field of the reverse loopback: the value it takes in the modes that name
// it, 0 in the others.
struct XcvrLoopBit {
  int32_t reg;
  uint32_t mask, on;
  bool beforeCdr, afterCdr;
};
constexpr std::array<XcvrLoopBit, 5> kXcvrLoopBits = {{
    {0x4DC, 0x80, 0x80, true, false},
    {0x4F0, 0x80, 0x80, false, true},
    {0x4C8, 0x30, 0x10, false, true},  // bits 5-4 := 1
    {0x508, 0x10, 0x10, true, false},
    {0x474, 0x01, 0x01, true, false},
}};

}  // namespace

void Xcvr_SelRxRate(int channel, int rate) {
  XcvrOpen(XcvrRxCh(channel));
  ReCfg_Modify32(kXcvrRxRateReg, 0x08, rate == 1 ? 0x08 : 0);
  XcvrGiveBus();
}

void Xcvr_SelRxRate12G(int channel, int rate) {
  XcvrOpen(XcvrRxCh(channel));
  ReCfg_Modify32(kXcvrRxRateReg, 0xFF, rate == 1 ? 27 : 35);
  XcvrGiveBus();
  XcvrOpen(XcvrTxCh(channel));
  ReCfg_Modify32(kXcvrTxRateReg, 0x0E, rate == 1 ? 0 : 4);
  XcvrGiveBus();
}

void Xcvr_SetRevLoopback(int channel, int mode) {
  XcvrOpen(XcvrRxCh(channel));
  for (const XcvrLoopBit& b : kXcvrLoopBits) {
    const bool on = (mode == 1 && b.beforeCdr) || (mode == 2 && b.afterCdr);
    ReCfg_Modify32(b.reg, b.mask, on ? b.on : 0);
  }
  XcvrGiveBus();
}

void Xcvr_SelTxPll(int channel, int selection) {
  XcvrOpen(XcvrTxCh(channel));
  const uint32_t src = Xcvr_RdDW(kXcvrTxPllSrc);
  const uint32_t x = (selection == 1 ? src >> 4 : src) & 0x0F;
  const uint32_t bit3 = x >> 3 & 1;
  ReCfg_Modify32(kXcvrTxPllSel, 0xFF, (bit3 ^ 1) << 7 | (x & 3) << 5 | bit3 << 4 | x);
  XcvrGiveBus();
}
