/*
 * Maps each slot to a port id through two tables and answers PHY records from the slots that hold
 * a disk. Transfers move bytes between the DDR and a single sparse store of 4096-byte pages. A
 * page is created zero-filled on the first write to it, and pages never written read as 0. The
 * fault mode is chosen once from the scenario when the object is built.
 */
#include "sim/sas_disks.h"

#include <algorithm>
#include <string>

#include "sim/board_memory.h"
#include "sim/scenario.h"
#include "sim/scenario_lists.h"

namespace sim {

namespace {

constexpr uint8_t kSlotGroup[SasDisks::kSlots] = {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kSlotPhy[SasDisks::kSlots] = {5, 2, 1, 6, 6, 3, 0, 5, 7, 4, 7, 4, 0, 1, 2, 3};
constexpr uint32_t kToDisk = 0x80000000u;
// Byte of a KB that holds bit 0 of its word 2 (words most significant byte first).
constexpr size_t kCorruptByte = 2 * 4 + 3;
constexpr size_t kKb = 1024;

}  // namespace

SasDisks::SasDisks(const Scenario& s)
    : fault_(s.Is("storage.disk.fault", "error")     ? Fault::Error
             : s.Is("storage.disk.fault", "corrupt") ? Fault::Corrupt
                                                     : Fault::None) {
  for (const std::string& entry : ListEntries(s.Value("storage.disks"))) {
    int slot = 0, rate = 0;
    // Entries that do not parse are skipped, and a slot listed twice keeps the last rate.
    if (ParseDiskSlot(entry, slot, rate)) rate_[size_t(slot)] = rate;
  }
}

// Slot 0 is group 1, PHY 5, giving 0x01000005; slot 3 is group 0, PHY 6, giving 0x00000006. No two
// slots share a port id.
uint32_t SasDisks::PortOf(int slot) { return uint32_t(kSlotGroup[slot]) << 24 | kSlotPhy[slot]; }

std::optional<std::array<uint8_t, 32>> SasDisks::Record(uint32_t port) const {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (PortOf(slot) != port || rate_[size_t(slot)] == 0) continue;
    std::array<uint8_t, 32> rec{};
    const uint64_t address = kAddressBase + uint64_t(slot);
    // Big-endian from byte 16, so slot 5's address ends in 0x05 at byte 23.
    for (int i = 0; i < 8; ++i) rec[size_t(16 + i)] = uint8_t(address >> (56 - 8 * i));
    rec[28] = uint8_t(rate_[size_t(slot)]);
    rec[29] = uint8_t(1u << kSlotPhy[slot]);
    return rec;
  }
  return std::nullopt;
}

bool SasDisks::Transfer(BoardMemory& ddr, uint32_t address, uint32_t count) {
  if (fault_ == Fault::Error) return false;
  const bool toDisk = (count & kToDisk) != 0;
  // Bit 31 gives the direction and the rest gives the length: 0x80001000 writes 4096 bytes from
  // the DDR to the disk.
  const uint64_t total = count & ~kToDisk;
  std::vector<uint8_t> chunk;
  // Page by page of the disk.
  for (uint64_t done = 0; done < total;) {
    // Disk offset done matches DDR address + done, and chunks break at the disk's page edges: 5000
    // bytes move as 4096 and then 904.
    const size_t inPage = size_t(done % kPage);
    const size_t n = size_t(std::min<uint64_t>(kPage - inPage, total - done));
    const uint32_t at = uint32_t(address + done);
    chunk.resize(n);
    if (toDisk) {
      ddr.ReadBytes(at, chunk.data(), n);
      std::vector<uint8_t>& page = pages_[done / kPage];
      // A new page starts zero-filled, so the bytes a partial write leaves out read as 0.
      if (page.empty()) page.resize(kPage);
      std::copy(chunk.begin(), chunk.end(), page.begin() + long(inPage));
    } else {
      const auto p = pages_.find(done / kPage);
      if (p == pages_.end())
        std::fill(chunk.begin(), chunk.end(), uint8_t(0));
      else
        std::copy_n(p->second.begin() + long(inPage), n, chunk.begin());
      if (fault_ == Fault::Corrupt)
        for (size_t i = 0; i < n; ++i)
          if ((done + i) % kKb == kCorruptByte) chunk[i] ^= 1;
      ddr.WriteBytes(at, chunk.data(), n);
    }
    done += n;
  }
  // A count of 0 (or just bit 31) moves nothing and still succeeds.
  return true;
}

std::vector<uint8_t> SasDisks::DiskBytes(uint64_t at, size_t count) const {
  std::vector<uint8_t> out(count);
  for (size_t i = 0; i < count; ++i) {
    const auto p = pages_.find((at + i) / kPage);
    if (p != pages_.end()) out[i] = p->second[(at + i) % kPage];
  }
  return out;
}

}  // namespace sim
