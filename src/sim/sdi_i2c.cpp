/*
 * Builds the devices on a PIC's I2C buses from their placements and looks them up by bus and
 * address. Each placement becomes an Entry keyed by the bus and the address with bit 0 cleared,
 * holding its kind and its device. The typed getters check the kind before casting, so asking for
 * an EEPROM where a register device sits gives null.
 */
#include "sim/sdi_i2c.h"

#include <array>

#include "sim/ds125ve410.h"
#include "sim/i2c_eeprom.h"
#include "sim/trace.h"

namespace sim {

namespace {

// A plain register device acknowledges at its placed address. pointer_ is a uint8_t, so writes and
// reads wrap from 255 back to 0.
class RegisterDevice final : public I2cDevice {
 public:
  bool Acknowledge() override { return true; }
  void Write(std::span<const uint8_t> bytes) override {
    if (bytes.empty()) return;
    pointer_ = bytes[0];
    for (size_t i = 1; i < bytes.size(); ++i) regs_[pointer_++] = bytes[i];
  }
  void Read(std::span<uint8_t> out) override {
    for (uint8_t& b : out) b = regs_[pointer_++];
  }
  uint8_t* Registers() { return regs_.data(); }

 private:
  std::array<uint8_t, 256> regs_{};
  uint8_t pointer_ = 0;
};

std::unique_ptr<I2cDevice> MakeDevice(const SdiI2cPlace& p, const SdiEepromTiming& timing,
                                      const RetimerReadings& readings) {
  switch (p.kind) {
    case SdiI2cKind::Eeprom: {
      auto e = std::make_unique<I2cEeprom>(p.size);
      // -1 busy probes stand for an EEPROM whose first write cycle never ends.
      e->SetBusyProbes(timing.neverReady ? -1 : timing.busyTries);
      return e;
    }
    case SdiI2cKind::Retimer: return std::make_unique<Ds125Ve410>(readings);
    default: return std::make_unique<RegisterDevice>();
  }
}

}  // namespace

SdiI2cBuses::SdiI2cBuses(const std::vector<SdiI2cPlace>& places, const SdiEepromTiming& timing,
                         const RetimerReadings& readings) {
  for (const SdiI2cPlace& p : places) {
    // Assigning through operator[] means a later placement at the same bus and masked address
    // replaces the earlier device. Example key: bus 1, address 0xA1 gives 0x1A0.
    Entry& e = devices_[Key(p.bus, p.address)] = Entry{p.kind, MakeDevice(p, timing, readings)};
    FaultPort& port = e.device->Faults();
    // The model name gains the bus and the hex address, so devices can be told apart in fault
    // records.
    port.SetModel(port.Model() + " " + std::to_string(p.bus) + ":" + Hex2(uint32_t(p.address)));
    e.device->Faults().Under(faults_);
  }
}

SdiI2cBuses::~SdiI2cBuses() = default;

SdiI2cBuses::Entry* SdiI2cBuses::Find(int bus, int address) {
  auto it = devices_.find(Key(bus, address));
  return it == devices_.end() ? nullptr : &it->second;
}

I2cDevice* SdiI2cBuses::At(int bus, int address) {
  Entry* e = Find(bus, address);
  return e ? e->device.get() : nullptr;
}

I2cEeprom* SdiI2cBuses::Eeprom(int bus, int address) {
  Entry* e = Find(bus, address);
  return e && e->kind == SdiI2cKind::Eeprom ? static_cast<I2cEeprom*>(e->device.get()) : nullptr;
}

Ds125Ve410* SdiI2cBuses::Retimer(int bus, int address) {
  Entry* e = Find(bus, address);
  return e && e->kind == SdiI2cKind::Retimer ? static_cast<Ds125Ve410*>(e->device.get()) : nullptr;
}

uint8_t* SdiI2cBuses::Registers(int bus, int address) {
  Entry* e = Find(bus, address);
  return e && e->kind == SdiI2cKind::Registers ? static_cast<RegisterDevice*>(e->device.get())->Registers() : nullptr;
}

}  // namespace sim
