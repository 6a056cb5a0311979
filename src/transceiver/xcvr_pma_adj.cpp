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

// Holds the state shared by the adjust screen's callbacks. The channel runs from first to last.
// The sums grow across refreshes, and values and the four settings are reloaded by
// CmPmaShowSettings.
struct XcvrPmaAdjState {
  int first = 0, last = 0, channel = 0;
  int param = 0;
  // Toggled by G. CmPmaRefresh picks the lower panel from it.
  int view = 0;  // 0 the inputs' errors, 1 the 10GbE statistics
  // Indexed by input 0 to 3. The sums saturate at kCmPmaSumPvidMax and kCmPmaSumCrcMax, and the
  // space key zeroes them.
  std::array<int, 4> pvidErr{}, crcErr{};
  std::array<int, 8> values{};  // parameters 0 to 7 as read in the last pass
  // These are the raw field values last read. The T, H, B and S keys compute the next value from
  // them.
  int term = 0, hiRate = 0, bandwidth = 0, slew = 0;
};

namespace {

// Receive-side fields beside the parameters; the slew rate is on the transmit side.
constexpr int32_t kCmPmaTermReg = 0x470, kCmPmaHiRReg = 0x46C, kCmPmaBwReg = 0x47C, kCmPmaSlewReg = 0x430;
// The caps keep the sums within the 2- and 3-digit StrZ widths used when printing.
constexpr int kCmPmaSumCrcMax = 999, kCmPmaSumPvidMax = 99;
constexpr int kCmPmaRefreshMs = 10;

struct CmPmaRange {
  int min, max;
};
// Indexed by parameter number, and used by CmPmaStep to stop a step at either end.
constexpr std::array<CmPmaRange, 8> kCmPmaRanges = {
    {{-25, 25}, {-12, 12}, {-16, 16}, {-7, 7}, {0, 31}, {0, 28}, {0, 28}, {0, 7}}};
// Replaces the ACG maximum of 28 while the high-rate bit reads 1.
constexpr int kCmPmaAcgHiRMax = 15;

constexpr std::array<const char*, 8> kCmPmaLabels = {"Pre-emphasis 1st post-tap : ",
                                                     "Pre-emphasis 2nd post-tap : ",
                                                     "Pre-emphasis 1st pre-tap : ",
                                                     "Pre-emphasis 2nd pre-tap : ",
                                                     "VOD : ",
                                                     "DC gain 4stages : ",
                                                     "AC gain 4stages : ",
                                                     "VGA gain : "};

// The channel byte of a parameter: the transmit side for 0 to 4, the receive side else.
int CmPmaChannelByte(const XcvrPmaAdjState& m, int param) {
  return param <= XcvrParam::VOD ? XcvrTxCh(m.channel) : XcvrRxCh(m.channel);
}

CmPmaRange CmPmaRangeOf(const XcvrPmaAdjState& m, int param) {
  CmPmaRange r = kCmPmaRanges[size_t(param)];
  // For example, ACG with hiRate 1 gives the range 0 to 15.
  if (param == XcvrParam::ACG && m.hiRate == 1) r.max = kCmPmaAcgHiRMax;
  return r;
}

// The settings, each read in its own bracket (the high-rate bit before the AC gain), and
// the parameters shown on rows 10 to 17.
void CmPmaShowSettings(XcvrPmaAdjState& m) {
  const int rx = XcvrRxCh(m.channel);
  m.term = XcvrAdjRead(rx, kCmPmaTermReg, 0xE0, 5);
  m.hiRate = XcvrAdjRead(rx, kCmPmaHiRReg, 0x08, 3);
  m.bandwidth = XcvrAdjRead(rx, kCmPmaBwReg, 0x30, 4);
  m.slew = XcvrAdjRead(XcvrTxCh(m.channel), kCmPmaSlewReg, 0x07, 0);
  plat::Screen& s = plat::Scr();
  for (int p = 0; p <= XcvrParam::VGA; ++p) {
    // Local copies are passed, because Xcvr_RdPmaParam takes references.
    int lane = m.channel, number = p, v = 0;
    Xcvr_RdPmaParam(lane, number, v);
    m.values[size_t(p)] = v;
    s.Locate(10 + p, 1);
    // The selected parameter is drawn in colour 12 and the rest in 7.
    s.SetFg(p == m.param ? 12 : 7);
    // A sign is always printed, so zero shows as "+0" and -5 as "-5".
    s.Print(std::string(kCmPmaLabels[size_t(p)]) + (v < 0 ? "-" : "+") + StrS(v < 0 ? -v : v));
  }
  s.SetFg(7);
}

void CmPmaHead(XcvrPmaAdjState& m) { XcvrAdjChannelLine(m.channel); }

void CmPmaPut(int row, int col, int fg, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.SetFg(fg);
  s.Print(text);
}

// The inputs' PVID and CRC errors, taken over and added up.
void CmPmaInputErrors(XcvrPmaAdjState& m) {
  CmPmaPut(19, 1, 7, "      PVID       PVidEr       CrcEr");
  for (int i = 0; i < 4; ++i) {
    // The four inputs' status words sit 0x800 apart: 0x2000, 0x2800, 0x3000 and 0x3800.
    const int32_t reg = 0x2000 + 0x800 * i;
    const uint32_t status = Xcvr_RdDW(reg);
    // The byte write at offset 0x38 follows the status read, so the counts added below are the
    // ones just read.
    Xcvr_WrByte(uint32_t(reg + 0x38), 1);
    int& crc = m.crcErr[size_t(i)];
    int& pvid = m.pvidErr[size_t(i)];
    // The CRC count is bits 14-8 (up to 127 a pass) and the PVID flag is bit 15. For example, 990
    // plus 20 saturates at 999.
    crc = std::min(crc + int(status >> 8 & 0x7F), kCmPmaSumCrcMax);
    pvid = std::min(pvid + int(status >> 15 & 1), kCmPmaSumPvidMax);
    const int present = int(status & 1);
    // Grey (7) when the input is absent, 10 when the sum is zero, 12 otherwise.
    auto colour = [&](int sum) { return present == 0 ? 7 : sum == 0 ? 10 : 12; };
    CmPmaPut(20 + i, 1, 7, "IN" + StrT(i + 1) + ":  ");
    // Printed at the cursor column left by the label, in 10 when the input is present and 12 when
    // absent.
    CmPmaPut(20 + i, plat::Scr().Pos(), present ? 10 : 12, Hex(uint32_t(present)));
    CmPmaPut(20 + i, 20, colour(pvid), StrZ(pvid, 2));
    CmPmaPut(20 + i, 32, colour(crc), StrZ(crc, 3));
  }
  plat::Scr().SetFg(7);
}

// Between keys: the view and the four fields at column 78, then the counters.
void CmPmaRefresh(XcvrPmaAdjState& m) {
  const std::array<int, 5> fields = {m.view, m.term, m.hiRate, m.bandwidth, m.slew};
  // Rows 3 to 7 hold, in order, view, term, hiRate, bandwidth and slew.
  for (size_t k = 0; k < fields.size(); ++k) CmPmaPut(3 + int(k), 78, 7, StrT(fields[k]));
  if (m.view == 0)
    CmPmaInputErrors(m);
  else
    XcvrAdjGbeStats(19);
}

void CmPmaNextChannel(XcvrPmaAdjState& m) { m.channel = XcvrAdjNextChannel(m.channel, m.first, m.last); }
// Only keys 0 to 7 are bound to this, so param stays within 0 to 7.
void CmPmaSelect(XcvrPmaAdjState& m) { m.param = MenuKeyPressed()[0] - '0'; }
void CmPmaView(XcvrPmaAdjState& m) { m.view ^= 1; }
void CmPmaTerm(XcvrPmaAdjState& m) {
  // A term of 2 writes 1, and any other value writes 2.
  XcvrAdjWrite(XcvrRxCh(m.channel), kCmPmaTermReg, 0xE0, uint32_t(m.term == 2 ? 1 : 2) << 5);
}
void CmPmaHiRate(XcvrPmaAdjState& m) {
  XcvrAdjWrite(XcvrRxCh(m.channel), kCmPmaHiRReg, 0x08, uint32_t(m.hiRate == 0 ? 1 : 0) << 3);
}
void CmPmaBandwidth(XcvrPmaAdjState& m) {
  // Cycles 0 and 1 at normal rate and 0 to 3 at high rate. For example, bandwidth 3 with hiRate 0
  // gives (3+1)&1 = 0.
  const int v = (m.bandwidth + 1) & (m.hiRate == 0 ? 1 : 3);
  XcvrAdjWrite(XcvrRxCh(m.channel), kCmPmaBwReg, 0x30, uint32_t(v) << 4);
}
void CmPmaSlew(XcvrPmaAdjState& m) {
  // Wraps from 7 back to 0.
  XcvrAdjWrite(XcvrTxCh(m.channel), kCmPmaSlewReg, 0x07, uint32_t((m.slew + 1) & 7));
}
// The selected parameter one step on, not past the end of its range.
void CmPmaStep(XcvrPmaAdjState& m, int step) {
  const CmPmaRange r = CmPmaRangeOf(m, m.param);
  int v = m.values[size_t(m.param)];
  // At either end of the range the value is written back unchanged. For example, VOD at 31 with +
  // rewrites 31.
  if ((step > 0 && v < r.max) || (step < 0 && v > r.min)) v += step;
  Xcvr_WrPmaParam(CmPmaChannelByte(m, m.param), m.param, v);
}
void CmPmaPlus(XcvrPmaAdjState& m) { CmPmaStep(m, 1); }
void CmPmaMinus(XcvrPmaAdjState& m) { CmPmaStep(m, -1); }
// Clears the 10GbE statistics as well as the screen's own PVID and CRC sums.
void CmPmaClearCounters(XcvrPmaAdjState& m) {
  XcvrAdjResetGbeStats();
  m.pvidErr.fill(0);
  m.crcErr.fill(0);
}
void CmPmaLeave(XcvrPmaAdjState&) { plat::Scr().NewLine(); }

constexpr MenuRow kCmPmaRows[] = {
    {3, 1, "<0> Pre-emphasis 1st post-tap    <4> VOD                <G> MacEr(1)/CrcEr(0)", "", 7},
    {0, 1, "<1> Pre-emphasis 2nd post-tap    <5> DC gain 4 stages   <T> 100R(1)/85R(2)", "", 7},
    {0, 1, "<2> Pre-emphasis 1st pre-tap     <6> AC gain 4 stages   <H> HG(0)/HDR(1)", "", 7},
    {0, 1, "<3> Pre-emphasis 2nd pre-tap     <7> VGA gain           <B> BW Sel", "", 7},
    {0, 1, "<-> Decrement value                                     <S> SlewRate(0-7)", "", 7},
    {0, 1, "<+> Increment value", "", 7},
};

constexpr MenuKey<XcvrPmaAdjState> kCmPmaKeys[] = {
    {{"c", "C"}, MENU_CALL(CmPmaNextChannel, st)},
    {{"0", "1", "2", "3", "4", "5", "6", "7"}, MENU_CALL(CmPmaSelect, st)},
    {{"g", "G"}, MENU_CALL(CmPmaView, st)},
    {{"t", "T"}, MENU_CALL(CmPmaTerm, st)},
    {{"h", "H"}, MENU_CALL(CmPmaHiRate, st)},
    {{"b", "B"}, MENU_CALL(CmPmaBandwidth, st)},
    {{"s", "S"}, MENU_CALL(CmPmaSlew, st)},
    {{"+"}, MENU_CALL(CmPmaPlus, st)},
    {{"-"}, MENU_CALL(CmPmaMinus, st)},
    {{" "}, MENU_CALL(CmPmaClearCounters, st)},
    {{"q", "Q", KeyEsc}, MENU_CALL(CmPmaLeave, st), MenuNext::kLeave},
};

// The channel line is drawn as the head and the parameters as the tail. The counters are redrawn
// every kCmPmaRefreshMs.
constexpr Menu<XcvrPmaAdjState> kCmPmaMenu{.rows = kCmPmaRows,
                                           .keys = kCmPmaKeys,
                                           .head = CmPmaHead,
                                           .tail = CmPmaShowSettings,
                                           .refresh = CmPmaRefresh,
                                           .refreshMs = kCmPmaRefreshMs};

}  // namespace

std::span<const MenuKey<XcvrPmaAdjState>> XcvrPmaAdjKeys() { return kCmPmaKeys; }

void Xcvr_PmaAdjMenu(int first, int last) {
  XcvrPmaAdjState m;
  // Only the low bytes are kept, and the screen starts on the first channel.
  m.first = first & 0xFF;
  m.last = last & 0xFF;
  m.channel = m.first;
  RunMenu(kCmPmaMenu, m);
}
