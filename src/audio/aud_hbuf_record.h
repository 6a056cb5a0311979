// Audio in the host buffer (HBUF): where the record of a channel and field lies, its
// field header, and the packing of its 24-bit values into 32-bit longs. The buffer fill,
// the waveform display and the sequence check read and write records this way.
//
// HBUF addresses count 128-byte units. Four channels share one block of 128 units, U
// units apart (U from the buffer geometry), and each field lies 8192 units further. A
// record is the field header, the field's samples (24-bit two's complement) and filler
// values; every four values W0..W3 are packed into three longs:
//   L0 = W0 << 8 | W1 >> 16,  L1 = (W1 & 0xFFFF) << 16 | W2 >> 8,  L2 = (W2 & 0xFF) << 24 | W3.
#pragma once
#include <cstdint>
#include <span>

inline constexpr int32_t kHbufBlockUnits = 128;
inline constexpr int32_t kHbufFieldUnits = 8192;
inline constexpr int kAudChansPerBlock = 4;

// Start of the record of a channel and field of the buffer at base (U = record units).
constexpr int32_t AudRecAddr(int channel, int field, int32_t base, int units) {
  return (channel / kAudChansPerBlock) * kHbufBlockUnits + base + (channel % kAudChansPerBlock) * units +
         field * kHbufFieldUnits;
}
// Start of group block b of field f.
constexpr int32_t AudGroupBlockAddr(int block, int field) {
  return block * kHbufBlockUnits + field * kHbufFieldUnits;
}

// Field header: the field's sequence number 0 to 4 in bits 20 to 22, its sample count in
// bits 0 to 9; the other bits belong to neither.
constexpr int32_t AudFieldHeader(int field, int samples) { return (field & 7) << 20 | (samples & 0x3FF); }
constexpr int AudHeaderField(int32_t header) { return header >> 20 & 7; }
constexpr int AudHeaderSamples(int32_t header) { return header & 0x3FF; }

// A 24-bit value as a signed sample (bit 23 the sign).
constexpr int32_t AudSample24(uint32_t value) { return int32_t(value << 8) >> 8; }

// Packs the values (each taken as its low 24 bits), four into three longs, for as many
// whole groups of four as both spans hold.
void PackAud24(std::span<const int32_t> values, std::span<uint32_t> longs);
// The reverse: 24-bit values 0 to 0xFFFFFF (AudSample24 gives the sample).
void UnpackAud24(std::span<const uint32_t> longs, std::span<int32_t> values);
