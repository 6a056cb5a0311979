// Two blocks of the host board's FPGA that sit in the host processor's space over its
// SDRAM, at addresses from 0 (their register base):
//
// The move generator, 0xC0 to 0xCB, which copies blocks of picture memory (HBUF, the
// memory of HostServices) for the codec channels:
//   0xC0  source burst address (32 bits); bits 29-0 the address, bit 30 a flag the move
//         carries (recorded)
//   0xC4  destination burst address (32 bits)
//   0xC8  count (16 bits): each write of it copies that many bursts from the source to
//         the destination at once (as if read whole before written) and records the
//         move with the field the genlock board stands in
//   0xCA  control (16 bits), read back as the generator's status: the last value
//         written
// The source and destination keep what was written (they do not advance).
//
// The pattern generator, 0x104 to 0x107:
//   0x104 standard and pattern selection: keeps what was written
//   0x105 error status: reads host.patgen.status (bit 7 pvid, bit 6 vlock, bit 5 erpvid,
//         bits 4-0 the CRC errors); a write leaves the status as it is
//   0x106, 0x107 keep what was written
// Every write of either block is recorded.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/unit.h"

namespace sim {

class Genlock;
class HostCpu;
class HostServices;

class HostGenerators final : public Model {
 public:
  static constexpr uint32_t kSource = 0xC0, kDest = 0xC4, kCount = 0xC8, kControl = 0xCA, kMoveLast = 0xCB;
  static constexpr uint32_t kSelect = 0x104, kStatus = 0x105, kPatLast = 0x107;
  static constexpr uint32_t kAddressBits = 0x3FFFFFFF, kFlagBit = 0x40000000;

  struct Move {
    uint32_t source;  // as written, the flag bit included
    uint32_t dest;
    uint32_t count;
    int field;  // of the genlock board when the count was written; -1 without one
    bool flag;  // bit 30 of the source
  };

  explicit HostGenerators(const Scenario& scenario);
  ~HostGenerators() override;
  const char* Name() const override { return "host move and pattern generators"; }
  // After HostServices and HostBlocks: over the SDRAM's faulty memory.
  void Attach(Unit& unit) override;

  // A write of either block's registers, as it came.
  struct RegWrite {
    uint32_t address;
    int width;
    uint32_t value;
    bool operator==(const RegWrite&) const = default;
  };

  const std::vector<Move>& Moves() const { return moves_; }
  // Every register write of both blocks, in order.
  const std::vector<RegWrite>& Writes() const { return writes_; }

 private:
  class Regs;
  uint32_t ReadRegs(uint32_t address, int width);
  void WriteRegs(uint32_t address, int width, uint32_t value);
  void DoMove();

  HostCpu* cpu_ = nullptr;
  HostServices* services_ = nullptr;
  Unit* unit_ = nullptr;
  std::unique_ptr<Regs> regs_;
  uint8_t status_;
  std::vector<Move> moves_;
  std::vector<RegWrite> writes_;
};

}  // namespace sim
