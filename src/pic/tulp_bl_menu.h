// The older serial layer's bootloader menu: works on the PIC of the SDI I/O board on
// G.gTulpCh, waiting in its bootloader, with a code folder and HEX file chosen from the
// board type at entry (or with the file selector): program, verify, the bad-code
// pattern, one page read, single pages erased or written with zeros, another codec
// module's board (F1 to F8: detected, sent into its bootloader and locked). Until Q or
// Esc, or as soon as a programming (F) ends. It leaves the PIC in its bootloader and the
// current folder where the last key left it.
#pragma once
#include <span>

#include "console/menu_kit.h"

void Tulp_BL_Menu();

// Its key table, for its tests.
struct TulpBlMenuState;
std::span<const MenuKey<TulpBlMenuState>> TulpBlMenuKeys();
