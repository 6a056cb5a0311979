/*
 * Checks each frame, and a valid one is answered with what the previous frame left in out_. Each
 * chip's slot is then latched into out_ and applied to that chip's registers. A read puts the
 * register value in place of the latched data byte, so the value comes back one frame later.
 */
#include "sim/macom_chain.h"

#include <string>

namespace sim {

namespace {
constexpr uint8_t kReadBit = 0x80, kRegMask = 0x7F, kIdle = 0xFF;
}  // namespace

std::vector<uint8_t> MacomChain::Exchange(std::span<const uint8_t> bytes, bool selected) {
  if (!selected || bytes.size() != kFrame) {
    faults_("exchange of " + std::to_string(bytes.size()) + " bytes" +
            (selected ? ", not 8" : " with the chip select (port A bit 5) high"));
    return std::vector<uint8_t>(bytes.size(), kIdle);
  }
  ++frames_;
  std::vector<uint8_t> reply(out_.begin(), out_.end());
  for (int chip = 1; chip <= kChips; ++chip) {
    // Chip 4's slot comes first: chip 1 gives 2*(4-1) = 6 and chip 4 gives 0.
    const size_t slot = 2 * size_t(kChips - chip);
    const uint8_t address = bytes[slot], data = bytes[slot + 1];
    out_[slot] = address;
    out_[slot + 1] = data;
    if (address == kIdle && data == kIdle) continue;
    uint8_t& reg = regs_[size_t(chip - 1)][address & kRegMask];
    if (address & kReadBit) out_[slot + 1] = reg;
    else reg = data;
  }
  return reply;
}

}  // namespace sim
