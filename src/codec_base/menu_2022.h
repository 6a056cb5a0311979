// "Menu 2022" (Tq27n_Menu2022, tq27n_menus.h): a frame menu with the module selection and
// two keys that do nothing yet beyond their prompt and their line.
#pragma once
#include <span>

#include "console/menu_kit.h"

std::span<const MenuKey<>> Menu2022Keys();
