/*
 * Simulates FPGA module registers whose reads are not simply what was last written. Each device
 * attaches itself to a byte range of the HostSpace, which then routes Read and Write calls there.
 * Bytes the device does not model fall back to the space's plain storage through Plain and
 * SetPlain. Scenario code sets values through setters and observes writes through counters and
 * OnWritten hooks.
 */
#include "sim/fpga_module_regs.h"

#include <iterator>

namespace sim {

namespace {

// Mask for an access width in bytes: width 2 gives (1 << 16) - 1 = 0xFFFF. Widths of 4 or more
// give all ones, which also avoids shifting by 32.
uint32_t Mask(int width) { return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u; }

}  // namespace

// IndirectWindow --------------------------------------------------------------------

IndirectWindow::IndirectWindow(HostSpace& space, uint32_t base) : base_(base) {
  // The range covers the three words, 12 bytes, with an inclusive end.
  space.Attach(base + kAt, base + kAt + 11, *this);
}

// An indirect register that was never set reads 0.
uint32_t IndirectWindow::Reg(uint32_t index) const {
  auto it = regs_.find(index);
  return it == regs_.end() ? 0 : it->second;
}

uint32_t IndirectWindow::Read(uint32_t address, int width) {
  const uint32_t off = address - base_ - kAt;
  const size_t word = off / 4;
  // Word 1 reads the indirect register selected by the control word, not the data written. With
  // control 5, a read of 0x10C4 gives Reg(5).
  const uint32_t value = word == 1 ? Reg(words_[2]) : words_[word];
  // The byte offset within the word selects the lane: a 1-byte read at 0x10C2 returns bits 23-16.
  return value >> (8 * (off % 4)) & Mask(width);
}

void IndirectWindow::Write(uint32_t address, int width, uint32_t value) {
  const uint32_t off = address - base_ - kAt;
  const size_t word = off / 4;
  const int shift = int(8 * (off % 4));
  const uint32_t mask = Mask(width) << shift;
  // Merges only the written byte lanes, so a byte write keeps the rest of the word.
  words_[word] = (words_[word] & ~mask) | (value << shift & mask);
  if (word == 0) addressSet_ = true;
  if (word == 1) dataSet_ = true;
  // Only a write that touches the control word can commit or reset the staging flags.
  if (word != 2) return;
  // Compares the merged control word, so a byte write completing 63 also commits. Both address and
  // data must have been written since the last control write.
  if (words_[2] == kIdle && addressSet_ && dataSet_) {
    regs_[words_[0]] = words_[1];
    if (tell_) tell_(words_[0], words_[1]);
  }
  // Every control write clears the flags, even one that is not 63, so each commit needs fresh
  // address and data writes.
  addressSet_ = dataSet_ = false;
}

// CounterRegs ------------------------------------------------------------------------

void CounterRegs::Set(uint32_t offset, uint32_t value) {
  // try_emplace reports whether the counter is new. The next line resets value and write count for
  // an existing one too.
  auto [it, fresh] = counters_.try_emplace(offset, Counter{value, 0});
  it->second = {value, 0};
  // Only the first Set attaches, and offsets inside left ranges stay with the device serving them.
  if (!fresh || Left(offset)) return;
  space_.Attach(base_ + offset, base_ + offset + 3, *this);
  if (InCores(offset)) {
    // Core control word: for counter 0x1318 the core is 0x1300, so control is 0x1320.
    const uint32_t control = (offset & ~0x3Fu) + 0x20;
    space_.Attach(base_ + control, base_ + control + 3, *this);
  }
}

void CounterRegs::Add(uint32_t offset, uint32_t n) {
  auto it = counters_.find(offset);
  // An unknown counter is created holding n, that is 0 + n.
  if (it == counters_.end()) return Set(offset, n);
  it->second.value += n;
}

uint32_t CounterRegs::Value(uint32_t offset) const {
  auto it = counters_.find(offset);
  return it == counters_.end() ? 0 : it->second.value;
}

long CounterRegs::Writes(uint32_t offset) const {
  auto it = counters_.find(offset);
  return it == counters_.end() ? 0 : it->second.writes;
}

uint32_t CounterRegs::Read(uint32_t address, int width) {
  const uint32_t off = address - base_;
  // upper_bound then prev gives the highest counter offset at or below off. Being less than 4
  // bytes past it means the access falls inside that counter.
  auto it = counters_.upper_bound(off);
  if (it != counters_.begin() && off - std::prev(it)->first < 4) {
    --it;
    // A 2-byte read at counter + 2 returns bits 31-16.
    return it->second.value >> (8 * (off - it->first)) & Mask(width);
  }
  return space_.Plain(address, width);  // a core's control word
}

void CounterRegs::Write(uint32_t address, int width, uint32_t value) {
  const uint32_t off = address - base_;
  auto it = counters_.upper_bound(off);
  if (it != counters_.begin() && off - std::prev(it)->first < 4) {
    // A write only counts; the value stays.
    ++std::prev(it)->second.writes;
    return;
  }
  space_.SetPlain(address, width, value);
  // Tests bit 10 of the whole aligned word after merging, so a byte write to byte 1 with bit 2 set
  // clears.
  if (!(space_.Plain(address & ~3u, 4) & kCoreClear)) return;
  const uint32_t core = off & ~0x3Fu;
  // Only counters that exist among core + 0x0C to + 0x1C are zeroed.
  for (uint32_t c = core + 0x0C; c <= core + 0x1C; c += 4)
    if (auto k = counters_.find(c); k != counters_.end()) k->second.value = 0;
}

// VideoInputErrors -------------------------------------------------------------------

VideoInputErrors::VideoInputErrors(HostSpace& space, uint32_t base) : base_(base) {
  space.Attach(base + kErrors, base + kErrors + kInputs - 1, *this);
}

uint32_t VideoInputErrors::Read(uint32_t address, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) {
    // Unsigned wrap makes bytes outside the 20 inputs fail this test and read 0.
    const uint32_t input = address + uint32_t(i) - base_ - kErrors;
    if (input < uint32_t(kInputs)) v |= uint32_t(latched_[input]) << (8 * i);
  }
  return v;
}

