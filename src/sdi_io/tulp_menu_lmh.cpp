// "N4M_4F2S LMHxxx    320K": the menu of the TULP 4F2S board (two LMH1219 equalisers,
// two LMH1218 cable drivers behind its PIC). On entry, and again on the space, it puts
// the PIC into its debug mode at 320000 baud (and leaves it there); it offers the PIC's
// ports, the LMH register editor and the live LMH eye and PMA editor.
#include <string>

#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "pic/lmh_edit.h"
#include "pic/sdi_app_cmds.h"
#include "pic/sdi_debug.h"
#include "pic/sdi_detect.h"
#include "pic/tulp_com.h"
#include "platform/io.h"
#include "sdi_io/settings.h"
#include "sdi_io/tulp_chip_editors.h"
#include "sdi_io/tulp_menus.h"

// One opening of the menu: the board's description.
struct TulpLmhState {
  std::string desc;
};

namespace {

constexpr int kLbDebugBaud = 320000;
constexpr int kLbSwitchMs = 50;
constexpr char kLbToFast[] = "\x1B\x0C\x18";

constexpr MenuRow kLbRows[] = {
    {1, 1, "N4M_4F2S LMHxxx    320K"},
    {2, 1, "----------------"},
    {6, 1, " < > Reinit serial Com"},
    {7, 1, " <I> Init Port"},
    {8, 1, " <S> PIC port status"},
    {9, 1, " <E> Edit Register"},
    {10, 1, " <D> Dump Reg"},
};

// The board's information, command 3 ("DEBUG"), then the PIC's line and the link to
// 320000 baud.
void LbStart(TulpLmhState& st) {
  int type = 0, revision = 0, comp = 0, error = 0;
  std::string key;
  Tulp_RCmd_BrdInfo(0, type, revision, comp, key, st.desc, error);
  Tulp_RCmd_Debug();
  Tulp_Comprint(0, kLbToFast);
  plat::SleepFixed(kLbSwitchMs);
  Tulp_ComIni(kLbDebugBaud);
}

// The space: the board brought out of the debug mode by detection (its information is
// not understood there), then the start again.
void LbReinit(TulpLmhState& st) {
  std::string result, desc, key;
  int type = 0, revision = 0, comp = 0;
  Tulp_DetectBrd(result, desc, key, type, revision, comp);
  LbStart(st);
}

void LbShow(TulpLmhState& st) {
  PrintAt(4, 1, 7, " " + st.desc);
  tulp_menu::ShowModule();
}

// The LMH parts' chip selects idle on port C bit 2.
void LbInitPorts() {
  Tulp_PortA_Dir(0xEF);
  Tulp_PortA_Wr(0x00);
  Tulp_PortB_Dir(0x02);
  Tulp_PortB_Wr(0x00);
  Tulp_PortC_Dir(0xF0);
  Tulp_PortC_Wr(0x04);
}

void LbEditRegisters() {
  int device = 0;
  Tulp_LmhEditReg(device);
}

constexpr MenuKey<TulpLmhState> kLbKeys[] = {
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyCtrlF4, KeyCtrlF5}, MENU_CALL(tulp_menu::SelectModule)},
    {{" "}, MENU_CALL(LbReinit, st)},
    {{"i", "I"}, MENU_CALL(LbInitPorts)},
    {{"e", "E"}, MENU_CALL(Tulp_LmhEyeMenu)},
    {{"d", "D"}, MENU_CALL(LbEditRegisters)},
    {{"s", "S"}, MENU_CALL(tulp_menu::ShowPortStatus)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

// Every key resets the channel (its FIFOs and error flags) before it acts.
constexpr Menu<TulpLmhState> kLbMenu{.rows = kLbRows,
                                     .keys = kLbKeys,
                                     .tail = LbShow,
                                     .cursorRow = 22,
                                     .afterKey = [](TulpLmhState&) { Tulp_ComReset(); }};

}  // namespace

void Tulp_MenuLmh() {
  TulpLmhState st;
  LbStart(st);
  RunMenu(kLbMenu, st);
}

std::span<const MenuKey<TulpLmhState>> TulpMenuLmhKeys() { return kLbKeys; }
