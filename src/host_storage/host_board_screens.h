// Small screens of the host board tests: the PLL phase line, the storage board's PIC menu
// and the check of the clock generator's control lines.
#pragma once
#include <span>

#include "console/menu_kit.h"

// " Adj Q3MC4 PLL Phase" on the caller's row: steps the phase of one of the eight PLL
// counters (index 8 of the host register file) up and down and shows the program's own
// tally since the last reset; returns on Q or Esc with a line end.
void AdjQ3mC4PllPhase();

// "L4M PIC": the storage board module's run modes 0 to 4, its PIC menu and its voltage
// monitor; returns on Q.
void ShowL4mPicMenu();

// "CHK CY27410": loops on the clock generator's DAC, its FS0 line and the register of
// its I2C path, each until a key; returns on Q.
void ChkCy27410();

// The key tables of the two menus, for their tests.
struct L4mPicMenuState;
std::span<const MenuKey<L4mPicMenuState>> ShowL4mPicMenuKeys();
std::span<const MenuKey<>> ChkCy27410Keys();
