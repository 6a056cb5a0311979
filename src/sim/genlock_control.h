// The control side of the codec board's genlock block, beside its vertical counter
// (sim/genlock.h): the reference input it detects and locks to, the PLL's DAC, the
// output phase, the line interrupt and the phase generator.
//
// Register indices as the program writes and reads them at legacy port 0x300:
//   0-2     written: output phase bits 0-7, 8-15, 16-22 (bit 7 of index 2 is set by the
//           program); read: index 2 bit 4 = reference present, bits 7-5 the PLL's
//           state, 1 when it is locked to the reference and 0 otherwise (a locked board
//           reads 0x30); indices 0 and 1 are the counter's
//   3       written: standard register; read: bits 7-1 the standard register as written,
//           bit 0 = output locked to the reference. The board comes up set up, with the
//           register at 0x40 as the set-up writes it, so a locked board reads 0x41
//   4, 5    written: line interrupt line, bit 0 at index 4, bits 1-8 at index 5 (a read
//           of index 4 gives the counter's standard flags)
//   0x10,   DAC bits 0-7 and 8-15: written, the DAC changes at once; read, the DAC now.
//   0x11    Each write of index 0x10 completes one DAC write (DacWrites)
//   0x12    written: genlock mode; read: the detected reference: bits 7-6 the mode's
//           enable bits 7-6, bit 5 VLOCK, 4 HLOCK (both set when locked), bit 3 a
//           reference is present, bits 2-0 its standard code (0 without one)
//   0x13    control: bit 0 lets the line interrupt raise its flag
//   0x14    interrupt flags: bit 0 is raised each time the counter reaches the line
//           interrupt line while 0x13 bit 0 is set; a write resets the bits written
//   0x15-19 phase generator: offset (24 bits, low byte first), line period (16 bits)
//   other   read back what was written (the counter model keeps those)
//
// Scenario: genlock.ref, the reference at the input ("output": the standard the board
// generates at start, "none": no signal, or a standard's word); genlock.lock, whether
// the PLL locks to a present reference; genlock.dac, the DAC at start.
#pragma once
#include <cstdint>
#include <deque>

#include "sim/scenario.h"

namespace sim {

struct GlkStandard;

class GlkControl {
 public:
  static constexpr int kRegPhase0 = 0, kRegPhase1 = 1, kRegPhase2 = 2;
  static constexpr int kRegStd = 3;
  static constexpr int kRegLineInt0 = 4, kRegLineInt1 = 5;
  static constexpr int kRegDacLow = 0x10, kRegDacHigh = 0x11;
  static constexpr int kRegMode = 0x12;
  static constexpr int kRegControl = 0x13;
  static constexpr int kRegIntFlags = 0x14;
  static constexpr int kRegPhGen = 0x15;  // 0x15 to 0x19
  static constexpr uint8_t kIntLine = 0x01;
  // Index 2 as read: the reference present, and the PLL's state "locked" in bits 7-5.
  static constexpr uint8_t kRefPresent = 0x10, kPllLocked = 0x20;
  // The standard register as the board comes up (and as the set-up writes it).
  static constexpr uint8_t kStdRegAtStart = 0x40;
  // DAC writes remembered (the oldest are dropped).
  static constexpr size_t kDacHistory = 4096;

  // Where the counter stands: the lines counted since line 0 of field 0 of the standard
  // it runs now.
  struct Timing {
    int64_t linesElapsed;
    const GlkStandard* std;
  };

  // outputCode: the code of the standard the board generates at start.
  GlkControl(const Scenario& scenario, int outputCode);

  // What a read of a control register gives; false for an index the counter answers or
  // that only reads back what was written.
  bool Read(int index, const Timing& now, uint8_t& value) const;
  void Write(int index, uint8_t value, const Timing& now);
  // The counter starts again (a new standard): no line interrupt is owed for the old one.
  void Restart() { intSeen_ = 0; }

  // State, for tests.
  int Phase() const { return phase_[0] | phase_[1] << 8 | (phase_[2] & 0x7F) << 16; }
  int LineInt() const { return lineInt_[1] << 1 | (lineInt_[0] & 1); }
  uint8_t StdReg() const { return stdReg_; }
  uint8_t Mode() const { return mode_; }
  uint8_t Control() const { return control_; }
  int PhGenOffset() const { return phGen_[0] | phGen_[1] << 8 | phGen_[2] << 16; }
  int PhGenPeriod() const { return phGen_[3] | phGen_[4] << 8; }
  int Dac() const { return dac_; }
  const std::deque<uint16_t>& DacWrites() const { return dacWrites_; }
  long DacWriteCount() const { return dacWriteCount_; }
  uint8_t Flags(const Timing& now) const { return uint8_t(flags_ | Pending(now)); }

  // Changes from outside: the reference (a standard code 0 to 7, or -1 for none), the
  // PLL lock, the DAC, interrupt flags raised.
  void SetReference(int code) { ref_ = code; }
  void SetLocked(bool locked) { locked_ = locked; }
  void SetDac(int dac) { dac_ = uint16_t(dac); }
  void RaiseFlags(uint8_t bits) { flags_ |= bits; }

 private:
  bool Present() const { return ref_ >= 0; }
  bool Locked() const { return Present() && locked_; }
  uint8_t Detected() const;
  // Times the counter has reached the line interrupt line so far.
  int64_t LineIntCount(const Timing& now) const;
  // The line interrupt flag owed since the flags were last brought up to date.
  uint8_t Pending(const Timing& now) const;
  // Takes what is owed into the flags.
  void Settle(const Timing& now);

  int ref_;
  bool locked_;
  uint16_t dac_;
  uint8_t phase_[3] = {};
  uint8_t lineInt_[2] = {};
  uint8_t stdReg_ = kStdRegAtStart, mode_ = 0, control_ = 0, flags_ = 0;
  uint8_t phGen_[5] = {};
  int64_t intSeen_ = 0;
  std::deque<uint16_t> dacWrites_;
  long dacWriteCount_ = 0;
};

}  // namespace sim
