// The genlock board on legacy ports 0x300 to 0x303. Its ID byte is the data byte of
// port 0x303. Port 0x300 is its register block: the index is written to window byte
// 0x1B301 and the register is read or written at 0x1B300; reading and writing an index
// may mean different things. What a read of an index gives:
//   0     bits 0-1: line counter bits 0-1
//   1     bit 7: field; bits 6-0: line counter bits 2-8 (the line divided by 4)
//   4     standard flags: bit 0 50 Hz, bit 2 720-line, bit 5 tri-level reference (the
//         HD standards), bit 6 set for SD (a write there is the line interrupt value)
//   8, 9  the output-standard word: its code in bits 0-3 of register 8, bit 7 of
//         register 9 valid; it starts as the scenario's standard, valid, and reads back
//         what is written
//   other the last value written to the index (0 at first), except the control
//         registers the control block answers (sim/genlock_control.h)
//
// The line counter runs on the platform clock from the moment the unit is built, line 0
// of field 0, one line every 1 / (lines x frame rate) of the standard:
//   interlaced: it counts the lines of each field and the field bit alternates; field 0
//               takes the odd line (313 of 625, 263 of 525, 563 of 1125);
//   progressive: a frame is one field: it counts the lines of the frame and the field
//               bit stays 0, so a wait for field 0 is a wait for the next frame.
// The counter has 9 bits: in a field or frame of more than 512 lines (1080i, 720p,
// 1080p) it holds 511 until the field or frame ends, so the count goes back to 0 exactly
// once per field or frame in every standard.
// A read of register 1 latches the line's low bits for the next read of register 0, so
// that reading 1 and then 0 gives one line even when the counter moves in between.
// Writing a code of another standard to register 8 restarts the counter at line 0 of
// field 0 in that standard's timing (the 3G-B codes 10 to 15 run as 1080i, 720p and
// 1080p; the undefined codes 8 and 9 leave the timing alone). genlock.counter = stopped
// holds the counter at line 0 of field 0.
//
// A board that is not fitted leaves its ports floating: every byte reads 0xFF and writes
// go nowhere. Every read of the ports, fitted or not, costs the bus time of one read
// (genlock.read_ns, through Unit::ChargeReadNs), so that a program polling the counter
// under the virtual clock sees it move, and a wait on a missing board sees time pass.
//
// Protocol faults: a write of the ID byte, and an output-standard code of 8 or 9 (no
// standard) written to register 8.
#pragma once
#include <array>
#include <cstdint>

#include "sim/genlock_control.h"
#include "sim/unit.h"
#include "sim/unit_control.h"

namespace sim {

// A video standard as the genlock board generates it.
struct GlkStandard {
  const char* name;  // the scenario's word for it
  uint8_t code;      // output-standard code
  int lines;         // lines per frame
  int64_t rateNum, rateDen;  // frames per second, as a fraction
  bool interlaced;
  uint8_t flags;  // register 4
};

class Genlock final : public Model {
 public:
  static constexpr int kPort = 0x300;
  static constexpr int kPorts = 4;
  static constexpr int kIdPort = 0x303;
  static constexpr int kRegLineLow = 0;
  static constexpr int kRegVcnt = 1;
  static constexpr int kRegStdFlags = 4;
  static constexpr int kRegOutStdLow = 8;
  static constexpr int kRegOutStdHigh = 9;
  static constexpr int kCounterMax = 511;  // 9 bits

  explicit Genlock(const Scenario& scenario);
  const char* Name() const override { return "genlock board"; }
  void Attach(Unit& unit) override {
    unit.AttachPorts(*this, kPort, kPorts);
    ctl_ = unit.Find<UnitControl>();
  }
  uint32_t Read(Unit& unit, uint32_t off, int width) override;
  void Write(Unit& unit, uint32_t off, int width, uint32_t value) override;

  bool Present() const { return present_; }
  const GlkStandard& Standard() const { return *std_; }
  // Where the counter is now: the line of the field (or progressive frame) as the 9-bit
  // counter shows it, and the field bit.
  void Position(int& line, int& field) const;
  // What a read of the register index would give now, without costing time.
  uint8_t Register(int index) const;
  // The control block (reference, DAC, phase, line interrupt).
  GlkControl& Control() { return control_; }
  // The lines counted since line 0 of field 0, and the standard they run in.
  GlkControl::Timing Now() const;
  // The fields (frames when progressive) begun since line 0 of field 0; 0 when the board
  // is not fitted.
  int64_t Fields() const;

 private:
  // The same at a clock time: a program polls the counter a few ten thousand times a
  // field, so a read looks at the clock once.
  void PositionAt(int64_t nowUs, int& line, int& field) const;
  uint8_t RegisterAt(int index, int64_t nowUs) const;
  GlkControl::Timing TimingAt(int64_t nowUs) const;
  void WriteRegister(Unit& unit, int index, uint8_t value);
  // A read by the program: Register, and the latch of the line's low bits.
  uint8_t ReadRegister(int index, int64_t nowUs);

  bool present_;
  uint8_t id_;
  const UnitControl* ctl_ = nullptr;  // its ID reads 0xFF while the board boots
  bool running_;
  const GlkStandard* std_;
  int64_t originUs_;  // clock time of line 0 of field 0
  int64_t readNs_;
  int latchedLow_ = -1;  // line bits 0-1 latched by a read of register 1, -1 none
  // The clock times [from, to) in microseconds whose counter is the line and field kept
  // here: a poll in between needs no arithmetic.
  mutable int64_t lineFromUs_ = 0, lineToUs_ = 0;
  mutable int line_ = 0, field_ = 0;
  GlkControl control_;
  std::array<uint8_t, 256> regs_{};
};

// The standards the board knows, by the word a scenario uses ("625i", "1080p59" ...);
// null for any other word.
const GlkStandard* FindGlkStandard(const char* name);

}  // namespace sim
