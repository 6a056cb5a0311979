/*
 * Two constant menus in which the operator picks the codec firmware operating mode, both run by
 * RunMenu. Each has its rows, a key table whose digit entries store the mode in G, and a tail hook
 * that prints the current mode's name after the rows. SelFwOpModeMenu chooses between them by
 * G.gEnN4M, and both key tables are exposed for tests.
 */
#include "console/op_mode_menus.h"

#include <string>

#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/settings.h"
#include "platform/io.h"

namespace {

// The current mode's name behind " Current:".
void ShowCurrentMode() {
  plat::Screen& s = plat::Scr();
  // Row 4 is the " Current:" row, since the first row is row 1 and each 0 row is the one below the
  // previous. Column 12 leaves two blanks after the label, and colour 7 is put back afterwards.
  s.Locate(4, 12);
  s.SetFg(15);
  s.Print(G.gNmmFwOpMode_Name);
  s.SetFg(7);
}

constexpr MenuRow kN4mModeRows[] = {
    {0, 1, "Select N4M Codec Firmware Operating Mode"},
    {0, 1, "-----------------------------------------"},
    {0, 1, ""},
    {0, 1, " Current:"},
    {0, 1, ""},
    {0, 1, " <0> Single Channel Mode", " <0>"},
    {0, 1, " <2> Dual Channel (True Dual Channel)", " <2>"},
    {0, 1, " <7> Quad Channel (True Quad Channel)", " <7>"},
    {0, 1, ""},
};

constexpr MenuRow kN3mModeRows[] = {
    {0, 1, "Select N3M Codec Firmware Operating Mode"},
    {0, 1, "-----------------------------------------"},
    {0, 1, ""},
    {0, 1, " Current:"},
    {0, 1, ""},
    {0, 1, " <0> Single Channel Mode (Dufr Compatible)", " <0>"},
    {0, 1, " <1> Dual Linked Channel Mode", " <1>"},
    {0, 1, " <2> Dual Channel (True Dual Channel)", " <2>"},
    {0, 1, " <3> Dual Linked Channel Enhanced (In play, get LCODE for Chn2 in DPRAM)", " <3>"},
    {0, 1, " <4> Single Channel Ping Pong (Slow Progressive Mode)", " <4>"},
    {0, 1, " <5> Quad HD mode (True Dual Power)", " <5>"},
    {0, 1, " <8> Single Channel Enhanced (Extended OSD & Jx Support)", " <8>"},
    {0, 1, ""},
};

void PickN4mMode(int mode) {
  G.gNmmFwOpMode = mode;
  // Every generation-4 mode also sets true dual channel.
  G.gQ3mTDCh = 1;
}

// Mode 3 only in true dual channel; refused with a beep otherwise.
void PickN3mMode(int mode) {
  if (mode == 3 && G.gQ3mTDCh == 0) {
    Beep2();
    // The menu is still left after this return, because the entry's next is kLeave, so a refused 3
    // leaves without any change.
    return;
  }
  G.gNmmFwOpMode = mode;
}

constexpr MenuKey<> kN4mModeKeys[] = {
    {{"0"}, MENU_CALL(PickN4mMode, 0), MenuNext::kLeave},
    {{"2"}, MENU_CALL(PickN4mMode, 2), MenuNext::kLeave},
    {{"7"}, MENU_CALL(PickN4mMode, 7), MenuNext::kLeave},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
    {{}, MENU_CALL(Beep2)},
};

// One key, whatever it is, ends the menu.
constexpr MenuKey<> kN3mModeKeys[] = {
    {{"0"}, MENU_CALL(PickN3mMode, 0), MenuNext::kLeave},
    {{"1"}, MENU_CALL(PickN3mMode, 1), MenuNext::kLeave},
    {{"2"}, MENU_CALL(PickN3mMode, 2), MenuNext::kLeave},
    {{"3"}, MENU_CALL(PickN3mMode, 3), MenuNext::kLeave},
    {{"4"}, MENU_CALL(PickN3mMode, 4), MenuNext::kLeave},
    {{"5"}, MENU_CALL(PickN3mMode, 5), MenuNext::kLeave},
    {{"8"}, MENU_CALL(PickN3mMode, 8), MenuNext::kLeave},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
    {{}, MENU_CALL(Beep2), MenuNext::kLeave},
};

// The captureless generic lambda converts to the hook's function pointer taking MenuNoState&.
constexpr Menu<> kN4mModeMenu{.rows = kN4mModeRows, .keys = kN4mModeKeys, .tail = [](auto&) { ShowCurrentMode(); }};
constexpr Menu<> kN3mModeMenu{.rows = kN3mModeRows, .keys = kN3mModeKeys, .tail = [](auto&) { ShowCurrentMode(); }};

}  // namespace

void SelFwOpModeMenu() {
  if (G.gEnN4M != 0) N4m_SelFwOpModeMenu();
  else N3m_SelFwOpModeMenu();
}

void N4m_SelFwOpModeMenu() { RunMenu(kN4mModeMenu); }

void N3m_SelFwOpModeMenu() { RunMenu(kN3mModeMenu); }

std::span<const MenuKey<>> N4mOpModeMenuKeys() { return kN4mModeKeys; }
std::span<const MenuKey<>> N3mOpModeMenuKeys() { return kN3mModeKeys; }
