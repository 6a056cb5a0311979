// "Test OSD" (TestOsd, codec_menus.h): the bench menu of the codec FPGAs' on-screen
// display. It drives one legacy I/O port chosen in the menu register by register:
// initialisation, clearing, attribute and character ramps, channel labels, typed texts
// and two time-counter loops. The port and the channel bank start at 0 at every entry, so
// until a port is chosen the register writes reach legacy port 0, which is no OSD.
#pragma once
#include <span>

#include "console/menu_kit.h"

// The port and the channel of the bank the ramps use.
struct TestOsdState;
std::span<const MenuKey<TestOsdState>> TestOsdKeys();

// One pass of the two-codec time counter: k as five digits behind " A " on codec A
// (port 0x308), k + 1 behind " B " on codec B (0x30A), both at cell 10 of the common
// bank with attribute 22; k then steps by 2 and starts again at 0 above 99999.
void TestOsdTimePair(int& k);
