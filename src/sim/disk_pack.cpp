/*
 * Models the disk hardware on the storage module's I2C bus 0: three I/O expanders whose input pins
 * follow the DiskPack's presence flags, a fan controller, a temperature sensor and the jumper
 * expander. Each device keeps a register pointer that a transfer's first written byte sets. The
 * expanders and the jumper expander then alternate between the two registers of a pair by flipping
 * the pointer's low bit. DiskPack places its devices only at addresses the scenario left free and
 * keeps pointers to the expanders and the fan. Lit uses the expander pointers to read LED state
 * back from each pin's direction and level.
 */
#include "sim/disk_pack.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sim/scenario.h"
#include "sim/scenario_lists.h"

namespace sim {

namespace {

// Each expander's sixteen bits (port 1 from bit 8): disk and kind (0 presence, 1 activity,
// 2 fault); disk 0 for a bit wired to nothing.
constexpr DiskPack::Role kPackWiring[3][16] = {
    {{4, 0}, {4, 1}, {4, 2}, {8, 0}, {8, 1}, {8, 2}, {12, 0}, {12, 1},
     {12, 2}, {10, 0}, {10, 1}, {10, 2}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    {{6, 0}, {6, 1}, {6, 2}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1},
     {3, 2}, {7, 0}, {7, 1}, {7, 2}, {DiskPack::kExtra, 1}, {DiskPack::kExtra, 2}, {0, 0}, {0, 0}},
    {{11, 0}, {11, 1}, {11, 2}, {9, 0}, {9, 1}, {9, 2}, {5, 0}, {5, 1},
     {5, 2}, {1, 0}, {1, 1}, {1, 2}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
};
// The LEDs that light on a low pin.
constexpr uint16_t kActiveLow = 0x3DB6;

// The four tachometers sit at the even registers 0x0C, 0x0E, 0x10 and 0x12, one per fan.
constexpr int kFanSpeed = 0x00, kFanConfig = 0x02, kFanDac = 0x06, kFanCount = 0x16, kFanTach = 0x0C;
constexpr uint8_t kFanConfigPowerUp = 0x0B;
// In mode 2 the speed follows the setting: setting 99 gives 492000 / 100 = 4920 rpm, which the
// tachometer reads as 4920 / 60 = 82.
constexpr int kFullRpm = 13020, kTargetRpm = 492000, kDacRpm = 50, kTachRpm = 60;

// Only the listed registers pass; an odd register between the tachometers, such as 0x0D, is
// refused like any register the controller lacks.
bool FanReg(int reg) {
  return reg == kFanSpeed || reg == kFanConfig || reg == kFanDac || reg == kFanCount ||
         (reg >= kFanTach && reg <= kFanTach + 6 && (reg - kFanTach) % 2 == 0);
}

}  // namespace

PackExpander::PackExpander(DiskPack& pack, int index)
    : I2cDevice("pack expander " + std::to_string(index)), pack_(pack), index_(index) {}

// An output pin reads back its own output bit, whatever is wired to it.
bool PackExpander::PinHigh(int b) const {
  if (Drives(b)) return ((out_ >> b) & 1) != 0;
  const DiskPack::Role r = DiskPack::RoleOf(index_, b);
  // A presence pin is pulled low by its disk; the rest float high.
  return !(r.kind == 0 && r.disk >= 1 && r.disk <= DiskPack::kDisks && pack_.Present(r.disk));
}

// The pair is the pointer shifted right by one: 0 input, 1 output, 2 polarity, 3 direction. The
// input value is computed on each read. With disk 4 in, all pins inputs and no polarity inversion,
// expander 0 reads 0xFFFE, since bit 0 is P4.
uint16_t PackExpander::Reg(int pair) const {
  switch (pair) {
    case 0: {
      uint16_t v = 0;
      for (int b = 0; b < 16; ++b)
        if (PinHigh(b)) v = uint16_t(v | 1u << b);
      return uint16_t(v ^ pol_);
    }
    case 1: return out_;
    case 2: return pol_;
    default: return dir_;
  }
}

void PackExpander::Write(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  // A register number above 7 leaves the pointer where it was.
  if (bytes[0] > 7) {
    faults_("register " + std::to_string(bytes[0]) + " written");
    return;
  }
  // The pointer is kept even when no data byte follows, so that a later read starts at this
  // register.
  pointer_ = bytes[0];
  for (size_t i = 1; i < bytes.size(); ++i) {
    // The pointer's low bit picks the register's byte: an odd register writes bits 15-8. For
    // example, register 3 is the high byte of the output word.
    const int shift = (pointer_ & 1) * 8;
    const auto put = [&](uint16_t& r) { r = uint16_t((r & ~(0xFF << shift)) | bytes[i] << shift); };
    switch (pointer_ >> 1) {
      // The input port takes nothing, but the pointer still flips below, so the next byte goes to
      // the partner register.
      case 0: faults_("input port written"); break;
      case 1: put(out_); break;
      case 2: put(pol_); break;
      default: put(dir_); break;
    }
    // Writing 2, a, b, c puts a in port 0's output, b in port 1's and c in port 0's again.
    pointer_ ^= 1;
  }
}

void PackExpander::Read(std::span<uint8_t> out) {
  for (uint8_t& b : out) {
    // Reg is evaluated byte by byte, so a presence change between transfers shows on the next
    // read.
    b = uint8_t(Reg(pointer_ >> 1) >> ((pointer_ & 1) * 8));
    pointer_ ^= 1;
  }
}

PackFan::PackFan(const Scenario& s) : I2cDevice("pack fan controller") {
  // Bits 7-4 of 0x0B are 0, so the fans start in mode 0, full speed, until the configuration is
  // written.
  regs_[kFanConfig] = kFanConfigPowerUp;
  for (const std::string& entry : ListEntries(s.Value("storage.pack.fans"))) {
    int fan = 0, rpm = 0;
    // Fans are numbered 1 to 4 in the scenario and held 0 to 3 here; a fixed speed overrides every
    // mode.
    if (ParsePackFan(entry, fan, rpm)) fixed_[size_t(fan - 1)] = rpm;
  }
}

int PackFan::Rpm(int fan) const {
  if (fixed_[size_t(fan)] >= 0) return fixed_[size_t(fan)];
  switch (regs_[kFanConfig] >> 4) {
    case 0: return kFullRpm;
    case 1: return 0;
    // The +1 keeps setting 0 from dividing by zero; that setting gives 492000 rpm, which the
    // tachometer clamps to 255.
    case 2: return kTargetRpm / (regs_[kFanSpeed] + 1);
    case 3: return regs_[kFanDac] * kDacRpm;
    default: return 0;
  }
}

void PackFan::Write(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  // An unknown register leaves the pointer unchanged and stores nothing.
  if (!FanReg(bytes[0])) {
    faults_("register " + std::to_string(bytes[0]) + " addressed");
    return;
  }
  pointer_ = bytes[0];
  // With extra bytes the protocol fault is recorded, but the first value is still stored and the
  // rest are dropped.
  if (bytes.size() > 2) faults_("more than one byte written");
  if (bytes.size() < 2) return;
  if (pointer_ >= kFanTach && pointer_ <= kFanTach + 6)
    faults_("tachometer written");
  else
    regs_[pointer_] = bytes[1];
}

// The pointer never advances on a read, so every byte of a longer read repeats the same register.
// In mode 0 a tachometer reads 13020 / 60 = 217.
void PackFan::Read(std::span<uint8_t> out) {
  for (uint8_t& b : out) {
    if (pointer_ >= kFanTach && pointer_ <= kFanTach + 6)
      b = uint8_t(std::min(255, Rpm((pointer_ - kFanTach) / 2) / kTachRpm));
    else
      b = regs_[pointer_];
  }
}

void PackTemp::Write(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  if (bytes[0] > 3) {
    faults_("register " + std::to_string(bytes[0]) + " addressed");
    return;
  }
  pointer_ = bytes[0];
  // Only register 1 stores a byte; selecting register 0, 2 or 3 just moves the pointer.
  if (pointer_ == 1 && bytes.size() > 1) config_ = bytes[1];
}

void PackTemp::Read(std::span<uint8_t> out) {
  // A 9-bit two's-complement count of half degrees: bits 8-1 in byte 0, bit 0 in bit 7
  // of byte 1.
  const int count = int(std::lround(degrees_ * 2)) & 0x1FF;
  const uint8_t temp[2] = {uint8_t(count >> 1), uint8_t((count & 1) << 7)};
  // Reading register 0 repeats the two temperature bytes; register 1 repeats the configuration;
  // registers 2 and 3 read 0.
  for (size_t i = 0; i < out.size(); ++i) out[i] = pointer_ == 0 ? temp[i % 2] : pointer_ == 1 ? config_ : 0;
}

void JumperExpander::Write(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  // Any register number is accepted, masked to 0-7, so this expander records no protocol fault.
  pointer_ = uint8_t(bytes[0] & 7);
  for (size_t i = 1; i < bytes.size(); ++i) {
    // Bytes aimed at the input ports 0 and 1 are dropped, but the pointer still flips to the
    // partner.
    if (pointer_ > 1) regs_[pointer_] = bytes[i];
    pointer_ ^= 1;
  }
}

void JumperExpander::Read(std::span<uint8_t> out) {
  for (uint8_t& b : out) {
    b = regs_[pointer_];
    pointer_ ^= 1;
  }
}

DiskPack::DiskPack(const Scenario& s) {
  // Disk d is in when the scenario's storage.pack.present list names d.
  for (int d = 1; d <= kDisks; ++d) present_[size_t(d - 1)] = s.Lists("storage.pack.present", std::to_string(d));
}

DiskPack::Role DiskPack::RoleOf(int expander, int bit) { return kPackWiring[expander][bit]; }

void DiskPack::PlaceOn(I2cBus& bus, const Scenario& s) {
  // At an address the scenario already took, the expander pointer stays null, so Lit skips that
  // expander and its LEDs read unlit.
  for (int i = 0; i < 3; ++i)
    if (!bus.Occupied(0, kExpanders[i]))
      expanders_[size_t(i)] =
          static_cast<PackExpander*>(&bus.PlaceDevice(0, kExpanders[i], std::make_unique<PackExpander>(*this, i)));
  // fan_ stays null when the address is taken, which Fan() reports to callers.
  if (!bus.Occupied(0, kFan)) fan_ = static_cast<PackFan*>(&bus.PlaceDevice(0, kFan, std::make_unique<PackFan>(s)));
  if (!bus.Occupied(0, kTemp)) {
    // Without an entry the sensor reads 25 degrees; only the first entry is used.
    double degrees = 25.0;
    const std::vector<std::string> entries = ListEntries(s.Value("storage.pack.temp"));
    if (!entries.empty()) ParseHalfDegrees(entries[0], degrees);
    bus.PlaceDevice(0, kTemp, std::make_unique<PackTemp>(degrees));
  }
}

void DiskPack::PlaceJumpers(I2cBus& bus, const Scenario& s) {
  if (bus.Occupied(0, kJumpers)) return;
  // The scenario's first two jumper bytes become the values of input ports 0 and 1.
  const std::vector<uint8_t> b = s.Bytes("storage.jumper");
  bus.PlaceDevice(0, kJumpers, std::make_unique<JumperExpander>(b.at(0), b.at(1)));
}

// The search stops at the first bit carrying the wanted disk and kind, since the wiring table
// gives each role one bit. Take A4, expander 0 bit 1: 0x3DB6 has bit 1 set, so the LED lights when
// that output bit is low.
bool DiskPack::Lit(int disk, int kind) const {
  for (int i = 0; i < 3; ++i) {
    const PackExpander* e = expanders_[size_t(i)];
    if (!e) continue;
    for (int b = 0; b < 16; ++b) {
      const Role r = RoleOf(i, b);
      if (r.disk != disk || r.kind != kind) continue;
      // A pin set as input drives no LED, so its LED counts as unlit.
      if (!e->Drives(b)) return false;
      return e->PinHigh(b) != (((kActiveLow >> b) & 1) != 0);
    }
  }
  // A disk with no wired bit, or whose expander was not placed, is never lit.
  return false;
}

}  // namespace sim
