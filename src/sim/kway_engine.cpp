/*
 * Models a memory-mapped packet transfer engine. Write merges values into a register array and
 * calls Send when an interface's size word gets its start bit while its word 0 is valid. Send
 * counts packets; on the receive side it also takes room from the addressed channel and adds to
 * the stream core's received counter. Status bits first gather in pending_ and move into status_
 * on a read of the interrupt register, once late_ reads have passed. Writes to that register clear
 * bits in both.
 */
#include "sim/kway_engine.h"

#include <string>

#include "sim/fpga_module_regs.h"
#include "sim/stream_cores.h"

namespace sim {

namespace {

constexpr uint32_t kEngineSize = 0x200, kEngineRxSize = 0x220;
constexpr uint32_t kTxWord0 = 0x00, kTxId = 0x04, kTxSize = 0x10, kTxPackets = 0x34;
constexpr uint32_t kValid = 0x80000000u;
constexpr uint32_t kPacketBytes = 1024, kSizeStep = 0x800;
constexpr uint32_t kCoreReceived = 0x18;

// The width is in bytes: 2 gives 0xFFFF, and 4 or more gives the whole word.
uint32_t KwayWidthMask(int width) { return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u; }

}  // namespace

KwayEngine::KwayEngine(HostSpace& space, uint32_t base, uint32_t offset, StreamCores& cores, CounterRegs& counters,
                       int core, bool receiveSide, long late, long badFrom)
    : base_(base),
      offset_(offset),
      cores_(cores),
      counters_(counters),
      core_(core),
      receive_(receiveSide),
      late_(late),
      badFrom_(badFrom),
      words_((receiveSide ? kEngineRxSize : kEngineSize) / 4) {
  space.Attach(base + offset, base + offset + uint32_t(words_.size()) * 4 - 1, *this);
}

uint32_t KwayEngine::Free(int channel) const { return free_.at(size_t(channel)); }

uint32_t KwayEngine::WordValue(uint32_t off) {
  if (off == kIrq) {
    // During the delay, each read returns only the bits already latched.
    if (lateLeft_ > 0) {
      --lateLeft_;
    } else {
      status_ |= pending_;
      pending_ = 0;
    }
    return status_;
  }
  // Packet counts come from packets_, not words_, so writes cannot change them.
  if (off < kEngineSize && off % 0x40 == kTxPackets) return uint32_t(packets_[off / 0x40]);
  if (receive_ && off >= kRxFree) {
    // Offset 0x214 maps to channels 2 and 3.
    const size_t c = 2 * ((off - kRxFree) / 4);
    return (free_[c] & 0xFFFF) | (free_[c + 1] & 0xFFFF) << 16;
  }
  return words_[off / 4];
}

uint32_t KwayEngine::Read(uint32_t address, int width) {
  const uint32_t off = address - base_ - offset_;
  // A sub-word read shifts the containing word down: a 1-byte read at +2 returns bits 23-16.
  return WordValue(off & ~3u) >> (8 * (off & 3)) & KwayWidthMask(width);
}

void KwayEngine::Write(uint32_t address, int width, uint32_t value) {
  const uint32_t off = address - base_ - offset_, word = off & ~3u;
  const uint32_t shift = 8 * (off & 3), mask = KwayWidthMask(width) << shift;
  if (word < kEngineSize && word % 0x40 == kTxPackets) {
    faults_("write of the read-only packet count of interface " + std::to_string(word / 0x40));
    return;
  }
  // Only the written bytes are merged in, so later whole-word reads see earlier partial writes.
  const uint32_t merged = (words_[word / 4] & ~mask) | (value << shift & mask);
  words_[word / 4] = merged;
  if (word == kIrq) {
    // The whole merged word, not only the written bytes, clears the bits.
    status_ &= ~merged;
    pending_ &= ~merged;
    return;
  }
  if (receive_ && word == kRxControl && (merged & 1)) {
    free_.fill(0);
    ++resets_;
    return;
  }
  if (receive_ && word == kRxSize) {
    // The channel comes from the identifier last written to 0x200, and each size adds to that
    // channel's room until a reset.
    const size_t c = words_[kRxId / 4] & (kChannels - 1);
    free_[c] += merged;
    return;
  }
  // The word four words back is word 0 of the same interface.
  if (word < kEngineSize && word % 0x40 == kTxSize && (merged & kValid) && (words_[word / 4 - 4] & kValid))
    Send(int(word / 0x40));
}

void KwayEngine::Send(int n) {
  const uint32_t at = 0x40 * uint32_t(n);
  // The size field is bytes x 0x800: a word of 0x80800000 gives 4096 bytes, which is 4 packets.
  // Zero bytes still count as one packet.
  const uint32_t bytes = (words_[(at + kTxSize) / 4] & ~kValid) / kSizeStep;
  const uint32_t packets = bytes == 0 ? 1 : (bytes + kPacketBytes - 1) / kPacketBytes;
  packets_[size_t(n)] += packets;
  ++transfers_;
  uint32_t bits = 1u << n;
  if (receive_) {
    const size_t c = (words_[(at + kTxId) / 4] >> 16) & (kChannels - 1);
    // The channel needs room for the whole transfer; otherwise only the time-out bit 16 + c is
    // raised, and nothing is taken.
    if (cores_.Ready(core_) && free_[c] >= bytes) {
      free_[c] -= bytes;
      counters_.Add(cores_.Offset(core_) + kCoreReceived, packets);
      bits |= badFrom_ > 0 && resets_ >= badFrom_ ? kRxError : 1u << (8 + c);
    } else {
      bits |= 1u << (16 + c);
    }
  }
  pending_ |= bits;
  // Every send restarts the delay, which also postpones bits still pending.
  lateLeft_ = late_;
}

}  // namespace sim
