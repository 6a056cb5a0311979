// What the simulated host processor does with the module-bus block transfers and its
// SDRAM tests.
//
// Module-bus blocks (code 0x8D): the transfers reach the host processor's address space
// (HostSpace), whatever module and access width the target byte names; bit 6 of the
// target marks a read. A target with bit 5 set is the two-range form: the first range's
// width w (byte 8: 1, 2, 4 or 8) bytes from 18 go to address 1 (bytes 4 to 7), then the
// n bytes (16-17) from 18 + w are written to or read from address 2 (12 to 15). The
// window-BAR form (0x8E) works the same on a separate memory per sub-target (byte 3).
// A count that would reach past the bulk area (0x7FFC) or a width of another size is
// answered with the status kBadRequest and nothing is moved, a protocol fault.
//
// SDRAM: the processor's memory from address 0 up to host.sdram.size MB holds the
// faults that the scenario names (host.sdram.faults): 32-bit words whose given bits read
// back inverted, whatever reads them (the host-space reads 0x86 to 0x8B, the block
// reads); what was written is kept as written. The board's own tests find every faulty
// word they cover, once per pass:
//   0x92 simple test over host.sdram.size MB, a request that wrote no parameter byte (2
//        to 15; the other form of 0x92 is the audio register write, host_audio.h):
//        status kSdramError on a fault, and at 16 the first faulty word (address,
//        pattern written = its address, value read) and at 28 the number of faulty
//        words, each 4 bytes little-endian;
//   0x8F scan over the MB of byte 4 (0 is 256): status kSdramError and the number of
//        faulty words at 12 to 15 (0 there when none);
//   0x8C loop up to the end address of bytes 6 to 9: a pass lasts host.sdram.loop_reads
//        of the program's reads of the handshake and live bytes; the passes done so far
//        stand at 10 to 13 and the errors they found at 14 to 15 (held at 0xFFFF),
//        refreshed before each such read until the program writes 0 to byte 1.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/host_space.h"
#include "sim/unit.h"

namespace sim {

class HostCpu;

class HostBlocks final : public Model {
 public:
  static constexpr uint8_t kSdramError = 0x01;
  static constexpr uint8_t kBadRequest = 0x0D;
  static constexpr uint32_t kBulkLast = 0x7FFC;

  struct Fault {
    uint32_t address;  // of the 32-bit word
    uint32_t bits;     // bits that read back inverted
  };

  explicit HostBlocks(const Scenario& scenario);
  const char* Name() const override { return "host module bus and SDRAM"; }
  void Attach(Unit& unit) override;

  // The memory behind the window BAR of a sub-target.
  HostSpace& Bar(int subTarget) { return bars_[subTarget & 0xFF]; }
  // The faulty words, by address.
  const std::vector<Fault>& Faults() const { return faults_; }
  // The faulty words from address 0 up to and including last.
  uint32_t FaultsUpTo(uint64_t last) const;
  // The bits of the faulty word at this address that read back inverted (0 for a sound
  // word or an address above the SDRAM).
  uint32_t FaultBits(uint32_t address) const;

 private:
  // The SDRAM as the host space reads it: the plain store with the faulty bits inverted.
  class FaultyMemory final : public SpaceDevice {
   public:
    FaultyMemory(const HostBlocks& blocks, HostSpace& space) : blocks_(blocks), space_(space) {}
    uint32_t Read(uint32_t address, int width) override;
    void Write(uint32_t address, int width, uint32_t value) override { space_.SetPlain(address, width, value); }

   private:
    const HostBlocks& blocks_;
    HostSpace& space_;
  };

  uint8_t ModBlk(Unit& u, HostSpace& space, bool bar);
  uint8_t SdramSimple(Unit& u);
  uint8_t SdramScan(Unit& u);
  void SdramLoopStep(Unit& u);

  HostCpu* cpu_ = nullptr;
  std::map<int, HostSpace> bars_;
  std::vector<Fault> faults_;
  std::unique_ptr<FaultyMemory> memory_;
  long sizeMb_;
  long loopReads_;
};

}  // namespace sim
