// Block transfers of the UDP command layer: buffers of typed elements (commands 0x0002
// and 0x0003), DDR words (0x8002, 0x8003) and DDR bytes with a target (0x0014), cut into
// one datagram per chunk: 1460 bytes for 32-bit words and the DDR transfers, 1456 for
// the element-typed buffers. After each chunk the address moves on by the chunk (in
// 32-bit words for 0x8002 and 0x8003), unless the fixed-address flag keeps it.
//
// Elements of 16, 32 and 64 bits travel big-endian and stand in host order in the
// caller's buffer; bytes and the DDR data are copied as they are.
//
// Byte counts are whole multiples of the element size; a count beyond the caller's
// buffer is cut to it, and a part element at the end is not moved.
//
// Reads go on past a failed chunk, leaving its part of the buffer unchanged, and
// return 0 when the last chunk got a reply, else the last chunk's result; a chunk takes
// only the bytes that came back. Writes stop at the first chunk that got no reply (-2)
// or a bad status ("Error" printed, -1) and otherwise return the last reply length;
// UWrDDREx goes on like the reads.
#pragma once
#include <cstdint>
#include <span>

// mode bits 0-1: the element width code (0 = 8, 1 = 16, 2 = 32, 3 = 64 bits); bit 2:
// every element at the same address.
inline constexpr int kUdpFixedAddress = 4;

int URdBuf32(uint32_t address, std::span<uint32_t> words, int byteCount);
int URdBuf(int mode, uint32_t address, std::span<uint8_t> bytes, int byteCount);
int UWrBuf32(uint32_t address, std::span<const uint32_t> words, int byteCount);
int UWrBuf(int mode, uint32_t address, std::span<const uint8_t> bytes, int byteCount);

// The address counts 32-bit words.
int URdDDR(uint32_t wordAddress, std::span<uint32_t> words, int wordCount);
int UWrDDR(uint32_t wordAddress, std::span<const uint32_t> words, int wordCount);

// The address counts bytes; target is passed on in byte 7.
int URdDDREx(uint64_t address, std::span<uint8_t> bytes, int byteCount, int target);
int UWrDDREx(uint64_t address, std::span<const uint8_t> bytes, int byteCount, int target);

// The forms of the 0x0014 wrappers for a host board whose UDP variant lacks them: each
// shows "URdDDREx_ not available for Q4M_Udp" or "UWrDDREx_ not available for Q4M_Udp"
// and returns -1.
int URdDDREx_(uint64_t address, std::span<uint8_t> bytes, int byteCount, int target);
int UWrDDREx_(uint64_t address, std::span<const uint8_t> bytes, int byteCount, int target);
