// The DFE of a transceiver block's receive channels (fpga_module.h).
#include "sim/fpga_module.h"

namespace sim {

namespace {

constexpr uint32_t kAdaptWord = 0x100, kAdaptBit = 0x40;
constexpr uint32_t kModeWord = 0x123;
constexpr uint32_t kSelWord = 0x171, kSelMask = 0x1E, kSelReadBack = 0x16;
constexpr uint32_t kIndexWord = 0x14C;
// The second route to taps 1 to 7: test bus mode 0xA and the tap named in word 0x130.
constexpr uint32_t kSelTapReg = 0x14, kTapSelWord = 0x130;
constexpr uint32_t kReadBackWord = 0x176;
// What an adaptation finds on a channel nobody set: taps 1 to 11 in register form.
constexpr GxBlock::DfeTaps kDefaultFinds{24, 0x86, 0x03, 0x45, 0x02, 0x21, 0x01, 0x00, 0x41, 0x00, 0x00};

int TapsOfMode(uint32_t modeWord) {
  switch (modeWord & 0x0E) {
    case 0x02: return 3;
    case 0x0A: return 7;
    case 0x0E: return 11;
    default: return 0;
  }
}

bool InWord(uint32_t off, uint32_t word) { return off >= 4 * word && off < 4 * word + 4; }

}  // namespace

void GxBlock::DfeWritten(uint32_t off) {
  if (!InWord(off, kAdaptWord) || !(Word(channel_, int(kAdaptWord)) & kAdaptBit)) return;
  adaptLeft_[channel_] = adaptReads_;
  ++adaptations_;
}

bool GxBlock::DfeRead(uint32_t off, int width, uint32_t& value) {
  if (InWord(off, kAdaptWord)) {
    auto it = adaptLeft_.find(channel_);
    if (it != adaptLeft_.end() && !stuck_ && adaptReads_ >= 0 && --it->second <= 0) {
      adaptLeft_.erase(it);
      SetWord(channel_, int(kAdaptWord), Word(channel_, int(kAdaptWord)) & ~kAdaptBit);
      auto found = dfeFinds_.find(channel_);
      DfeTaps taps = found == dfeFinds_.end() ? kDefaultFinds : found->second;
      if (auto q = dfeQueued_.find(channel_); q != dfeQueued_.end() && !q->second.empty()) {
        taps = q->second.front();
        q->second.pop_front();
      }
      for (int i = TapsOfMode(Word(channel_, int(kModeWord))); i < 11; ++i) taps[size_t(i)] = 0;
      dfeAdapted_[channel_] = taps;
    }
    return false;  // the word as it stands now
  }
  if (!InWord(off, kReadBackWord)) return false;
  const uint32_t sel = Word(channel_, int(kSelWord)) & kSelMask;
  int tap = 0;
  if (sel == kSelReadBack) tap = int(Word(channel_, int(kIndexWord)) & 0x3F) - 29;
  else if (sel == kSelTapReg) tap = int(Word(channel_, int(kTapSelWord)) & 0x0F);
  else return false;
  if (sel == kSelTapReg && tap > 7) tap = 0;  // this route names taps 1 to 7 only
  uint32_t word = 0;
  auto it = dfeAdapted_.find(channel_);
  if (it != dfeAdapted_.end() && tap >= 1 && tap <= 11) word = it->second[size_t(tap - 1)];
  const uint32_t shift = 8 * (off - 4 * kReadBackWord);
  value = width >= 4 ? word >> shift : (word >> shift) & ((1u << (8 * width)) - 1);
  return true;
}

}  // namespace sim
