// A device on an I2C bus, as a bus master sees it through one transaction: the start
// and the device's address (acknowledged or not), the bytes written after it, the bytes
// read in a phase of its own, and the stop that ends the transaction.
#pragma once
#include <cstdint>
#include <span>

namespace sim {

class I2cDevice {
 public:
  virtual ~I2cDevice() = default;
  // Its address was sent after a start: whether it acknowledges.
  virtual bool Acknowledge() = 0;
  // The bytes written after the address.
  virtual void Write(std::span<const uint8_t> bytes) = 0;
  // The bytes read after the address.
  virtual void Read(std::span<uint8_t> out) = 0;
  // The stop that ends a transaction it acknowledged.
  virtual void Stop() {}
};

}  // namespace sim
