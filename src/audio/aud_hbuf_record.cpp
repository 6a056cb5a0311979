/*
 * Converts the 24-bit audio values of host-buffer records to and from 32-bit longs, four values to
 * three longs with the earlier value in the higher bits. Both directions convert only the whole
 * groups of four that fit in both spans and leave the rest of the output untouched.
 */
#include "audio/aud_hbuf_record.h"

#include <algorithm>

namespace {

constexpr uint32_t kAud24Mask = 0xFFFFFF;

// Example: 10 values and 9 longs give min(2, 3) = 2 groups.
size_t AudWholeGroups(size_t values, size_t longs) { return std::min(values / 4, longs / 3); }

}  // namespace

void PackAud24(std::span<const int32_t> values, std::span<uint32_t> longs) {
  const size_t groups = AudWholeGroups(values.size(), longs.size());
  for (size_t g = 0; g < groups; ++g) {
    const uint32_t w0 = uint32_t(values[4 * g]) & kAud24Mask, w1 = uint32_t(values[4 * g + 1]) & kAud24Mask,
                   w2 = uint32_t(values[4 * g + 2]) & kAud24Mask, w3 = uint32_t(values[4 * g + 3]) & kAud24Mask;
    longs[3 * g] = w0 << 8 | w1 >> 16;
    longs[3 * g + 1] = (w1 & 0xFFFF) << 16 | w2 >> 8;
    longs[3 * g + 2] = (w2 & 0xFF) << 24 | w3;
  }
}

void UnpackAud24(std::span<const uint32_t> longs, std::span<int32_t> values) {
  const size_t groups = AudWholeGroups(values.size(), longs.size());
  for (size_t g = 0; g < groups; ++g) {
    const uint32_t l0 = longs[3 * g], l1 = longs[3 * g + 1], l2 = longs[3 * g + 2];
    // Unpacked values stay 0 to 0xFFFFFF with no sign extension.
    values[4 * g] = int32_t(l0 >> 8);
    values[4 * g + 1] = int32_t((l0 & 0xFF) << 16 | l1 >> 16);
    values[4 * g + 2] = int32_t((l1 & 0xFFFF) << 8 | l2 >> 24);
    values[4 * g + 3] = int32_t(l2 & kAud24Mask);
  }
}
