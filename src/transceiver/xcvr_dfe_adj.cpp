// The codec-module DFE adjust screen.
#include <array>
#include <string>

#include "access/tq27m_dfe.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "platform/io.h"
#include "transceiver/xcvr_adj_common.h"
#include "transceiver/xcvr_adj_menus.h"
#include "transceiver/xcvr_bracket.h"
#include "transceiver/xcvr_fields.h"
#include "transceiver/xcvr_menu_keys.h"
#include "transceiver/xcvr_reconfig.h"

// The one state object Xcvr_DfeAdjMenu hands to RunMenu; every callback in the menu table takes it
// by reference.
struct XcvrDfeAdjState {
  int first = 0, last = 0, channel = 0;
  int tap = 1;                 // 1 to 11
  // Index 0 is unused so a tap number indexes directly. CmDfeStep steps from these stored values,
  // not from a fresh read.
  std::array<int, 12> taps{};  // taps 1 to 11 as read in the last pass
};

namespace {

constexpr int kCmDfeRefreshMs = 10;

// Taps 1 to 11, each read in its own bracket, on rows 8 to 18.
void CmDfeShowTaps(XcvrDfeAdjState& m) {
  plat::Screen& s = plat::Scr();
  for (int t = 1; t <= kDfeTaps; ++t) {
    // Tap t is field DfeTap1 + t - 1, so tap 1 is DfeTap1 itself and tap 11 is ten fields further
    // on.
    const XcvrPmaField& f = kXcvrPmaFields[size_t(XcvrParam::DfeTap1 + t - 1)];
    XcvrOpen(XcvrRxCh(m.channel));
    const int v = XcvrFieldValue(f, Xcvr_RdDW(f.reg));
    XcvrGiveBus();
    m.taps[size_t(t)] = v;
    s.Locate(7 + t, 1);
    // The selected tap is drawn in colour 12, the others in 7.
    s.SetFg(t == m.tap ? 12 : 7);
    // Tap 1 is always printed with a plus. Other taps print the sign apart from the magnitude, so
    // -5 shows as " : -5".
    if (t == 1)
      s.Print("DFE TAP1 : +" + StrS(v));
    else
      s.Print("DFE TAP" + StrT(t) + (v < 0 ? " : -" : " : +") + StrS(v < 0 ? -v : v));
  }
  s.SetFg(7);
}

void CmDfeHead(XcvrDfeAdjState& m) { XcvrAdjChannelLine(m.channel); }
void CmDfeRefresh(XcvrDfeAdjState&) { XcvrAdjGbeStats(19); }

void CmDfeNextChannel(XcvrDfeAdjState& m) { m.channel = XcvrAdjNextChannel(m.channel, m.first, m.last); }
// "0" to "9" taps 1 to 10, "A" tap 11.
void CmDfeSelect(XcvrDfeAdjState& m) {
  const char k = MenuKeyPressed()[0];
  // Keys '0' to '9' give taps 1 to 10. Any other key that reaches here ('a' or 'A' in the key
  // table) gives tap 11.
  m.tap = k >= '0' && k <= '9' ? k - '0' + 1 : kDfeTaps;
}
void CmDfeStep(XcvrDfeAdjState& m, int step) {
  int v = m.taps[size_t(m.tap)];
  // At a limit the step is skipped, but the unchanged value is still written back to the channel.
  if ((step > 0 && v < DfeTapMax(m.tap)) || (step < 0 && v > DfeTapMin(m.tap))) v += step;
  Xcvr_WrPmaParam(XcvrRxCh(m.channel), XcvrParam::DfeTap1 + m.tap - 1, v);
}
void CmDfePlus(XcvrDfeAdjState& m) { CmDfeStep(m, 1); }
void CmDfeMinus(XcvrDfeAdjState& m) { CmDfeStep(m, -1); }
void CmDfeClearCounters(XcvrDfeAdjState&) { XcvrAdjResetGbeStats(); }
void CmDfeLeave(XcvrDfeAdjState&) { plat::Scr().NewLine(); }

constexpr MenuRow kCmDfeRows[] = {
    {3, 1, "<0> DFE1       <4> DFE5       <8> DFE9"},
    {0, 1, "<1> DFE2       <5> DFE6       <9> DFE10"},
    {0, 1, "<2> DFE3       <6> DFE7       <A> DFE11"},
    {0, 1, "<3> DFE4       <7> DFE8     <+/-> Adjust"},
};

constexpr MenuKey<XcvrDfeAdjState> kCmDfeKeys[] = {
    {{"c", "C"}, MENU_CALL(CmDfeNextChannel, st)},
    {{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "a", "A"}, MENU_CALL(CmDfeSelect, st)},
    {{"+"}, MENU_CALL(CmDfePlus, st)},
    {{"-"}, MENU_CALL(CmDfeMinus, st)},
    {{" "}, MENU_CALL(CmDfeClearCounters, st)},
    {{"q", "Q", KeyEsc}, MENU_CALL(CmDfeLeave, st), MenuNext::kLeave},
};

constexpr Menu<XcvrDfeAdjState> kCmDfeMenu{.rows = kCmDfeRows,
                                           .keys = kCmDfeKeys,
                                           .head = CmDfeHead,
                                           .tail = CmDfeShowTaps,
                                           .refresh = CmDfeRefresh,
                                           .refreshMs = kCmDfeRefreshMs};

}  // namespace

std::span<const MenuKey<XcvrDfeAdjState>> XcvrDfeAdjKeys() { return kCmDfeKeys; }

void Xcvr_DfeAdjMenu(int first, int last) {
  XcvrDfeAdjState m;
  // Only the low bytes of the bounds are kept, and the channel starts at first.
  m.first = first & 0xFF;
  m.last = last & 0xFF;
  m.channel = m.first;
  RunMenu(kCmDfeMenu, m);
}
