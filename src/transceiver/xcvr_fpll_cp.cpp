// The FPLL charge-pump screen of a codec module: the word at module register 0x1248
// edited by its three fields.
#include <cstdint>

#include "access/tq27m_xcvr.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "platform/io.h"
#include "transceiver/xcvr_menu_keys.h"
#include "transceiver/xcvr_reconfig.h"

// The register is never read: the screen starts from 0x10116, which splits into cp 22, r 1 and p
// 0.
struct XcvrFpllCpState {
  uint32_t word = 0x10116;
  // Derived from word by CmCpFields at each draw and written back into word only by CmCpStep.
  int cp = 0, r = 0, p = 0;
};

namespace {

constexpr int32_t kCmFpllCpReg = 0x1248;
constexpr int kCmCpMax = 41, kCmLfMax = 3;

// The fields as the word holds them.
void CmCpFields(XcvrFpllCpState& m) {
  m.cp = int(m.word & 0x3F);
  m.r = int(m.word >> 8 & 3);
  m.p = int(m.word >> 12 & 3);
}

void CmCpDraw(XcvrFpllCpState& m) {
  // Re-derived on every draw so the three numbers always match the word printed above them.
  CmCpFields(m);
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
void CmCpStep(XcvrFpllCpState& m, int& field, int step, int most) {
  const int v = field + step;
  // An out-of-range step changes nothing and writes nothing; for example, cp at 41 with Up.
  if (v < 0 || v > most) return;
  field = v;
  // Rebuilt from the three fields with bit 16 set: cp going from 22 to 23 with r 1 and p 0 gives
  // 0x10117.
  m.word = 0x10000u + uint32_t(m.p) * 0x1000u + uint32_t(m.r) * 0x100u + uint32_t(m.cp);
  Xcvr_WrDW(kCmFpllCpReg, m.word);
}
void CmCpUp(XcvrFpllCpState& m) { CmCpStep(m, m.cp, 1, kCmCpMax); }
void CmCpDown(XcvrFpllCpState& m) { CmCpStep(m, m.cp, -1, kCmCpMax); }
void CmLfResUp(XcvrFpllCpState& m) { CmCpStep(m, m.r, 1, kCmLfMax); }
void CmLfResDown(XcvrFpllCpState& m) { CmCpStep(m, m.r, -1, kCmLfMax); }
void CmPoleUp(XcvrFpllCpState& m) { CmCpStep(m, m.p, 1, kCmLfMax); }
void CmPoleDown(XcvrFpllCpState& m) { CmCpStep(m, m.p, -1, kCmLfMax); }
void CmCpLeave(XcvrFpllCpState&) { plat::Scr().NewLine(); }

constexpr MenuKey<XcvrFpllCpState> kCmFpllCpKeys[] = {
    {{KeyUp}, MENU_CALL(CmCpUp, st)},
    {{KeyDown}, MENU_CALL(CmCpDown, st)},
    {{KeyRight}, MENU_CALL(CmLfResUp, st)},
    {{KeyLeft}, MENU_CALL(CmLfResDown, st)},
    {{"+"}, MENU_CALL(CmPoleUp, st)},
    {{"-"}, MENU_CALL(CmPoleDown, st)},
    {{"q", "Q", KeyEsc}, MENU_CALL(CmCpLeave, st), MenuNext::kLeave},
};
// Only the head is given, so the screen shows the word last set here, not the register's contents.
constexpr Menu<XcvrFpllCpState> kCmFpllCpMenu{.keys = kCmFpllCpKeys, .head = CmCpDraw};

}  // namespace

std::span<const MenuKey<XcvrFpllCpState>> XcvrFpllCpKeys() { return kCmFpllCpKeys; }

void Xcvr_FpllCpMenu() {
  XcvrFpllCpState m;
  RunMenu(kCmFpllCpMenu, m);
}
