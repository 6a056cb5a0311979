// The disks behind the storage board's SAS controller, as its Linux service answers for
// them: the PHY status records (UDP 0x800A) and the disk transfers (0x8006).
//
// Sixteen slots, each with a disk or none; a slot's disk links on one PHY of one of the
// controller's two groups (port id: group in bits 24 and up, PHY in the low bits):
//   slot   0 1 2 3 4 5 6 7 8 9 A B C D E F
//   group  1 1 1 0 1 1 1 0 1 1 0 0 0 0 0 0
//   PHY    5 2 1 6 6 3 0 5 7 4 7 4 0 1 2 3
// The record of a PHY with a disk: SAS address 0x500A0B0C00000000 + slot (bytes 16-23,
// big-endian), link-rate code at byte 28, PHY mask 1 << PHY at byte 29, the rest 0. A
// PHY with no disk has no record.
//
// A transfer moves bits 30-0 of the count in bytes between the board's DDR from a byte
// address and one disk (sparse, blank bytes 0) from its byte 0: bit 31 set towards the
// disk. Faults (storage.disk.fault): error (every transfer refused), corrupt (what is read
// from the disk has bit 0 of word 2 of every KB inverted, word bits as the DDR commands
// number them).
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace sim {

class BoardMemory;
class Scenario;

class SasDisks {
 public:
  static constexpr int kSlots = 16;
  static constexpr uint64_t kAddressBase = 0x500A0B0C00000000ull;
  enum class Fault { None, Error, Corrupt };

  explicit SasDisks(const Scenario& s);

  // The port id of a slot's PHY.
  static uint32_t PortOf(int slot);
  // The link-rate code of a slot's disk (8 to 0xB), 0 for none; a disk put in or taken out.
  int Rate(int slot) const { return rate_[size_t(slot)]; }
  void SetDisk(int slot, int rate) { rate_[size_t(slot)] = rate; }

  // The record of a port, none when no disk links there.
  std::optional<std::array<uint8_t, 32>> Record(uint32_t port) const;
  // A transfer: false when the disk refuses it (the fault error).
  bool Transfer(BoardMemory& ddr, uint32_t address, uint32_t count);
  // Bytes of the disk, for tests.
  std::vector<uint8_t> DiskBytes(uint64_t at, size_t count) const;

 private:
  static constexpr size_t kPage = 4096;
  std::array<int, kSlots> rate_{};
  Fault fault_;
  std::map<uint64_t, std::vector<uint8_t>> pages_;  // by page number
};

}  // namespace sim
