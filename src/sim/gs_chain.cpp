/*
 * Models a chain of chips addressed by six-byte command words and by eye-scan requests. Word
 * decodes read, broadcast, unit, register and data, and answers with the first four bytes (echoed
 * or zeroed) plus two data bytes. It keeps per-chip register maps and unit numbers, including a
 * numbering sequence that assigns units by chain position. Scan reads per-chip grids of counts,
 * built lazily from a default eye, and returns them in length-prefixed blocks.
 */
#include "sim/gs_chain.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "sim/trace.h"

namespace sim {

namespace {

constexpr int kResetReg = 0x7F, kResetData = 0xAD00;
constexpr int kNumberingData = 0x4000;
constexpr uint8_t kScanError = 0xFF;
constexpr int kMaxBlock = 0xFFFE;
// The default eye: open around phase code 64 and vertical code 124.
constexpr int kEyePhase = 64, kEyeVertical = 124, kEyeHalfWidth = 40;

uint8_t DefaultCount(int phase, int vertical) {
  const int dv = std::min(std::abs(vertical - kEyeVertical), kEyeVertical);
  const int edge = kEyeHalfWidth * (kEyeVertical - dv) / kEyeVertical;
  const int dp = std::abs(phase - kEyePhase);
  // At vertical 62 the half-width is 40 x 62 / 124 = 20, so phases 45 to 83 count 0 and phase 84
  // counts 16; each further step adds 16, up to 255.
  return dp < edge ? 0 : uint8_t(std::min(255, (dp - edge + 1) * 16));
}

// The firmware version registers: 0 the first word, 1 the second, -1 another register.
int FirmwareWord(int reg) {
  switch (reg) {
    case 0x7381:
    case 0x81: return 0;
    case 0x7382:
    case 0x82: return 1;
    default: return -1;
  }
}

}  // namespace

bool HasGsChain(int type) { return type == 2 || type == 5 || type == 7 || type == 0x28 || type == 0xF0; }

GsChain::GsChain(const GsChainSetup& setup) : setup_(setup) {
  if (setup_.numbered)
    for (size_t i = 0; i < chips_.size(); ++i) chips_[i].unit = int(i) + 1;
}

void GsChain::Reset() {
  for (Chip& c : chips_) {
    c.regs.clear();
    c.unit = 0;
  }
  // Eye grids are kept; numbered_ = kChips means no numbering is under way.
  numbered_ = kChips;
}

int GsChain::Reg(int chip, int reg) const {
  // Firmware registers come from the setup without indexing the chips; other registers throw from
  // at() for a chip outside the chain, and unwritten ones read 0.
  if (const int word = FirmwareWord(reg); word >= 0) return setup_.firmware[size_t(word)] & 0xFFFF;
  const auto& regs = chips_.at(size_t(chip - 1)).regs;
  const auto it = regs.find(reg);
  return it == regs.end() ? 0 : it->second;
}

std::vector<uint8_t>& GsChain::Grid(int chip) {
  std::vector<uint8_t>& g = chips_.at(size_t(chip - 1)).grid;
  if (g.empty()) {
    g.resize(size_t(kCodes * kCodes));
    for (int p = 0; p < kCodes; ++p)
      for (int v = 0; v < kCodes; ++v) g[size_t(p * kCodes + v)] = DefaultCount(p, v);
  }
  return g;
}

uint8_t GsChain::Count(int chip, int phase, int vertical) { return Grid(chip).at(size_t(phase * kCodes + vertical)); }

void GsChain::SetCount(int chip, int phase, int vertical, uint8_t count) {
  Grid(chip).at(size_t(phase * kCodes + vertical)) = count;
}

std::vector<uint8_t> GsChain::Word(std::span<const uint8_t> w) {
  ++words_;
  const bool read = (w[0] & 0x80) != 0, broadcast = (w[0] & 0x40) != 0;
  // The unit is five bits: the low nibble of byte 0, then bit 7 of byte 1.
  const int unit = (w[0] & 0x0F) << 1 | w[1] >> 7;
  const int reg = (w[1] & 0x7F) << 16 | w[2] << 8 | w[3];
  const int data = w[4] << 8 | w[5];
  std::vector<uint8_t> answer(w.begin(), w.begin() + 4);
  if (!setup_.echo) std::fill(answer.begin(), answer.end(), 0);
  // A malformed byte 0 is reported, but the word is still carried out.
  if ((w[0] & 0x30) != 0x20) faults_("command word byte 0 " + Hex2(w[0]) + ": bit 5 must be 1 and bit 4 0");
  std::vector<Chip*> reached;
  for (Chip& c : chips_)
    if (broadcast || c.unit == unit) reached.push_back(&c);
  // A unit-0 register-0 write is numbering when it starts it with the numbering data or while chip
  // positions remain to be numbered.
  const bool numbering = !broadcast && unit == 0 && reg == 0 && !read && (data == kNumberingData || numbered_ < kChips);
  // Unit 0 is where a chip answers before the numbering: asking it is no fault, only unanswered.
  if (reached.empty() && !numbering && unit != 0)
    faults_(std::string(read ? "read" : "write") + " of register " + std::to_string(reg) + " of unit " +
            std::to_string(unit) + ", which no chip has");
  if (read) {
    // The first chip reached answers; with none, the answer is 0xFFFF, even for a firmware
    // register.
    const int value = reached.empty() ? 0xFFFF : Reg(int(reached.front() - chips_.data()) + 1, reg);
    answer.insert(answer.end(), {uint8_t(value >> 8), uint8_t(value)});
    return answer;
  }
  answer.insert(answer.end(), {0, 0});
  if (reg == kResetReg && data == kResetData) {
    for (Chip* c : reached) {
      c->regs.clear();
      c->unit = 0;
    }
    numbered_ = kChips;
    return answer;
  }
  if (!broadcast && unit == 0 && reg == 0) {
    if (data == kNumberingData) {
      numbered_ = 0;
      return answer;
    }
    if (numbered_ < kChips) {
      // Each numbering write gives the next chip in chain order the low five bits of its data;
      // after the last chip, such writes fall through to plain register writes.
      chips_[size_t(numbered_++)].unit = data & 0x1F;
      return answer;
    }
  }
  // Writes to the firmware registers are dropped.
  if (FirmwareWord(reg) < 0)
    for (Chip* c : reached) c->regs[reg] = data;
  return answer;
}

std::vector<uint8_t> GsChain::Scan(std::span<const uint8_t> a) {
  const int chip = a[0] + 1;
  if (chip > kChips) faults_("eye scan of chip position " + std::to_string(a[0]) + ", not 0 to 3");
  if (chip > kChips || (setup_.unlocked >> (chip - 1) & 1)) return {kScanError, kScanError};
  // A zero step becomes 1; vertical is the outer loop, so counts run along phase within each
  // vertical row, and codes outside the grid throw from at().
  const int phaseStep = std::max(a[1] >> 4, 1), vertStep = std::max(a[1] & 0x0F, 1);
  std::vector<uint8_t> counts;
  for (int v = a[4]; v <= a[5]; v += vertStep)
    for (int p = a[2]; p <= a[3]; p += phaseStep) counts.push_back(Count(chip, p, v));
  const size_t block = size_t(std::clamp(setup_.block, 1, kMaxBlock));
  std::vector<uint8_t> answer;
  // With block 100 and 250 counts the answer is lengths 100, 100 and 50, each before its counts,
  // then a zero length; an empty range gives only the zero length.
  for (size_t at = 0; at < counts.size(); at += block) {
    const size_t n = std::min(block, counts.size() - at);
    answer.insert(answer.end(), {uint8_t(n >> 8), uint8_t(n)});
    answer.insert(answer.end(), counts.begin() + long(at), counts.begin() + long(at + n));
  }
  answer.insert(answer.end(), {0, 0});
  return answer;
}

}  // namespace sim
