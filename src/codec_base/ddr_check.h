// "Check DDR" (Tq27n_ChkDdr, tq27n_menus.h): the calibration status and the DDRD and DDRU
// error counters of every codec module, live; a calibration request for all of them.
#pragma once
#include <span>

#include "console/menu_kit.h"

// What one stay keeps: the restart, redraw and DDRU flags, and whether the last pass
// showed a fault.
struct ChkDdrState;
std::span<const MenuKey<ChkDdrState>> ChkDdrMenuKeys();
