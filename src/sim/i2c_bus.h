// The I2C buses of the simulated modules. A scenario places devices on them. Two kinds:
//  - a plain register device with 256 byte registers and a register pointer: a
//    transfer's first written byte sets the pointer, further written bytes are stored
//    from it, and read bytes come from it, the pointer advancing (and wrapping) after
//    each byte;
//  - a serial EEPROM (sim/i2c_eeprom.h);
//  - a DS125VE410 retimer (sim/ds125ve410.h);
//  - any other device model (an I2cDevice placed with PlaceDevice).
// Addresses are in their 8-bit form; bit 0 (the direction bit) is ignored. A bus may be
// held busy (every transfer ends with kBusy) and an address made absent (no device
// acknowledges it, whatever is placed there or on a bus this one forwards to).
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "sim/ds125ve410.h"
#include "sim/i2c_device.h"
#include "sim/i2c_eeprom.h"
#include "sim/protocol_faults.h"

namespace sim {

class I2cBus {
 public:
  // Transfer status: the device took part, or no device acknowledged its address.
  static constexpr uint8_t kDone = 0;
  static constexpr uint8_t kNoAck = 2;
  static constexpr uint8_t kBusy = 1;

  // Places the devices of a text of "<bus>:<address>" entries in hexadecimal, separated
  // by blanks or commas ("1:A0, 0:30"), as the scenario has checked them.
  void Place(const std::string& text);
  void Place(int bus, int address);
  // Places an EEPROM of size bytes (blank), in place of any device there.
  I2cEeprom& PlaceEeprom(int bus, int address, int size);
  // Places a retimer, in place of any device there; a text of "<bus>:<address>" entries
  // places one at each where no device is placed yet.
  Ds125Ve410& PlaceRetimer(int bus, int address, const RetimerReadings& readings);
  void PlaceRetimers(const std::string& text, const RetimerReadings& readings);
  // Places a device model of its own, in place of any device there.
  I2cDevice& PlaceDevice(int bus, int address, std::unique_ptr<I2cDevice> device);
  void Remove(int bus, int address);
  void SetBusy(int bus) { busy_.insert(bus & 0xFF); }
  void SetAbsent(int bus, int address) { absent_.insert(Key(bus, address)); }
  bool Occupied(int bus, int address) const { return devices_.count(Key(bus, address)) != 0; }

  // The registers of a register device, null when none is placed there.
  std::array<uint8_t, 256>* Registers(int bus, int address);
  // The EEPROM placed there, null when none.
  I2cEeprom* Eeprom(int bus, int address);
  // The retimer placed there, null when none.
  Ds125Ve410* Retimer(int bus, int address);
  // The device model of its own placed there, null when none.
  I2cDevice* Other(int bus, int address);

  // One transfer: the bytes written, then read.size() bytes read into read.
  uint8_t Transfer(int bus, int address, std::span<const uint8_t> write, std::span<uint8_t> read);

  // Another bus whose devices answer every transfer of this one (one set of devices
  // reached by two roads); null: this bus's own devices.
  void ForwardTo(I2cBus* other) { forward_ = other; }
  // Every device stops acknowledging its address (a bus fault).
  void SetNak(bool on) { nak_ = on; }
  // Its EEPROMs and retimers record their faults under it.
  FaultPort& Faults() { return faults_; }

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
    std::unique_ptr<Ds125Ve410> retimer;
    std::unique_ptr<I2cDevice> other;
  };
  static int Key(int bus, int address) { return (bus & 0xFF) << 8 | (address & 0xFE); }
  uint8_t Answer(int bus, int address, std::span<const uint8_t> write, std::span<uint8_t> read);
  std::map<int, Device> devices_;
  I2cBus* forward_ = nullptr;
  bool nak_ = false;
  std::set<int> busy_, absent_;
  bool logging_ = false;
  std::vector<Logged> log_;
  FaultPort faults_{"I2C"};
};

}  // namespace sim
