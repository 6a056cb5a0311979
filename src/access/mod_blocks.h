// Block transfers on the bus of the host board's modules, carried out by the host
// processor (host mailbox code 0x8D, and 0x8E for the window BAR of a D3OD host). Each
// transfer is one command with the 100 ms wait and the status check; the data travel in
// the mailbox, one byte per array element (the element's low byte going out, a reply
// byte coming back zero-extended).
//
// A count that would carry the data past the mailbox's bulk area (into the host reset
// byte 0x7FFD and the doorbell 0x7FFF) is refused: the error line names the routine and
// the count ("WrModBlk8 - Count out of range: 40000") and nothing is sent. So is a
// negative count. Elements the array lacks go out as 0; reply bytes beyond the array
// are dropped.
#pragma once
#include <cstdint>
#include <span>

// Target byte of code 0x8D: bit 6 marks a read, bit 7 the module (0 or 1), bit 4 the
// module bus, bits 0 and 1 the access width (0 8-bit, 1 16-bit, 2 32-bit).
inline constexpr int kModBlkRead = 0x40;
constexpr int ModBlkTarget(int module, int width) { return (module & 1) * 128 + 16 + width; }

// One range: n bytes at the address (mailbox: 2 target, 4-7 address, 8-9 n, 10 on the
// data).
void WrModBlk(uint32_t address, int target, int n, std::span<const int32_t> data);
void WrModBlkT(uint32_t address, int target, int n, std::span<const uint8_t> data);
void RdModBlk(uint32_t address, int target, int n, std::span<int32_t> data);
void RdModBlkT(uint32_t address, int target, int n, std::span<uint8_t> data);
// Fixed targets: module × 128 + 16, 17, 18 (writes) and + 80, 81, 82 (reads).
void WrModBlk8(uint32_t address, int module, int n, std::span<const int32_t> data);
void WrModBlk16(uint32_t address, int module, int n, std::span<const int32_t> data);
void WrModBlk32(uint32_t address, int module, int n, std::span<const int32_t> data);
void RdModBlk8(uint32_t address, int module, int n, std::span<int32_t> data);
void RdModBlk16(uint32_t address, int module, int n, std::span<int32_t> data);
void RdModBlk32(uint32_t address, int module, int n, std::span<int32_t> data);

// Two ranges in one command: the w low bytes of the value go to address 1, then n bytes
// are written to or read from address 2. The mode is first cut to its bits 7, 1 and 0
// in the caller's variable; w = 2 to the power (mode AND 3). Mailbox: 2 mode OR 0x30
// (reads also bit 6), 4-7 address 1, 8 w, 10 mode, 12-15 address 2, 16-17 n, 18 on the
// value, the data from 18 + w (overlaying the value field's upper bytes when w is below
// 4). With w = 8 the value goes zero-extended.
void WrModBlk2A(uint32_t address1, int& mode, int32_t value, uint32_t address2, int n, std::span<const int32_t> data);
void RdModBlk2A(uint32_t address1, int& mode, int32_t value, uint32_t address2, int n, std::span<int32_t> data);
// Fixed modes: 0 (one byte, module 0), 0x80 (one byte, module 1), 2 (four bytes,
// module 0), 0x82 (four bytes, module 1).
void WrModBlk2A8(uint32_t address1, int32_t value, uint32_t address2, int n, std::span<const int32_t> data);
void RdModBlk2A8(uint32_t address1, int32_t value, uint32_t address2, int n, std::span<int32_t> data);
void WrModBlk2A8M1(uint32_t address1, int32_t value, uint32_t address2, int n, std::span<const int32_t> data);
void RdModBlk2A8M1(uint32_t address1, int32_t value, uint32_t address2, int n, std::span<int32_t> data);
void WrModBlk2A32(uint32_t address1, int32_t value, uint32_t address2, int n, std::span<const int32_t> data);
void RdModBlk2A32(uint32_t address1, int32_t value, uint32_t address2, int n, std::span<int32_t> data);
void WrModBlk2A32M1(uint32_t address1, int32_t value, uint32_t address2, int n, std::span<const int32_t> data);
void RdModBlk2A32M1(uint32_t address1, int32_t value, uint32_t address2, int n, std::span<int32_t> data);

// Through the window BAR (code 0x8E), on a D3OD host board (gEnQ3M = 2) only; on any
// other "WrN_Bar not supported on this Board" waits for a key and nothing is sent.
// The caller's target loses bit 6 for a write and gains it for a read; byte 3 carries
// the sub-target, the rest is laid out as for code 0x8D.
void WrModBlkBar(uint32_t address, int subTarget, int& target, int n, std::span<const int32_t> data);
void RdModBlkBar(uint32_t address, int subTarget, int& target, int n, std::span<int32_t> data);
// One 32-bit value through target 18: little-endian, or most significant byte first.
void WrModBar32(uint32_t address, int subTarget, int32_t value);
void WrModBar32B(uint32_t address, int subTarget, int32_t value);
void RdModBar32(uint32_t address, int subTarget, int32_t& value);
void RdModBar32B(uint32_t address, int subTarget, int32_t& value);
