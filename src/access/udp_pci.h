// The PCI configuration space of a device on the UDP peer (command 0x8000, udp_access.h).
#pragma once
#include <cstdint>

// The 32-bit register; -1 when the read failed.
int32_t UPciCfgRd(int bus, int device, int function, uint32_t reg);

// Walks the capability list from the pointer at 0x34 and returns the offset of the PCI
// Express capability (ID 0x10), 0 when there is none. A configuration space of 256 bytes
// holds at most 48 capabilities: a list that goes on longer (one that points back into
// itself, or reads that fail) ends with 0.
int UPciFindPcieCap(int bus, int device, int function);
