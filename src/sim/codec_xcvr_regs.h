// Registers of a codec module's FPGA beside its transceiver block (fpga_module.h) that
// the transceiver test screens use. Offsets are module register offsets.
//
//  - CodecFpll: the FPLL of the module's own reconfiguration space, words at 0x8000 +
//    4 x w (no channel select; bits 1-0 of word 0 hand its bus over as in a channel's
//    window: 2 the program takes it, 3 or 1 it gives it back). Its counters: M in word
//    0x12B bits 7-0 with word 0x12C bit 0 as bit 8, N in word 0x12C bits 7-3, C0 in word
//    0x110 and C1 in word 0x10F (bits 7-0, bit 8 in word 0x111 bits 3 and 2); at
//    power-up M 32, N 1, C0 8, C1 13. Beside it, read only: 0x1240 the frequency of its
//    first clock in kHz, 74250 x M / (N x C0) (0 while N or C0 is 0), and 0x1244 that
//    frequency less 297000 kHz (the 297 MHz the SDI clocks need), signed; 0x1248 (the
//    charge-pump word) keeps what was written. A write of the two read-only words is a
//    protocol fault.
//  - VideoInputLock: the status bytes 0x1020 + i of the inputs that carry a signal
//    (fpga.inputs.signals: "<module>:<input>:<channel>:<flags>", hexadecimal). Such an
//    input is received by transceiver channel <channel>; its signal's format flags (bit
//    4 3G level A, bit 3 3G level B, bit 7 3G dual link, bit 1 HD, none SD) ask for a
//    receiver mode (0x80, 0xA0, 0x10, 0x40, 0 in that order of precedence) and a receive
//    rate (1485 Mb/s for SD, 2970 Mb/s for the others: bit 3 of the channel's receive
//    word 0x13A set or clear). A write to the byte sets the receiver's mode (0 at
//    power-up); a read gives 0x20 (locked) and the flags while mode and rate are the
//    signal's, else 0. The status bytes of inputs without a signal keep what was written
//    (and fpga.inputs.status presets).
//  - OutputPlls: byte reads of 0x1060 give the outputs' transmit PLL family, bit i set
//    for output i on the 50 Hz family (fpga.outputs.pll50); wider accesses there are the
//    temperature history of the module (TempSensor).
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "sim/host_space.h"
#include "sim/protocol_faults.h"

namespace sim {

class GxBlock;
class TempSensor;

class CodecFpll final : public SpaceDevice {
 public:
  static constexpr uint32_t kSpace = 0x8000, kSpaceEnd = 0x87FF;
  static constexpr uint32_t kClock = 0x1240, kError = 0x1244, kChargePump = 0x1248;
  static constexpr int64_t kSdiKhz = 297000;

  CodecFpll(HostSpace& space, uint32_t base);
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  uint32_t Word(int word) const { return space_.Plain(base_ + kSpace + 4 * uint32_t(word), 4); }
  int M() const;
  int N() const;
  int C0() const;
  int C1() const;
  // The first clock in kHz.
  int64_t ClockKhz() const;
  // Writes to words other than 0 while the program did not hold the bus.
  long UntakenWrites() const { return untaken_; }
  FaultPort& Faults() { return faults_; }
  long Writes() const { return writes_; }

 private:
  HostSpace& space_;
  uint32_t base_;
  long writes_ = 0, untaken_ = 0;
  FaultPort faults_{"FPLL"};
};

class VideoInputLock final : public SpaceDevice {
 public:
  static constexpr uint32_t kStatus = 0x1020;
  static constexpr int kInputs = 20;
  static constexpr uint8_t kLocked = 0x20;
  static constexpr uint32_t kRateWord = 0x13A, kRate1485 = 0x08;

  struct Signal {
    int input, channel;
    uint8_t flags;
  };

  VideoInputLock(HostSpace& space, uint32_t base, GxBlock& gx, const std::vector<Signal>& signals);
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  // The mode and rate (1: 1485 Mb/s) a format asks for.
  static uint8_t ModeOf(uint8_t flags);
  static int RateOf(uint8_t flags) { return ModeOf(flags) == 0 ? 1 : 0; }
  // The receiver mode last written to an input with a signal.
  uint8_t Mode(int input) const { return mode_.at(size_t(input)); }
  bool Locked(int input) const;
  // Writes of the mode of an input, in order.
  const std::vector<uint8_t>& ModesWritten(int input) const { return written_.at(size_t(input)); }

 private:
  HostSpace& space_;
  uint32_t base_;
  GxBlock& gx_;
  std::array<int, kInputs> channel_;  // -1: no signal
  std::array<uint8_t, kInputs> flags_{}, mode_{};
  std::array<std::vector<uint8_t>, kInputs> written_;
};

class OutputPlls final : public SpaceDevice {
 public:
  static constexpr uint32_t kAt = 0x1060;

  OutputPlls(HostSpace& space, uint32_t base, TempSensor& history, uint8_t pll50);
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

 private:
  TempSensor& history_;
  uint8_t pll50_;
};

}  // namespace sim
