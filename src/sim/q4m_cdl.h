// The CDL, the small FPGA of the gen-4 host board, as the PC configures it through the
// board's register file (HostRegFile) and as the host processor reaches its registers.
//
// Configuration port, indexes of the register file:
//   17  write 0: a new configuration starts (the CDL drops its configuration and what
//       it received); then 1: it takes configuration data
//   16  write: one configuration byte (taken only while a configuration runs); read:
//       bit 0 set when the CDL is configured. After the last byte it needs
//       q4m.cdl.init_reads further reads of this port (its start-up clocks) before it
//       reports configured; it never does with q4m.cdl = failing, nor without data.
// Registers, in the host processor's space: data at 0xFF238000, index at 0xFF238001
// (reads back the index). 0 Ver0 and 3 Ver3 (q4m.cdl.version, read-only), all others
// keep what was written. An unconfigured CDL does not answer: reads give 0xFF and
// writes go nowhere.
//
// Protocol faults: a control value other than 0 and 1, a 1 before any 0, a configuration
// byte outside a configuration (before its start or after the CDL is configured), and a
// write of the read-only registers 0 and 3.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "sim/host_space.h"
#include "sim/protocol_faults.h"
#include "sim/scenario.h"

namespace sim {

class Cdl final : public SpaceDevice {
 public:
  static constexpr int kCfgData = 16, kCfgControl = 17;
  static constexpr uint32_t kRegs = 0xFF238000u;

  explicit Cdl(const Scenario& scenario);

  uint8_t ReadPort();
  void WritePort(int index, uint8_t value);
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  bool Configured() const { return configured_; }
  // Configurations started, control writes of 1 since the last start, the bytes of the
  // last configuration.
  int Starts() const { return starts_; }
  long Ones() const { return ones_; }
  const std::vector<uint8_t>& Received() const { return received_; }
  uint8_t Reg(int index) const { return regs_[size_t(index & 0xFF)]; }
  uint8_t Index() const { return index_; }
  // Every byte taken by the data register, with the index then selected, in order.
  struct DataWrite {
    uint8_t index, value;
    bool operator==(const DataWrite&) const = default;
  };
  const std::vector<DataWrite>& DataWrites() const { return dataWrites_; }
  FaultPort& Faults() { return faults_; }

 private:
  enum class Phase { Idle, Reset, Loading };
  uint8_t RegByte(uint32_t address) const;
  void SetRegByte(uint32_t address, uint8_t value);

  bool failing_;
  long initReads_;
  bool configured_;
  Phase phase_ = Phase::Idle;
  int starts_ = 0;
  long ones_ = 0, readsAfter_ = 0;
  std::vector<uint8_t> received_;
  std::array<uint8_t, 256> regs_{};
  uint8_t index_ = 0;
  std::vector<DataWrite> dataWrites_;
  FaultPort faults_{"CDL"};
};

}  // namespace sim
