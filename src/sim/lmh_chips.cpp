/*
 * Models four chips with paged 8-bit registers, reached either by escape commands (Command) or by
 * a daisy chain of 17-bit frames (Chain). Both go through Read and WriteReg, which log writes and
 * apply page 4's CDR lock and monitor behaviour. The eye monitor sends a 64 x 64 grid four rows
 * per command and starts again at row 0 when WriteReg starts the monitor. The setup fixes which
 * devices are unlocked or half locked, and whether the monitor bit sticks.
 */
#include "sim/lmh_chips.h"

#include <cstdlib>
#include <string>

#include "sim/trace.h"

namespace sim {

namespace {

constexpr uint8_t kLmhWr = 0x20, kLmhRd = 0x21, kLmhEye = 0x23;
constexpr int kPageReg = 0xFF, kPageBits = 0x07;
constexpr int kCdrPage = 4, kLockReg = 2, kSelectReg = 0x0C, kMonitorReg = 0x24;
constexpr int kLockedBits = 0x18, kHalfLockedBit = 0x10, kStatusField = 5, kStatusSelect = 3;
constexpr int kBusyReads = 2;
constexpr int kBlockRows = 4;
constexpr int kFrameBits = 17, kLeadBits = 4;

// The default eye: open in an ellipse around the grid's middle.
uint16_t DefaultLmhCount(int row, int col) {
  // The count is 0 where di^2/400 + dj^2/576 < 1; row 0, column 32 (di 32) is outside this and
  // gives 8 x 32 = 256.
  const int di = std::abs(row - 32), dj = std::abs(col - 32);
  return di * di * 576 + dj * dj * 400 < 230400 ? 0 : uint16_t(8 * (di + dj));
}

}  // namespace

LmhChips::LmhChips(const LmhChipsSetup& setup) : setup_(setup) {
  for (Chip& c : chips_) {
    c.grid.resize(size_t(kGrid * kGrid));
    for (int r = 0; r < kGrid; ++r)
      for (int t = 0; t < kGrid; ++t) c.grid[size_t(r * kGrid + t)] = DefaultLmhCount(r, t);
  }
}

void LmhChips::ClearWrites() {
  for (Chip& c : chips_) c.writes.clear();
}

int LmhChips::Read(int device, int reg) {
  Chip& c = chip(device);
  if (reg == kPageReg) return c.page;
  const int page = c.page & kPageBits;
  // Only the page bits index regs, so pages 0 to 7 are reached; higher bits of the page register
  // are kept but ignored.
  uint8_t& stored = c.regs[size_t(page)][size_t(reg)];
  if (page != kCdrPage) return stored;
  if (reg == kLockReg) {
    const int select = c.regs[kCdrPage][kSelectReg] >> 4;
    const bool locked = (setup_.unlocked >> (device - 1) & 1) == 0;
    if (select == 0) {
      // Half locking is checked before unlocking, so a device in both reads bit 4 alone.
      if ((setup_.halfLocked >> (device - 1) & 1) != 0) return kHalfLockedBit;
      return locked ? kLockedBits : 0;
    }
    if (select == kStatusSelect) return kStatusField << 3;
  }
  // With busyReads at 2, the first read decrements it to 1 and returns the bit set. The second
  // read reaches 0, clears the stored bit and still returns it set. When stuck, the short-circuit
  // skips the decrement.
  if (reg == kMonitorReg && (stored & 1) && !setup_.stuck && --c.busyReads <= 0) {
    const int value = stored;
    stored &= 0xFE;
    return value;
  }
  return stored;
}

void LmhChips::WriteReg(int device, int reg, int value) {
  Chip& c = chip(device);
  // The logged page is the one in force before this write, even for a write to 0xFF.
  c.writes.push_back({c.page & kPageBits, reg, value});
  if (reg == kPageReg) {
    c.page = uint8_t(value);
    return;
  }
  const int page = c.page & kPageBits;
  uint8_t& stored = c.regs[size_t(page)][size_t(reg)];
  // Only a 0 to 1 change restarts the monitor; rewriting 1 while it runs keeps the block position.
  if (page == kCdrPage && reg == kMonitorReg && (value & 1) && !(stored & 1)) {
    c.busyReads = kBusyReads;
    c.block = 0;
  }
  stored = uint8_t(value);
}

std::vector<uint8_t> LmhChips::Command(std::span<const uint8_t> cmd) {
  // The device byte is zero-based, and cmd must hold at least the bytes its command reads (5 for a
  // write).
  const int device = cmd[2] + 1;
  if (device < 1 || device > kChips) {
    faults_("command ESC " + Hex2(cmd[1]) + " for device " + std::to_string(device) + ", not 1 to 4");
    return {};
  }
  switch (cmd[1]) {
    case kLmhWr: WriteReg(device, cmd[3], cmd[4]); return {0};
    case kLmhRd: return {uint8_t(Read(device, cmd[3]))};
    case kLmhEye: {
      ++blocks_;
      Chip& c = chip(device);
      std::vector<uint8_t> out;
      for (int r = 0; r < kBlockRows; ++r)
        for (int t = 0; t < kGrid; ++t) {
          // Block b covers rows 4b to 4b + 3; for example, block 2 is rows 8 to 11, which is 4 x
          // 64 x 2 = 512 bytes.
          const uint16_t n = c.grid[size_t((c.block * kBlockRows + r) * kGrid + t)];
          out.insert(out.end(), {uint8_t(n >> 8), uint8_t(n)});
        }
      // After 16 blocks, it wraps back to rows 0 to 3.
      c.block = (c.block + 1) % (kGrid / kBlockRows);
      return out;
    }
    default: return {};
  }
}

std::vector<uint8_t> LmhChips::Chain(std::span<const uint8_t> bytes, bool selected) {
  if (!selected || bytes.size() != kChainBytes) {
    faults_("chain exchange of " + std::to_string(bytes.size()) + " bytes" +
            (selected ? ", not 9" : " with the chip select (port C bit 2) high"));
    // The answer is FF per byte, and the chips are left untouched.
    return std::vector<uint8_t>(bytes.size(), 0xFF);
  }
  const auto bitIn = [&](int i) { return bytes[size_t(i / 8)] >> (7 - i % 8) & 1; };
  std::vector<uint8_t> out(kChainBytes, 0);
  const auto put = [&](int i, int bit) {
    if (bit) out[size_t(i / 8)] |= uint8_t(0x80 >> (i % 8));
  };
  // Out first: the old contents, chip 4's first, then the lead bits that passed through.
  for (int k = 0; k < kChips; ++k) {
    // k = 0 takes chip 4's old frame; 4 x 17 = 68 bits go out, and the 4 lead bits that follow
    // make 72.
    const uint32_t old = chips_[size_t(kChips - 1 - k)].shift;
    for (int b = 0; b < kFrameBits; ++b) put(k * kFrameBits + b, old >> (kFrameBits - 1 - b) & 1);
  }
  for (int b = 0; b < kLeadBits; ++b) put(kChips * kFrameBits + b, bitIn(b));
  for (int k = 0; k < kChips; ++k) {
    uint32_t frame = 0;
    // Chip 4's frame starts after the 4 lead bits, so k = 0 is device 4.
    for (int b = 0; b < kFrameBits; ++b) frame = frame << 1 | uint32_t(bitIn(kLeadBits + k * kFrameBits + b));
    const int device = kChips - k;
    const int command = int(frame >> 8), reg = command & 0xFF;
    if (command & 0x100) {
      // A read keeps the command bits and replaces the data byte with the register, which then
      // shifts out at the next exchange.
      frame = uint32_t(command) << 8 | uint32_t(Read(device, reg));
    } else {
      WriteReg(device, reg, int(frame & 0xFF));
    }
    chip(device).shift = frame;
  }
  return out;
}

}  // namespace sim
