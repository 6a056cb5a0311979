// The I2C buses of the simulated host processor. A scenario places devices on them; each
// device is a plain register device with 256 byte registers and a register pointer: a
// transfer's first written byte sets the pointer, further written bytes are stored from
// it, and read bytes come from it, the pointer advancing (and wrapping) after each byte.
// Addresses are in their 8-bit form; bit 0 (the direction bit) is ignored.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace sim {

class I2cBus {
 public:
  // Transfer status: the device took part, or no device acknowledged its address.
  static constexpr uint8_t kDone = 0;
  static constexpr uint8_t kNoAck = 2;

  // Places the devices of a text of "<bus>:<address>" entries in hexadecimal, separated
  // by blanks or commas ("1:A0, 0:30"), as the scenario has checked them.
  void Place(const std::string& text);
  void Place(int bus, int address);

  // The registers of a device, null when none is placed there.
  std::array<uint8_t, 256>* Registers(int bus, int address);

  // One transfer: the bytes written, then read.size() bytes read into read.
  uint8_t Transfer(int bus, int address, std::span<const uint8_t> write, std::span<uint8_t> read);

  // Another bus whose devices answer every transfer of this one (one set of devices
  // reached by two roads); null: this bus's own devices.
  void ForwardTo(I2cBus* other) { forward_ = other; }
  // Every device stops acknowledging its address (a bus fault).
  void SetNak(bool on) { nak_ = on; }

 private:
  struct Device {
    std::array<uint8_t, 256> regs{};
    uint8_t pointer = 0;
  };
  static int Key(int bus, int address) { return (bus & 0xFF) << 8 | (address & 0xFE); }
  std::map<int, Device> devices_;
  I2cBus* forward_ = nullptr;
  bool nak_ = false;
};

}  // namespace sim
