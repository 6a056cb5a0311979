/*
 * Gives each of the eight codec modules its own split-FIFO register at kReg. A Fifo device answers
 * reads by joining the 16 stored low bits with the 10-bit level in bits 16-25. It keeps only the
 * low two bytes of writes and logs whole 32-bit writes. CodecSplitFifo builds the eight Fifos with
 * the scenario's level and attaches them once CodecRegs exists; the accessors mask the module
 * number with 7.
 */
#include "sim/codec_split_fifo.h"

#include "sim/codec_regs.h"
#include "sim/host_space.h"

namespace sim {

class CodecSplitFifo::Fifo final : public SpaceDevice {
 public:
  explicit Fifo(int level) : level_(level) {}

  uint32_t Read(uint32_t address, int width) override {
    // Example: level 512 and low_ 0x0100 read back as 0x02000100; a level above 0x3FF loses its
    // high bits.
    const uint32_t reg = low_ | uint32_t(level_ & 0x3FF) << 16;
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) {
      const uint32_t at = address + uint32_t(i) - kReg;
      if (at < 4) v |= (reg >> (8 * at) & 0xFF) << (8 * i);
    }
    return v;
  }
  void Write(uint32_t address, int width, uint32_t value) override {
    for (int i = 0; i < width; ++i) {
      const uint32_t at = address + uint32_t(i) - kReg;
      if (at < 2) low_ = (low_ & ~(0xFFu << (8 * at))) | (value >> (8 * i) & 0xFF) << (8 * at);
    }
    if (address == kReg && width == 4) {
      if (writes_.size() == kHistory) writes_.erase(writes_.begin());
      writes_.push_back(value);
    }
  }

  int level_;
  uint32_t low_ = 0;
  std::vector<uint32_t> writes_;
};

CodecSplitFifo::CodecSplitFifo(const Scenario& scenario) {
  for (auto& f : fifos_) f = std::make_unique<Fifo>(int(scenario.Number("codec.split_fifo.level")));
}

CodecSplitFifo::~CodecSplitFifo() = default;

void CodecSplitFifo::Attach(Unit& unit) {
  CodecRegs* regs = unit.Find<CodecRegs>();
  if (!regs) return;
  for (int m = 0; m < kModules; ++m) regs->Space(m).Attach(kReg, kReg + 3, *fifos_[size_t(m)]);
}

int CodecSplitFifo::Level(int module) const { return fifos_[size_t(module & 7)]->level_; }

void CodecSplitFifo::SetLevel(int module, int level) { fifos_[size_t(module & 7)]->level_ = level; }

const std::vector<uint32_t>& CodecSplitFifo::Writes(int module) const { return fifos_[size_t(module & 7)]->writes_; }

}  // namespace sim
