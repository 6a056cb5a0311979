// "Menu TULP": the operator's entry to the SDI I/O boards on the older serial layer.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "access/codec_mbx.h"
#include "app/video_setup.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "pic/sdi_app_cmds.h"
#include "pic/sdi_debug.h"
#include "pic/sdi_detect.h"
#include "platform/io.h"
#include "sdi_io/link_checks.h"
#include "sdi_io/settings.h"
#include "sdi_io/tulp_menus.h"
#include "sdi_io/zulp_menus.h"
#include "transceiver/link_menus.h"

// The menu's own selector, handed to the two screens that take one (the bootloader menu
// and the PMA editor): 0 at first and after the status list, the selected module on
// path 0 after "D".
struct TulpMenuState {
  int Sx = 0;
};

namespace {

constexpr int kTulpModules = 8;
constexpr int kTmAllModules = 0xFF;
constexpr int kTmUartPgm = 0x1380;
constexpr int kTmChannels = 4;
constexpr int kTmRate10G = 5;
constexpr int kTmLabelFg = 7, kTmGoodFg = 10, kTmMissingFg = 14, kTmTitleFg = 15;

constexpr MenuRow kTulpMenuRows[] = {
    {1, 1, "Menu TULP    "},
    {2, 1, "----------"},
    {4, 1, " <*> Manage TULP board      <O> Bootloader Menu"},
    {7, 1, " <D> PMA Edit               <.> Menu Semtech 12G"},
    {8, 1, " <F> Menu N4M_4F            <G> Menu VE410 10G"},
    {10, 1, " <X> Autotest               <L> Loop test ModA"},
    {11, 1, " <U> Tulp Uart Menu                           "},
    {13, 1, " <C> Config 4Ch             <2> Config 2"},
};

void ShowTulpMenuValues(TulpMenuState&) {
  PrintAt(5, 1, 7, " < > Tulp Status            <N> gTulpCh: 0x" + Hex(uint32_t(G.gTulpCh) & 0xFF, 2));
  tulp_menu::ShowModule();
}

struct TulpDetected {
  std::string result, desc, key;
  int type = 0, revision = 0, comp = 0;
};

void DetectTulpBoard(TulpDetected& d) { Tulp_DetectBrd(d.result, d.desc, d.key, d.type, d.revision, d.comp); }

// A chip menu opened on the board of the link, then every module's board brought back
// into its application.
void TulpChipMenu(void (*menu)()) {
  TulpDetected d;
  DetectTulpBoard(d);
  menu();
  Tulp_DetectAll();
}

// "*": the menu of the board's type; a board without one (or none at all) shows what
// detection found.
void TulpManageBoard() {
  TulpDetected d;
  DetectTulpBoard(d);
  switch (d.type) {
    case 0:
    case 1: Tulp_Menu4F(); break;
    case 2:
    case 5: Tulp_MenuGs(); break;
    case 3: Tulp_MenuLmh(); break;
    case 4: Tulp_MenuVE410(); break;
    case 6: Tulp_MenuMacom(); break;
    default: {
      ClrScr();
      plat::Screen& s = plat::Scr();
      s.PrintLine(" " + d.result);
      s.PrintLine(" " + d.desc);
      PressAnyKey();
    }
  }
  Tulp_DetectAll();
}

void SetTulpCh() {
  ClrScr();
  G.gTulpCh = int(ValLng(plat::Input("gTulpCh (0=N4mPgm 1=N4mMon 2=Q4mSdti 3=Q4mPcie)")));
}

void TmPut(int fg, const std::string& text) {
  plat::Scr().SetFg(fg);
  plat::Scr().Print(text);
}

// The rest of a board's line: its description in colour 14 when no board answered,
// else the description and its key in colour 10.
void TmBoardRest(const TulpDetected& d) {
  if (d.result == kDetNone) TmPut(kTmMissingFg, d.desc);
  else TmPut(kTmGoodFg, d.desc + "  " + d.key);
  plat::Scr().NewLine();
}

// The space: every board of the link's kind listed, the transceivers of all modules set
// up for the output standard first.
void TulpStatusList(TulpMenuState& st) {
  st.Sx = 0;
  IniGx(G.gOutNewStd, kTmAllModules);
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.SetFg(kTmTitleFg);
  s.PrintLine("Tulp Board Type (Return in Regular Mode)");
  s.PrintLine(std::string(41, '-'));
  s.NewLine();
  TulpDetected d;
  if (G.gTulpCh == 0 || G.gTulpCh == 1) {
    const int selected = G.nMod;
    for (int i = 0; i <= G.gModMax && i < kTulpModules; ++i) {
      if (VSelMod(i) != 0) continue;
      Zulp_DetectBrd(i << 8, d.result, d.desc, d.key, d.type, d.revision, d.comp);
      TmPut(kTmLabelFg, " N4M-" + Hex(uint32_t((i >> 2) + 1)) + " " + Hex(uint32_t((i & 3) + 10)) + ": ");
      TmBoardRest(d);
    }
    VSelMod(selected);
    s.NewLine();
  } else if (G.gTulpCh == 2 || G.gTulpCh == 3) {
    DetectTulpBoard(d);
    TmPut(kTmLabelFg, G.gTulpCh == 2 ? " Q4MS: " : " Q4MP: ");
    TmBoardRest(d);
  }
  s.SetFg(7);
  s.NewLine();
  PressAnyKey();
}

// "M": a sample table, until a key.
void TulpSampleGrid() {
  ClrScr();
  DrawGrid(4, 10, 4, 12, 6, 1, 1);
  WaitKey();
}

void TulpPmaEdit(TulpMenuState& st) {
  st.Sx = G.nMod * 256;
  TQ27m_PmaAdjMenu(st.Sx, 0, 0, 0);
}

// "L": the PGM UART of the selected module looped until a key (which is taken).
void TulpLoopModA() {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("Loop Test serial link on Module A");
  for (int n = 0;; ++n) {
    PrintAt(1, 71, 7, StrT(n));
    s.Locate(3, 1);
    Tulp_UartLoopTest(kTmUartPgm);
    if (!plat::Inkey().empty()) return;
  }
}

using TulpChTable = std::array<int32_t, kTmChannels>;

// Command 16 for the four channels, each at the rate with the pattern-off bits and its
// bidirectional bit (play[i]: channel i + 1).
void TulpConfigChannels(int rate, int patOff, const TulpChTable& play) {
  TulpChTable rates, off;
  rates.fill(rate);
  off.fill(patOff);
  Tulp_RCmd_ChConf(kTmChannels, 0, rates, rates, off, off, play);
  PressAnyKey();
}

// "C": the rate asked, then the bidirectional digits, the first typed for channel 4.
void TulpConfig4Ch() {
  plat::Screen& s = plat::Scr();
  const int rate = int(ValLng(plat::Input("Rx/Tx mode 0=A 1=SD 2=1G5 3=3G 4=6G 5=10G 6=12G")));
  const std::array<int32_t, 4> typed = TulpBidirPattern(plat::Input("Bidir mode pattern [1111]"));
  std::string shown;
  for (int32_t d : typed) shown += StrT(d);
  s.PrintLine(shown);
  TulpConfigChannels(rate, 0, TulpChTable{typed[3], typed[2], typed[1], typed[0]});
}

void TulpConfig10G() {
  plat::Scr().PrintLine("<1>");
  TulpConfigChannels(kTmRate10G, 1, TulpChTable{1, 1, 1, 1});
}

constexpr MenuKey<TulpMenuState> kTulpMenuKeys[] = {
    {{"2"}, "redraw", nullptr},
    {{"n", "N"}, MENU_CALL(SetTulpCh)},
    {{"f", "F"}, "Tulp_Menu4F", [](TulpMenuState&) { TulpChipMenu(Tulp_Menu4F); }},
    {{"g", "G"}, "Tulp_MenuVE410", [](TulpMenuState&) { TulpChipMenu(Tulp_MenuVE410); }},
    {{"."}, "Tulp_MenuGs", [](TulpMenuState&) { TulpChipMenu(Tulp_MenuGs); }},
    {{"*"}, MENU_CALL(TulpManageBoard)},
    {{" "}, MENU_CALL(TulpStatusList, st)},
    {{"o", "O"}, MENU_CALL(Zulp_BL_Menu, st.Sx)},
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyCtrlF4, KeyCtrlF5}, MENU_CALL(tulp_menu::SelectModule)},
    {{"m", "M"}, MENU_CALL(TulpSampleGrid)},
    {{"d", "D"}, MENU_CALL(TulpPmaEdit, st)},
    {{"x", "X"}, MENU_CALL(Tulp_ChkLinkAll)},
    {{"l", "L"}, MENU_CALL(TulpLoopModA)},
    {{"u", "U"}, MENU_CALL(Tulp_UartMenu)},
    {{"c", "C"}, MENU_CALL(TulpConfig4Ch)},
    {{"1"}, MENU_CALL(TulpConfig10G)},
    {{"q", "Q", KeyEsc}, "Tulp_DetectAll", [](TulpMenuState&) { Tulp_DetectAll(); }, MenuNext::kLeave},
};

