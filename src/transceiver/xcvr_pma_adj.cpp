// The codec-module PMA adjust screen.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "base/numtext.h"
#include "console/keycodes.h"
#include "platform/io.h"
#include "transceiver/xcvr_adj_common.h"
#include "transceiver/xcvr_adj_menus.h"
#include "transceiver/xcvr_bracket.h"
#include "transceiver/xcvr_menu_keys.h"
#include "transceiver/xcvr_reconfig.h"

struct XcvrPmaAdjState {
  int first = 0, last = 0, channel = 0;
  int param = 0;
  int view = 0;  // 0 the inputs' errors, 1 the 10GbE statistics
  std::array<int, 4> pvidErr{}, crcErr{};
  std::array<int, 8> values{};  // parameters 0 to 7 as read in the last pass
  int term = 0, hiRate = 0, bandwidth = 0, slew = 0;
};

namespace {

// Receive-side fields beside the parameters; the slew rate is on the transmit side.
constexpr int32_t kPmaTermReg = 0x470, kPmaHiRReg = 0x46C, kPmaBwReg = 0x47C, kPmaSlewReg = 0x430;
constexpr int kPmaSumCrcMax = 999, kPmaSumPvidMax = 99;
constexpr int kPmaRefreshMs = 10;

struct PmaRange {
  int min, max;
};
constexpr std::array<PmaRange, 8> kPmaRanges = {
    {{-25, 25}, {-12, 12}, {-16, 16}, {-7, 7}, {0, 31}, {0, 28}, {0, 28}, {0, 7}}};
constexpr int kPmaAcgHiRMax = 15;

constexpr std::array<const char*, 8> kPmaLabels = {"Pre-emphasis 1st post-tap : ",
                                                   "Pre-emphasis 2nd post-tap : ",
                                                   "Pre-emphasis 1st pre-tap : ",
                                                   "Pre-emphasis 2nd pre-tap : ",
                                                   "VOD : ",
                                                   "DC gain 4stages : ",
                                                   "AC gain 4stages : ",
                                                   "VGA gain : "};

// The channel byte of a parameter: the transmit side for 0 to 4, the receive side else.
int PmaChannelByte(const XcvrPmaAdjState& m, int param) {
  return param <= XcvrParam::VOD ? XcvrTxCh(m.channel) : XcvrRxCh(m.channel);
}

PmaRange PmaRangeOf(const XcvrPmaAdjState& m, int param) {
  PmaRange r = kPmaRanges[size_t(param)];
  if (param == XcvrParam::ACG && m.hiRate == 1) r.max = kPmaAcgHiRMax;
  return r;
}

// The settings, each read in its own bracket (the high-rate bit before the AC gain), and
// the parameters shown on rows 10 to 17.
void PmaShowSettings(XcvrPmaAdjState& m) {
  const int rx = XcvrRxCh(m.channel);
  m.term = XcvrAdjRead(rx, kPmaTermReg, 0xE0, 5);
  m.hiRate = XcvrAdjRead(rx, kPmaHiRReg, 0x08, 3);
  m.bandwidth = XcvrAdjRead(rx, kPmaBwReg, 0x30, 4);
  m.slew = XcvrAdjRead(XcvrTxCh(m.channel), kPmaSlewReg, 0x07, 0);
  plat::Screen& s = plat::Scr();
  for (int p = 0; p <= XcvrParam::VGA; ++p) {
    int lane = m.channel, number = p, v = 0;
    Xcvr_RdPmaParam(lane, number, v);
    m.values[size_t(p)] = v;
    s.Locate(10 + p, 1);
    s.SetFg(p == m.param ? 12 : 7);
    s.Print(std::string(kPmaLabels[size_t(p)]) + (v < 0 ? "-" : "+") + StrS(v < 0 ? -v : v));
  }
  s.SetFg(7);
}

void PmaHead(XcvrPmaAdjState& m) { XcvrAdjChannelLine(m.channel); }

void PmaPut(int row, int col, int fg, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.SetFg(fg);
  s.Print(text);
}

// The inputs' PVID and CRC errors, taken over and added up.
void PmaInputErrors(XcvrPmaAdjState& m) {
  PmaPut(19, 1, 7, "      PVID       PVidEr       CrcEr");
  for (int i = 0; i < 4; ++i) {
    const int32_t reg = 0x2000 + 0x800 * i;
    const uint32_t status = Xcvr_RdDW(reg);
    Xcvr_WrByte(uint32_t(reg + 0x38), 1);
    int& crc = m.crcErr[size_t(i)];
    int& pvid = m.pvidErr[size_t(i)];
    crc = std::min(crc + int(status >> 8 & 0x7F), kPmaSumCrcMax);
    pvid = std::min(pvid + int(status >> 15 & 1), kPmaSumPvidMax);
    const int present = int(status & 1);
    auto colour = [&](int sum) { return present == 0 ? 7 : sum == 0 ? 10 : 12; };
    PmaPut(20 + i, 1, 7, "IN" + StrT(i + 1) + ":  ");
    PmaPut(20 + i, plat::Scr().Pos(), present ? 10 : 12, Hex(uint32_t(present)));
    PmaPut(20 + i, 20, colour(pvid), StrZ(pvid, 2));
    PmaPut(20 + i, 32, colour(crc), StrZ(crc, 3));
  }
  plat::Scr().SetFg(7);
}

// Between keys: the view and the four fields at column 78, then the counters.
void PmaRefresh(XcvrPmaAdjState& m) {
  const std::array<int, 5> fields = {m.view, m.term, m.hiRate, m.bandwidth, m.slew};
  for (size_t k = 0; k < fields.size(); ++k) PmaPut(3 + int(k), 78, 7, StrT(fields[k]));
  if (m.view == 0)
    PmaInputErrors(m);
  else
    XcvrAdjGbeStats(19);
}

void PmaNextChannel(XcvrPmaAdjState& m) { m.channel = XcvrAdjNextChannel(m.channel, m.first, m.last); }
void PmaSelect(XcvrPmaAdjState& m) { m.param = MenuKeyPressed()[0] - '0'; }
void PmaView(XcvrPmaAdjState& m) { m.view ^= 1; }
void PmaTerm(XcvrPmaAdjState& m) {
  XcvrAdjWrite(XcvrRxCh(m.channel), kPmaTermReg, 0xE0, uint32_t(m.term == 2 ? 1 : 2) << 5);
}
void PmaHiRate(XcvrPmaAdjState& m) {
  XcvrAdjWrite(XcvrRxCh(m.channel), kPmaHiRReg, 0x08, uint32_t(m.hiRate == 0 ? 1 : 0) << 3);
}
void PmaBandwidth(XcvrPmaAdjState& m) {
  const int v = (m.bandwidth + 1) & (m.hiRate == 0 ? 1 : 3);
  XcvrAdjWrite(XcvrRxCh(m.channel), kPmaBwReg, 0x30, uint32_t(v) << 4);
}
void PmaSlew(XcvrPmaAdjState& m) { XcvrAdjWrite(XcvrTxCh(m.channel), kPmaSlewReg, 0x07, uint32_t((m.slew + 1) & 7)); }
// The selected parameter one step on, not past the end of its range.
void PmaStep(XcvrPmaAdjState& m, int step) {
  const PmaRange r = PmaRangeOf(m, m.param);
  int v = m.values[size_t(m.param)];
  if ((step > 0 && v < r.max) || (step < 0 && v > r.min)) v += step;
  Xcvr_WrPmaParam(PmaChannelByte(m, m.param), m.param, v);
}
void PmaPlus(XcvrPmaAdjState& m) { PmaStep(m, 1); }
void PmaMinus(XcvrPmaAdjState& m) { PmaStep(m, -1); }
void PmaClearCounters(XcvrPmaAdjState& m) {
  XcvrAdjResetGbeStats();
  m.pvidErr.fill(0);
  m.crcErr.fill(0);
}
void PmaLeave(XcvrPmaAdjState&) { plat::Scr().NewLine(); }

constexpr MenuRow kPmaRows[] = {
    {3, 1, "<0> Pre-emphasis 1st post-tap    <4> VOD                <G> MacEr(1)/CrcEr(0)", "", 7},
    {0, 1, "<1> Pre-emphasis 2nd post-tap    <5> DC gain 4 stages   <T> 100R(1)/85R(2)", "", 7},
    {0, 1, "<2> Pre-emphasis 1st pre-tap     <6> AC gain 4 stages   <H> HG(0)/HDR(1)", "", 7},
    {0, 1, "<3> Pre-emphasis 2nd pre-tap     <7> VGA gain           <B> BW Sel", "", 7},
    {0, 1, "<-> Decrement value                                     <S> SlewRate(0-7)", "", 7},
    {0, 1, "<+> Increment value", "", 7},
};

constexpr MenuKey<XcvrPmaAdjState> kPmaKeys[] = {
    {{"c", "C"}, MENU_CALL(PmaNextChannel, st)},
    {{"0", "1", "2", "3", "4", "5", "6", "7"}, MENU_CALL(PmaSelect, st)},
    {{"g", "G"}, MENU_CALL(PmaView, st)},
    {{"t", "T"}, MENU_CALL(PmaTerm, st)},
    {{"h", "H"}, MENU_CALL(PmaHiRate, st)},
    {{"b", "B"}, MENU_CALL(PmaBandwidth, st)},
    {{"s", "S"}, MENU_CALL(PmaSlew, st)},
    {{"+"}, MENU_CALL(PmaPlus, st)},
    {{"-"}, MENU_CALL(PmaMinus, st)},
    {{" "}, MENU_CALL(PmaClearCounters, st)},
    {{"q", "Q", KeyEsc}, MENU_CALL(PmaLeave, st), MenuNext::kLeave},
};

constexpr Menu<XcvrPmaAdjState> kPmaMenu{.rows = kPmaRows,
                                         .keys = kPmaKeys,
                                         .head = PmaHead,
                                         .tail = PmaShowSettings,
                                         .refresh = PmaRefresh,
                                         .refreshMs = kPmaRefreshMs};

}  // namespace

std::span<const MenuKey<XcvrPmaAdjState>> XcvrPmaAdjKeys() { return kPmaKeys; }

void Xcvr_PmaAdjMenu(int first, int last) {
  XcvrPmaAdjState m;
  m.first = first & 0xFF;
  m.last = last & 0xFF;
  m.channel = m.first;
  RunMenu(kPmaMenu, m);
}
