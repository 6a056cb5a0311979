// The "Bootloader Menu" of an SDI I/O board's PIC on the selector's serial layer
// (Zulp_BL_Menu, zulp_menus.h): its key table, for its tests.
#pragma once
#include <span>

#include "console/menu_kit.h"

struct ZulpBlMenuState;
std::span<const MenuKey<ZulpBlMenuState>> ZulpBlMenuKeys();
