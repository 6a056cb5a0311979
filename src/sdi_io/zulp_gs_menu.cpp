// "ZULP GS Menu": picks the board and lanes, checks that the board carries GS chips, and
// hands it to the GS unit menu with its PIC in the debug mode.
#include <string>

#include "access/tq27m_select.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "pic/sdi_debug.h"
#include "pic/sdi_detect.h"
#include "platform/io.h"
#include "sdi_io/zulp_gs_menu.h"
#include "sdi_io/zulp_menus.h"

namespace {

// How long, in milliseconds, the refusal for a board without GS chips stays on row 24 before the
// menu goes on.
constexpr int kZgmRefuseMs = 1000;

// The second text of each row repeats only the key marks of the first. The blanks after "0x..."
// and after the Lch0, Lch1 and Info labels are where ZgmValues prints the values.
constexpr MenuRow kZgmRows[] = {
    {1, 1, "ZULP GS Menu", "", 15},
    {2, 1, "-------------", "", 15},
    {4, 1, " <X> Sx value: 0x...                    <L> Lch0:  ", " <X>                                    <L>"},
    {5, 1, "                                        <M> Lch1:  ", "                                        <M>"},
    {6, 1, "                                        <I> Info:  ", "                                        <I>"},
    {8, 1, " <1> Q4M_SDTI                           <F1-F4> N4M1-A to N4M1-D",
     " <1>                                    <F1-F4>"},
    {9, 1, "                                        <F5-F8> N4m2-A to N4M2-D",
     "                                        <F5-F8>"},
    {11, 1, " <G> Generic GSxxx", " <G>"},
};

// Runs after every redraw. It prints the selector's low 16 bits as four hex digits after "0x", and
// the two lanes and the info code through StrZ to two places at column 51, all in colour 7.
void ZgmValues(ZulpGsMenuState& st) {
  PrintAt(4, 18, 7, Hex(uint32_t(st.Sx) & 0xFFFF, 4));
  PrintAt(4, 51, 7, StrZ(st.lch0, 2));
  PrintAt(5, 51, 7, StrZ(st.lch1, 2));
  PrintAt(6, 51, 7, StrZ(st.info, 2));
}

// The typed key goes back to the caller upper-cased.
void ZgmKeepKey(ZulpGsMenuState& st) {
  // A one-character key is upper-cased, so "x" returns as "X". A longer code such as a function
  // key goes back unchanged.
  const plat::KeyCode& k = MenuKeyPressed();
  st.key = k.size() == 1 ? UCase(k) : std::string(k);
}

// The typed text goes through Val and is truncated to int, so an answer like "3.7" gives 3.
int ZgmDecimal(const char* prompt) { return int(Val(plat::Input(prompt))); }

// The typed value replaces the selector before TQ27m_ChkSelx sees it. ok is never read, so the
// menu keeps the typed value whatever the check reports.
void ZgmAskSx(ZulpGsMenuState& st) {
  st.Sx = InputHexV(" Sx value");
  int ok = 0;
  TQ27m_ChkSelx(st.Sx, ok);
}

void ZgmAskLch0(ZulpGsMenuState& st) { st.lch0 = ZgmDecimal(" Lch0 (Dec)"); }
void ZgmAskLch1(ZulpGsMenuState& st) { st.lch1 = ZgmDecimal(" Lch1 (Dec)"); }
void ZgmAskInfo(ZulpGsMenuState& st) {
  st.info = ZgmDecimal(" Displayed Info (0=Off 1=VCRC_Cod 2=VCRC_21Ch 3=ECRC)");
}

// These are the board types that ZgmRun hands to the unit menu. Unlike the KEx menu's list, 0x28
// is not among them.
bool ZgmCarriesGs(int type) { return type == 2 || type == 5 || type == 7 || type == 0xF0; }

// The selection: a board with GS chips goes to the unit menu, another is refused.
void ZgmRun(ZulpGsMenuState& st) {
  // The selector is checked again here because the host and F-key handlers rewrite it just before
  // calling in.
  int ok = 0;
  TQ27m_ChkSelx(st.Sx, ok);
  std::string result, desc, key;
  int type = 0, revision = 0, comp = 0;
  // Only type decides the branch; desc is used only in the refusal text, and result, revision and
  // comp are not read.
  Zulp_DetectBrd(st.Sx, result, desc, key, type, revision, comp);
  if (ZgmCarriesGs(type)) {
    // The unit menu runs between entering and leaving the PIC's debug mode on the same selector,
    // and every opening starts at unit 1.
    Zulp_EnterDebug(st.Sx);
    int unit = 1;
    Zulp_GS_UnitMenu(st.Sx, unit, st.lch0, st.lch1, st.label, st.info);
    Zulp_ExitDebug(st.Sx);
  } else {
    plat::KeyCode pressed;
    MsgLineWait(24, 12, 15, desc + "  -  No GS on this Brd", pressed, kZgmRefuseMs);
  }
  // When the menu was opened with a key, it leaves after this single selection, whether the board
  // was taken or refused.
  if (st.oneShot) LeaveMenu();
}

void ZgmHostBoard(ZulpGsMenuState& st) {
  // Bits 4 to 7 of the selector are kept and the low nibble becomes 1, the same host position the
  // board list builds; e.g. 0x1234 becomes 0x0031.
  st.Sx = (st.Sx & 0xF0) | 0x0001;
  st.lch0 = st.lch1 = 3;
  st.label = " GS Q4M";
  ZgmRun(st);
}

// F1 to F4 the modules A to D of the first codec board, F5 to F8 those of the second.
void ZgmCodecModule(ZulpGsMenuState& st) {
  // n is how far the pressed key's second byte lies from F1's.
  const int n = uint8_t(MenuKeyPressed()[1]) - uint8_t(plat::KeyCode(KeyF1)[1]);
  // The module index goes into bits 8 and up, keeping bits 1 and 4 to 7; e.g. F3 (n 2) on 0x0031
  // gives 0x0230.
  st.Sx = (st.Sx & 0xF2) | n << 8;
  st.lch0 = 20;
  st.lch1 = 18;
  st.label = " GS N4M-" + std::string(1, char('A' + n));
  ZgmRun(st);
}

// Selector and lanes are left as X, L and M set them; only the label changes.
void ZgmGeneric(ZulpGsMenuState& st) {
  st.label = " GS xxx";
  ZgmRun(st);
}

constexpr MenuKey<ZulpGsMenuState> kZgmKeys[] = {
    {{"x", "X"}, MENU_CALL(ZgmAskSx, st)},
    {{"l", "L"}, MENU_CALL(ZgmAskLch0, st)},
    {{"m", "M"}, MENU_CALL(ZgmAskLch1, st)},
    {{"i", "I"}, MENU_CALL(ZgmAskInfo, st)},
    {{"1"}, MENU_CALL(ZgmHostBoard, st)},
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8}, MENU_CALL(ZgmCodecModule, st)},
    {{"g", "G"}, MENU_CALL(ZgmGeneric, st)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

// After every key, ZgmKeepKey copies the pressed key back to the caller.
constexpr Menu<ZulpGsMenuState> kZgmMenu{.rows = kZgmRows,
                                         .keys = kZgmKeys,
                                         .tail = ZgmValues,
                                         .cursorRow = 19,
                                         .afterKey = ZgmKeepKey};

}  // namespace

std::span<const MenuKey<ZulpGsMenuState>> ZulpGsMenuKeys() { return kZgmKeys; }

void Zulp_GS_Menu(int& Sx, int& info, std::string& key) {
  // A non-empty key is fed to RunMenu as the first key. st holds references, so the changes to Sx,
  // info and key reach the caller.
  const plat::KeyCode first = key;
  ZulpGsMenuState st{.Sx = Sx, .info = info, .key = key, .oneShot = !first.empty()};
  RunMenu(kZgmMenu, st, first);
}
