/*
 * Runs the DDR memory port: a control word carrying the one-burst code starts a run of (count + 1)
 * / 4 words at the start address, and each data access then moves one word in the run's direction
 * and steps on, e.g. count 0x3FF gives 256 words.
 */
#include "sim/storage_ports.h"

namespace sim {

uint32_t StorageMemPort::Read(uint32_t address, int) {
  if (address == kStart) return start_;
  if (address == kControl) return control_;
  if (address != kData) return 0;
  if (left_ <= 0 || writing_) {
    ++dropped_;
    return 0;
  }
  const uint32_t word = ddr_.Read(at_ * 4, 4);
  ++at_;
  --left_;
  return word;
}

void StorageMemPort::Write(uint32_t address, int, uint32_t value) {
  if (address == kStart) {
    start_ = value;
    // A start written after the control word still moves the run, since at_ is set here as well.
    at_ = value;  // the start may follow the control word
    return;
  }
  if (address == kControl) {
    control_ = value;
    left_ = 0;
    if ((value & kBurst) != kBurstOne) return;
    writing_ = (value & kWrite) != 0;
    left_ = long((value & kCount) + 1) / 4;
    at_ = start_;
    return;
  }
  if (address != kData) return;
  if (left_ <= 0 || !writing_) {
    ++dropped_;
    return;
  }
  ddr_.Write(at_ * 4, 4, value);
  ++at_;
  --left_;
}

}  // namespace sim
