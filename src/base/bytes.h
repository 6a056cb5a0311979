// Byte order and byte buffers. The boards speak big-endian on their UDP command channel
// and in several register and record layouts; the PC and the PCIe window are
// little-endian.
#pragma once
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>

// The low byte of element i, 0 for an element the array does not have.
template <class T>
int LowByteAt(std::span<T> data, int i) {
  return i >= 0 && i < int(data.size()) ? int(data[size_t(i)]) & 0xFF : 0;
}

// value = b3 << 24 | b2 << 16 | b1 << 8 | b0, each byte first masked to 8 bits.
void Pack4B(int32_t& value, int32_t b0, int32_t b1, int32_t b2, int32_t b3);
// The bytes of value, b0 = bits 7 to 0 up to b3 = bits 31 to 24, each 0 to 255.
void Split4B(int32_t value, int32_t& b0, int32_t& b1, int32_t& b2, int32_t& b3);

constexpr uint16_t Swap16(uint16_t v) { return uint16_t(v << 8 | v >> 8); }
constexpr uint32_t Swap32(uint32_t v) {
  return v << 24 | (v & 0xFF00u) << 8 | (v >> 8 & 0xFF00u) | v >> 24;
}
// The eight bytes reversed: each half swapped, the halves exchanged.
constexpr uint64_t Swap64(uint64_t v) {
  return uint64_t(Swap32(uint32_t(v))) << 32 | Swap32(uint32_t(v >> 32));
}
// The bit order of a byte reversed (0x01 gives 0x80, 0x12 gives 0x48).
constexpr uint8_t BitRev8(uint8_t b) {
  b = uint8_t((b & 0x55) << 1 | (b >> 1 & 0x55));
  b = uint8_t((b & 0x33) << 2 | (b >> 2 & 0x33));
  return uint8_t(b << 4 | b >> 4);
}

// In-place forms, for signed and unsigned variables of the width.
template <std::integral T>
  requires(sizeof(T) == 2)
void Swap16InPlace(T& v) {
  v = T(Swap16(uint16_t(v)));
}
template <std::integral T>
  requires(sizeof(T) == 4)
void Swap32InPlace(T& v) {
  v = T(Swap32(uint32_t(v)));
}
// The same operation as Swap32InPlace, under the name the access code uses.
template <std::integral T>
  requires(sizeof(T) == 4)
void SwapBytes32(T& v) {
  Swap32InPlace(v);
}
// Exchanges the 16-bit halves; the byte order within each half is kept.
template <std::integral T>
  requires(sizeof(T) == 4)
void SwapHalves(T& v) {
  uint32_t u = uint32_t(v);
  v = T(u << 16 | u >> 16);
}
template <std::integral T>
  requires(sizeof(T) == 8)
void Swap64InPlace(T& v) {
  v = T(Swap64(uint64_t(v)));
}

// Copies n bytes forwards, lowest address first: as n / 4 32-bit words when n is a
// multiple of 4, otherwise byte by byte. n of 0 or less copies nothing.
void MemCopy(void* dst, const void* src, int64_t n);
// Writes the low 8 bits of value into n bytes. n of 0 or less writes nothing.
void MemFill(void* dst, int32_t value, int64_t n);
