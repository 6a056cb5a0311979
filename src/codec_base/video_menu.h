// "Test Menu Video" (Tq27n_VideoMenu, tq27n_menus.h): module registers, test points and
// monitoring outputs, the video paths of every module and the status monitor.
#pragma once
#include <span>

#include "console/menu_kit.h"

// What one stay in the menu keeps: the value of the last "G" read.
struct VideoMenuState;
std::span<const MenuKey<VideoMenuState>> VideoMenuKeys();
