// A serial I2C EEPROM of 256 bytes to 64 KB. Its address pointer is one byte for 256
// bytes or less, else two, high byte first (address bits above the size are dropped).
// A write transaction sets the pointer with its first byte(s) and stores the bytes after
// them into the pointer's page, wrapping inside that page: 8 bytes a page below 8 KB, 32
// at 8 KB, 64 above. Reads run on from the pointer, wrapping at the device's end.
// After a write with data its internal write cycle refuses (does not acknowledge) the
// next busyTries addresses it is sent; one that never ends refuses every one from then on.
// An erased byte reads 0xFF; the memory is made at the first write.
#pragma once
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "sim/i2c_device.h"

namespace sim {

class I2cEeprom final : public I2cDevice {
 public:
  I2cEeprom(int size, int busyTries, bool neverReady);

  bool Acknowledge() override;
  void Write(std::span<const uint8_t> bytes) override;
  void Read(std::span<uint8_t> out) override;
  void Stop() override;

  int Size() const { return size_; }
  int AddressBytes() const { return size_ <= 256 ? 1 : 2; }
  int PageSize() const { return size_ < 0x2000 ? 8 : size_ == 0x2000 ? 32 : 64; }
  // A byte as the device holds it (a stuck byte as it reads).
  uint8_t At(int offset) const;
  void Set(int offset, uint8_t value);
  // A byte that keeps reading value whatever is written to it.
  void Stick(int offset, uint8_t value) { stuck_[offset & (size_ - 1)] = value; }
  // Write transactions with data so far, and addresses refused while busy.
  long Writes() const { return writes_; }
  long Refused() const { return refused_; }

 private:
  int size_;
  int busyTries_;
  bool neverReady_;
  int busy_ = 0;  // refusals left; -1: the cycle never ends
  bool wrote_ = false;
  int pointer_ = 0;
  std::vector<uint8_t> bytes_;
  std::map<int, uint8_t> stuck_;
  long writes_ = 0, refused_ = 0;
};

}  // namespace sim
