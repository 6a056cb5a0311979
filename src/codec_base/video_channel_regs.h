// The register blocks of a codec module's four video input channels: channel c (0 to 3)
// at 0x2000 + c x 0x800, and the words that restart one of them.
#pragma once
#include <array>
#include <cstdint>

inline constexpr int kVidChannels = 4;
inline constexpr uint32_t kVidChBase = 0x2000, kVidChStep = 0x800;
// Offsets in a channel's block: status (bit 0 video, bits 7-4 group, bits 14-8 CRC errors,
// bit 15 video error, bits 31-16 features); overflows and byte count; a write of 1 takes
// the count and flag over (the next read shows what came since); written 0 with it and
// before the delay is read; the delay word (bits 15-0 delay, bits 23-16 buffer); the
// time-code byte port and its block select.
inline constexpr uint32_t kVidChStatus = 0x00, kVidChCounts = 0x04, kVidChTake = 0x38, kVidChLatch = 0x58,
                          kVidChDelay = 0x40, kVidChTc = 0x140, kVidChTcSel = 0x164;
inline constexpr int kVidChTcFirst = 0x80;
inline constexpr int kVidChTcBytes = 8;

inline constexpr uint32_t VidChReg(int channel, uint32_t offset) {
  return kVidChBase + kVidChStep * uint32_t(channel) + offset;
}

// The channel reset registers ("A" and "D" type) and each channel's bit in them.
inline constexpr uint32_t kVidChResetA = 0x1040, kVidChResetD = 0x1044;
inline constexpr std::array<uint32_t, kVidChannels> kVidChResetBits = {0x100000, 0x40000, 0x20000, 0x80000};

// The accumulated counts stop there.
inline constexpr int kVidCrcMost = 999, kVidErrMost = 99;
