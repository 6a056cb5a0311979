// The FPLL charge-pump screen of a codec module: the word at module register 0x1248
// edited by its three fields.
#include <cstdint>

#include "access/tq27m_xcvr.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "platform/io.h"
#include "transceiver/xcvr_menu_keys.h"
#include "transceiver/xcvr_reconfig.h"

struct XcvrFpllCpState {
  uint32_t word = 0x10116;
  int cp = 0, r = 0, p = 0;
};

namespace {

constexpr int32_t kFpllCpReg = 0x1248;
constexpr int kCpMax = 41, kLfMax = 3;

// The fields as the word holds them.
void CpFields(XcvrFpllCpState& m) {
  m.cp = int(m.word & 0x3F);
  m.r = int(m.word >> 8 & 3);
  m.p = int(m.word >> 12 & 3);
}

void CpDraw(XcvrFpllCpState& m) {
  CpFields(m);
  plat::Screen& s = plat::Scr();
  s.Locate(1, 1);
  s.PrintLine("fpll_cp (hexa) = " + Hex(m.word, 8));
  s.NewLine();
  s.PrintLine("cp_setting (0..41)               <Up>/<Dw>    " + StrS(m.cp));
  s.PrintLine("pll_lf_resistance (0..3)     <Left>/<Right>   " + StrS(m.r));
  s.PrintLine("pll_lf_3rd_pole_freq (0..3)         <+>/<->   " + StrS(m.p));
  s.NewLine();
}

// A field moved within its range: the word rebuilt and written.
void CpStep(XcvrFpllCpState& m, int& field, int step, int most) {
  const int v = field + step;
  if (v < 0 || v > most) return;
  field = v;
  m.word = 0x10000u + uint32_t(m.p) * 0x1000u + uint32_t(m.r) * 0x100u + uint32_t(m.cp);
  Xcvr_WrDW(kFpllCpReg, m.word);
}
void CpUp(XcvrFpllCpState& m) { CpStep(m, m.cp, 1, kCpMax); }
void CpDown(XcvrFpllCpState& m) { CpStep(m, m.cp, -1, kCpMax); }
void LfResUp(XcvrFpllCpState& m) { CpStep(m, m.r, 1, kLfMax); }
void LfResDown(XcvrFpllCpState& m) { CpStep(m, m.r, -1, kLfMax); }
void PoleUp(XcvrFpllCpState& m) { CpStep(m, m.p, 1, kLfMax); }
void PoleDown(XcvrFpllCpState& m) { CpStep(m, m.p, -1, kLfMax); }
void CpLeave(XcvrFpllCpState&) { plat::Scr().NewLine(); }

constexpr MenuKey<XcvrFpllCpState> kFpllCpKeys[] = {
    {{KeyUp}, MENU_CALL(CpUp, st)},
    {{KeyDown}, MENU_CALL(CpDown, st)},
    {{KeyRight}, MENU_CALL(LfResUp, st)},
    {{KeyLeft}, MENU_CALL(LfResDown, st)},
    {{"+"}, MENU_CALL(PoleUp, st)},
    {{"-"}, MENU_CALL(PoleDown, st)},
    {{"q", "Q", KeyEsc}, MENU_CALL(CpLeave, st), MenuNext::kLeave},
};
constexpr Menu<XcvrFpllCpState> kFpllCpMenu{.keys = kFpllCpKeys, .head = CpDraw};

}  // namespace

std::span<const MenuKey<XcvrFpllCpState>> XcvrFpllCpKeys() { return kFpllCpKeys; }

void Xcvr_FpllCpMenu() {
  XcvrFpllCpState m;
  RunMenu(kFpllCpMenu, m);
}
