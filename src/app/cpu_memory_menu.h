// The "Test CPU MEMORY" menu: the host processor's memory tested from the PC through the
// host mailbox (single accesses and their endless loops, a byte fill and verify over a
// chosen zone, a per-megabyte check of the memory modules, the board's own SDRAM tests
// and a page viewer). Returns when the operator presses Q.
#pragma once
#include <span>

#include "console/menu_kit.h"

void TestCpuMemory();

// The menu's key table, for its tests.
struct CpuMemState;
std::span<const MenuKey<CpuMemState>> CpuMemMenuKeys();
