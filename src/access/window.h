// Every access of the program to the host board's window: one 8-, 16- or 32-bit load or
// store at an offset from gPcieBase, in program order, through the active window
// backend (the mapped device or the simulated unit). Nothing else touches the window.
#pragma once
#include <cstdint>

// Window layout.
inline constexpr uint32_t kDprDoorbell = 0x7FFF;      // write 0: a command waits
inline constexpr uint32_t kDprHostReset = 0x7FFD;     // 1 host processor held, 0 running
inline constexpr uint32_t kCurNameBlock = 0x7F00;     // boot name block
inline constexpr uint32_t kLegacyIoBase = 0x1B000;    // data byte of legacy port P at + P
inline constexpr uint32_t kUnitResetByte = 0x1B2A4;   // 0xFF reset asserted, 0 released
inline constexpr uint32_t kHostFlagsByte = 0x1B2A5;   // host-board flags
inline constexpr uint32_t kDprErrAckByte = 0x1B330;   // error acknowledge: 0x0F, then 0
inline constexpr uint32_t kModPowerByte = 0x1B3FC;    // module power: 0 off, 3 on
inline constexpr uint32_t kWinParamBase = 0x1C000;    // window parameter bytes

uint8_t WinRd8(uint32_t off);
void WinWr8(uint32_t off, uint8_t v);
uint16_t WinRd16(uint32_t off);
void WinWr16(uint32_t off, uint16_t v);
uint32_t WinRd32(uint32_t off);
void WinWr32(uint32_t off, uint32_t v);

// Legacy I/O port P: its data register is the window byte 0x1B000 + P, its index
// register the byte 0x1B001 + P.
uint8_t PortRd8(int port);
void PortWr8(int port, uint8_t v);
uint8_t PortIdxRd8(int port);
void PortIdxWr8(int port, uint8_t v);
