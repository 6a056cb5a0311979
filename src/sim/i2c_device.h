// A device on an I2C bus, as a bus master sees it through one transaction: the start
// and the device's address (acknowledged or not), the bytes written after it, the bytes
// read in a phase of its own, and the stop that ends the transaction. The bus that holds
// it puts its fault port under the bus's own.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "sim/protocol_faults.h"

namespace sim {

class I2cDevice {
 public:
  explicit I2cDevice(std::string name = "I2C device") : faults_(std::move(name)) {}
  virtual ~I2cDevice() = default;
  FaultPort& Faults() { return faults_; }
  // Its address was sent after a start: whether it acknowledges.
  virtual bool Acknowledge() = 0;
  // The bytes written after the address.
  virtual void Write(std::span<const uint8_t> bytes) = 0;
  // The bytes read after the address.
  virtual void Read(std::span<uint8_t> out) = 0;
  // The stop that ends a transaction it acknowledged.
  virtual void Stop() {}

 protected:
  FaultPort faults_;
};

}  // namespace sim
