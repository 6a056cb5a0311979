// "N4M_4F2U Mxxxxx    115K": the menu of the TULP 4F2U board with MACOM parts (two
// equalisers, two cable drivers on one SPI chain behind its PIC, the chain's chip select
// on port A bit 5). On entry it reads the board's information and puts the PIC into its
// debug mode at the rate the link has (115200 baud); it offers the PIC's ports and the
// MACOM register editor.
#include <string>

#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "pic/sdi_app_cmds.h"
#include "pic/sdi_debug.h"
#include "pic/tulp_com.h"
#include "platform/io.h"
#include "sdi_io/settings.h"
#include "sdi_io/tulp_chip_editors.h"
#include "sdi_io/tulp_menus.h"

// One opening of the menu: the board's description.
struct TulpMacomState {
  std::string desc;
};

namespace {

constexpr int kMbSlowBaud = 57600;
constexpr int kMbSetUpMs = 100;

constexpr MenuRow kMbRows[] = {
    {1, 1, "N4M_4F2U Mxxxxx    115K"},
    {2, 1, "----------------"},
    {6, 1, " <I> Init Port"},
    {7, 1, " < > Reinit serial Com"},
    {8, 1, " <S> Port status"},
    {9, 1, " <E> Edit Register"},
};

void MbShow(TulpMacomState& st) {
  PrintAt(4, 1, 7, " " + st.desc);
  tulp_menu::ShowModule();
}

void MbSlowLink() { Tulp_ComIni(kMbSlowBaud); }

// Port A bit 5 (the MACOM chain's chip select) driven idle high.
void MbInitPorts() {
  ClrScr();
  plat::Scr().PrintLine("Init PIC Port & Set GS Unit Address");
  Tulp_PortA_Dir(0xC8);
  Tulp_PortA_Wr(0x20);
  Tulp_PortC_Dir(0x00);
  Tulp_PortC_Wr(0x00);
  plat::SleepFixed(kMbSetUpMs);
}

void MbEditRegisters() {
  int unit = 1;
  Tulp_MacomEditMenu(unit);
}

constexpr MenuKey<TulpMacomState> kMbKeys[] = {
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyCtrlF4, KeyCtrlF5}, MENU_CALL(tulp_menu::SelectModule)},
    {{" "}, MENU_CALL(MbSlowLink)},
    {{"i", "I"}, MENU_CALL(MbInitPorts)},
    {{"s", "S"}, MENU_CALL(tulp_menu::ShowPortStatus)},
    {{"e", "E"}, MENU_CALL(MbEditRegisters)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

constexpr Menu<TulpMacomState> kMbMenu{.rows = kMbRows, .keys = kMbKeys, .tail = MbShow, .cursorRow = 22};

}  // namespace

void Tulp_MenuMacom() {
  TulpMacomState st;
  int type = 0, revision = 0, comp = 0, error = 0;
  std::string key;
  Tulp_RCmd_BrdInfo(0, type, revision, comp, key, st.desc, error);
  Tulp_RCmd_Debug();
  RunMenu(kMbMenu, st);
}

std::span<const MenuKey<TulpMacomState>> TulpMenuMacomKeys() { return kMbKeys; }
