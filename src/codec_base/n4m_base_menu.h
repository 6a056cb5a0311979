// The codec base board's test menu ("4" of the main menu): the N4M codec board, its two
// base boards and their FPGA modules. The caller selects the codec boards around it.
#pragma once
#include <span>

#include "console/menu_kit.h"

// Returns when the operator leaves it with "Q".
void N4mBase_Menu();

// What a stay in the menu keeps between keys: the detection asked for by the space.
struct N4mBaseState;
std::span<const MenuKey<N4mBaseState>> N4mBaseMenuKeys();
