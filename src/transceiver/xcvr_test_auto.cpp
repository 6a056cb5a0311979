// The automatic tools of the transceiver test menu, its CRC monitor and its 12G-SDI
// set-up.
#include <array>
#include <cstdint>
#include <string>

#include "access/tq27m_xcvr.h"
#include "base/text.h"
#include "console/screen_draw.h"
#include "ip/crc_pvid.h"
#include "platform/io.h"
#include "transceiver/xcvr_bracket.h"
#include "transceiver/xcvr_reconfig.h"
#include "transceiver/xcvr_test_menu.h"

namespace {

// The channel offsets of the N4M board's inputs and outputs 0 to 5 (channels 20, 18,
// 17, 19, 15 and 16); outputs 4 and 5 only for the transmit PLLs.
constexpr std::array<int, 6> kCmAutoN4mOffsets = {0x13, 0x10, 0x0E, 0x0F, 0x0A, 0x0A};
constexpr int kCmAutoInputs = 20, kCmAutoN4mInputs = 4, kCmAutoN4mOutputs = 6;
constexpr uint32_t kCmAutoPll50 = 0x1060, kCmAutoStatus = 0x1020;
constexpr int kCmAutoLocked = 0x20;

// "N4M (Y/N)": Y fills the first entries for the board and gives their count, any other
// answer zeroes the table and gives all 20.
int CmAutoBoard(XcvrOffsets& offsets, int n4mEntries, int n4mCount) {
  const std::string answer = UCase(Trim(plat::LineInput("N4M (Y/N)")));
  if (answer == "Y") {
    for (int i = 0; i < n4mEntries; ++i) offsets[size_t(i)] = kCmAutoN4mOffsets[size_t(i)];
    return n4mCount;
  }
  offsets.fill(0);
  return kCmAutoInputs;
}

int CmAutoChannel(const XcvrOffsets& offsets, int i) { return offsets[size_t(i)] + i + 1; }

// The mode an input's detected format asks for.
int CmAutoModeOf(int status) {
  if (status & 0x10) return 0x80;
  if (status & 0x08) return 0xA0;
  if (status & 0x80) return 0x10;
  if (status & 0x02) return 0x40;
  return 0;
}

// A rate (or none: -1) and a mode tried; whether the input locked a millisecond later.
bool CmAutoTry(uint32_t reg, int channel, int rate, int mode) {
  if (rate >= 0) Xcvr_SelRxRate(channel, rate);
  Xcvr_WrByte(reg, mode);
  plat::SleepFixed(1);
  return (Xcvr_RdByte(reg) & kCmAutoLocked) != 0;
}

struct CmAutoStep {
  int rate, mode;
};
// 3G level A, 3G level B and HD at 2970 Mb/s, then SD at 1485 Mb/s.
constexpr std::array<CmAutoStep, 4> kCmAutoSteps = {{{0, 0x80}, {-1, 0xA0}, {-1, 0x40}, {1, 0}}};

// The 12G-SDI settings of channel 20: the transmit side's parameters, then the
// receiver's.
struct CmAutoSetting {
  int param, value;
};
constexpr std::array<CmAutoSetting, 8> kCmAuto12GSettings = {{{XcvrParam::PO1, -19},
                                                              {XcvrParam::PO2, 0},
                                                              {XcvrParam::PR1, -5},
                                                              {XcvrParam::PR2, 0},
                                                              {XcvrParam::VOD, 31},
                                                              {XcvrParam::DCG, 0},
                                                              {XcvrParam::ACG, 18},
                                                              {XcvrParam::VGA, 2}}};

}  // namespace

void Xcvr_AutoTxPll(XcvrOffsets& offsets) {
  const int outputs = CmAutoBoard(offsets, kCmAutoN4mOutputs, kCmAutoN4mOutputs);
  const int bits = Xcvr_RdByte(kCmAutoPll50);
  for (int i = 0; i < outputs; ++i) {
    const bool pll50 = i < 8 && (bits >> i & 1);
    Xcvr_SelTxPll(CmAutoChannel(offsets, i), pll50 ? 0 : 1);
  }
}

void Xcvr_AutoStdDetect(XcvrOffsets& offsets) {
  plat::Scr().Locate(20, 1);
  const int inputs = CmAutoBoard(offsets, kCmAutoN4mInputs, kCmAutoN4mInputs);
  for (int i = 0; i < inputs; ++i) {
    if (i == 10 || i == 11) continue;
    const uint32_t reg = kCmAutoStatus + uint32_t(i);
    const int channel = CmAutoChannel(offsets, i);
    const int status = Xcvr_RdByte(reg);
    if (status & kCmAutoLocked) {
      Xcvr_WrByte(reg, CmAutoModeOf(status));
    } else {
      for (const CmAutoStep& s : kCmAutoSteps)
        if (CmAutoTry(reg, channel, s.rate, s.mode)) break;
    }
    if (!(Xcvr_RdByte(reg) & kCmAutoLocked)) {
      plat::Scr().Print(".");
      Xcvr_SelRxRate(channel, 0);
      Xcvr_WrByte(reg, 0x40);
    }
  }
}

void Xcvr_CrcMonitor() {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("CRC monitoring:");
  s.PrintLine("---------------");
  s.ShowCursor(false);
  int labels = 1, clear = 1;
  for (;;) {
    Xcvr_ShowCrcPvidErr(4, kCmAutoInputs, labels, clear);
    plat::SleepKey(20);
    const std::string key = UCase(plat::Inkey());
    if (key == " ") clear = 1;
    if (key == "Q" || key == "\x1b") break;
  }
  s.ShowCursor(true);
}

void Xcvr_Setup12GSdi() {
  constexpr int kChannel = 20;
  XcvrSelect(XcvrRxCh(kChannel));
  ReCfg_Modify32(0, 3, kXcvrTake);
  ReCfg_Modify32(0x47C, 0x30, 0x10);
  ReCfg_Modify32(0x430, 0x07, 5);
  ReCfg_Modify32(0x470, 0xE0, 0x40);
  ReCfg_Modify32(0, 3, kXcvrGiveBack);
  for (const CmAutoSetting& st : kCmAuto12GSettings)
    Xcvr_WrPmaParam(st.param <= XcvrParam::VOD ? XcvrTxCh(kChannel) : XcvrRxCh(kChannel), st.param, st.value);
}
