// Host-space access through the host mailbox: bytes, words and longs at 32-bit
// addresses of the host processor (its memory, the host FPGA module's registers from
// 0xFF200000), the endless access loops of the test menus, and the host board's control
// registers. Each access is one command with the 100 ms wait and the status check.
#pragma once
#include <cstdint>

// Write the low 1, 2 or 4 bytes of the value at the address (codes 0x80 to 0x82).
void WrQmm8(uint32_t address, int32_t value);
void WrQmm16(uint32_t address, int32_t value);
void WrQmm32(uint32_t address, int32_t value);

// Read 1, 2 or 4 bytes at the address (codes 0x86 to 0x88), zero-extended.
int RdQmm8(uint32_t address);
void RdQmm8(uint32_t address, int& value);
void RdQmm16(uint32_t address, int& value);
void RdQmm32(uint32_t address, int32_t& value);
void RdQmm32(uint32_t address, uint32_t& value);

// Endless writes (codes 0x83 to 0x85): started, "Loop started - Press any key to exit
// loop!" printed, a key awaited, then stopped.
void WrQmm8Loop(uint32_t address, int32_t value);
void WrQmm16Loop(uint32_t address, int32_t value);
void WrQmm32Loop(uint32_t address, int32_t value);

// Endless reads (codes 0x89 to 0x8B): until a key is read, the current value is shown in
// hexadecimal on the cursor row two columns right of the cursor; then stopped. Only the
// 8-bit form gives the last value back.
void RdQmm8Loop(uint32_t address, int& value);
void RdQmm16Loop(uint32_t address, int& value);
void RdQmm32Loop(uint32_t address, int32_t& value);

// A byte read with a wait of its own: up to 20001 reads of the handshake byte; done = 1
// when the command finished, else 0.
void RdQmm8Poll(uint32_t address, int& value, int& done);

// Host board control registers (code 0xE1).
void RdQmmBrdReg(int index, int& value);
void WrQmmBrdReg(int index, int value);
