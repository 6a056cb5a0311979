// The transceiver menus opened from the main menu. Each returns when the operator leaves it.
#pragma once
#include <span>

#include "console/menu_kit.h"

// The PMA adjust and eye screen of one FPGA module's lanes, in the graphics console: a
// grid of the 13 PMA parameters of every lane of the board, and eyes (full maps or
// automatic boxes) of up to four chosen lanes (eye positions) below it.
// Sx: the board path, UDP target and module to start with, or -1 to keep the screen's
// last ones. eyePos: 0 to 3 one position, 4 all four, 5 positions 0 and 1, -1 no change.
// startRow: the eye positions 0 to 3 take the lanes of the table rows startRow to
// startRow + 3 of the current board (rows past the table's end are not assigned), -1 no
// change. boardKeys: 1 allows the board keys H, V, P, R and releases the codec boards on
// leaving from the PC's path; any other value forbids both. With no board path available
// the screen returns at once.
void TQ27m_PmaAdjMenu(int Sx, int eyePos, int startRow, int boardKeys);
// The screen's state while it runs, and its key table.
struct PmaAdjState;
std::span<const MenuKey<PmaAdjState>> PmaAdjMenuKeys();

// The host-to-codec link check: the six link status words of the module Sx names (read
// and cleared through Sx) while, when enabled, PMA parameter Param Nbr of host board lane
// Lch is written Val1 once and Val0 Cycle Length + 1 times a pass. The settings start at
// their defaults (Lch 6, PR1, -2, -3, 10, off) every time the screen opens.
void TQ27m_Chk_Q4mN4m_Lnk(int Sx);
