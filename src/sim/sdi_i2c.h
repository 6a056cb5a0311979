// The I2C buses behind the PIC of an SDI I/O board, which its debug mode bridges to
// (sdi_pic.h). A device is placed on a bus at an address (8-bit form; bit 0, the
// direction, is ignored) and is one of:
//   a plain register device: 256 byte registers and a pointer (a write's first byte
//     sets it, further bytes are stored from it, reads run on from it, wrapping);
//   an I2C EEPROM of 256 bytes to 64 KB (i2c_eeprom.h);
//   a DS125VE410 retimer (ds125ve410.h).
// An address where no device is placed does not acknowledge.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "sim/ds125ve410.h"
#include "sim/i2c_device.h"
#include "sim/protocol_faults.h"

namespace sim {

class I2cEeprom;

enum class SdiI2cKind { Registers, Eeprom, Retimer };

struct SdiI2cPlace {
  int bus = 0, address = 0;
  SdiI2cKind kind = SdiI2cKind::Registers;
  int size = 0;  // of an EEPROM, in bytes
};

// How the EEPROMs of a board end their write cycles.
struct SdiEepromTiming {
  int busyTries = 3;        // addresses refused after each write
  bool neverReady = false;  // the first write cycle never ends
};

class SdiI2cBuses {
 public:
  SdiI2cBuses(const std::vector<SdiI2cPlace>& places, const SdiEepromTiming& timing,
              const RetimerReadings& readings = {});
  ~SdiI2cBuses();

  // The device at an address of a bus, null when none; typed views for the tests.
  I2cDevice* At(int bus, int address);
  I2cEeprom* Eeprom(int bus, int address);
  Ds125Ve410* Retimer(int bus, int address);
  // The registers of a plain register device, null when there is none at the address.
  uint8_t* Registers(int bus, int address);
  // Its devices record their faults under it.
  FaultPort& Faults() { return faults_; }

 private:
  struct Entry {
    SdiI2cKind kind;
    std::unique_ptr<I2cDevice> device;
  };
  static int Key(int bus, int address) { return (bus & 0xFF) << 8 | (address & 0xFE); }
  Entry* Find(int bus, int address);
  std::map<int, Entry> devices_;
  FaultPort faults_{"I2C"};
};

}  // namespace sim
