/*
 * Models a time-code inserter for each module; each Inserter attaches itself to the module's
 * register space for the field counter, the digit word and the block-select word. The counter is
 * worked out on each read from the value last written plus the genlock fields begun since, less
 * the skipped steps. Digit writes fill one of two eight-word blocks chosen by the select word.
 * CodecTimecode creates the inserters only in Attach, so before that Digits returns an empty block
 * and Counter returns 0.
 */
#include "sim/codec_timecode.h"

#include "sim/codec_regs.h"
#include "sim/genlock.h"
#include "sim/host_space.h"

namespace sim {

class CodecTimecode::Inserter final : public SpaceDevice {
 public:
  Inserter(HostSpace& space, const Genlock* glk, int64_t skip) : space_(space), glk_(glk), skip_(skip) {
    space.Attach(kCounter, kCounter + 3, *this);
    space.Attach(kDigit, kSelect + 3, *this);
  }

  uint32_t Read(uint32_t address, int width) override {
    // kCounter lies below kDigit, so every address under kDigit is a counter byte; digit and
    // select words read back as stored.
    if (address < kDigit) return Part(CounterNow(), address - kCounter, width);
    return space_.Plain(address, width);
  }

  void Write(uint32_t address, int width, uint32_t value) override {
    if (address < kDigit) {
      // A part of the counter: the rest as it stands now.
      uint32_t now = CounterNow();
      for (int i = 0; i < width; ++i) {
        const uint32_t at = address + uint32_t(i) - kCounter;
        if (at < 4) now = (now & ~(0xFFu << (8 * at))) | (value >> (8 * i) & 0xFF) << (8 * at);
      }
      written_ = now;
      fieldAtWrite_ = Field();
      return;
    }
    space_.SetPlain(address, width, value);
    if (address == kSelect && width == 4) {
      // Other select values are stored but leave the block and its next digit as they were.
      if (value == kFirstBlock || value == kSecondBlock) {
        block_ = value == kSecondBlock ? 1 : 0;
        next_ = 0;
      }
    } else if (address == kDigit && width == 4) {
      blocks_[size_t(block_)][size_t(next_)] = value;
      next_ = (next_ + 1) % kDigits;
    }
  }

  uint32_t CounterNow() const {
    int64_t starts = Field() - fieldAtWrite_;
    if (starts < 0) starts = 0;  // the genlock started again in another standard
    // Example: skip 4 and 10 field starts give 10 - 2 = 8 steps.
    if (skip_ > 0) starts -= starts / skip_;
    return written_ + uint32_t(starts);
  }

  std::array<Block, 2> blocks_{};

 private:
  static uint32_t Part(uint32_t word, uint32_t at, int width) {
    uint32_t v = 0;
    for (int i = 0; i < width; ++i, ++at)
      if (at < 4) v |= (word >> (8 * at) & 0xFF) << (8 * i);
    return v;
  }
  // The fields (frames when progressive) the genlock board has begun since it started.
  int64_t Field() const { return glk_ ? glk_->Fields() : 0; }

  HostSpace& space_;
  const Genlock* glk_;
  int64_t skip_;
  uint32_t written_ = 0;
  int64_t fieldAtWrite_ = 0;
  int block_ = 0, next_ = 0;
};

CodecTimecode::CodecTimecode(const Scenario&) {}

CodecTimecode::~CodecTimecode() = default;

void CodecTimecode::Attach(Unit& unit) {
  CodecRegs* regs = unit.Find<CodecRegs>();
  if (!regs) return;
  // Without a genlock, Field stays 0 and the counter keeps exactly what was written.
  const Genlock* glk = unit.Find<Genlock>();
  const int64_t skip = unit.Scn().Number("codec.tc.skip");
  for (int m = 0; m < kModules; ++m) inserters_[size_t(m)] = std::make_unique<Inserter>(regs->Space(m), glk, skip);
}

const CodecTimecode::Block& CodecTimecode::Digits(int m, int block) const {
  static const Block kNone{};
  const Inserter* in = inserters_[size_t(m & 7)].get();
  return in ? in->blocks_[size_t(block & 1)] : kNone;
}

uint32_t CodecTimecode::Counter(int m) const {
  const Inserter* in = inserters_[size_t(m & 7)].get();
  return in ? in->CounterNow() : 0;
}

}  // namespace sim
