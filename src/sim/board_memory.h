// The DDR memory of a board behind the host board's UDP service, with the faults a
// scenario gives the storage board's: a size at which addresses wrap, a byte-address
// bit that is not decoded (the addresses with it set reach those without it), a data
// bit of every 32-bit word that reads at a fixed level, and words whose given bits read
// inverted. Words are those of the DDR commands, most significant byte first: bit b of
// word w is bit b mod 8 of the byte at 4 w + 3 - b / 8. What was written is kept as
// written; the faults show in what is read. Every road to the memory (typed UDP reads
// and writes, the DDR commands, the transfer engine) meets the same faults.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>

#include "sim/host_space.h"

namespace sim {

class Scenario;

class BoardMemory {
 public:
  // 4 GB and no faults.
  BoardMemory() = default;
  BoardMemory(const BoardMemory&) = delete;
  BoardMemory& operator=(const BoardMemory&) = delete;

  // The faults of the scenario's storage.ddr keys.
  void TakeStorageFaults(const Scenario& scenario);
  void SetSize(uint64_t bytes) { size_ = bytes == 0 ? kFull : bytes; }
  void SetAddressLine(int bit) { lineMask_ = bit < 0 ? 0 : uint32_t(1) << bit; }
  void SetStuckBit(int bit, int level) {
    stuckBit_ = bit;
    stuckLevel_ = level;
  }
  // Bits of the word at a word address that read inverted.
  void AddFault(uint32_t wordAddress, uint32_t bits);

  // Little-endian accesses of 1 to 4 bytes.
  uint32_t Read(uint32_t address, int width) const;
  void Write(uint32_t address, int width, uint32_t value);
  // count bytes from address on.
  void ReadBytes(uint32_t address, uint8_t* bytes, size_t count) const;
  void WriteBytes(uint32_t address, const uint8_t* bytes, size_t count);

 private:
  static constexpr uint64_t kFull = uint64_t(1) << 32;
  // The cell an address reaches.
  uint32_t Decoded(uint32_t address) const { return uint32_t(uint64_t(address & ~lineMask_) % size_); }
  // The bytes from address on (at most count) whose cells follow each other.
  size_t Run(uint32_t address, size_t count) const;
  // The faults on a byte read from a cell.
  uint8_t Faulted(uint32_t cell, uint8_t byte) const;

  HostSpace cells_;
  uint64_t size_ = kFull;
  uint32_t lineMask_ = 0;
  int stuckBit_ = -1, stuckLevel_ = 0;
  std::map<uint32_t, uint32_t> faults_;  // by the word address of the cell
};

}  // namespace sim
