/*
 * Forwards each window load and store unchanged to the active backend from plat::Window(), and
 * maps legacy I/O port accesses onto window bytes.
 */
#include "access/window.h"

#include "platform/pcie_window.h"

uint8_t WinRd8(uint32_t off) { return plat::Window().Rd8(off); }
void WinWr8(uint32_t off, uint8_t v) { plat::Window().Wr8(off, v); }
uint16_t WinRd16(uint32_t off) { return plat::Window().Rd16(off); }
void WinWr16(uint32_t off, uint16_t v) { plat::Window().Wr16(off, v); }
uint32_t WinRd32(uint32_t off) { return plat::Window().Rd32(off); }
void WinWr32(uint32_t off, uint32_t v) { plat::Window().Wr32(off, v); }

uint8_t PortRd8(int port) { return WinRd8(kLegacyIoBase + uint32_t(port)); }
void PortWr8(int port, uint8_t v) { WinWr8(kLegacyIoBase + uint32_t(port), v); }
// The index register sits one byte above the data register, so port 0x10 reads window byte
// 0x1B011.
uint8_t PortIdxRd8(int port) { return WinRd8(kLegacyIoBase + 1u + uint32_t(port)); }
void PortIdxWr8(int port, uint8_t v) { WinWr8(kLegacyIoBase + 1u + uint32_t(port), v); }
