/*
 * Keeps one slot per bus and address, with bit 0 of the address dropped: bus 1 at 0xA1 and at 0xA0
 * both have the key 0x1A0. A slot answers with whichever EEPROM, retimer or other model was placed
 * there last, or else as a plain register device. Transfer first checks for a busy bus, an absent
 * address and forwarding, and only then lets Answer reach the slot.
 */
#include "sim/i2c_bus.h"

#include <cctype>

#include "sim/scenario.h"
#include "sim/scenario_lists.h"
#include "sim/trace.h"

namespace sim {

// I2cBus -----------------------------------------------------------------------------

void I2cBus::Place(const std::string& text) {
  // Entries that ParseBusAddress rejects are skipped without a word.
  for (const std::string& entry : ListEntries(text)) {
    int bus = 0, address = 0;
    if (ParseBusAddress(entry, bus, address)) Place(bus, address);
  }
}

// try_emplace leaves a slot that is already there untouched, registers and pointer included; a new
// slot starts with all 256 registers and its pointer at 0.
void I2cBus::Place(int bus, int address) { devices_.try_emplace(Key(bus, address)); }

I2cEeprom& I2cBus::PlaceEeprom(int bus, int address, int size) {
  // Resetting the other two models keeps at most one model per slot. The slot's registers remain,
  // but Registers hides them while a model is there.
  Device& d = devices_[Key(bus, address)];
  d.retimer.reset();
  d.other.reset();
  d.eeprom = std::make_unique<I2cEeprom>(size);
  d.eeprom->Faults().SetModel("EEPROM " + std::to_string(bus) + ":" + Hex2(uint32_t(address)));
  d.eeprom->Faults().Under(faults_);
  return *d.eeprom;
}

Ds125Ve410& I2cBus::PlaceRetimer(int bus, int address, const RetimerReadings& readings) {
  Device& d = devices_[Key(bus, address)];
  d.eeprom.reset();
  d.other.reset();
  d.retimer = std::make_unique<Ds125Ve410>(readings);
  d.retimer->Faults().SetModel("DS125VE410 " + std::to_string(bus) + ":" + Hex2(uint32_t(address)));
  d.retimer->Faults().Under(faults_);
  return *d.retimer;
}

void I2cBus::PlaceRetimers(const std::string& text, const RetimerReadings& readings) {
  for (const std::string& entry : ListEntries(text)) {
    int bus = 0, address = 0;
    // Occupied counts plain register devices too, so a retimer never replaces any device already
    // placed.
    if (ParseBusAddress(entry, bus, address) && !Occupied(bus, address)) PlaceRetimer(bus, address, readings);
  }
}

Ds125Ve410* I2cBus::Retimer(int bus, int address) {
  auto it = devices_.find(Key(bus, address));
  return it == devices_.end() ? nullptr : it->second.retimer.get();
}

I2cDevice& I2cBus::PlaceDevice(int bus, int address, std::unique_ptr<I2cDevice> device) {
  Device& d = devices_[Key(bus, address)];
  d.eeprom.reset();
  d.retimer.reset();
  d.other = std::move(device);
  d.other->Faults().Under(faults_);
  return *d.other;
}

I2cDevice* I2cBus::Other(int bus, int address) {
  auto it = devices_.find(Key(bus, address));
  return it == devices_.end() ? nullptr : it->second.other.get();
}

void I2cBus::Remove(int bus, int address) { devices_.erase(Key(bus, address)); }

std::array<uint8_t, 256>* I2cBus::Registers(int bus, int address) {
  auto it = devices_.find(Key(bus, address));
  return it == devices_.end() || it->second.eeprom || it->second.retimer || it->second.other ? nullptr
                                                                                            : &it->second.regs;
}

I2cEeprom* I2cBus::Eeprom(int bus, int address) {
  auto it = devices_.find(Key(bus, address));
  return it == devices_.end() ? nullptr : it->second.eeprom.get();
}

uint8_t I2cBus::Transfer(int bus, int address, std::span<const uint8_t> write, std::span<uint8_t> read) {
  uint8_t status = kNoAck;
  // Busy and absent are checked on this bus before forwarding, so they hold even when another bus
  // answers. A forwarded transfer returns early and is not logged here.
  if (busy_.count(bus & 0xFF)) status = kBusy;
  else if (absent_.count(Key(bus, address))) status = kNoAck;
  else if (forward_) return forward_->Transfer(bus, address, write, read);
  else status = Answer(bus, address, write, read);
  if (logging_) log_.push_back({bus, address, std::vector<uint8_t>(write.begin(), write.end()), read.size(), status});
  return status;
}

uint8_t I2cBus::Answer(int bus, int address, std::span<const uint8_t> write, std::span<uint8_t> read) {
  // A bus-wide NAK overrides every device, including plain register devices.
  if (nak_) return kNoAck;
  auto it = devices_.find(Key(bus, address));
  if (it == devices_.end()) return kNoAck;
  Device& d = it->second;
  if (d.eeprom) return d.eeprom->Transfer(write, read) == I2cEeprom::kDone ? kDone : kNoAck;
  if (d.other) {
    // Stop follows every acknowledged transfer, even one that writes nothing and reads nothing.
    if (!d.other->Acknowledge()) return kNoAck;
    if (!write.empty()) d.other->Write(write);
    if (!read.empty()) d.other->Read(read);
    d.other->Stop();
    return kDone;
  }
  if (d.retimer) {
    d.retimer->Write(write);
    if (!read.empty()) d.retimer->Read(read);
    return kDone;
  }
  // Example: writing {0x10, 0xAA, 0xBB} puts 0xAA at 0x10 and 0xBB at 0x11, leaving the pointer at
  // 0x12. A following read of 2 bytes returns registers 0x12 and 0x13. The uint8_t pointer wraps
  // from 0xFF to 0x00.
  for (size_t i = 0; i < write.size(); ++i) {
    if (i == 0) d.pointer = write[0];
    else d.regs[d.pointer++] = write[i];
  }
  for (uint8_t& b : read) b = d.regs[d.pointer++];
  return kDone;
}

}  // namespace sim
