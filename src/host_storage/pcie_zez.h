// The PCIe link of the host board's module (TQ27Q, an Arria 10) to the ZEZ, the device
// at its far end: the TGE1 link check, the shared memory through which the PC talks with
// the ZEZ's test program, and the menus that use them ("Q4M Generic Test Menu" and
// "Test PciE Q4M:", declared in host_storage_menus.h).
//
// TGE1 status register, module offset 0x1050 (32 bits): bits 15-8 the LTSSM state
// (0x0F), bit 16 link up, bits 18-17 the speed (0 Gen1, 1 Gen2, 2 Gen3), bits 23-19 the
// width in lanes. A byte write of 1 there holds the module's PCIe core in reset, 0
// releases it. The link is good when the whole register reads 0x00230F04 (Gen2, 4 lanes).
//
// ZEZ shared memory: DPRAM bytes 0x1F00 + k through the register pair at port 0x354 (index
// 0x30 address low, 0x31 address high, 0x32 data). Byte 0 the ZEZ's state (0x1F booted,
// 0x3F logged in), 1 and 2 its read and write rates in units of 8, 4 the PC's command (1
// login, 2 start the performance test, 4 stop it, 8 the simple access test), 5 that
// test's result (3 good).
#pragma once
#include <cstdint>
#include <span>

#include "console/menu_kit.h"

inline constexpr int32_t kTge1StatusReg = 0x1050;
inline constexpr uint32_t kTge1Good = 0x00230F04u;

// The check by mode: 0 reads the register once and sets ok without drawing; 1 shows
// "Check Q4M TGE1 PCIe" and returns after a second when the link is good, else waits for
// a key at each pass; 2 repeats every second while the link stays good and no key comes.
// Esc during the one-second pause leaves. ok = 1 when the register reads 0x00230F04.
void Q4m_ChkTge1Pcie(int Sx, int mode, int& ok);

// One byte of the ZEZ shared memory (k 0 to 255).
void TgeSharedRd(int k, int& value);
void TgeSharedWr(int k, int value);

// The key tables, for their tests.
struct Q4mGenericState;
std::span<const MenuKey<Q4mGenericState>> Q4mGenericTestMenuKeys();
struct TestPcieState;
std::span<const MenuKey<TestPcieState>> TestPcieKeys();
