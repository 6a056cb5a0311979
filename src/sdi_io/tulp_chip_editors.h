// The live editors of the TULP boards' LMH and MACOM chips, behind the board's PIC in its
// debug mode (as the board menu left it) on G.gTulpCh, with the transceiver lane of the
// codec module selected with VSelMod (path 0). One screen in the graphics console: the
// chips' values, the lane's PMA parameters, the module's channel counters; every pass
// reads the values again, sleeps 10 ms and takes a key without waiting; "Q" or Esc puts
// the console back into text mode and leaves, the chips as they are. The lane and the
// eye setting of each editor are kept from one opening to the next for the whole run.
#pragma once
#include <span>

#include "console/menu_kit.h"

// The LMH eye and PMA editor: the four devices' eye opening, vertical range, lock, rate
// and cable length (1 IN1, 2 OU1, 3 IN2, 4 OU2), their output swing, de-emphasis,
// equaliser bypass and rate set-ups, CDR resets and hit maps, on all four devices or the
// one selected with "N".
void Tulp_LmhEyeMenu();
// "Edit MACOM Register": registers 0 to 127 of one of the four MACOM units (1 EQ1, 2 CD1,
// 3 EQ2, 4 CD2; set to 1 on entry), changed bit-weight by bit-weight.
void Tulp_MacomEditMenu(int& unit);

// The key tables, for their tests.
struct LmhEyeState;
std::span<const MenuKey<LmhEyeState>> LmhEyeMenuKeys();
struct MacomEditState;
std::span<const MenuKey<MacomEditState>> MacomEditMenuKeys();
