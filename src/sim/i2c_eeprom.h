// A serial EEPROM of 256 bytes to 64 KB, as the 24Cxx parts behave on an I2C bus (the
// module buses and the SDI I/O boards' buses alike):
//  - a write transaction starts with the address: one byte for sizes up to 256, two
//    (most significant first) above; address bits above the size are dropped. The bytes
//    after it are written from that address, and a write that runs past the end of its
//    page wraps to the start of the same page (pages of 8 bytes below 8192 bytes, 32 at
//    8192, 64 above), so a write that is not split at page ends overwrites the start of
//    its page;
//  - after every transaction that wrote data the device is in its write cycle: it does
//    not acknowledge its address for the next busy-probes transactions (probes or
//    others), or ever again with -1;
//  - reads come from the address counter (set by the address bytes of the same or an
//    earlier transaction) and roll over from the last byte to byte 0;
//  - a stuck data bit reads at its level whatever the cell holds, and so does a stuck
//    byte at its value.
// A blank device reads 0xFF everywhere.
//
// Protocol faults: an address cut short (some of its bytes, not none), an address beyond the device's
// size, and a write that runs past the end of its page (the program splits its writes
// at page ends).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "sim/i2c_device.h"

namespace sim {

class I2cEeprom final : public I2cDevice {
 public:
  static constexpr uint8_t kDone = 0;
  static constexpr uint8_t kNoAck = 2;

  explicit I2cEeprom(int size);

  int Size() const { return size_; }
  int AddressBytes() const { return Size() <= 256 ? 1 : 2; }
  int Page() const { return Size() < 8192 ? 8 : Size() == 8192 ? 32 : 64; }
  // The cells as stored (what is stuck shows only on the bus).
  std::vector<uint8_t>& Cells();
  // A byte as the bus reads it, and a cell set directly.
  uint8_t At(int offset) const;
  void Set(int offset, uint8_t value) { Cell(Wrap(offset)) = value; }
  // Cells set directly from offset on (wrapping at the end), as production programmed them.
  void Load(int offset, std::span<const uint8_t> bytes);

  void SetBusyProbes(long n) { busyProbes_ = n; }
  // Bit 0 to 7 reads as level (0 or 1); bit -1: none.
  void SetStuckBit(int bit, int level);
  // The byte at offset keeps reading value whatever is written to it.
  void Stick(int offset, uint8_t value) { stuck_[Wrap(offset)] = value; }
  bool Busy() const { return busyLeft_ != 0; }

  // One transaction, phase by phase.
  bool Acknowledge() override;
  void Write(std::span<const uint8_t> bytes) override;
  void Read(std::span<uint8_t> out) override;
  void Stop() override;
  // One whole transaction: the bytes written after the address, then read.size() bytes
  // read; kNoAck when the device does not acknowledge.
  uint8_t Transfer(std::span<const uint8_t> write, std::span<uint8_t> read);

  // Transactions that wrote data; address-only transactions (answered or not);
  // transactions refused during a write cycle.
  long WriteCycles() const { return writeCycles_; }
  long Probes() const { return probes_; }
  long Refused() const { return refused_; }

 private:
  size_t Wrap(long offset) const {
    const long n = long(size_);
    return size_t((offset % n + n) % n);
  }
  // The cells are kept in erased chunks made when first written, until they are handed
  // out whole: a blank device keeps none, and the unit fits a dozen devices of up to
  // 32 KB at every start that hold a few records or nothing.
  static constexpr size_t kChunk = 256;
  uint8_t& Cell(size_t at);
  int size_;
  std::vector<uint8_t> mem_;  // all the cells once handed out, else empty
  std::vector<std::unique_ptr<uint8_t[]>> chunks_;  // before: chunk i, null while erased
  uint32_t counter_ = 0;
  long busyProbes_ = 0;
  long busyLeft_ = 0;  // -1: for ever
  bool wrote_ = false;
  uint8_t stuckMask_ = 0, stuckValue_ = 0;
  std::map<size_t, uint8_t> stuck_;
  long writeCycles_ = 0, probes_ = 0, refused_ = 0;
};

}  // namespace sim
