// The LMH board's chips (board type 3): two LMH1219 equalisers and two LMH1218 cable
// drivers (devices 1 to 4) behind the PIC's debug mode, with 8-bit registers in pages:
// register 0xFF (the same on every page) selects the page the others reach by its bits
// 2-0. All registers are 0 at power-up.
//   ESC 0x20 dev reg value   writes (dev = device - 1); answers 1 byte (0)
//   ESC 0x21 dev reg         answers the register
//   ESC 0x23 dev             answers the next 4 rows of the eye monitor's 64 x 64 grid
//                            (512 bytes: counts of 16 bits, high first); the first
//                            block after a start of the monitor is rows 0 to 3, and
//                            after row 63 it begins again
// Page 4 holds the CDR and its monitor:
//   register 2 reads, with register 0x0C bits 7-4 at 0, bits 4 and 3 set while the CDR
//   is locked (0 when not; bit 4 alone for a device the scenario half locks); with 0x0C bits 7-4 at 3, the status field (5) in bits 5-3;
//   else as written
//   register 0x24: writing bit 0 from 0 to 1 starts the monitor; bit 0 reads 1 for 2
//   reads, then clears (never, when the monitor is stuck)
// Through the PIC's raw SPI exchange (ESC 0x00) the four chips form a daisy chain of
// 17-bit shift registers (a 9-bit command word, bit 8 read, bits 7-0 the register, and a
// data byte) with chip 4 at its far end: a 9-byte exchange while port C bit 2 is low
// shifts 72 bits in (chip 4's frame first; the first 4 bits pass through the whole chain)
// and the old contents out, chip 4's first; each chip then runs its frame: a read loads the
// register's value into its data bits (out at the next exchange), a write writes it.
// Exchanges of another length, or with port C bit 2 high, do not reach the chips: FF.
//
// Protocol faults: a command for a device outside 1 to 4, a chain exchange of another
// length than 9 bytes or with the chip select high.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/protocol_faults.h"

namespace sim {

struct LmhChipsSetup {
  int unlocked = 0;      // bit n: device n + 1's CDR is not locked
  int halfLocked = 0;    // bit n: device n + 1's lock status shows bit 4 alone
  bool stuck = false;    // the monitors' register 0x24 bit 0 never clears
};

class LmhChips {
 public:
  static constexpr int kChips = 4, kPages = 8, kGrid = 64;
  static constexpr size_t kChainBytes = 9;

  explicit LmhChips(const LmhChipsSetup& setup);

  // A whole ESC 0x20, 0x21 or 0x23 command, ESC included.
  std::vector<uint8_t> Command(std::span<const uint8_t> cmd);
  std::vector<uint8_t> Chain(std::span<const uint8_t> bytes, bool selected);

  // Device 1 to 4: a register of a page as stored, the page register.
  int Reg(int device, int page, int reg) const { return chip(device).regs[size_t(page)][size_t(reg)]; }
  void SetReg(int device, int page, int reg, int value) {
    chip(device).regs[size_t(page)][size_t(reg)] = uint8_t(value);
  }
  int Page(int device) const { return chip(device).page; }
  // The writes a device took, in order, each with the page it went to (register 0xFF:
  // the page before).
  struct Write {
    int page, reg, value;
    bool operator==(const Write&) const = default;
  };
  const std::vector<Write>& Writes(int device) const { return chip(device).writes; }
  void ClearWrites();
  int Count(int device, int row, int col) const { return chip(device).grid[size_t(row * kGrid + col)]; }
  void SetCount(int device, int row, int col, int count) {
    chip(device).grid[size_t(row * kGrid + col)] = uint16_t(count);
  }
  long Blocks() const { return blocks_; }
  FaultPort& Faults() { return faults_; }

 private:
  struct Chip {
    uint8_t page = 0;
    std::array<std::array<uint8_t, 256>, kPages> regs{};
    std::vector<Write> writes;
    std::vector<uint16_t> grid;
    int busyReads = 0, block = 0;
    uint32_t shift = 0x1FFFF;
  };
  Chip& chip(int device) { return chips_.at(size_t(device - 1)); }
  const Chip& chip(int device) const { return chips_.at(size_t(device - 1)); }
  int Read(int device, int reg);
  void WriteReg(int device, int reg, int value);

  LmhChipsSetup setup_;
  std::array<Chip, kChips> chips_;
  long blocks_ = 0;
  FaultPort faults_{"LMH chips"};
};

}  // namespace sim
