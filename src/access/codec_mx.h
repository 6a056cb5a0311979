// Multi-register transfers of a codec module (operation 46): n data bytes to or from
// consecutive registers of one width (code 0 8-bit, 1 16-bit, 2 32-bit), step apart.
// After each transfer the address has moved by the number of registers times the step.
// A bad acknowledge gives the error line with the F9 choice; reads still take the reply.
#pragma once
#include <cstdint>
#include <span>

// The most data bytes one frame carries; larger counts are cut to it.
inline constexpr int kCodMXMax = 24;
// The chunk of the block forms.
inline constexpr int kCodMXChunk = 16;

// One frame: n bytes of data (n elements, low bytes) are written, or read into data.
void WrCodMX(uint32_t& address, int width, int n, int step, std::span<const int32_t> data, int module);
void RdCodMX(uint32_t& address, int width, int n, int step, std::span<int32_t> data, int module);

// Any count in chunks of at most 16 bytes. The write leaves the caller's address as it
// was; the read leaves it past the block.
void WrCodMXBlk(uint32_t address, int width, int count, int step, std::span<const int32_t> data, int module);
void RdCodMXBlk(uint32_t& address, int width, int count, int step, std::span<int32_t> data, int module);

// The block forms at address index × 8 + gN3mAFpga.
void WrCodMXReg(int index, int width, int count, int step, std::span<const int32_t> data, int module);
void RdCodMXReg(int index, int width, int count, int step, std::span<int32_t> data, int module);
