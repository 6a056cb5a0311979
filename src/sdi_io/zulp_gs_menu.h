// "ZULP GS Menu" (zulp_menus.h: Zulp_GS_Menu): the board whose GS chips the GS unit menu
// examines, by selector and the two transceiver lanes that serve it.
#pragma once
#include <span>
#include <string>

#include "console/menu_kit.h"

// What one opening works on: the caller's selector, displayed-info code and key (the
// typed key, upper-cased, goes back in it), the lanes and label handed to the unit menu.
struct ZulpGsMenuState {
  int& Sx;
  int& info;
  std::string& key;
  bool oneShot = false;  // called with a key: return after the first selection
  int lch0 = 0, lch1 = 0;
  std::string label{};
};

std::span<const MenuKey<ZulpGsMenuState>> ZulpGsMenuKeys();
