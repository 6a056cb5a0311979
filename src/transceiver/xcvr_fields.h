// The register fields of the codec-module parameter numbers (xcvr_reconfig.h), for the
// routines that write and read them and the screens that show them.
#pragma once
#include <array>
#include <cstdint>

// The register, its mask, the sign bit of a signed field (0: unsigned) and the factor
// of the value. DCG and ACG have a second register each (kXcvrDcgHigh, kXcvrAcgHiR).
struct XcvrPmaField {
  int32_t reg;
  uint32_t mask;
  int sign;
  int factor;
};

inline constexpr std::array<XcvrPmaField, 19> kXcvrPmaFields = {{
    {0x414, 0x5F, 0x40, 1},  // PO1
    {0x418, 0x2F, 0x20, 1},  // PO2
    {0x41C, 0x3F, 0x20, 1},  // PR1
    {0x420, 0x17, 0x10, 1},  // PR2
    {0x424, 0x1F, 0, 1},     // VOD
    {0x468, 0xFF, 0, 1},     // DCG, code bits 7-0
    {0x59C, 0x3E, 0, 2},     // ACG
    {0x580, 0x0E, 0, 2},     // VGA
    {0x53C, 0x7F, 0, 1},     // DFE tap 1
    {0x540, 0xFF, 0x80, 1}, {0x544, 0xFF, 0x80, 1}, {0x548, 0x7F, 0x40, 1}, {0x54C, 0x7F, 0x40, 1},
    {0x550, 0x3F, 0x20, 1}, {0x554, 0x3F, 0x20, 1}, {0x55C, 0x7F, 0x40, 1}, {0x560, 0x7F, 0x40, 1},
    {0x564, 0x7F, 0x40, 1}, {0x568, 0x7F, 0x40, 1},
}};

// DCG code bits 11-8 (mask 0x0F), the AC gain register of the high-rate mode (mask 0x1E)
// and the high-rate bit (bit 3).
inline constexpr int32_t kXcvrDcgHigh = 0x470, kXcvrAcgHiR = 0x598, kXcvrHiRReg = 0x46C;

// A signed field's value from its register: the magnitude (the mask's bits below the
// sign bit), negated when the sign bit is set; an unsigned field's masked bits.
inline int XcvrFieldValue(const XcvrPmaField& f, uint32_t word) {
  if (f.sign == 0) return int(word & f.mask);
  const int magnitude = int(word & f.mask & uint32_t(f.sign - 1));
  return (word & uint32_t(f.sign)) ? -magnitude : magnitude;
}
