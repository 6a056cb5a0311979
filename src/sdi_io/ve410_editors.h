// The live register, eye and PMA editors of the DS125VE410 retimer behind an SDI I/O
// board's PIC (I2C address 0x30 on bus 0; the PIC in its debug mode, as the caller left
// it), with the transceiver lane of the codec module that the retimer faces. One screen
// in the graphics console: the four retimer channels' eye opening and status, the PMA row
// of the lane, the module's counters; the retimer's rate, swing, de-emphasis, equaliser
// and polarity set per channel, its hit maps and the lane's eyes drawn. Every pass reads
// the values again, sleeps 10 ms and takes a key without waiting; "Q" or Esc puts the
// console back into text mode and leaves, the retimer and the debug mode as they are.
//
// The lane and the eye setting of each editor are kept from one opening to the next for
// the whole run.
#pragma once
#include <span>

#include "console/menu_kit.h"

// The TULP 2S board's editor ("Edit Register 2S"), on G.gTulpCh and the bus
// G.gTulpI2cBus; the lane of the module VSelMod selected, the module's channel counters
// below. It checks the link (board type 4) on entry and after "R".
void Tulp_Ve410EyeMenu();
// The 2U2S board's editor ("Edit Register 2U2S"): the retimer's swing and the PIC's
// port lines shown too, the module's stream-core link counters below, the eyes of lanes
// 17 and 19 side by side.
void Tulp_Ve410EyeMenu2();
// The same screen as the 2U2S editor on the newer serial layer's link of Sx, which also
// names the codec module of the lane; the counter rows hold their labels only.
void Zulp_Ve410EyeMenu(int& Sx);

// The key table the three share, for their tests.
struct Ve410EditState;
std::span<const MenuKey<Ve410EditState>> Ve410EditKeys();
