/*
 * Serves the host processor's module-bus block transfers and its SDRAM tests, with SDRAM faults
 * taken from the scenario. The constructor turns the fault list into a vector sorted by word
 * address. Attach registers the command handlers and, only when a fault exists, maps a
 * FaultyMemory over the SDRAM range so reads there pass through FaultBits. The tests never read
 * memory: they count listed faults up to the range they cover, and the loop test multiplies that
 * count by the passes the processor has made.
 */
#include "sim/host_blocks.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "sim/host_cpu.h"
#include "sim/scenario_lists.h"

namespace sim {

namespace {

constexpr uint8_t kModBlk = 0x8D;
constexpr uint8_t kModBlkBar = 0x8E;
constexpr uint8_t kSdramLoop = 0x8C;
constexpr uint8_t kSdramScan = 0x8F;
constexpr uint8_t kSdramSimple = 0x92;

// Mailbox byte offsets of the request fields. Different forms share offsets: kCount and kWidth1
// are both byte 8.
constexpr uint32_t kTarget = 2;
constexpr uint32_t kBlockAddr = 4;
constexpr uint32_t kCount = 8;
constexpr uint32_t kBlockData = 10;
constexpr uint32_t kWidth1 = 8;
constexpr uint32_t kAddr2 = 12;
constexpr uint32_t kCount2 = 16;
constexpr uint32_t kValue = 18;
constexpr uint32_t kRead = 0x40;
constexpr uint32_t kTwoRange = 0x20;

// Offsets from kLoopEnd on belong to the loop, scan and simple test reports.
constexpr uint32_t kMb = 1u << 20;
constexpr uint32_t kLoopEnd = 6;
constexpr uint32_t kLoopTest = 10;
constexpr uint32_t kLoopErrors = 14;
constexpr uint32_t kScanSize = 4;
constexpr uint32_t kScanErrors = 12;
constexpr uint32_t kReport = 16;

// "<address>:<bits>" entries in hexadecimal, separated by blanks or commas; entries of
// the same word add their bits.
std::vector<HostBlocks::Fault> ParseFaults(const std::string& text) {
  // The map merges entries by word address (low two bits cleared) and keeps them sorted, which
  // FaultBits' binary search needs. For example, entries at 100 with bits 1 and at 102 with bits
  // 10 become one word 0x100 with bits 0x11.
  std::map<uint32_t, uint32_t> words;
  for (const std::string& entry : ListEntries(text)) {
    uint32_t address = 0, bits = 0;
    // Entries that do not parse are dropped without a fault.
    if (ParseSdramFault(entry, address, bits)) words[address & ~3u] |= bits;
  }
  std::vector<HostBlocks::Fault> out;
  for (auto [address, bits] : words) out.push_back({address, bits});
  return out;
}

// Each byte is its own 1-byte access, whatever width the target names.
void CopyIn(Unit& u, uint32_t off, HostSpace& space, uint32_t address, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) u.Poke(off + i, 1, space.Read(address + i, 1));
}

void CopyOut(Unit& u, uint32_t off, HostSpace& space, uint32_t address, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) space.Write(address + i, 1, u.Peek(off + i, 1));
}

}  // namespace

HostBlocks::HostBlocks(const Scenario& scenario)
    : sizeMb_(scenario.Number("host.sdram.size")), loopReads_(scenario.Number("host.sdram.loop_reads")) {
  faults_ = ParseFaults(scenario.Value("host.sdram.faults"));
}

void HostBlocks::Attach(Unit& unit) {
  cpu_ = unit.Find<HostCpu>();
  if (!cpu_) return;
  cpu_->On(kModBlk, [this](Unit& u) { return ModBlk(u, cpu_->Space(), false); });
  cpu_->On(kModBlkBar, [this](Unit& u) { return ModBlk(u, Bar(int(u.Peek(3, 1))), true); });
  // 0x92 is also the audio register write (host_audio.h); the SDRAM test writes no
  // parameter.
  cpu_->OnForm(
      kSdramSimple, [](const HostCpu& c, Unit&) { return !c.WroteAny(2, 15); },
      [this](Unit& u) { return SdramSimple(u); });
  cpu_->On(kSdramScan, [this](Unit& u) { return SdramScan(u); });
  cpu_->OnLoop(kSdramLoop, [this](Unit& u) { SdramLoopStep(u); });
  // Sound memory needs no device: the plain store already reads back what was written.
  if (!faults_.empty()) {
    // Attached only when faults exist; with none, reads reach the space's own store unchanged.
    memory_ = std::make_unique<FaultyMemory>(*this, cpu_->Space());
    // The range stops at the smaller of the SDRAM size and kFpgaBase, so the device never reaches
    // kFpgaBase. For example, 64 MB maps 0 to 0x3FFFFFF.
    const uint64_t end = std::min<uint64_t>(uint64_t(sizeMb_) * kMb, HostSpace::kFpgaBase);
    cpu_->Space().Attach(0, uint32_t(end - 1), *memory_);
  }
}

