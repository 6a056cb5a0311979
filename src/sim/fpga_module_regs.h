// Registers of an FPGA module that do more than keep what was written, beside the
// transceiver block and the SPI port (fpga_module.h). Offsets are module register
// offsets from the module's base in its register space.
//
//  - IndirectWindow, offsets 0x10C0 to 0x10CB: a further register space reached through
//    three words. A write goes to the indirect register of the address word (0x10C0)
//    with the data word (0x10C4) when 63 is written to the control word (0x10C8) after
//    both were written; any other control value selects the register that the data word
//    then reads. Address and control words read back as written.
//  - CounterRegs: error and packet counters that the scenario sets. Each reads its value
//    whatever is written to it (a write only starts the next counting interval, which in
//    this unit counts as many errors as the last one). The five counters of a UDP/IP
//    stream core (core at 0x1300 + 0x40 k: + 0x0C CRC errors, + 0x10 overflows, + 0x14
//    packet errors, + 0x18 good packets, + 0x1C frames) are cleared by a write to the
//    core's control word (+ 0x20) with bit 10 set; the control word keeps what was
//    written.
//  - VideoInputErrors, offsets 0x1040 to 0x1053 of a codec module: the error byte of
//    video input i (CRC errors in bits 6-0, a PVID error in bit 7). Writing 1 takes over
//    the errors counted since the last take-over, which is what the byte then reads (0
//    before the first); the unit counts the same errors in every interval.
//  - PtpRegs, offsets 0x7F80 to 0x7FBF of a codec module: the sixteen registers that the
//    module's processor system keeps up to date for its PTP link. Registers 0 to 3
//    (0x7F80 to 0x7F8C) read 0x180 + 16 x module, 500, 426 and 341; register i from 4 to
//    15 (0x7F90 to 0x7FBC) reads byte i of the four pattern words at 0x7FC0 to 0x7FCC
//    (byte 0 in bits 7-0 of the word at 0x7FC0) OR 0x100. The processor refreshes them
//    at once, so what the program writes there does not stay; a silent processor
//    refreshes nothing, and they keep what was written (0 at first). A stuck bit of the
//    mirrored bytes (0 to 7) reads at its fixed level. The pattern words and the
//    registers from 0x7FD0 on are plain.
//  - ClockGenLines, offsets 0x1018 and 0x1019 of the host board's module: control lines
//    of the CY27410 clock generator. 0x1018 is a byte register that reads back what was
//    written (the check of the generator's I2C path); bit 0 of 0x1019 is the FS0 line,
//    whose changes are counted. Wider accesses reach the plain registers beyond.
//  - SfpControl, offsets 0x100C to 0x100F: two registers at one address. Reads give the
//    build time (the scenario's stamp); writes set the SFP control value, kept apart
//    byte by byte and told (traced), so that a write never changes the build time.
// The build date (0x1010) and the inputs' status bytes (0x1020 + i) are plain registers
// that the scenario presets.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "sim/host_space.h"

namespace sim {

class IndirectWindow final : public SpaceDevice {
 public:
  static constexpr uint32_t kAt = 0x10C0;
  static constexpr uint32_t kIdle = 63;

  IndirectWindow(HostSpace& space, uint32_t base);
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  uint32_t Reg(uint32_t index) const;
  void SetReg(uint32_t index, uint32_t value) { regs_[index] = value; }
  // Told of every indirect register the program writes (index, value).
  void OnWritten(std::function<void(uint32_t, uint32_t)> tell) { tell_ = std::move(tell); }
  uint32_t AddressWord() const { return words_[0]; }
  uint32_t DataWord() const { return words_[1]; }
  uint32_t ControlWord() const { return words_[2]; }

 private:
  uint32_t base_;
  std::array<uint32_t, 3> words_{};  // as written
  bool addressSet_ = false, dataSet_ = false;
  std::map<uint32_t, uint32_t> regs_;
  std::function<void(uint32_t, uint32_t)> tell_;
};

class CounterRegs final : public SpaceDevice {
 public:
  static constexpr uint32_t kCores = 0x1300, kCoresEnd = 0x1800;
  static constexpr uint32_t kCoreClear = 0x400;

