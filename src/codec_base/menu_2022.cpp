/*
 * Runs a small stateless menu through RunMenu. The F keys choose the module, D asks for a value it
 * ignores, and the unlisted Z key clears the screen and prints a line. Menu2022Module shows the
 * selection at the top right.
 */
#include "codec_base/menu_2022.h"

#include <cstdint>
#include <string>

#include "access/codec_mbx.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/settings.h"
#include "codec_base/tq27n_menus.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

constexpr MenuRow kMenu2022Rows[] = {
    {1, 1, "Menu 2022 "},
    {2, 1, "----------"},
    {4, 1, " <D> Debug"},
};

void Menu2022Module(MenuNoState&) {
  plat::Screen& s = plat::Scr();
  s.Locate(1, 60);
  // kVSelAll shows *; any other selection shows the low hex digit of nMod + 1.
  s.Print("<F1-F8> Module:" + (G.nMod == kVSelAll ? std::string("*") : Hex(uint32_t(G.nMod + 1) & 0xF, 1)));
}

void Menu2022SelectModule() {
  VSelMod(uint8_t(UCase(MenuKeyPressed())[1]) - uint8_t(KeyF1.View()[1]));
}

// The number is asked for and nothing more is done with it.
void Menu2022Debug() { plat::Input("Data"); }

void Menu2022Reinit() {
  ClrScr();
  plat::Scr().PrintLine("Reinit");
}

// F9 is absent, so this menu offers no way to select all modules.
constexpr MenuKey<> kMenu2022Keys[] = {
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyCtrlF4, KeyCtrlF5}, MENU_CALL(Menu2022SelectModule)},
    {{"d", "D"}, MENU_CALL(Menu2022Debug)},
    {{"z", "Z"}, MENU_CALL(Menu2022Reinit)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

constexpr Menu<> kMenu2022{.rows = kMenu2022Rows, .keys = kMenu2022Keys, .tail = Menu2022Module, .cursorRow = 22};

}  // namespace

void Tq27n_Menu2022() { RunMenu(kMenu2022); }

std::span<const MenuKey<>> Menu2022Keys() { return kMenu2022Keys; }
