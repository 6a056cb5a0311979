// The MACOM chain of the 4F2U board with MACOM chips (board type 6): four equaliser and
// cable-driver chips, 128 byte registers each, in one SPI daisy chain behind the PIC's
// raw SPI exchange (ESC 0x00), with port A bit 5 of the PIC as the chain's chip select.
//
// A frame is the 8 bytes of one exchange while the chip select is low: a slot of two
// bytes (address, data) per chip, chip 4's first, chip 1's last. An address byte with
// bit 7 set reads register bits 6-0, one with bit 7 clear writes the data byte there; a
// slot of FF FF leaves its chip alone. Each chip's 16-bit shift register keeps the slot
// it took, with a read's register value in place of the data byte, and shifts it out
// during the next frame: the answer to a read comes in the chip's data position of the
// next frame's reply. Exchanges of another length, or while the chip select is high,
// do not reach the chips: their bytes come back as 0xFF (nothing drives the line).
//
// Protocol faults: an exchange of another length than 8 bytes or with the chip select
// high.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/protocol_faults.h"

namespace sim {

class MacomChain {
 public:
  static constexpr int kChips = 4, kRegisters = 128;
  static constexpr size_t kFrame = 2 * kChips;

  // One exchange of the bytes with the chip select high or low; the bytes back.
  std::vector<uint8_t> Exchange(std::span<const uint8_t> bytes, bool selected);

  // Register reg of chip 1 to 4.
  uint8_t Reg(int chip, int reg) const { return regs_.at(size_t(chip - 1)).at(size_t(reg)); }
  void SetReg(int chip, int reg, uint8_t value) { regs_.at(size_t(chip - 1)).at(size_t(reg)) = value; }
  // The frames that reached the chips.
  long Frames() const { return frames_; }
  FaultPort& Faults() { return faults_; }

 private:
  std::array<std::array<uint8_t, kRegisters>, kChips> regs_{};
  // What the chain shifts out at the next frame, in the order it comes out.
  std::array<uint8_t, kFrame> out_{};
  long frames_ = 0;
  FaultPort faults_{"MACOM chain"};
};

}  // namespace sim
