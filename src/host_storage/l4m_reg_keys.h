// The register keys that the storage test menu and the storage board register menu share:
// accesses of the storage board's FPGA module over UDP at the menu's own register offset
// + a typed address (hexadecimal, "Address : "; data under "Data    : ").
#pragma once
#include <cstdint>
#include <string>

// B, W, 2: the low byte, 32 bits, 64 bits of the typed data written.
void L4mRegWr8(uint32_t offset);
void L4mRegWr32(uint32_t offset);
void L4mRegWr64(uint32_t offset);
// R, 1: the value read, as the status message "Rd32 @ 0x<address>  0x<value>" ("Rd64").
void L4mRegRd32(uint32_t offset, std::string& message);
void L4mRegRd64(uint32_t offset, std::string& message);
// E: up to 16 registers ("Nb Registers to dump : ") listed on a cleared screen.
void L4mRegDump(uint32_t offset);
// O: "New Offset : " into the menu's offset.
void L4mRegOffset(uint32_t& offset);