constexpr Menu<TulpMenuState> kTulpMenu{
    .rows = kTulpMenuRows, .keys = kTulpMenuKeys, .tail = ShowTulpMenuValues, .cursorRow = 22};

}  // namespace

namespace tulp_menu {

void ShowModule() {
  PrintAt(1, 60, 7, "<F1-F8> Module:" + (G.nMod == kVSelAll ? std::string("*") : Hex(uint32_t(G.nMod + 1) & 0xF, 1)));
}

void SelectModule() { VSelMod(uint8_t(UCase(MenuKeyPressed())[1]) - uint8_t(KeyF1.View()[1])); }

void ShowPortStatus() {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("PIC Port status:");
  const int a = Tulp_PortA_Rd(), b = Tulp_PortB_Rd(), c = Tulp_PortC_Rd();
  s.PrintLine(HexByte(a) + " " + HexByte(b) + " " + HexByte(c));
  PressAnyKey();
}

}  // namespace tulp_menu

std::array<int32_t, 4> TulpBidirPattern(std::string_view text) {
  std::array<int32_t, 4> typed{1, 1, 1, 1};
  if (text.empty()) return typed;
  for (size_t k = 0; k < typed.size(); ++k) {
    const char c = k < text.size() ? text[k] : ' ';
    typed[k] = c >= '0' && c <= '9' ? c - '0' : 0;
  }
  return typed;
}

void Tulp_DetectAll() {
  const int selected = G.nMod;
  TulpDetected d;
  for (int i = 0; i <= G.gModMax && i < kTulpModules; ++i)
    if (VSelMod(i) == 0) DetectTulpBoard(d);
  VSelMod(selected);
}

void Tulp_Menu() {
  TulpMenuState st;
  RunMenu(kTulpMenu, st);
}

std::span<const MenuKey<TulpMenuState>> TulpMenuKeys() { return kTulpMenuKeys; }
