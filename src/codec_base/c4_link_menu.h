// The link screen (Tq27n_C4LinkMenu, tq27n_menus.h): the error counters of the links
// between each codec base board's FPGA ("C4") and its modules, read module by module
// over and over, and the error generators at both ends.
//
// C4 end, registers of the base board (port gSelModPort) of a module at position i on
// its board: 0x10 + 4i single-error count, 0x11 + 4i double, 0x12 + 4i fatal, 0x13 + 4i
// the OK flag; written, 0x10 + 4i the generator rate and 0x11 + 4i, 0x12 + 4i the
// pattern's low and high byte. Module end, module register 0x1100: the counts in bits
// 7-0, 15-8 and 23-16; written, pattern << 16 OR rate.
#pragma once
#include <cstdint>
#include <span>

#include "console/menu_kit.h"

inline constexpr int kC4LinkFirstReg = 0x10;
inline constexpr int32_t kC4LinkModuleReg = 0x1100;

// What the screen keeps while it is open: the generator settings of both ends, the
// redraw and apply flags and the module whose counts come next.
struct C4LinkState;
std::span<const MenuKey<C4LinkState>> C4LinkMenuKeys();
