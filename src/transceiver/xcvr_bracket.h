// The bracket of every access to a codec module's reconfiguration space: the channel
// byte, the bus taken, the work, the bus handed back.
#pragma once
#include <cstdint>

#include "access/tq27m_xcvr.h"

inline constexpr uint32_t kXcvrChannelReg = 0x1000;
// Bits 1-0 of register 0: take the bus, hand it back, hand it back and let a requested
// calibration run.
inline constexpr uint32_t kXcvrTake = 2, kXcvrGiveBack = 3, kXcvrGiveBackCal = 1;
// Register 0x400 (word 0x100): calibration and adaptation requests.
inline constexpr int32_t kXcvrCalReg = 0x400;

inline int XcvrRxCh(int channel) { return 2 * channel; }
inline int XcvrTxCh(int channel) { return 2 * channel + 1; }

inline void XcvrSelect(int channelByte) { Xcvr_WrByte(kXcvrChannelReg, channelByte); }
inline void XcvrTakeBus() { ReCfg_Modify32(0, 3, kXcvrTake); }
inline void XcvrGiveBus(uint32_t how = kXcvrGiveBack) { ReCfg_Modify32(0, 3, how); }
// Select and take in one.
inline void XcvrOpen(int channelByte) {
  XcvrSelect(channelByte);
  XcvrTakeBus();
}
// Bits of a register of the selected channel, shifted down.
inline int XcvrField(int32_t reg, uint32_t mask, int shift = 0) { return int((Xcvr_RdDW(reg) & mask) >> shift); }
