/*
 * Draws on the shared screen and talks to the module through Xcvr_RdDW and Xcvr_WrDW. The two
 * field helpers wrap a single access in select, take and give-back, so each call leaves the bus
 * handed back and the caller needs no bracket of its own.
 */
#include "transceiver/xcvr_adj_common.h"

#include <array>
#include <cstdint>

#include "base/numtext.h"
#include "platform/io.h"
#include "transceiver/xcvr_bracket.h"

namespace {

// The two SFP ports' register blocks: each counter and the control register sit at the same offset
// in both, so one offset serves both columns.
constexpr int32_t kCmGbeSfp1 = 0x1300, kCmGbeSfp2 = 0x1340;
constexpr int32_t kCmGbeCounters = 0x0C, kCmGbeControl = 0x20;
constexpr uint32_t kCmGbeClear = 0x480;
constexpr std::array<const char*, 5> kCmGbeLabels = {
    "10Gbe Rx CRC Error   : ", "10Gbe Rx overflow    : ", "10Gbe Rx pkt error   : ", "10Gbe Rx pkt OK      : ",
    "10Gbe Rx Pause Frame : "};

}  // namespace

void XcvrAdjChannelLine(int channel) {
  plat::Screen& s = plat::Scr();
  s.Locate(1, 1);
  s.SetFg(7);
  s.Print("<C> GXB (0=SGMII,1=IO1,2=IO2,...): ");
  s.SetFg(12);
  s.Print(StrS(channel));
  s.SetFg(7);
}

// A channel at or past last wraps to first: with first 0 and last 3, channel 3 gives 0.
int XcvrAdjNextChannel(int channel, int first, int last) { return channel >= last ? first : channel + 1; }

void XcvrAdjGbeStats(int row) {
  plat::Screen& s = plat::Scr();
  s.SetFg(7);
  s.Locate(row, 1);
  s.Print("                         SFP1       SFP2");
  for (size_t k = 0; k < kCmGbeLabels.size(); ++k) {
    // Counter k is the k-th word from offset 0x0C: k = 2 gives 0x14, read at 0x1314 for SFP1 and
    // 0x1354 for SFP2.
    const int32_t reg = kCmGbeCounters + 4 * int32_t(k);
    s.Locate(row + 1 + int(k), 1);
    s.Print(std::string(kCmGbeLabels[k]) + Hex(Xcvr_RdDW(kCmGbeSfp1 + reg), 8) + "   " +
            Hex(Xcvr_RdDW(kCmGbeSfp2 + reg), 8));
  }
}

void XcvrAdjResetGbeStats() {
  Xcvr_WrDW(kCmGbeSfp1 + kCmGbeControl, kCmGbeClear);
  Xcvr_WrDW(kCmGbeSfp2 + kCmGbeControl, kCmGbeClear);
}

int XcvrAdjRead(int channelByte, int reg, unsigned mask, int shift) {
  XcvrOpen(channelByte);
  const int v = XcvrField(reg, mask, shift);
  // Handed back with the plain give-back, so no calibration is let run.
  XcvrGiveBus();
  return v;
}

void XcvrAdjWrite(int channelByte, int reg, unsigned mask, unsigned value) {
  XcvrOpen(channelByte);
  ReCfg_Modify32(reg, mask, value);
  XcvrGiveBus();
}
