#include "transceiver/xcvr_adj_common.h"

#include <array>
#include <cstdint>

#include "base/numtext.h"
#include "platform/io.h"
#include "transceiver/xcvr_bracket.h"

namespace {

constexpr int32_t kGbeSfp1 = 0x1300, kGbeSfp2 = 0x1340;
constexpr int32_t kGbeCounters = 0x0C, kGbeControl = 0x20;
constexpr uint32_t kGbeClear = 0x480;
constexpr std::array<const char*, 5> kGbeLabels = {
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

int XcvrAdjNextChannel(int channel, int first, int last) { return channel >= last ? first : channel + 1; }

void XcvrAdjGbeStats(int row) {
  plat::Screen& s = plat::Scr();
  s.SetFg(7);
  s.Locate(row, 1);
  s.Print("                         SFP1       SFP2");
  for (size_t k = 0; k < kGbeLabels.size(); ++k) {
    const int32_t reg = kGbeCounters + 4 * int32_t(k);
    s.Locate(row + 1 + int(k), 1);
    s.Print(std::string(kGbeLabels[k]) + Hex(Xcvr_RdDW(kGbeSfp1 + reg), 8) + "   " + Hex(Xcvr_RdDW(kGbeSfp2 + reg), 8));
  }
}

void XcvrAdjResetGbeStats() {
  Xcvr_WrDW(kGbeSfp1 + kGbeControl, kGbeClear);
  Xcvr_WrDW(kGbeSfp2 + kGbeControl, kGbeClear);
}

int XcvrAdjRead(int channelByte, int reg, unsigned mask, int shift) {
  XcvrOpen(channelByte);
  const int v = XcvrField(reg, mask, shift);
  XcvrGiveBus();
  return v;
}

void XcvrAdjWrite(int channelByte, int reg, unsigned mask, unsigned value) {
  XcvrOpen(channelByte);
  ReCfg_Modify32(reg, mask, value);
  XcvrGiveBus();
}