  CounterRegs(HostSpace& space, uint32_t base) : space_(space), base_(base) {}
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  // A counter at a module offset, from now on.
  void Set(uint32_t offset, uint32_t value);
  // Counters and control words from first to last (module offsets) are served by the
  // device there (a stream core), which asks Value and hands on control word accesses.
  void LeaveCores(uint32_t first, uint32_t last) { left_.push_back({first, last}); }
  uint32_t Value(uint32_t offset) const;
  // A counter grown by n (a counter not set so far starts at 0).
  void Add(uint32_t offset, uint32_t n);
  // Writes to a counter since it was set.
  long Writes(uint32_t offset) const;

 private:
  struct Counter {
    uint32_t value;
    long writes;
  };
  static bool InCores(uint32_t offset) { return offset >= kCores && offset < kCoresEnd; }
  HostSpace& space_;
  uint32_t base_;
  std::map<uint32_t, Counter> counters_;
  struct Range {
    uint32_t first, last;
  };
  bool Left(uint32_t offset) const {
    for (const Range& r : left_)
      if (offset >= r.first && offset <= r.last) return true;
    return false;
  }
  std::vector<Range> left_;
};

class VideoInputErrors final : public SpaceDevice {
 public:
  static constexpr uint32_t kErrors = 0x1040, kStatus = 0x1020;
  static constexpr int kInputs = 20;

  VideoInputErrors(HostSpace& space, uint32_t base);
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  // The errors each interval of an input counts.
  void SetErrors(int input, uint8_t errors) { rate_.at(size_t(input)) = errors; }
  // Writes of 1 (take-overs) an input had.
  long TakeOvers(int input) const { return takeOvers_.at(size_t(input)); }

 private:
  uint32_t base_;
  std::array<uint8_t, kInputs> rate_{}, latched_{};
  std::array<long, kInputs> takeOvers_{};
};

class PtpRegs final : public SpaceDevice {
 public:
  static constexpr uint32_t kHps = 0x7F80, kPattern = 0x7FC0;
  static constexpr int kRegs = 16;
  // What registers 0 to 3 read: the first depends on the module.
  static uint32_t Fixed(int module, int reg);

  // The registers of codec module module at base in space; stuckBit -1: none.
  PtpRegs(HostSpace& space, uint32_t base, int module, bool silent, int stuckBit, int stuckLevel);
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  // Register reg (0 to 15) as the processor keeps it now.
  uint32_t Reg(int reg) const;

 private:
  uint8_t ByteAt(uint32_t address) const;

  HostSpace& space_;
  uint32_t base_;
  int module_;
  bool silent_;
  int stuckBit_, stuckLevel_;
};

class ClockGenLines final : public SpaceDevice {
 public:
  static constexpr uint32_t kI2cTest = 0x1018, kFs0 = 0x1019;

  ClockGenLines(HostSpace& space, uint32_t base);
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  uint8_t I2cTestReg() const { return i2cTest_; }
  int Fs0() const { return fs0_ & 1; }
  long Fs0Changes() const { return fs0Changes_; }

 private:
  HostSpace& space_;
  uint32_t base_;
  uint8_t i2cTest_ = 0, fs0_ = 0;
  long fs0Changes_ = 0;
};

class SfpControl final : public SpaceDevice {
 public:
  static constexpr uint32_t kAt = 0x100C;

  SfpControl(HostSpace& space, uint32_t base, uint32_t buildTime);
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  // The SFP control value as written (byte 0 at 0x100C), and the writes it had.
  uint32_t Value() const { return value_; }
  long Writes() const { return writes_; }
  // Told of every write, with the whole value after it.
  void OnWritten(std::function<void(uint32_t)> tell) { tell_ = std::move(tell); }

 private:
  HostSpace& space_;
  uint32_t base_;
  uint32_t buildTime_;
  uint32_t value_ = 0;
  long writes_ = 0;
  std::function<void(uint32_t)> tell_;
};

}  // namespace sim
