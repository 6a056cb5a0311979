/*
 * A console menu that drives the mix and wipe stage. Tq27n_EffectMenu sets the LUT, mix level and
 * mix control of the four channels on every module VSelMod selects, then runs kEffectMenu over one
 * EffectMenuState. The key handlers only change that state; EffectKeyed, the afterKey hook, marks
 * it, and EffectHead, the head hook, then clamps the values, waits on the field counter and writes
 * them to the shown channel. It fans them out to every channel of every module when Z, X or M set
 * the all flag. Handlers that prompt set clear so EffectHead wipes the screen, and EffectValues,
 * the tail hook, prints the figures beside the row labels.
 */
#include "codec_base/effect_menu.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "access/genlock_waits.h"
#include "app/video_setup.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/mix_regs.h"
#include "codec_base/settings.h"
#include "codec_base/video_tools.h"
#include "codec_base/tq27n_menus.h"
#include "codec_base/ucase_keys.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "platform/io.h"

struct EffectMenuState {
  int k = 0x80;  // mix level, 0 to 0x100
  int p = 0x80;  // wipe position, 0 to 0x7FF
  // These are the effect flags passed to Tq27n_SetMixCtrl; A, B, H and V set them, while Z, X and
  // M clear the first two.
  int enW = 0, enVW = 0, enRef = 1;
  int y = 100, u = 400, v = 900;  // colour reference, 10 bits each as meant
  int channel = 0;
  int all = 0;          // the next key's settings go to every channel of every module
  bool keyed = false;   // a key came since the last draw: its settings go out
  bool clear = true;    // the next draw clears the screen first
};

