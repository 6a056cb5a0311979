// "Test Q4M": the gen-4 host board's own test menu (ShowQ4mTestMenu, host_storage_menus.h):
// its two legacy register pairs (port 0x350 with its index at 0x351, port 0x352 with its
// index at 0x353), the host module's power and PIC, the Ethernet switch's command line,
// the memory tests (q4m_mem_tests.h) and its further screens.
#pragma once
#include <span>

#include "console/menu_kit.h"

// The menu's key table, for its tests.
struct Q4mTestMenuState;
std::span<const MenuKey<Q4mTestMenuState>> Q4mTestMenuKeys();
