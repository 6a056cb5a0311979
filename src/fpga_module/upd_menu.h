// The "Update Menu" (UpdMenu, fpga_module_menus.h): update packages, single files and
// FPGA configurations onto the codec modules, their configuration slots, the check of
// every module against the configuration folder, and reboots.
#pragma once
#include <span>

#include "console/menu_kit.h"

// What one stay in the menu keeps: the module enable pattern of the configuration keys,
// the last kind of the configuration folder, the module selection of entry.
struct UpdMenuState;
std::span<const MenuKey<UpdMenuState>> UpdMenuKeys();
