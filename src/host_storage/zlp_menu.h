// The "Test Q4M ZLP" register window (TestZlp, host_storage_menus.h): single and
// looping byte, word and long accesses anywhere in the host processor's space, at a base
// chosen from the host FPGA's blocks or the four 512 MB regions, plus an offset.
#pragma once
#include <span>

#include "console/menu_kit.h"

// What one stay in the screen keeps: the base, the offset, the base before the last key.
struct ZlpState;
std::span<const MenuKey<ZlpState>> TestZlpKeys();
