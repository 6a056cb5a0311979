/*
 * Keeps the channel blocks as plain stored words, with a behaviour only on the first byte of each
 * control, group and mode word. Packets are not modelled one by one. Settle adds the elapsed clock
 * time to each receive channel that is receiving, and Status divides that time into packet and
 * frame counts. Settle runs before every write and, through the cores' BeforeChange hook, before
 * the cores change, so each interval is judged by the settings that held during it.
 */
#include "sim/smpte_channels.h"

#include "sim/module_pic.h"

namespace sim {

SmpteChannels::SmpteChannels(HostSpace& space, uint32_t base, StreamCores& cores)
    : space_(space), base_(base), cores_(cores), lastNs_(SimNowNs()) {
  // Only the first byte of each word with a behaviour: an access starting there is the
  // word's, and the bytes between (some of them another unit's registers) stay as they
  // are.
  for (int k = 0; k < kTx; ++k) {
    const uint32_t b = base + kAt + kStep * uint32_t(k);
    space.Attach(b + kTxControl, b + kTxControl, *this);
    if (k >= kRx) continue;
    for (uint32_t w : {kRxControl, kGroup, kMode}) space.Attach(b + w, b + w, *this);
  }
  cores_.BeforeChange([this] { Settle(); });
}

uint32_t SmpteChannels::Word(int k, uint32_t offset) const {
  return space_.Plain(base_ + kAt + kStep * uint32_t(k) + offset, 4);
}

bool SmpteChannels::Receiving(int k) const {
  if (Word(k, kRxControl) != kRxOn || (Word(k, kMode) & ~kNextPage) != kModeOn) return false;
  if (!cores_.Cabled()) return false;
  const uint32_t group = Word(k, kGroup);
  for (int t = 0; t < kTx; ++t) {
    const uint32_t control = Word(t, kTxControl);
    // Only 0x10 and 0x20 select a core, and entry t of that core must address this channel's
    // group.
    const int from = control == kTxSfp1 ? 0 : control == kTxSfp2 ? 1 : -1;
    uint32_t destination = 0;
    if (from < 0 || !cores_.Entry(from, uint32_t(t), destination) || destination != group) continue;
    const int to = 1 - from;
    if (cores_.LinkUp(from) && cores_.LinkUp(to) && cores_.GroupPasses(to, group)) return true;
  }
  return false;
}

void SmpteChannels::Settle() {
  const int64_t now = SimNowNs();
  for (int k = 0; k < kRx; ++k)
    if (Receiving(k)) takenNs_[size_t(k)] += now - lastNs_;
  lastNs_ = now;
}

uint32_t SmpteChannels::Status(int k) {
  Settle();
  const int64_t ns = takenNs_[size_t(k)];
  // One second taken gives 10000 packets and 25 frames, each field wrapping at its width.
  const uint32_t packets = uint32_t(ns / kPacketNs) & 0xFFFF, frames = uint32_t(ns / kFrameNs) & 0xFF;
  return packets | frames << 16 | (page_[size_t(k)] & 0xF) << 24;
}

uint32_t SmpteChannels::Read(uint32_t address, int width) {
  const uint32_t off = address - base_ - kAt;
  const int k = int(off / kStep);
  if (off % kStep != kRxControl) return space_.Plain(address, width);
  const uint32_t mask = width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u;
  return Status(k) & mask;
}

void SmpteChannels::Write(uint32_t address, int width, uint32_t value) {
  Settle();
  space_.SetPlain(address, width, value);
  const uint32_t off = address - base_ - kAt;
  // Only a write of at least two bytes reaches bit 14, so a single-byte write of the mode never
  // advances the page.
  if (off % kStep == kMode && width >= 2 && (value & kNextPage)) {
    uint32_t& page = page_[size_t(off / kStep)];
    page = (page + 1) & 0xF;
  }
}

}  // namespace sim
