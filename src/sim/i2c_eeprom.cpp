/*
 * Simulates a serial EEPROM whose cells live in 256-byte chunks, each made and erased on first
 * write, until Cells() hands out the whole array; from then on, all access goes through mem_. A
 * transaction runs Acknowledge, then Write (address bytes, then data), then Read from the address
 * counter, then Stop, and Transfer calls them in that order. Stop turns a data write into a write
 * cycle, during which Acknowledge refuses busyProbes_ times. At lays stuck bytes and the stuck bit
 * over the stored cells, so they show only on the bus.
 */
#include "sim/i2c_eeprom.h"

#include <algorithm>
#include <string>

namespace sim {

namespace {

constexpr uint8_t kEepromErased = 0xFF;

}  // namespace

I2cEeprom::I2cEeprom(int size) : I2cDevice("EEPROM"), size_(size > 0 ? size : 1) {}

std::vector<uint8_t>& I2cEeprom::Cells() {
  if (mem_.empty()) {
    // Chunks never made stay at the erased value, and the last chunk copies only what is left of
    // the device: for size 300, 256 bytes, then 44.
    mem_.assign(size_t(size_), kEepromErased);
    for (size_t i = 0; i < chunks_.size(); ++i)
      if (chunks_[i])
        std::copy_n(chunks_[i].get(), std::min(kChunk, mem_.size() - i * kChunk), mem_.begin() + ptrdiff_t(i * kChunk));
    // With the chunks cleared, mem_ is the only store, and Cell and At check it first.
    chunks_.clear();
  }
  return mem_;
}

uint8_t& I2cEeprom::Cell(size_t at) {
  if (!mem_.empty()) return mem_[at];
  if (chunks_.empty()) chunks_.resize((size_t(size_) + kChunk - 1) / kChunk);
  std::unique_ptr<uint8_t[]>& chunk = chunks_[at / kChunk];
  if (!chunk) {
    chunk = std::make_unique_for_overwrite<uint8_t[]>(kChunk);
    std::fill_n(chunk.get(), kChunk, kEepromErased);
  }
  return chunk[at % kChunk];
}

void I2cEeprom::Load(int offset, std::span<const uint8_t> bytes) {
  size_t at = Wrap(offset);
  for (size_t i = 0; i < bytes.size();) {
    // As far as the end of the chunk, or of the device (where the cells wrap).
    const size_t n = std::min({bytes.size() - i, kChunk - at % kChunk, size_t(size_) - at});
    std::copy_n(bytes.data() + i, n, &Cell(at));
    i += n;
    at = (at + n) % size_t(size_);
  }
}

void I2cEeprom::SetStuckBit(int bit, int level) {
  // Any bit outside 0 to 7 clears the mask, so no bit is stuck.
  stuckMask_ = bit >= 0 && bit <= 7 ? uint8_t(1u << bit) : 0;
  stuckValue_ = level ? stuckMask_ : 0;
}

uint8_t I2cEeprom::At(int offset) const {
  const size_t at = Wrap(offset);
  if (auto it = stuck_.find(at); it != stuck_.end()) return it->second;
  uint8_t cell = kEepromErased;
  if (!mem_.empty()) cell = mem_[at];
  else if (at / kChunk < chunks_.size() && chunks_[at / kChunk]) cell = chunks_[at / kChunk][at % kChunk];
  return uint8_t((cell & ~stuckMask_) | stuckValue_);
}

bool I2cEeprom::Acknowledge() {
  // A busyLeft_ of -1 is never decremented to 0, so the device refuses for ever.
  if (busyLeft_ == 0) return true;
  if (busyLeft_ > 0) --busyLeft_;
  ++refused_;
  return false;
}

void I2cEeprom::Write(std::span<const uint8_t> bytes) {
  const size_t head = size_t(AddressBytes());
  // An address cut short sets nothing: the device waits for its second byte in vain.
  if (bytes.size() < head) {
    // (No byte at all is an address phase alone: a probe, or a read from the counter.)
    if (!bytes.empty()) faults_("address of " + std::to_string(bytes.size()) + " bytes, not " + std::to_string(head));
    return;
  }
  uint32_t a = 0;
  for (size_t i = 0; i < head; ++i) a = a << 8 | bytes[i];
  if (a >= uint32_t(size_))
    faults_("address " + std::to_string(a) + " beyond the device's " + std::to_string(size_) + " bytes");
  // Wrap drops address bits above the size: address 5000 on a 4096-byte device sets the counter to
  // 904.
  counter_ = uint32_t(Wrap(long(a)));
  if (bytes.size() == head) return;  // the address of a read that follows
  const uint32_t page = uint32_t(Page());
  // With page 8 and counter 13, base is 8 and in is 5, so data goes to 13, 14 and 15, then wraps
  // to 8.
  const uint32_t base = counter_ / page * page;
  uint32_t in = counter_ - base;
  if (in + (bytes.size() - head) > page)
    faults_("write of " + std::to_string(bytes.size() - head) + " bytes from " + std::to_string(counter_) +
            " runs past the end of its " + std::to_string(page) + "-byte page");
  for (size_t i = head; i < bytes.size(); ++i) {
    Cell(Wrap(long(base + in))) = bytes[i];
    in = (in + 1) % page;
  }
  counter_ = uint32_t(Wrap(long(base + in)));
  wrote_ = true;
}

void I2cEeprom::Read(std::span<uint8_t> out) {
  for (uint8_t& b : out) {
    b = At(int(counter_));
    counter_ = uint32_t(Wrap(long(counter_) + 1));
  }
}

void I2cEeprom::Stop() {
  // Only a transaction that wrote data starts a write cycle; an address-only transaction or a read
  // leaves busyLeft_ alone.
  if (!wrote_) return;
  wrote_ = false;
  ++writeCycles_;
  busyLeft_ = busyProbes_;
}

uint8_t I2cEeprom::Transfer(std::span<const uint8_t> write, std::span<uint8_t> read) {
  // The probe is counted before acknowledging, so refused probes count too.
  if (write.empty() && read.empty()) ++probes_;
  if (!Acknowledge()) return kNoAck;
  if (!write.empty()) Write(write);
  Read(read);
  Stop();
  return kDone;
}

}  // namespace sim
