/*
 * Implements the register blocks of the four input channels and the video buffer's control, data
 * and capture ports, each as a SpaceDevice over a HostSpace. ScenarioChannelFaults turns the
 * scenario list into one fault set per module, and each VideoChannels is built with one of them.
 * Status reads apply the faults until HoldCycle has counted healCycles_ cycles. Clears, restart
 * words and the time-code select reset the per-channel state in ch_. VideoBuffer keeps written
 * macroblocks sparse in store_, keyed by (x, y), with a write cursor and a read cursor that move
 * word by word.
 */
#include "sim/codec_channels.h"

#include <algorithm>
#include <string>

#include "sim/scenario.h"
#include "sim/scenario_lists.h"

namespace sim {

namespace {

// The largest count bits 14-8 of the status word can hold.
constexpr uint32_t kCrcMost = 0x7F;

// Byte i of a little-endian word.
uint8_t ByteAt(uint32_t word, uint32_t i) { return uint8_t(word >> (8 * i)); }

// The bytes of a word from byte `at` on, as a read of width bytes there gives them.
uint32_t PartOf(uint32_t word, uint32_t at, int width) {
  // Example: word 0x11223344 with at 2 and width 4 gives 0x1122, because bytes past byte 3 count
  // as 0.
  uint32_t v = 0;
  for (int i = 0; i < width; ++i, ++at)
    if (at < 4) v |= uint32_t(ByteAt(word, at)) << (8 * i);
  return v;
}

}  // namespace

bool ChannelFaults::Any() const {
  for (int c = 0; c < VideoChannels::kChannels; ++c)
    if (noVideo[size_t(c)] || error[size_t(c)] || crc[size_t(c)] != 0) return true;
  return false;
}

std::array<ChannelFaults, 8> ScenarioChannelFaults(const Scenario& s) {
  std::array<ChannelFaults, 8> out{};
  for (const std::string& entry : ListEntries(s.Value("codec.chan.faults"))) {
    ChannelFault f;
    if (!ParseChannelFault(entry, f)) continue;
    ChannelFaults& m = out[size_t(f.module)];
    const size_t c = size_t(f.channel);
    if (f.kind == ChannelFault::kNoVideo) m.noVideo[c] = true;
    if (f.kind == ChannelFault::kError) m.error[c] = true;
    // No video and error are only ever set, so repeats do nothing. A later CRC entry for the same
    // channel replaces the earlier count.
    if (f.kind == ChannelFault::kCrc) m.crc[c] = f.crc;
  }
  return out;
}

// VideoChannels ----------------------------------------------------------------------

VideoChannels::VideoChannels(int module, const ChannelFaults& faults, long healCycles)
    : module_(module), faults_(faults), healCycles_(healCycles) {}

void VideoChannels::Attach(HostSpace& space) {
  space_ = &space;
  for (int c = 0; c < kChannels; ++c) {
    const uint32_t b = kBase + kStep * uint32_t(c);
    // Taken before this device attaches, so writes to the time-code data port reach the device
    // that lay there before.
    under_[size_t(c)] = space.DeviceAt(b + kTcData);
    space.Attach(b + kStatus, b + kDelay + 3, *this);
    space.Attach(b + kTcData, b + kTcData + 3, *this);
    space.Attach(b + kTcSelect, b + kTcSelect, *this);
  }
}

uint32_t VideoChannels::Status(int c) {
  Channel& ch = ch_[size_t(c)];
  ++statusReads_[size_t(c)];
  const bool faulty = !healed_;
  if (faulty) {
    // Every status read adds the fault's count, capped at 0x7F. With a fault of 50, reads give 50,
    // then 100, then 127.
    ch.crc = std::min(kCrcMost, ch.crc + faults_.crc[size_t(c)]);
    if (faults_.error[size_t(c)]) ch.error = true;
  }
  // A missing video shows only while the channel is faulty. CRC counts and the error flag remain
  // after healing until a clear or a restart.
  const bool video = !(faulty && faults_.noVideo[size_t(c)]);
  // A healthy channel with nothing counted reads 0x01030011.
  return kFeatures << 16 | (ch.error ? 0x8000u : 0) | ch.crc << 8 | (video ? kGroup << 4 | 1 : 0);
}

uint32_t VideoChannels::Read(uint32_t address, int width) {
  const int c = int((address - kBase) / kStep);
  const uint32_t off = (address - kBase) % kStep;
  if (off < kCounts) return PartOf(Status(c), off - kStatus, width);
  if (off < kCounts + 4) return PartOf(kBytes, off - kCounts, width);
  // Example: module 2, channel 1 gives 0x00210121.
  if (off >= kDelay && off < kDelay + 4)
    return PartOf(kBuffer << 16 | DelayOf(module_, c), off - kDelay, width);
  if (off >= kTcData && off < kTcData + 4) {
    Channel& ch = ch_[size_t(c)];
    // Channel 3 gives 0x30 to 0x37 in turn. A read of any byte of the port moves to the next byte,
    // but only a read at kTcData itself returns it.
    const uint32_t byte = uint32_t(c) << 4 | uint32_t(ch.tcNext);
    ch.tcNext = (ch.tcNext + 1) % 8;
    return off == kTcData ? byte : 0;
  }
  return space_->Plain(address, width);
}

void VideoChannels::Write(uint32_t address, int width, uint32_t value) {
  const int c = int((address - kBase) / kStep);
  const uint32_t off = (address - kBase) % kStep;
  if (off >= kTcData && off < kTcData + 4) {
    if (SpaceDevice* d = under_[size_t(c)]) d->Write(address, width, value);
    else space_->SetPlain(address, width, value);
    return;
  }
  // Stored first so that the clear and select registers read back as written. Only the low byte
  // decides what the write does.
  space_->SetPlain(address, width, value);
  if (off == kClear && (value & 0xFF) == 1) ch_[size_t(c)].crc = 0, ch_[size_t(c)].error = false;
  if (off == kTcSelect && (value & 0xFF) == kTcFirst) ch_[size_t(c)].tcNext = 0;
}

void VideoChannels::RestartWord(int which, uint32_t word) {
  for (int c = 0; c < kChannels; ++c)
    if (word & kRestartBits[size_t(c)]) {
      ch_[size_t(c)].crc = 0;
      ch_[size_t(c)].error = false;
      // which & 1 picks the counter of 0x1040 or 0x1044.
      ++restarts_[size_t(which & 1)][size_t(c)];
    }
}

void VideoChannels::HoldCycle() {
  ++cycles_;
  // A heal count of 0 or less never heals, and once healed the channel stays healed.
  if (healCycles_ > 0 && cycles_ >= healCycles_) healed_ = true;
}

// VideoBuffer ------------------------------------------------------------------------

void VideoBuffer::Attach(HostSpace& space) {
  space_ = &space;
  space.Attach(kControl, kControlEnd, *this);
  for (uint32_t f = 0; f < 4; ++f) space.Attach(kFifo + f * kFifoStep, kFifoEnd + f * kFifoStep, *this);
  space.Attach(kData, kCtl + 3, *this);
}

uint32_t VideoBuffer::Read(uint32_t address, int width) {
  if (address == kData && width == 4) {
    const auto it = store_.find(Key(rx_, ry_));
    const uint32_t v = it == store_.end() ? 0 : it->second[size_t(rk_)];
    // After 256 words the read moves to the next column of the same row, ry_.
    if (++rk_ == kWords) rk_ = 0, ++rx_;
    return v;
  }
  // Reads at the control word return the error flag, not the value last written.
  if (address >= kCtl && address < kCtl + 4) return PartOf(error_ ? 1 : 0, address - kCtl, width);
  return space_->Plain(address, width);
}

void VideoBuffer::Write(uint32_t address, int width, uint32_t value) {
  if (address == kData && width == 4) {
    // store_[] creates a zero-filled block on first use. The cached pointer stays valid because
    // inserting into std::map moves no element.
    if (!wblock_) wblock_ = &store_[Key(wx_, wy_)];
    (*wblock_)[size_t(wk_)] = value;
    // After 256 words the write goes on at the next column, and the pointer is dropped so that
    // block is looked up.
    if (++wk_ == kWords) wk_ = 0, ++wx_, wblock_ = nullptr;
    return;
  }
  if (address == kCtl && width == 4) {
    // Example: 0x00050300 addresses column 5, row 3. The error flag clears only when the write
    // before was exactly 4.
    if ((value & 0xFF) == 0) {
      wx_ = value >> 16 & 0xFFFF;
      wy_ = value >> 8 & 0xFF;
      wk_ = 0;
      wblock_ = nullptr;
      if (lastCtl_ == kErrClear) error_ = false;
    } else if (value == kCapture && lastCtl_ == kArm) {
      rx_ = 0;
      ry_ = space_->Plain(kCapRow, 1);
      rk_ = 0;
    }
    // Every 32-bit control write counts as the previous one, address writes included. These writes
    // are neither stored as plain memory nor listed in writes_.
    lastCtl_ = value;
    return;
  }
  // Narrower accesses to the data and control ports also land here and are listed.
  space_->SetPlain(address, width, value);
  writes_.push_back({address, value});
}

uint32_t VideoBuffer::Word(int x, int y, int k) const {
  const auto it = store_.find(Key(uint32_t(x), uint32_t(y)));
  return it == store_.end() ? 0 : it->second[size_t(k)];
}

}  // namespace sim
