// The key table of the "L4M Test HDD" menu (L4m_HddMenu in l4m_disks.h), for its tests.
#pragma once
#include <span>

#include "console/menu_kit.h"

// What the menu keeps while open: selector, disk-support code, n1KB, seed, mode, sector.
struct HddMenuState;
std::span<const MenuKey<HddMenuState>> L4m_HddMenuKeys();
