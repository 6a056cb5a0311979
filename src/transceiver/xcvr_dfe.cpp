// The receive adaptation of a codec module's channels for a number of DFE taps, and the
// taps it converged to.
#include <array>
#include <cstdint>

#include "base/numtext.h"
#include "console/msgline.h"
#include "platform/io.h"
#include "transceiver/xcvr_bracket.h"
#include "transceiver/xcvr_reconfig.h"

namespace {

// One register of the adaptation set-up with its values for 11, 7, 3 and no taps.
struct XcvrDfeStep {
  int32_t reg;
  uint32_t mask;
  std::array<uint32_t, 4> values;
};
// In the order the adaptation needs them; the last one starts it.
constexpr std::array<XcvrDfeStep, 13> kXcvrDfeSteps = {{
    {0x48C, 0x0E, {14, 10, 2, 0}},
    {0x520, 0x1F, {31, 29, 29, 28}},
    {0x52C, 0x80, {0, 0, 0, 0}},
    {0x56C, 0x15, {0, 4, 4, 5}},
    {0x578, 0x01, {0, 0, 0, 0}},
    {0x580, 0x01, {1, 1, 1, 1}},
    {0x598, 0x01, {1, 1, 1, 1}},
    {0x59C, 0x01, {1, 1, 1, 1}},
    {0x58C, 0xE0, {0, 0, 0, 0}},
    {0x534, 0x07, {0, 0, 4, 7}},
    {0x490, 0x20, {0, 0, 0, 0}},
    {0x524, 0x10, {0x10, 0x10, 0x10, 0x10}},
    {0x400, 0x40, {0x40, 0x40, 0x40, 0x40}},
}};

constexpr uint32_t kXcvrAdapting = 0x40;
constexpr int kXcvrAdaptReads = 3000;

// The column of a tap count in kXcvrDfeSteps.
size_t XcvrDfeColumn(int taps) {
  switch (taps) {
    case 11: return 0;
    case 7: return 1;
    case 3: return 2;
    default: return 3;
  }
}

// The converged taps through the test bus: tap i (0 to 10) selected, read at 0x5D8.
constexpr int32_t kXcvrTestBusSel = 0x5C4, kXcvrTapIndex = 0x530, kXcvrTapRead = 0x5D8;

int XcvrSignedTap(int i, uint32_t word) {
  uint32_t magnitude = 0x3F, sign = 0x40;
  if (i <= 2) {
    magnitude = 0x7F;
    sign = 0x80;
  } else if (i == 5 || i == 6) {
    magnitude = 0x1F;
    sign = 0x20;
  }
  const int v = int(word & magnitude);
  return (word & sign) ? -v : v;
}

}  // namespace

void Xcvr_SetDfeNTap(int channel, int taps) {
  const size_t column = XcvrDfeColumn(taps);
  XcvrSelect(XcvrRxCh(channel));
  Xcvr_ModifyDW(0, 3, kXcvrTake);
  for (const XcvrDfeStep& s : kXcvrDfeSteps) Xcvr_ModifyDW(s.reg, s.mask, s.values[column]);
  Xcvr_ModifyDW(0, 3, kXcvrGiveBack);
  uint32_t v = 0;
  for (int i = 0; i < kXcvrAdaptReads; ++i) {
    v = Xcvr_RdDW(kXcvrCalReg);
    if (!(v & kXcvrAdapting)) return;
  }
  ErrMsg("TimeOut Xcvr_SetDfeNTap - Rd @0x400=0x" + Hex(v));
}

void Xcvr_RdDfeTaps(int channel) {
  XcvrSelect(XcvrRxCh(channel));
  Xcvr_ModifyDW(0, 3, kXcvrTake);
  plat::Screen& s = plat::Scr();
  for (int i = 0; i < 11; ++i) {
    Xcvr_ModifyDW(kXcvrTestBusSel, 0x1E, 0x16);
    Xcvr_ModifyDW(kXcvrTapIndex, 0x3F, uint32_t(30 + i));
    s.Print(StrS(XcvrSignedTap(i, Xcvr_RdDW(kXcvrTapRead))) + " ");
  }
  s.NewLine();
  Xcvr_ModifyDW(0, 3, kXcvrGiveBack);
}
