// The I2C buses of the simulated modules. A scenario places devices on them. Two kinds:
//  - a plain register device with 256 byte registers and a register pointer: a
//    transfer's first written byte sets the pointer, further written bytes are stored
//    from it, and read bytes come from it, the pointer advancing (and wrapping) after
//    each byte;
//  - a serial EEPROM (I2cEeprom below).
// Addresses are in their 8-bit form; bit 0 (the direction bit) is ignored.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace sim {

// A serial EEPROM of size bytes, as the 24Cxx parts behave on the bus:
//  - a write transfer starts with the address: one byte for sizes up to 256, two (most
//    significant first) above; the bytes after it are written from that address, and a
//    write that runs past the end of its page wraps to the start of the same page (pages
//    of 8 bytes below 8192 bytes, 32 at 8192, 64 above), so a write that is not split at
//    page ends overwrites the start of its page;
//  - after every transfer that wrote data the device is in its write cycle: it does not
//    acknowledge its address for the next busy-probes transfers (probes or others), or
//    ever again with -1;
//  - reads come from the address counter (set by the address bytes of the same or an
//    earlier transfer) and roll over from the last byte to byte 0;
//  - a stuck data bit reads at its level whatever the cell holds.
class I2cEeprom {
 public:
  static constexpr uint8_t kDone = 0;
  static constexpr uint8_t kNoAck = 2;

  // Blank: every byte 0xFF.
  explicit I2cEeprom(int size);

  int Size() const { return int(mem_.size()); }
  int AddressBytes() const { return Size() <= 256 ? 1 : 2; }
  int Page() const { return Size() < 8192 ? 8 : Size() == 8192 ? 32 : 64; }
  // The cells as stored (a stuck bit shows only on the bus).
  std::vector<uint8_t>& Cells() { return mem_; }

  void SetBusyProbes(long n) { busyProbes_ = n; }
  // bit 0 to 7 reads as level (0 or 1); bit -1: none.
  void SetStuckBit(int bit, int level);
  bool Busy() const { return busyLeft_ != 0; }

  uint8_t Transfer(std::span<const uint8_t> write, std::span<uint8_t> read);

  // Transfers that wrote data; address-only transfers (answered or not); transfers
  // refused during a write cycle.
  long WriteCycles() const { return writeCycles_; }
  long Probes() const { return probes_; }
  long Refused() const { return refused_; }

 private:
  std::vector<uint8_t> mem_;
  uint32_t counter_ = 0;
  long busyProbes_ = 0;
  long busyLeft_ = 0;  // -1: for ever
  uint8_t stuckMask_ = 0, stuckValue_ = 0;
  long writeCycles_ = 0, probes_ = 0, refused_ = 0;
};

class I2cBus {
 public:
  // Transfer status: the device took part, or no device acknowledged its address.
  static constexpr uint8_t kDone = 0;
  static constexpr uint8_t kNoAck = 2;

  // Places the devices of a text of "<bus>:<address>" entries in hexadecimal, separated
  // by blanks or commas ("1:A0, 0:30"), as the scenario has checked them.
  void Place(const std::string& text);
  void Place(int bus, int address);
  // Places an EEPROM of size bytes (blank), in place of any device there.
  I2cEeprom& PlaceEeprom(int bus, int address, int size);
  void Remove(int bus, int address);
  bool Occupied(int bus, int address) const { return devices_.count(Key(bus, address)) != 0; }

  // The registers of a register device, null when none is placed there.
  std::array<uint8_t, 256>* Registers(int bus, int address);
  // The EEPROM placed there, null when none.
  I2cEeprom* Eeprom(int bus, int address);

  // One transfer: the bytes written, then read.size() bytes read into read.
  uint8_t Transfer(int bus, int address, std::span<const uint8_t> write, std::span<uint8_t> read);

  // Another bus whose devices answer every transfer of this one (one set of devices
  // reached by two roads); null: this bus's own devices.
  void ForwardTo(I2cBus* other) { forward_ = other; }
  // Every device stops acknowledging its address (a bus fault).
  void SetNak(bool on) { nak_ = on; }

  // The transfers of this bus's devices, in order, while the log is kept (for tests).
  struct Logged {
    int bus = 0, address = 0;
    std::vector<uint8_t> written;
    size_t readCount = 0;
    uint8_t status = kDone;
  };
  void KeepLog(bool on) { logging_ = on; }
  const std::vector<Logged>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }

 private:
  struct Device {
    std::array<uint8_t, 256> regs{};
    uint8_t pointer = 0;
    std::unique_ptr<I2cEeprom> eeprom;
  };
  static int Key(int bus, int address) { return (bus & 0xFF) << 8 | (address & 0xFE); }
  uint8_t Answer(int bus, int address, std::span<const uint8_t> write, std::span<uint8_t> read);
  std::map<int, Device> devices_;
  I2cBus* forward_ = nullptr;
  bool nak_ = false;
  bool logging_ = false;
  std::vector<Logged> log_;
};

}  // namespace sim
