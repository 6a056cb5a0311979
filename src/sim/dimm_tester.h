// The memory testers of the host board's FPGA module (two SODIMMs, J1 and J5) and of the
// storage board's (one, J6), which exercise the DIMMs at full speed on their own, and the
// SPD EEPROMs of those DIMMs. Offsets are module register offsets (the host module's from
// 0xFF200000 in the host processor's space):
//   0x1017  control byte, written: 0x00 then 0x80 request a calibration; 0xC1 then 0xC0
//           clear the counters and run the test; 0x80 after a run stops it. Read: the
//           status byte, byte 3 of the status word.
//   0x1014  status word (32-bit read): bits 31-24 the status byte, bit 16 set while any
//           lane counter is not 0, bits 15-0 the total error count (held at 0xFFFF).
//   0x1020, 0x1024, 0x1028, 0x102C: the first DIMM's lane counters (32-bit reads),
//           register i bits 15-0 for data bits 16i to 16i+7, bits 31-16 for 16i+8 to
//           16i+15, each held at 0xFFFF; 0x1030 to 0x103C the second DIMM's (host only).
//           A byte write to 0x1020 (host) or 0x1024 (storage) sets the tester's
//           read/write offset and leaves the counters.
// The status byte is 0 until a calibration ends, then 0x8A on the host and 0x82 on the
// storage board. A requested calibration ends at the dimm.cal_reads-th read of the byte
// 0x1017 (dimm.host.calibration / dimm.storage.calibration = never: it never ends).
// Faults: a stuck data bit (dimm.host.stuck_bit 0 to 127, J1's bits then J5's;
// dimm.storage.stuck_bit 0 to 63) counts, at every status word read while the test runs,
// one error on that bit's lane half and in the total; a broken address line
// (dimm.host.address_line, dimm.storage.address_line) one error on every lane half of the
// board and in the total.
// The SPD EEPROMs (256 bytes, DDR3 layout) sit on I2C bus 1 of the module: 0xA4 (J1) and
// 0xA6 (J5) on the host's, 0xA4 (J6) on the storage board's, each slot with serial bytes
// (122 to 125) of its own; dimm.spd names the slots fitted.
// Protocol faults: a control byte other than the four, 0xC0 without 0xC1 before it, a
// wider write over the control byte, a write to the status word or to a lane counter.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/host_space.h"
#include "sim/protocol_faults.h"

namespace sim {

class I2cBus;
class Scenario;
class Unit;

class DimmTester final : public SpaceDevice {
 public:
  static constexpr uint32_t kStatus = 0x1014, kControl = 0x1017, kCounters = 0x1020;
  static constexpr uint8_t kHostRunning = 0x8A, kStorageRunning = 0x82;
  static constexpr int kHalvesPerDimm = 8;
  // The SPD EEPROMs' bus, addresses and size.
  static constexpr int kSpdBus = 1, kSpdFirst = 0xA4, kSpdSecond = 0xA6, kSpdSize = 256;

  // What the scenario sets for the host board's tester (host) or the storage board's.
  struct Setup {
    long calReads = 100;
    bool never = false;
    int stuckBit = -1, addressLine = -1;
    // The SPD EEPROMs fitted, by slot: J1 and J5, or J6 in the first.
    std::array<bool, 2> spd{};
  };
  static Setup SetupOf(const Scenario& scenario, bool host);

  // The tester of the host board's module (host) or the storage board's, at base in
  // space; unit (may be null) traces the control writes.
  DimmTester(HostSpace& space, uint32_t base, bool host, const Setup& setup, Unit* unit);
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  // The SPD EEPROMs of the board's fitted slots on its module's bus (a slot whose place
  // the scenario already took keeps that device).
  static void FitSpds(I2cBus& bus, bool host, const Setup& setup);
  // The 256 bytes of a slot's SPD EEPROM (slot 0 J1, 1 J5, 2 J6).
  static std::vector<uint8_t> SpdImage(int slot);

  uint8_t StatusByte() const;
  bool Running() const { return running_; }
  // A lane half's count: dimm 0 or 1, half 0 (bits 7-0) to 7 (bits 63-56).
  uint16_t Lane(int dimm, int half) const { return lanes_[size_t(dimm * kHalvesPerDimm + half)]; }
  uint16_t Total() const { return total_; }
  int Offset() const { return offset_; }
  // The control bytes written, in order, and the reads of the control byte since the
  // last calibration request.
  const std::vector<uint8_t>& Controls() const { return controls_; }
  long CalReads() const { return calReads_; }
  FaultPort& Faults() { return faults_; }

 private:
  uint32_t StatusWord() const;
  void Control(uint8_t value);
  void CountErrors();
  int Dimms() const { return host_ ? 2 : 1; }

  uint32_t base_;
  bool host_;
  long calBound_;
  bool never_;
  int stuckBit_, addressLine_;
  Unit* unit_;
  bool calibrating_ = false, calibrated_ = false, running_ = false;
  long calReads_ = 0;
  int offset_ = 0;
  std::array<uint16_t, 2 * kHalvesPerDimm> lanes_{};
  uint16_t total_ = 0;
  std::vector<uint8_t> controls_;
  FaultPort faults_;
};

}  // namespace sim
