// The address space of the simulated host processor, as the host-space commands of the
// mailbox reach it: its memory from address 0, and the registers of the host FPGA module
// from 0xFF200000 on. Every byte starts at 0 and reads back what was written; storage is
// taken only for the pages that are written.
#pragma once
#include <array>
#include <cstdint>
#include <map>

namespace sim {

class HostSpace {
 public:
  static constexpr uint32_t kFpgaBase = 0xFF200000u;

  // Little-endian accesses of 1 to 4 bytes; addresses wrap at 4 GB.
  uint32_t Read(uint32_t address, int width) const;
  void Write(uint32_t address, int width, uint32_t value);

  static bool IsFpgaRegister(uint32_t address) { return address >= kFpgaBase; }

 private:
  static constexpr uint32_t kPage = 4096;
  std::map<uint32_t, std::array<uint8_t, kPage>> pages_;
};

}  // namespace sim
