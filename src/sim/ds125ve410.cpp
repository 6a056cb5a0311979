/*
 * Implements the retimer's register sets and its eye-monitor sweep. Register 0xFF selects which
 * set, shared or one of four channels, the pointer's registers reach. Store watches for register
 * 0x24 gaining both start bits; on that it copies the channel's set, resets the sweep position and
 * counts the sweep. Read takes bytes from SweepByte only while the channel runs and the read
 * starts at 0x25. Grid counts come from values a test stored in counts_ or else from EyeCount.
 */
#include "sim/ds125ve410.h"

#include <algorithm>

namespace sim {

namespace {

constexpr uint8_t kSelect = 0xFF;
constexpr uint8_t kEomData = 0x25, kEomCtl = 0x24, kEomStart = 0x81;
constexpr uint8_t kHold3E = 0x3E, kHold22 = 0x22, kHoldBit = 0x80;
// Select value 4 means channel 0, so the channels occupy select values 4 to 7.
constexpr int kFirstChannelSet = 4;

struct PowerUp {
  uint8_t reg, value;
};
constexpr PowerUp kChannelPowerUp[] = {{0x11, 0x2B}, {0x22, 0x83}, {0x24, 0x10},
                                       {0x2A, 0x30}, {0x2C, 0x52}, {0x3E, 0x95}};

// The key packs channel, phase and voltage in 2, 6 and 6 bits: channel 1, phase 2, voltage 3 gives
// 0x1083.
int CellKey(int channel, int phase, int voltage) { return (channel & 3) << 12 | (phase & 63) << 6 | (voltage & 63); }

// The eye of a channel: open in the middle, the counts growing outwards, each cell of
// the outer part a count of its own.
int EyeCount(int channel, int phase, int voltage) {
  // The ellipse has a half width of 22 phase steps and a half height of 20 voltage steps, and its
  // centre moves one phase step per channel. For example, channel 0, phase 10, voltage 32 gives e
  // = 1, so its count is 1 + 74 % 7 = 5.
  const double dp = (phase - 32 - channel) / 22.0, dv = (voltage - 32) / 20.0;
  const double e = dp * dp + dv * dv;
  if (e < 1.0) return 0;
  if (e < 1.3) return 1 + (phase + 2 * voltage) % 7;
  if (e < 1.7) return 8 + (3 * phase + voltage) % 24;
  if (e < 2.3) return 32 + (5 * phase + 3 * voltage) % 224;
  // The largest outer count is 256 + 0xFCFF = 65023, so every count fits in 16 bits.
  return 256 + ((phase * 64 + voltage) * 13 + channel * 977) % 0xFD00;
}

}  // namespace

// The readings go into all four channel sets at registers the power-up table leaves at 0.
Ds125Ve410::Ds125Ve410(const RetimerReadings& readings) : I2cDevice("DS125VE410") {
  for (auto& set : channels_) {
    for (const PowerUp& p : kChannelPowerUp) set[p.reg] = p.value;
    set[0x27] = readings.heo;
    set[0x28] = readings.veo;
    set[0x02] = readings.status;
    set[0x03] = readings.ctle;
  }
}

// Any select value outside 4 to 7, including 0 at power-up, picks the shared set.
int Ds125Ve410::Selected() const {
  return select_ >= kFirstChannelSet && select_ < kFirstChannelSet + kChannels ? select_ - kFirstChannelSet : kShared;
}

uint8_t& Ds125Ve410::At(int set, int reg) {
  return set == kShared ? shared_[size_t(reg & 0xFF)] : channels_[size_t(set & 3)][size_t(reg & 0xFF)];
}

uint8_t Ds125Ve410::Reg(int set, int reg) const {
  // Register 0xFF reads the select byte in every set, not the set's own byte.
  if ((reg & 0xFF) == kSelect) return select_;
  return set == kShared ? shared_[size_t(reg & 0xFF)] : channels_[size_t(set & 3)][size_t(reg & 0xFF)];
}

void Ds125Ve410::SetReg(int set, int reg, uint8_t value) {
  if ((reg & 0xFF) == kSelect) select_ = value;
  else At(set, reg) = value;
}

// At power-up 0x22 (0x83) and 0x3E (0x95) have bit 7 set and 0x24 (0x10) lacks the start bits, so
// no channel runs until all three are rewritten.
bool Ds125Ve410::Running(int channel) const {
  const auto& r = channels_[size_t(channel)];
  return (r[kEomCtl] & kEomStart) == kEomStart && !(r[kHold3E] & kHoldBit) && !(r[kHold22] & kHoldBit);
}

void Ds125Ve410::Store(uint8_t reg, uint8_t value) {
  if (reg == kSelect) {
    select_ = value;
    return;
  }
  const int set = Selected();
  uint8_t& r = At(set, reg);
  // r still holds the old value here. A sweep starts only when both bits arrive where they were
  // not both set before, so rewriting 0x81 over 0x81 does not restart it; the shared set never
  // starts one.
  const bool started = reg == kEomCtl && set != kShared && (r & kEomStart) != kEomStart &&
                       (value & kEomStart) == kEomStart;
  r = value;
  if (started) {
    atStart_[size_t(set)] = channels_[size_t(set)];
    sweepAt_[size_t(set)] = 0;
    ++sweeps_[size_t(set)];
  }
}

void Ds125Ve410::Write(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  pointer_ = bytes[0];
  // The 8-bit pointer wraps after 0xFF, and a byte landing on 0xFF changes the select mid-write,
  // so the following bytes go to the newly selected set.
  for (size_t i = 1; i < bytes.size(); ++i) Store(pointer_++, bytes[i]);
}

uint8_t Ds125Ve410::SweepByte(int channel) {
  int& at = sweepAt_[size_t(channel)];
  // The first four bytes read 0. After them each cell takes two bytes, and cell / 64 is its phase
  // while cell % 64 is its voltage. For example, byte 6 is the high byte of phase 0, voltage 1.
  const int cell = (at - kDummyBytes) / 2;
  uint8_t b = 0;
  if (at >= kDummyBytes && cell < kSteps * kSteps) {
    const int count = Count(channel, cell / kSteps, cell % kSteps);
    b = uint8_t((at - kDummyBytes) % 2 == 0 ? count >> 8 : count);
  }
  // The position stops one past the last count, so every later byte fails the cell test and reads
  // 0 until a new sweep resets it.
  at = std::min(at + 1, kDummyBytes + 2 * kSteps * kSteps);
  return b;
}

void Ds125Ve410::Read(std::span<uint8_t> out) {
  const int set = Selected();
  // Sweep bytes leave the pointer at 0x25, so the next read continues the sweep.
  if (pointer_ == kEomData && set != kShared && Running(set)) {
    for (uint8_t& b : out) b = SweepByte(set);
    return;
  }
  for (uint8_t& b : out) b = Reg(set, pointer_++);
}

int Ds125Ve410::Count(int channel, int phase, int voltage) const {
  // A count the test stored wins over the computed eye.
  if (auto it = counts_.find(CellKey(channel, phase, voltage)); it != counts_.end()) return it->second;
  return EyeCount(channel & 3, phase & 63, voltage & 63);
}

void Ds125Ve410::SetCount(int channel, int phase, int voltage, int count) {
  counts_[CellKey(channel, phase, voltage)] = count & 0xFFFF;
}

}  // namespace sim
