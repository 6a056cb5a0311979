// "Test memory access" (Tq27n_MemAccessMenu, tq27n_menus.h): module registers of 8, 16
// and 32 bits on the module VSelMod selected, the mailbox slots its exchanges use, the
// raw legacy I/O ports of the PC window, the I2C scan of the module's buses and the fan.
#pragma once
#include <span>

#include "console/menu_kit.h"

// The highest legacy port the screen takes: the ports lie in the 4 KB at window offset
// 0x1B000, and a larger one would reach past them (onto the host mailbox).
inline constexpr int kMaPortMax = 0xFFF;

// What the screen keeps while it is open: address, write data, last read and its width,
// the PC I/O port and the text of its last read.
struct MemAccessState;
std::span<const MenuKey<MemAccessState>> MemAccessMenuKeys();
