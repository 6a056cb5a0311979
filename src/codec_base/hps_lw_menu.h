// "Test HPS lightweight access" (Tq27n_HpsLwMenu, tq27n_menus.h): block reads and
// writes of 1 to 16 bytes on the processor bus of the module VSelMod selected, once or
// in loops, and the two byte memories behind the module's indirect port.
//
// The indirect port (module registers): the command word at 0x2E004, sent as four bytes
// (address bits 7-0, address bits 15-8, data, strobe) in one 32-bit access; the byte of
// "DprPC" (the module's mailbox memory) at the word's address reads at 0x2E008, that of
// "Dpr8K" at 0x2E00C. A write sends the word with strobe 0, then 1 (DprPC) or 2
// (Dpr8K), then 0 again; a read sends the address with data and strobe 0, then reads the
// memory's data byte.
#pragma once
#include <cstdint>
#include <span>

#include "console/menu_kit.h"

inline constexpr uint32_t kHpsCommand = 0x2E004, kHpsPcData = 0x2E008, kHpsOwnData = 0x2E00C;

void Hps_WrDprPc(int& address, int& data);
void Hps_RdDprPc(int& address, int& result);
void Hps_WrDpr8k(int& address, int& data);
void Hps_RdDpr8k(int& address, int& result);

// What the screen keeps while it is open: base and dump addresses, byte count, loop
// mode, pattern, the buffers and the texts shown.
struct HpsLwState;
std::span<const MenuKey<HpsLwState>> HpsLwMenuKeys();