namespace {

constexpr int kEffChannels = 4;
constexpr int kEffKMax = 0x100, kEffPMax = 0x7FF;
constexpr int kEffKHalf = 0x80;
constexpr int kEffKStep = 10, kEffPStep = 20;
constexpr uint32_t kEffIntMixReg = 0x18D4;

// EffectValues prints each figure just after its label, e.g. the module at row 1, column 16, right
// after "Mod:".
constexpr MenuRow kEffectRows[] = {
    {1, 1, "Effect     Mod:0    nCH:0   EnW:0   EnVW:0   EnRef:0   Y:0000   U:0000   V:0000"},
    {2, 1, "-------"},
    {4, 1, " <0>-<3>  Select Channel"},
    {5, 1, " <F1-F8>  Select module"},
    {7, 1, " <T>      Select test point                      <I> Wr Internal mix reg"},
    {8, 1, " <W>      FPGA Write 32-bit"},
    {9, 1, " <R>      REC  all Ch & Module"},
    {10, 1, " <P>      PLAY all Ch & Module"},
    {11, 1, " <Y>      Color ref YUV-10bit"},
    {12, 1, " <A>      Tst MIX effect with sister Ch          <Up><Dn><CUp><CDn>  K:"},
    {13, 1, " <B>      Tst MIX effect with color reg"},
    {14, 1, " <H>      Tst H WIPE effect                      <Lf><Rg><CLf><CRg>  P:"},
    {15, 1, " <V>      Tst V WIPE effect"},
    {16, 1, " <Z>      All Ch & Module 100% main              <Home><End>"},
    {17, 1, " <X>      All Ch & Module Sister Module"},
    {18, 1, " <M>      All Ch & Module 50%Main 50% Sister"},
};

void EffectChannel(EffectMenuState& st, int c) {
  Tq27n_SetMixLevel(c, st.k);
  Tq27n_SetWipePos(c, st.p);
  Tq27n_SetMixCtrl(c, st.enW, st.enVW, st.enRef, st.y, st.u, st.v);
}

// What follows every key but "Q": the settings kept in range and set up at the start of
// the next field on the shown channel, and on all channels when the key asked for it.
void EffectApply(EffectMenuState& st) {
  // Clamping here, after the key, holds the limits for every step key: k = 0x100 plus Ctrl+Up's 10
  // gives 0x10A, which is kept as 0x100.
  st.p = std::clamp(st.p, 0, kEffPMax);
  st.k = std::clamp(st.k, 0, kEffKMax);
  Glk_WaitVcntAny(0);
  Tq27n_SetMixCtrl(st.channel, st.enW, st.enVW, st.enRef, st.y, st.u, st.v);
  Tq27n_SetMixLevel(st.channel, st.k);
  Tq27n_SetWipePos(st.channel, st.p);
  if (st.all == 0) return;
  // The fan-out loops to gModMax with no cap at 7.
  for (int m = 0; m <= G.gModMax; ++m) {
    if (VSelMod(m) != 0) continue;
    for (int c = 0; c < kEffChannels; ++c) EffectChannel(st, c);
  }
  // The flag is cleared so that only the key that asked for it fans out.
  st.all = 0;
}

void EffectHead(EffectMenuState& st) {
  if (st.keyed) {
    EffectApply(st);
    st.keyed = false;
  }
  if (st.clear) {
    ClrScr();
    st.clear = false;
  }
}

void EffectValues(EffectMenuState& st) {
  plat::Screen& s = plat::Scr();
  auto at = [&](int row, int col, const std::string& text) {
    s.Locate(row, col);
    s.Print(text);
  };
  // The module shows as one hex digit of nMod + 1: module 0 shows 1, and an nMod of -1 shows 0.
  at(1, 16, Hex(uint32_t(G.nMod + 1) & 0xF, 1));
  at(1, 25, StrT(st.channel));
  at(1, 33, StrT(st.enW));
  at(1, 42, StrT(st.enVW));
  at(1, 52, StrT(st.enRef));
  at(1, 58, StrZ(st.y, 4));
  at(1, 67, StrZ(st.u, 4));
  at(1, 76, StrZ(st.v, 4));
  // Three and four digits hold the limits 256 and 2047.
  at(12, 72, StrZ(st.k, 3));
  at(14, 72, StrZ(st.p, 4));
}

void EffectKeyed(EffectMenuState& st) { st.keyed = true; }

void EffectSet(EffectMenuState& st, int enW, int enVW, int enRef) {
  st.enW = enW;
  st.enVW = enVW;
  st.enRef = enRef;
}

// The three keys of every channel of every module.
void EffectAll(EffectMenuState& st, int enRef, int k) {
  // Z sets enRef 1 and k 0, X sets enRef 0 and k 0x100, and M sets enRef 0 and k 0x80; all three
  // clear both wipe flags and the wipe position.
  EffectSet(st, 0, 0, enRef);
  st.k = k;
  st.p = 0;
  st.all = 1;
}

void EffectAllMain(EffectMenuState& st) {
  ClrScr();
  EffectAll(st, 1, 0);
}

void EffectSelectModule() {
  // The key's second character less F1's gives the module, so F1 selects 0.
  VSelMod(uint8_t(UCase(MenuKeyPressed())[1]) - uint8_t(KeyF1.View()[1]));
}

void EffectIntMixReg(EffectMenuState& st) {
  plat::Scr().NewLine();
  const std::string answer = plat::Input("Int Mix Reg 0x18D4 (0=Siter Mod, 1=Int Mix Sgl Ch, 5=Int Mix Dual Ch)");
  // An empty answer writes nothing, and the clear set below wipes the prompt.
  if (!answer.empty()) VWr32(kEffIntMixReg, uint32_t(ValHex(answer)));
  st.clear = true;
}

// A 32-bit register of the selected module; an empty answer ends it.
void EffectWrite32(EffectMenuState& st) {
  st.clear = true;
  plat::Scr().NewLine();
  const std::string address = plat::Input("Write add (hexa)");
  if (address.empty()) return;
  const std::string data = plat::Input("Data for write (hexa)");
  if (data.empty()) return;
  VWr32(ValHex(address), uint32_t(ValHex(data)));
}

void EffectTestPoint(EffectMenuState& st) {
  Tq27n_SelTestPoint();
  st.clear = true;
}

void EffectIniG(int direction) {
  ClrScr();
  // P passes 1 and R passes 0.
  IniG_All(direction, G.gOutNewStd, -1, 0, 0);
}

// A decimal answer, taken as typed; an empty one keeps the value.
void EffectAsk(const char* prompt, int& value) {
  const std::string answer = plat::Input(prompt);
  // An answer of only blanks keeps the value; otherwise the answer goes to ValLng untrimmed.
  if (!Trim(answer).empty()) value = int(ValLng(answer));
}

void EffectColourRef(EffectMenuState& st) {
  EffectAsk("Yref (10-bit):", st.y);
  EffectAsk("Uref (10-bit):", st.u);
  EffectAsk("Vref (10-bit):", st.v);
  st.clear = true;
}

// '0' to '3' give channels 0 to 3, the only keys mapped here.
void EffectSelectChannel(EffectMenuState& st) { st.channel = MenuKeyPressed()[0] - '0'; }
void EffectStepK(EffectMenuState& st, int step) { st.k += step; }
// There is no clamp here; EffectApply clamps after the key. Left adds to p and Right subtracts.
void EffectStepP(EffectMenuState& st, int step) { st.p += step; }

// Home and End move the mix level while no wipe is on, the wipe position otherwise.
void EffectHome(EffectMenuState& st) { (st.enW == 0 ? st.k : st.p) = 0; }
void EffectEnd(EffectMenuState& st) {
  if (st.enW == 0) st.k = kEffKMax;
  else st.p = kEffPMax;
}

// In the order the keys are compared (upper-cased: each entry takes the keys that read
// as its own once upper-cased).
constexpr MenuKey<EffectMenuState> kEffectKeys[] = {
    {{"z", "Z"}, MENU_CALL(EffectAllMain, st)},
    {{"x", "X"}, MENU_CALL(EffectAll, st, 0, kEffKMax)},
    {{"m", "M"}, MENU_CALL(EffectAll, st, 0, kEffKHalf)},
    {{"q", "Q"}, MENU_QUIT},
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyCtrlF4, KeyCtrlF5}, MENU_CALL(EffectSelectModule)},
    {{"i", "I"}, MENU_CALL(EffectIntMixReg, st)},
    {{"w", "W"}, MENU_CALL(EffectWrite32, st)},
    {{"t", "T"}, MENU_CALL(EffectTestPoint, st)},
    {{"p", "P"}, MENU_CALL(EffectIniG, 1)},
    {{"r", "R"}, MENU_CALL(EffectIniG, 0)},
    {{"y", "Y"}, MENU_CALL(EffectColourRef, st)},
    {{"a", "A"}, MENU_CALL(EffectSet, st, 0, 0, 0)},
    {{"b", "B"}, MENU_CALL(EffectSet, st, 0, 0, 1)},
    {{"h", "H"}, MENU_CALL(EffectSet, st, 1, 0, 1)},
    {{"v", "V"}, MENU_CALL(EffectSet, st, 1, 1, 1)},
    {{"0", "1", "2", "3"}, MENU_CALL(EffectSelectChannel, st)},
    {{KeyUp, kUpAsUCase}, MENU_CALL(EffectStepK, st, 1)},
    {{KeyDown, kDownAsUCase}, MENU_CALL(EffectStepK, st, -1)},
    {{KeyCtrlUp}, MENU_CALL(EffectStepK, st, kEffKStep)},
    {{KeyCtrlDown}, MENU_CALL(EffectStepK, st, -kEffKStep)},
    {{KeyLeft, kLeftAsUCase}, MENU_CALL(EffectStepP, st, 1)},
    {{KeyRight, kRightAsUCase}, MENU_CALL(EffectStepP, st, -1)},
    {{KeyCtrlLeft, KeyCtrlLeftU}, MENU_CALL(EffectStepP, st, kEffPStep)},
    {{KeyCtrlRight, KeyCtrlRightU}, MENU_CALL(EffectStepP, st, -kEffPStep)},
    {{KeyHome, kHomeAsUCase}, MENU_CALL(EffectHome, st)},
    {{KeyEnd, kEndAsUCase}, MENU_CALL(EffectEnd, st)},
};

// kNone leaves clearing to EffectHead through st.clear, and prompts appear from row 20.
constexpr Menu<EffectMenuState> kEffectMenu{.rows = kEffectRows,
                                            .keys = kEffectKeys,
                                            .clear = MenuClear::kNone,
                                            .head = EffectHead,
                                            .tail = EffectValues,
                                            .cursorRow = 20,
                                            .cursorCol = 1,
                                            .afterKey = EffectKeyed};

}  // namespace

// The wipe position is not sent here; the first key's apply sends it.
void Tq27n_EffectMenu() {
  EffectMenuState st;
  for (int m = 0; m <= G.gModMax; ++m) {
    if (VSelMod(m) != 0) continue;
    for (int c = 0; c < kEffChannels; ++c) {
      Tq27n_SetMixLut(c);
      Tq27n_SetMixLevel(c, st.k);
      Tq27n_SetMixCtrl(c, st.enW, st.enVW, st.enRef, st.y, st.u, st.v);
    }
  }
  RunMenu(kEffectMenu, st);
}

std::span<const MenuKey<EffectMenuState>> EffectMenuKeys() { return kEffectKeys; }
