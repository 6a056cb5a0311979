// The parameter menu: the few settings that decide how the hardware is brought up
// (operating mode, transceiver reconfiguration, microcode boot mode, UDP peer, PIC list
// file), and the restore and save of a parameter file in any folder.
#pragma once
#include <span>

#include "console/menu_kit.h"

// Runs the menu until the operator leaves it (Q or Esc), ends the program (E: exit code
// 0 at once, nothing written, the window not released), or completes a restore or a
// save. changed comes back 1 when the operating mode, the reconfiguration or a restored
// file may need the hardware detected and booted again, else 0. The current folder is
// the same on return as on entry.
void ParamMenu(int& changed);

// What the menu keeps while it runs, and its key table, for its tests.
struct ParamMenuState;
std::span<const MenuKey<ParamMenuState>> ParamMenuKeys();
