#include "sim/i2c_eeprom.h"

namespace sim {

namespace {

constexpr uint8_t kEepromErased = 0xFF;

}  // namespace

I2cEeprom::I2cEeprom(int size, int busyTries, bool neverReady)
    : size_(size), busyTries_(busyTries), neverReady_(neverReady) {}

bool I2cEeprom::Acknowledge() {
  if (busy_ == 0) return true;
  ++refused_;
  if (busy_ > 0) --busy_;
  return false;
}

void I2cEeprom::Write(std::span<const uint8_t> bytes) {
  const size_t head = size_t(AddressBytes());
  if (bytes.size() < head) return;
  pointer_ = 0;
  for (size_t i = 0; i < head; ++i) pointer_ = pointer_ << 8 | bytes[i];
  pointer_ &= size_ - 1;
  if (bytes.size() == head) return;  // a pointer set for a read that follows
  const int page = PageSize(), base = pointer_ & ~(page - 1);
  int at = pointer_ & (page - 1);
  for (size_t i = head; i < bytes.size(); ++i) {
    Set(base + at, bytes[i]);
    at = (at + 1) & (page - 1);
  }
  pointer_ = base + at;
  wrote_ = true;
  ++writes_;
}

void I2cEeprom::Read(std::span<uint8_t> out) {
  for (uint8_t& b : out) {
    b = At(pointer_);
    pointer_ = (pointer_ + 1) & (size_ - 1);
  }
}

void I2cEeprom::Stop() {
  if (!wrote_) return;
  wrote_ = false;
  busy_ = neverReady_ ? -1 : busyTries_;
}

uint8_t I2cEeprom::At(int offset) const {
  offset &= size_ - 1;
  if (auto it = stuck_.find(offset); it != stuck_.end()) return it->second;
  return bytes_.empty() ? kEepromErased : bytes_[size_t(offset)];
}

void I2cEeprom::Set(int offset, uint8_t value) {
  if (bytes_.empty()) bytes_.assign(size_t(size_), kEepromErased);
  bytes_[size_t(offset & (size_ - 1))] = value;
}

}  // namespace sim
