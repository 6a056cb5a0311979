// Two service views of the PCIe device on the memory page viewer: its memory window read
// byte by byte through the PCI access library, and its configuration space.
#pragma once
#include <cstdint>

// The end of the range the window view walks (its last page starts 256 bytes below).
inline constexpr uint64_t kBarDumpEnd = 0x100000;

// "Bar Dump": the window, a page at a time, read with ReadB after every key. "F" waits
// for one more key; "Q" or Esc leaves.
void Pcie_BarDump();
// "Config Space Dump": the 256 configuration bytes, read afresh before every display.
void Pcie_CfgSpaceDump();
