/*
 * Models the error counters at both ends of each module's C4 link, one Link per module shared by
 * both ends. The C4 end is reached through base-board registers handed over by SetBlock. The
 * module end is reached through a ModuleReg device in each module's register space. A generator
 * setting at either end adds its rate to the other end's counts through Inject. The constructor
 * can preset a module's counts, the same at both ends.
 */
#include "sim/codec_c4_links.h"

#include <algorithm>
#include <string>

#include "sim/codec_base_boards.h"
#include "sim/codec_regs.h"
#include "sim/host_space.h"
#include "sim/scenario.h"
#include "sim/scenario_lists.h"

namespace sim {

namespace {

constexpr int kPositions = 4;
constexpr int kRegRate = 0, kRegPatternLow = 1, kRegPatternHigh = 2, kRegOk = 3;
constexpr uint32_t kCountMax = 0xFF;

}  // namespace

// Module register 0x1100 to 0x1103: the module end's counts and generator.
class CodecC4Links::ModuleReg final : public SpaceDevice {
 public:
  explicit ModuleReg(Link& link) : link_(link) {}
  uint32_t Read(uint32_t address, int width) override {
    // The single, double and fatal counts sit in bytes 0, 1 and 2; byte 3 reads 0.
    const uint32_t word = link_.mod[kSingle] | link_.mod[kDouble] << 8 | uint32_t(link_.mod[kFatal]) << 16;
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) {
      const uint32_t at = address + uint32_t(i) - kModuleReg;
      // Only bytes within 0x1100-0x1103 contribute: a 1-byte read at 0x1101 gives the double
      // count.
      if (at < 4) v |= (word >> (8 * at) & 0xFF) << (8 * i);
    }
    return v;
  }
  void Write(uint32_t address, int width, uint32_t value) override {
    for (int i = 0; i < width; ++i) {
      const uint32_t at = address + uint32_t(i) - kModuleReg;
      // Each written byte replaces its own byte of modWord, so narrow writes build up the word.
      if (at < 4) link_.modWord = (link_.modWord & ~(0xFFu << (8 * at))) | (value >> (8 * i) & 0xFF) << (8 * at);
    }
    // Every write injects, a partial one included, with the low 16 bits as the rate and the high
    // 16 as the pattern, into the C4 end's counts.
    Inject(link_.c4, link_.modWord & 0xFFFF, link_.modWord >> 16);
  }

 private:
  Link& link_;
};

CodecC4Links::CodecC4Links(const Scenario& s) {
  for (const std::string& entry : ListEntries(s.Value("codec.c4link.counts"))) {
    int m = 0;
    Counts c{};
    // Entries that do not parse are skipped.
    if (ParseC4LinkCounts(entry, m, c)) links_[size_t(m)].c4 = links_[size_t(m)].mod = c;
  }
}

CodecC4Links::~CodecC4Links() = default;

void CodecC4Links::Attach(Unit& unit) {
  if (CodecBaseBoards* boards = unit.Find<CodecBaseBoards>()) {
    for (int board = 1; board <= 2; ++board)
      boards->SetBlock(
          board, kFirstReg, kRegs, [this, board](int reg) { return BaseRead(board, reg); },
          [this, board](int reg, uint8_t value) { BaseWrite(board, reg, value); });
  }
  if (CodecRegs* regs = unit.Find<CodecRegs>()) {
    for (int m = 0; m < kModules; ++m) {
      regs_[size_t(m)] = std::make_unique<ModuleReg>(links_[size_t(m)]);
      regs->Space(m).Attach(kModuleReg, kModuleReg + 3, *regs_[size_t(m)]);
    }
  }
}

void CodecC4Links::Inject(Counts& counts, uint32_t rate, uint32_t pattern) {
  // A setting whose rate or pattern is 0 injects nothing.
  if (rate == 0 || pattern == 0) return;
  for (int k = kSingle; k <= kFatal; ++k)
    if (pattern >> k & 1) counts[size_t(k)] = uint8_t(std::min<uint32_t>(counts[size_t(k)] + rate, kCountMax));
}

uint8_t CodecC4Links::BaseRead(int board, int reg) const {
  // reg counts from 0x10, so reg / 4 is the position on the board: board 2 with reg 5 is module 5.
  const Link& link = links_[size_t((board - 1) * kPositions + reg / 4)];
  if (reg % 4 == kRegOk) return link.c4[kFatal] == 0 ? 1 : 0;
  return link.c4[size_t(reg % 4)];
}

void CodecC4Links::BaseWrite(int board, int reg, uint8_t value) {
  Link& link = links_[size_t((board - 1) * kPositions + reg / 4)];
  switch (reg % 4) {
    case kRegRate: link.c4Rate = value; break;
    case kRegPatternLow: link.c4Pattern = uint16_t((link.c4Pattern & 0xFF00) | value); break;
    // Only the high-byte write injects, using the rate and low byte already written. A low-byte
    // write alone injects nothing until the next high byte.
    case kRegPatternHigh:
      link.c4Pattern = uint16_t((link.c4Pattern & 0x00FF) | value << 8);
      Inject(link.mod, link.c4Rate, link.c4Pattern);
      break;
    default: break;  // the OK flag reads only
  }
}

}  // namespace sim
