// The eye monitor of a transceiver block's receive channels (fpga_module.h).
#include <algorithm>
#include <array>
#include <cstdlib>

#include "sim/fpga_module.h"

namespace sim {

namespace {

// Lane words of the monitor.
constexpr uint32_t kMagWord = 0x143;      // 0x50C: offset magnitude bits 7-2, mode bits 1-0
constexpr uint32_t kSignWord = 0x144;     // 0x510: offset sign bit 2
constexpr uint32_t kPhaseWord = 0x145;    // 0x514: phase code bits 6-0
constexpr uint32_t kBusSelWord = 0x14C;   // 0x530: test bus select bits 5-0
constexpr uint32_t kHalfWord = 0x168;     // 0x5A0: counter half bits 4-3
constexpr uint32_t kControlWord = 0x169;  // 0x5A4: counter control bits 2-0
constexpr uint32_t kBusWord = 0x177;      // 0x5DC: test bus output
constexpr uint32_t kMonitoring = 2, kEyeStart = 7;
constexpr uint32_t kSelStatus = 0x2D, kSelHigh = 0x2C, kSelLow = 0x2B, kSelCtle = 27;
constexpr uint32_t kFinished = 0x02;
// Receive channels are the even ones below the PLLs'.
constexpr int kFirstPllChannel = 0x40;
constexpr int kEyeSteps = 128;
constexpr uint32_t kHalfMax = 0xFFFF;

// The monitor's phase codes in step order (step 1 first): the hardware's own sequence.
constexpr std::array<uint8_t, kEyeSteps> kPhaseOrder = {
    113, 112, 115, 114, 119, 118, 117, 116, 125, 124, 127, 126, 123, 122, 121, 120,
    105, 104, 107, 106, 111, 110, 109, 108, 101, 100, 103, 102, 99,  98,  97,  96,
    64,  65,  66,  67,  70,  71,  68,  69,  76,  77,  78,  79,  74,  75,  72,  73,
    88,  89,  90,  91,  94,  95,  92,  93,  84,  85,  86,  87,  82,  83,  80,  81,
    17,  16,  19,  18,  23,  22,  21,  20,  29,  28,  31,  30,  27,  26,  25,  24,
    9,   8,   11,  10,  15,  14,  13,  12,  5,   4,   7,   6,   3,   2,   1,   0,
    32,  33,  34,  35,  38,  39,  36,  37,  44,  45,  46,  47,  42,  43,  40,  41,
    56,  57,  58,  59,  62,  63,  60,  61,  52,  53,  54,  55,  50,  51,  48,  49,
};

int StepOfCode(uint32_t code) {
  const auto* at = std::find(kPhaseOrder.begin(), kPhaseOrder.end(), uint8_t(code & 0x7F));
  return int(at - kPhaseOrder.begin()) + 1;
}

bool InEyeWord(uint32_t off, uint32_t word) { return off >= 4 * word && off < 4 * word + 4; }

bool ReceiveChannel(int channel) { return channel >= 0 && channel < kFirstPllChannel && channel % 2 == 0; }

// Errors at a distance d beyond the eye: 3, 15, 63 ... growing fourfold a step.
uint32_t ErrorsAt(int d) {
  if (d <= 0) return 0;
  return std::min<uint32_t>(2 * kHalfMax, (1u << std::min(2 * d, 17)) - 1);
}

}  // namespace

GxBlock::LaneEye GxBlock::Eye(int lane) const {
  auto it = eyes_.find(lane);
  return it == eyes_.end() ? LaneEye{} : it->second;
}

uint32_t GxBlock::EyeErrors(int lane, int step, int offset) const {
  const LaneEye e = Eye(lane);
  const int v = std::abs(offset);
  if (e.closed) return 0x3FF + uint32_t(v);
  const int width = e.last >= e.first ? e.last - e.first + 1 : e.last - e.first + kEyeSteps + 1;
  const int from = ((step - e.first) % kEyeSteps + kEyeSteps) % kEyeSteps;  // steps after first
  if (width >= kEyeSteps) return ErrorsAt(v - e.opening);
  if (from < width) {
    // The opening narrows towards the edges of the error-free run.
    const int edge = std::min(from, width - 1 - from);
    return ErrorsAt(v - std::min(e.opening, e.opening * (2 * edge + 2) / width));
  }
  const int outside = std::min(from - (width - 1), kEyeSteps - from);
  return ErrorsAt(outside + v / 8);
}

void GxBlock::EyeWritten(uint32_t off, uint32_t oldControl) {
  if (!InEyeWord(off, kControlWord) || !ReceiveChannel(channel_)) return;
  if ((Word(channel_, int(kControlWord)) & 7) != kEyeStart || (oldControl & 7) == kEyeStart) return;
  const uint32_t mag = Word(channel_, int(kMagWord));
  if ((mag & 3) != kMonitoring) return;  // the monitor is off: nothing counts
  const int step = StepOfCode(Word(channel_, int(kPhaseWord)));
  const int size = int(mag >> 2 & 0x3F);
  const int offset = (Word(channel_, int(kSignWord)) & 4) ? size : -size;
  const uint32_t errors = EyeErrors(channel_ / 2, step, offset);
  const bool secondHalf = (Word(channel_, int(kHalfWord)) >> 3 & 3) != 0;
  eyeRuns_[channel_] = {std::min(kHalfMax, secondHalf ? errors / 2 : (errors + 1) / 2), 0, true};
  ++eyeCounts_;
}

bool GxBlock::EyeRead(uint32_t off, int width, uint32_t& value) {
  if (!InEyeWord(off, kBusWord) || !ReceiveChannel(channel_)) return false;
  EyeCount& run = eyeRuns_[channel_];
  uint32_t word = 0;
  switch (Word(channel_, int(kBusSelWord)) & 0x3F) {
    case kSelStatus:
      if (run.running) {
        ++run.statusReads;
        if (donePolls_ >= 0 && run.statusReads >= donePolls_) word = kFinished;
      }
      break;
    case kSelCtle:
      word = Ctle(channel_ / 2);
      break;
    case kSelHigh:
      word = run.count >> 8 & 0xFF;
      break;
    case kSelLow:
      word = run.count & 0xFF;
      break;
    default:
      return false;
  }
  const uint32_t shift = 8 * (off - 4 * kBusWord);
  value = width >= 4 ? word >> shift : (word >> shift) & ((1u << (8 * width)) - 1);
  return true;
}

}  // namespace sim
