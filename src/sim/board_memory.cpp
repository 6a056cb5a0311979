/*
 * Models a board's DDR as byte cells reached through an address decoder, with the storage.ddr
 * faults applied when cells are read: one stuck bit per 32-bit word and XOR masks on single words.
 * Writes always store plain bytes, so a write never clears a fault. The bulk transfers cut a range
 * into runs of consecutive cells with Run, and apply the same faults per run as single-byte reads
 * do.
 */
#include "sim/board_memory.h"

#include <algorithm>
#include <string>

#include "sim/scenario.h"
#include "sim/scenario_lists.h"

namespace sim {

void BoardMemory::TakeStorageFaults(const Scenario& s) {
  SetSize(uint64_t(s.Number("storage.ddr.size")) << 20);
  SetAddressLine(int(s.Number("storage.ddr.address_line")));
  SetStuckBit(int(s.Number("storage.ddr.stuck_bit")), int(s.Number("storage.ddr.stuck_level")));
  for (const std::string& entry : ListEntries(s.Value("storage.ddr.faults"))) {
    uint32_t word = 0, bits = 0;
    if (ParseSdramFault(entry, word, bits)) AddFault(word, bits);
  }
}

void BoardMemory::AddFault(uint32_t wordAddress, uint32_t bits) {
  // Faults are kept by decoded word and XORed in, so adding the same word and bits twice cancels
  // them.
  faults_[Decoded(uint32_t(uint64_t(wordAddress) * 4)) / 4] ^= bits;
}

uint8_t BoardMemory::Faulted(uint32_t cell, uint8_t byte) const {
  const uint32_t lane = 3 - cell % 4;  // the byte's place in its word, from the least significant
  // The word is stored most significant byte first: with stuck bit 9 the lane is 1, which is the
  // byte at cell % 4 == 2.
  if (stuckBit_ >= 0 && uint32_t(stuckBit_) / 8 == lane) {
    const uint8_t bit = uint8_t(1u << (stuckBit_ % 8));
    byte = stuckLevel_ ? uint8_t(byte | bit) : uint8_t(byte & ~bit);
  }
  if (!faults_.empty())
    if (auto it = faults_.find(cell / 4); it != faults_.end()) byte ^= uint8_t(it->second >> (8 * lane));
  return byte;
}

uint32_t BoardMemory::Read(uint32_t address, int width) const {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) {
    const uint32_t cell = Decoded(address + uint32_t(i));
    v |= uint32_t(Faulted(cell, uint8_t(cells_.Plain(cell, 1)))) << (8 * i);
  }
  return v;
}

void BoardMemory::Write(uint32_t address, int width, uint32_t value) {
  for (int i = 0; i < width; ++i) cells_.SetPlain(Decoded(address + uint32_t(i)), 1, uint8_t(value >> (8 * i)));
}

size_t BoardMemory::Run(uint32_t address, size_t count) const {
  uint64_t run = std::min<uint64_t>(count, kFull - address);  // the bus address wraps
  run = std::min<uint64_t>(run, size_ - Decoded(address));     // and so do the cells
  // The addresses up to the next change of the bit not decoded reach cells in a row.
  if (lineMask_) run = std::min<uint64_t>(run, lineMask_ - (address & (lineMask_ - 1)));
  return size_t(run);
}

void BoardMemory::ReadBytes(uint32_t address, uint8_t* bytes, size_t count) const {
  while (count > 0) {
    const uint32_t cell = Decoded(address);
    const size_t run = Run(address, count);
    cells_.ReadPlain(cell, bytes, run);
    if (stuckBit_ >= 0) {
      const uint32_t lane = 3 - uint32_t(stuckBit_) / 8;
      const uint8_t bit = uint8_t(1u << (stuckBit_ % 8));
      // This starts at the first byte of the run that sits at the stuck bit's position: with stuck
      // bit 9 (position 2) and cell % 4 == 3, i starts at 3.
      for (size_t i = (lane - cell % 4 + 4) % 4; i < run; i += 4)
        bytes[i] = stuckLevel_ ? uint8_t(bytes[i] | bit) : uint8_t(bytes[i] & ~bit);
    }
    const uint64_t end = uint64_t(cell) + run;
    // The loop starts at the word that holds the run's first cell. It then flips only the bytes of
    // each faulted word that lie inside the run.
    for (auto it = faults_.lower_bound(cell / 4); it != faults_.end() && uint64_t(it->first) * 4 < end; ++it)
      for (uint32_t k = 0; k < 4; ++k) {
        const uint64_t c = uint64_t(it->first) * 4 + k;
        if (c >= cell && c < end) bytes[c - cell] ^= uint8_t(it->second >> (8 * (3 - k)));
      }
    bytes += run;
    count -= run;
    address += uint32_t(run);
  }
}

void BoardMemory::WriteBytes(uint32_t address, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    const size_t run = Run(address, count);
    cells_.WritePlain(Decoded(address), bytes, run);
    bytes += run;
    count -= run;
    address += uint32_t(run);
  }
}

}  // namespace sim