void VideoInputErrors::Write(uint32_t address, int width, uint32_t value) {
  for (int i = 0; i < width; ++i) {
    const uint32_t input = address + uint32_t(i) - base_ - kErrors;
    // Each byte lane is checked alone: a 4-byte write of 0x01010101 takes over four inputs.
    if (input >= uint32_t(kInputs) || (value >> (8 * i) & 0xFF) != 1) continue;
    latched_[input] = rate_[input];
    ++takeOvers_[input];
  }
}

// PtpRegs ----------------------------------------------------------------------------

uint32_t PtpRegs::Fixed(int module, int reg) {
  static constexpr uint32_t kOthers[] = {500, 426, 341};
  // Module 2 gives 0x180 + 32 = 0x1A0.
  return reg == 0 ? 0x180u + 16u * uint32_t(module) : kOthers[reg - 1];
}

PtpRegs::PtpRegs(HostSpace& space, uint32_t base, int module, bool silent, int stuckBit, int stuckLevel)
    : space_(space), base_(base), module_(module), silent_(silent), stuckBit_(stuckBit), stuckLevel_(stuckLevel) {
  space.Attach(base + kHps, base + kHps + 4 * kRegs - 1, *this);
}

uint32_t PtpRegs::Reg(int reg) const {
  // A silent processor shows the plain words that Write stores.
  if (silent_) return space_.Plain(base_ + kHps + 4 * uint32_t(reg), 4);
  if (reg < 4) return Fixed(module_, reg);
  uint32_t byte = space_.Plain(base_ + kPattern + uint32_t(reg), 1);
  // Forces one bit: bit 3 at level 1 turns 0x00 into 0x08.
  if (stuckBit_ >= 0) byte = (byte & ~(1u << stuckBit_)) | uint32_t(stuckLevel_) << stuckBit_;
  return byte | 0x100;
}

uint8_t PtpRegs::ByteAt(uint32_t address) const {
  const uint32_t off = address - base_ - kHps;
  // Bytes past the sixteen registers go through the space's normal Read dispatch.
  if (off >= 4 * kRegs) return uint8_t(space_.Read(address, 1));
  return uint8_t(Reg(int(off / 4)) >> (8 * (off % 4)));
}

uint32_t PtpRegs::Read(uint32_t address, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width && i < 4; ++i) v |= uint32_t(ByteAt(address + uint32_t(i))) << (8 * i);
  return v;
}

// Stored writes are visible only when silent, since Reg otherwise recomputes.
void PtpRegs::Write(uint32_t address, int width, uint32_t value) { space_.SetPlain(address, width, value); }

// ClockGenLines ----------------------------------------------------------------------

ClockGenLines::ClockGenLines(HostSpace& space, uint32_t base) : space_(space), base_(base) {
  space.Attach(base + kI2cTest, base + kFs0, *this);
}

uint32_t ClockGenLines::Read(uint32_t address, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) {
    const uint32_t a = address + uint32_t(i);
    const uint32_t off = a - base_;
    const uint32_t b = off == kI2cTest ? i2cTest_ : off == kFs0 ? fs0_ : space_.Plain(a, 1);
    v |= b << (8 * i);
  }
  return v;
}

void ClockGenLines::Write(uint32_t address, int width, uint32_t value) {
  for (int i = 0; i < width; ++i) {
    const uint32_t a = address + uint32_t(i);
    const uint32_t off = a - base_;
    const uint8_t b = uint8_t(value >> (8 * i));
    if (off == kI2cTest) {
      i2cTest_ = b;
    } else if (off == kFs0) {
      // Only bit 0 changes count: writing 0x03 over 0x01 adds nothing.
      if ((b ^ fs0_) & 1) ++fs0Changes_;
      fs0_ = b;
    } else {
      space_.SetPlain(a, 1, b);
    }
  }
}

SfpControl::SfpControl(HostSpace& space, uint32_t base, uint32_t buildTime)
    : space_(space), base_(base), buildTime_(buildTime) {
  space.Attach(base + kAt, base + kAt + 3, *this);
}

uint32_t SfpControl::Read(uint32_t address, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) {
    const uint32_t a = address + uint32_t(i), off = a - base_ - kAt;
    // With build time 0x12345678, the byte at 0x100D reads 0x56.
    const uint32_t b = off < 4 ? buildTime_ >> (8 * off) & 0xFF : space_.Plain(a, 1);
    v |= b << (8 * i);
  }
  return v;
}

void SfpControl::Write(uint32_t address, int width, uint32_t value) {
  for (int i = 0; i < width; ++i) {
    const uint32_t a = address + uint32_t(i), off = a - base_ - kAt;
    const uint32_t b = value >> (8 * i) & 0xFF;
    if (off < 4) value_ = (value_ & ~(0xFFu << (8 * off))) | b << (8 * off);
    else space_.SetPlain(a, 1, b);
  }
  // Counted once per access, and tell_ gets the value after all lanes merged.
  ++writes_;
  if (tell_) tell_(value_);
}

}  // namespace sim
