/*
 * Simulates the host or storage module's DIMM tester. It has a status word with a calibration byte
 * on top and a saturating 16-bit error total below, a control byte that drives calibration and
 * runs, and lane counter words. Control 0x00 then 0x80 starts a calibration, which ends after a
 * set number of control-address reads unless the scenario says never. Control 0xC1 then 0xC0
 * starts a run, and each full status read during it adds the scenario's stuck-bit or address-line
 * errors. FitSpds puts generated SPD images on the I2C addresses the scenario lists and that are
 * still free.
 */
#include "sim/dimm_tester.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "sim/i2c_bus.h"
#include "sim/scenario.h"
#include "sim/unit.h"

namespace sim {

namespace {

constexpr uint32_t kDimmSecondCounters = 0x1030;
constexpr uint32_t kDimmHostOffsetReg = 0x1020, kDimmStorageOffsetReg = 0x1024;
constexpr uint8_t kCtlCalArm = 0x00, kCtlCalGo = 0x80, kCtlRunArm = 0xC1, kCtlRunGo = 0xC0;
constexpr uint16_t kDimmCountMax = 0xFFFF;
constexpr uint32_t kLaneFlag = 1u << 16;

std::string DimmHex2(uint32_t v) {
  char text[12];
  std::snprintf(text, sizeof text, "%02X", unsigned(v));
  return text;
}

// Saturates at 0xFFFF, so 0xFFFE plus 5 stays 0xFFFF; the sum is formed in int, so it cannot wrap
// first.
void CountUp(uint16_t& count, int n) { count = uint16_t(std::min<int>(kDimmCountMax, count + n)); }

// The DDR3 SPD layout's CRC (CRC-16, polynomial 0x1021) over bytes 0 to 116.
uint16_t SpdCrc(const std::vector<uint8_t>& spd) {
  uint32_t crc = 0;
  for (int i = 0; i <= 116; ++i) {
    crc ^= uint32_t(spd[size_t(i)]) << 8;
    // Bits pushed above bit 15 never return to the low half, so the low 16 bits match a 16-bit CRC
    // with initial value 0.
    for (int b = 0; b < 8; ++b) crc = (crc & 0x8000) ? (crc << 1 ^ 0x1021) : crc << 1;
  }
  return uint16_t(crc);
}

}  // namespace

DimmTester::Setup DimmTester::SetupOf(const Scenario& s, bool host) {
  Setup setup;
  setup.calReads = s.Number("dimm.cal_reads");
  setup.never = s.Is(host ? "dimm.host.calibration" : "dimm.storage.calibration", "never");
  // A negative stuck bit or address line disables that error source in CountErrors.
  setup.stuckBit = int(s.Number(host ? "dimm.host.stuck_bit" : "dimm.storage.stuck_bit"));
  setup.addressLine = int(s.Number(host ? "dimm.host.address_line" : "dimm.storage.address_line"));
  // The host side has slots J1 and J5; the storage side has only J6.
  setup.spd = host ? std::array<bool, 2>{s.Lists("dimm.spd", "J1"), s.Lists("dimm.spd", "J5")}
                   : std::array<bool, 2>{s.Lists("dimm.spd", "J6"), false};
  return setup;
}

DimmTester::DimmTester(HostSpace& space, uint32_t base, bool host, const Setup& setup, Unit* unit)
    : base_(base),
      host_(host),
      calBound_(setup.calReads),
      never_(setup.never),
      stuckBit_(setup.stuckBit),
      addressLine_(setup.addressLine),
      unit_(unit),
      faults_(host ? "host module DIMM tester" : "storage module DIMM tester") {
  space.Attach(base + kStatus, base + kControl, *this);
  // Each DIMM has 16 bytes of counters: four words, each packing two 16-bit lane counts.
  space.Attach(base + kCounters, base + kCounters + uint32_t(Dimms()) * 16 - 1, *this);
}

uint8_t DimmTester::StatusByte() const {
  if (!calibrated_) return 0;
  return host_ ? kHostRunning : kStorageRunning;
}

uint32_t DimmTester::StatusWord() const {
  uint32_t word = uint32_t(StatusByte()) << 24 | total_;
  // Bit 16 is set while any lane counter is non-zero.
  if (std::any_of(lanes_.begin(), lanes_.end(), [](uint16_t n) { return n != 0; })) word |= kLaneFlag;
  return word;
}

void DimmTester::CountErrors() {
  if (!running_) return;
  if (stuckBit_ >= 0) {
    const int dimm = stuckBit_ / 64, bit = stuckBit_ % 64;
    // For example, bit 70 counts in DIMM 1's first lane, at index kHalvesPerDimm.
    CountUp(lanes_[size_t(dimm * kHalvesPerDimm + bit / 8)], 1);
    CountUp(total_, 1);
  }
  if (addressLine_ >= 0) {
    for (int i = 0; i < Dimms() * kHalvesPerDimm; ++i) CountUp(lanes_[size_t(i)], 1);
    // An address-line fault adds one to every lane and adds the number of lanes to the total.
    CountUp(total_, Dimms() * kHalvesPerDimm);
  }
}

uint32_t DimmTester::Read(uint32_t address, int width) {
  const uint32_t at = address - base_;
  if (at >= kCounters) {
    const uint32_t reg = (at - kCounters) / 4;
    // Word reg packs lane 2 × reg in its low half and lane 2 × reg + 1 in its high half; reading
    // the counters adds no errors.
    const uint32_t word = uint32_t(lanes_[size_t(2 * reg)]) | uint32_t(lanes_[size_t(2 * reg + 1)]) << 16;
    const uint32_t shift = 8 * ((at - kCounters) % 4);
    return width >= 4 ? word >> shift : (word >> shift) & ((1u << (8 * width)) - 1);
  }
  // Only a 4-byte status read adds errors.
  if (at == kStatus && width == 4) CountErrors();
  if (at == kControl && calibrating_) {
    ++calReads_;
    // Any read at the control address counts, whatever its width. With cal_reads 3 the third read
    // completes calibration, and that same read already returns the calibrated status.
    if (!never_ && calReads_ >= calBound_) {
      calibrating_ = false;
      calibrated_ = true;
    }
  }
  const uint32_t shift = 8 * (at - kStatus);
  const uint32_t word = StatusWord() >> shift;
  return width >= 4 ? word : word & ((1u << (8 * width)) - 1);
}

void DimmTester::Control(uint8_t value) {
  // 0xFF stands for no earlier byte, so a first 0x80 or 0xC0 is not armed.
  const uint8_t last = controls_.empty() ? 0xFF : controls_.back();
  controls_.push_back(value);
  if (unit_ && unit_->Tracing()) unit_->Event(std::string("DIMM ") + (host_ ? "host" : "storage") + " control = " + DimmHex2(value));
  switch (value) {
    case kCtlCalArm:
      running_ = false;
      break;
    case kCtlCalGo:
      // A 0x80 after anything but 0x00 only stops a run.
      if (last == kCtlCalArm) {
        calibrating_ = true;
        calibrated_ = false;
        calReads_ = 0;
      } else {
        running_ = false;
      }
      break;
    case kCtlRunArm:
      break;
    case kCtlRunGo:
      // A refused start leaves the run state as it was.
      if (last != kCtlRunArm) {
        faults_("control byte 0xC0 without 0xC1 before it");
        break;
      }
      lanes_.fill(0);
      total_ = 0;
      running_ = true;
      break;
    default:
      faults_("control byte 0x" + DimmHex2(value) + " is no command");
  }
}

void DimmTester::Write(uint32_t address, int width, uint32_t value) {
  const uint32_t at = address - base_;
  if (at == kControl && width == 1) {
    Control(uint8_t(value));
    return;
  }
  const uint32_t offsetReg = host_ ? kDimmHostOffsetReg : kDimmStorageOffsetReg;
  if (at == offsetReg && width == 1) {
    offset_ = int(value & 0xFF);
    return;
  }
  if (at < kCounters) {
    // A write covering the control byte is reported as a wide control write; any other write below
    // the counters is reported as a status write.
    faults_(at + uint32_t(width) > kControl && at <= kControl ? "control byte written " + std::to_string(width) +
                                                                    " bytes wide"
                                                              : "write to the status word");
    return;
  }
  faults_("write to lane counter register 0x" + DimmHex2(at & 0xFFFC) + (at >= kDimmSecondCounters ? " (second DIMM)" : ""));
}

std::vector<uint8_t> DimmTester::SpdImage(int slot) {
  std::vector<uint8_t> spd(kSpdSize, 0);
  // A 4 GB DDR3L SODIMM of two ranks of x8 chips, PC3-12800.
  const uint8_t head[] = {0x92, 0x13, 0x0B, 0x03, 0x04, 0x19, 0x02, 0x09, 0x03, 0x11, 0x01, 0x08, 0x0A, 0x00,
                          0xFE, 0x00, 0x69, 0x78, 0x69, 0x30, 0x69, 0x11, 0x18, 0x81, 0x20, 0x08, 0x3C, 0x3C,
                          0x00, 0xF0, 0x83, 0x01};
  std::copy(std::begin(head), std::end(head), spd.begin());
  const uint8_t maker[] = {0x80, 0x2C, 0x0F, 0x15, 0x24};  // Micron, location, 2015 week 24
  std::copy(std::begin(maker), std::end(maker), spd.begin() + 117);
  // Slot 1 gives serial bytes 0x5D and 0xA1, so each fitted image differs.
  const uint8_t serial[] = {0x1E, uint8_t(0x5C + slot), 0x3A, uint8_t(0x90 + 0x11 * slot)};
  std::copy(std::begin(serial), std::end(serial), spd.begin() + 122);
  const std::string part = "16KTF51264HZ-1G6M1";
  std::copy(part.begin(), part.end(), spd.begin() + 128);
  const uint8_t revision[] = {0x4D, 0x31, 0x80, 0x2C};  // module revision, DRAM maker
  std::copy(std::begin(revision), std::end(revision), spd.begin() + 146);
  // The CRC covers bytes 0-116 only and is stored low byte first at 126-127.
  const uint16_t crc = SpdCrc(spd);
  spd[126] = uint8_t(crc);
  spd[127] = uint8_t(crc >> 8);
  return spd;
}

void DimmTester::FitSpds(I2cBus& bus, bool host, const Setup& setup) {
  for (int i = 0; i < (host ? 2 : 1); ++i) {
    const int address = i == 0 ? kSpdFirst : kSpdSecond;
    if (!setup.spd[size_t(i)] || bus.Occupied(kSpdBus, address)) continue;
    // The storage side uses slot number 2, which keeps its serial apart from the host images.
    const std::vector<uint8_t> image = SpdImage(host ? i : 2);
    I2cEeprom& e = bus.PlaceEeprom(kSpdBus, address, kSpdSize);
    std::copy(image.begin(), image.end(), e.Cells().begin());
  }
}

}  // namespace sim
