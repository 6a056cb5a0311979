// The key tables of the storage board's module EEPROM and PCIe cache menus
// (host_storage_menus.h), for their tests.
#pragma once
#include <span>

#include "console/menu_kit.h"

struct Tq27lEeprState;
struct L4mCacheState;
std::span<const MenuKey<Tq27lEeprState>> Tq27lEepromMenuKeys();
std::span<const MenuKey<L4mCacheState>> L4mPcieCacheMenuKeys();
