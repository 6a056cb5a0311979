/*
 * Packs and splits 32-bit words as four bytes, b0 the lowest, and copies and fills raw memory.
 */
#include "base/bytes.h"

#include <cstring>

void Pack4B(int32_t& value, int32_t b0, int32_t b1, int32_t b2, int32_t b3) {
  // b0 to b3 of 0x78, 0x56, 0x34, 0x12 give 0x12345678. Each byte is masked first, so 0x1FF counts
  // as 0xFF.
  value = int32_t(uint32_t(b3 & 255) << 24 | uint32_t(b2 & 255) << 16 | uint32_t(b1 & 255) << 8 |
                  uint32_t(b0 & 255));
}

void Split4B(int32_t value, int32_t& b0, int32_t& b1, int32_t& b2, int32_t& b3) {
  uint32_t v = uint32_t(value);
  b0 = int32_t(v & 255);
  b1 = int32_t(v >> 8 & 255);
  b2 = int32_t(v >> 16 & 255);
  b3 = int32_t(v >> 24);
}

void MemCopy(void* dst, const void* src, int64_t n) {
  if (n <= 0) return;
  auto* d = static_cast<unsigned char*>(dst);
  auto* s = static_cast<const unsigned char*>(src);
  // Counts divisible by 4 are copied a word at a time, other counts byte by byte.
  if (n % 4 == 0) {
    for (int64_t i = 0; i < n; i += 4) {
      uint32_t word;
      std::memcpy(&word, s + i, 4);
      std::memcpy(d + i, &word, 4);
    }
  } else {
    for (int64_t i = 0; i < n; ++i) d[i] = s[i];
  }
}

void MemFill(void* dst, int32_t value, int64_t n) {
  // Only the value's low byte is used.
  if (n > 0) std::memset(dst, value & 255, size_t(n));
}
