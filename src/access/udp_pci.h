// The PCI configuration space of a device on the UDP peer (command 0x8000, udp_access.h).
#pragma once
#include <cstdint>

// The 32-bit register; -1 when the read failed.
int32_t UPciCfgRd(int bus, int device, int function, uint32_t reg);
// Writes the 32-bit register; the result of the command: the reply length, -1 for a bad
// status ("Error" printed), -2 without a reply.
int UPciCfgWr(int bus, int device, int function, uint32_t reg, int32_t value);

// Makes the root port (bus 0, device 0, function 0) train its link again: its link
// control register (0x90) written back with bit 4 (link disable) set, a key awaited, then
// written back with bit 5 (retrain) set. A read that fails writes nothing.
void UPciLinkRetrain();

// Walks the capability list from the pointer at 0x34 and returns the offset of the PCI
// Express capability (ID 0x10), 0 when there is none. A configuration space of 256 bytes
// holds at most 48 capabilities: a list that goes on longer (one that points back into
// itself, or reads that fail) ends with 0.
int UPciFindPcieCap(int bus, int device, int function);
