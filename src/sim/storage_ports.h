// Two register blocks of the storage board's FPGA module that reach past its register
// file, as the board's UDP service sees them (BoardLinux attaches them at their offsets):
//  - the memory port into the board's DDR: 0x1080 the start (a 32-bit word address),
//    0x1084 the control word (bit 31 write, bits 30-24 = 1, bits 23-0 the byte count
//    - 1; a word with other values in bits 30-24 starts nothing), 0x1088 the data port:
//    each write stores the next word of the run into the DDR from the start on, each read
//    returns the next; accesses beyond the run's count, or without a run, do nothing and
//    read 0 (counted). The three registers read back what was written. Words are the DDR
//    commands' words (byte address 4 x the word address, least significant byte first).
//  - the loop reset register 0x1010: writes are recorded (and change nothing); reads
//    reach the module's register there, the build date.
#pragma once
#include <cstdint>
#include <vector>

#include "sim/board_memory.h"
#include "sim/host_space.h"

namespace sim {

class StorageMemPort final : public SpaceDevice {
 public:
  static constexpr uint32_t kStart = 0x1080, kControl = 0x1084, kData = 0x1088, kLast = 0x108B;
  static constexpr uint32_t kWrite = 0x80000000u, kBurst = 0x7F000000u, kBurstOne = 0x01000000u;
  static constexpr uint32_t kCount = 0x00FFFFFFu;

  explicit StorageMemPort(BoardMemory& ddr) : ddr_(ddr) {}
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  // Data-port accesses that fell outside a run.
  long Dropped() const { return dropped_; }

 private:
  BoardMemory& ddr_;
  uint32_t start_ = 0, control_ = 0;
  bool writing_ = false;
  uint32_t at_ = 0;    // the next word address
  long left_ = 0;      // words the run still takes
  long dropped_ = 0;
};

class StorageLoopReset final : public SpaceDevice {
 public:
  static constexpr uint32_t kReg = 0x1010, kLast = 0x1013;
  // The register file that reads reach (the build date lives there); none reads 0.
  void ReadFrom(HostSpace* space) { space_ = space; }
  uint32_t Read(uint32_t address, int width) override { return space_ ? space_->Read(address, width) : 0; }
  void Write(uint32_t, int, uint32_t value) override { writes_.push_back(value); }
  const std::vector<uint32_t>& Writes() const { return writes_; }

 private:
  HostSpace* space_ = nullptr;
  std::vector<uint32_t> writes_;
};

}  // namespace sim