uint32_t HostBlocks::FaultBits(uint32_t address) const {
  const uint32_t word = address & ~3u;
  // A listed fault above the configured size reads back unchanged.
  if (uint64_t(word) >= uint64_t(sizeMb_) * kMb) return 0;
  // Binary search over faults_, which the map in ParseFaults left sorted by address.
  auto it = std::lower_bound(faults_.begin(), faults_.end(), word,
                             [](const Fault& f, uint32_t a) { return f.address < a; });
  return it != faults_.end() && it->address == word ? it->bits : 0;
}

uint32_t HostBlocks::FaultyMemory::Read(uint32_t address, int width) {
  uint32_t v = space_.Plain(address, width);
  for (int i = 0; i < width; ++i) {
    const uint32_t a = address + uint32_t(i);
    // Each byte takes the fault byte of its own lane in the word (a & 3) and places it at byte i
    // of the result. For example, a 2-byte read at 0x102 of a word with bits 0x00FF0000 inverts
    // the result's low byte and leaves its high byte.
    v ^= (blocks_.FaultBits(a) >> (8 * (a & 3)) & 0xFF) << (8 * i);
  }
  return v;
}

uint32_t HostBlocks::FaultsUpTo(uint64_t last) const {
  // Counts by address alone, whatever the configured SDRAM size.
  return uint32_t(std::count_if(faults_.begin(), faults_.end(), [last](const Fault& f) { return f.address <= last; }));
}

uint8_t HostBlocks::ModBlk(Unit& u, HostSpace& space, bool bar) {
  const uint32_t target = u.Peek(kTarget, 1);
  const bool read = target & kRead;
  // Only 0x8D has the two-range form; on 0x8E bit 5 is ignored and the single form is used.
  if (!bar && (target & kTwoRange)) {
    const uint32_t w = u.Peek(kWidth1, 1), n = u.Peek(kCount2, 2);
    if (w != 1 && w != 2 && w != 4 && w != 8) {
      u.ProtocolFault(Name(), "two-range block with a first width of " + std::to_string(w) + ", not 1, 2, 4 or 8");
      return kBadRequest;
    }
    // The last byte used is 18 + w + n - 1. With w = 4, n = 0x7FE7 ends exactly at 0x7FFC and is
    // accepted, while 0x7FE8 is refused.
    if (kValue + w + n - 1 > kBulkLast) {
      u.ProtocolFault(Name(), "two-range block of " + std::to_string(n) + " bytes runs past the mailbox");
      return kBadRequest;
    }
    // The first range is always written to address 1; only the second range follows the read bit.
    CopyOut(u, kValue, space, u.Peek(kBlockAddr, 4), w);
    if (read) CopyIn(u, kValue + w, space, u.Peek(kAddr2, 4), n);
    else CopyOut(u, kValue + w, space, u.Peek(kAddr2, 4), n);
    return 0;
  }
  const uint32_t n = u.Peek(kCount, 2);
  // A count of 0 gives 10 + 0 - 1 = 9, which passes the check and moves nothing.
  if (kBlockData + n - 1 > kBulkLast) {
    u.ProtocolFault(Name(), "block of " + std::to_string(n) + " bytes runs past the mailbox");
    return kBadRequest;
  }
  if (read) CopyIn(u, kBlockData, space, u.Peek(kBlockAddr, 4), n);
  else CopyOut(u, kBlockData, space, u.Peek(kBlockAddr, 4), n);
  return 0;
}

uint8_t HostBlocks::SdramSimple(Unit& u) {
  // found > 0 means at least one fault lies within the size, so faults_.front(), the lowest
  // address, is one of them.
  const uint32_t found = FaultsUpTo(uint64_t(sizeMb_) * kMb - 1);
  if (found == 0) return 0;
  const Fault& first = faults_.front();
  u.Poke(kReport, 4, first.address);
  u.Poke(kReport + 4, 4, first.address);
  // The value read is the pattern written (the address) with the faulty bits inverted.
  u.Poke(kReport + 8, 4, first.address ^ first.bits);
  u.Poke(kReport + 12, 4, found);
  return kSdramError;
}

uint8_t HostBlocks::SdramScan(Unit& u) {
  uint32_t mb = u.Peek(kScanSize, 1);
  // Byte 4 holds a single byte, so 0 stands for 256 MB.
  if (mb == 0) mb = 256;
  const uint32_t found = FaultsUpTo(uint64_t(mb) * kMb - 1);
  u.Poke(kScanErrors, 4, found);
  return found ? kSdramError : 0;
}

void HostBlocks::SdramLoopStep(Unit& u) {
  // The processor's pass counter includes the start at the doorbell.
  const uint64_t done = uint64_t(std::max(0L, cpu_->LoopPasses() - 1)) / uint64_t(loopReads_);
  // Each pass finds every faulty word up to the end address again, so the errors grow by that
  // count per pass.
  const uint64_t errors = done * FaultsUpTo(u.Peek(kLoopEnd, 4));
  u.Poke(kLoopTest, 4, uint32_t(done));
  // The error field is two bytes, so the total is held at 0xFFFF.
  u.Poke(kLoopErrors, 2, uint32_t(std::min<uint64_t>(errors, 0xFFFF)));
}

}  // namespace sim
