// The multi viewer menu: a place-holder with two debug entries that take a number.
#pragma once
#include <span>

#include "console/menu_kit.h"

// Runs until the operator leaves it with Q or Esc.
void ShowMultiViewerMenu();

// The menu's key table, for its tests.
std::span<const MenuKey<>> MultiViewerMenuKeys();
