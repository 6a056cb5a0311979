// The serial line logger of the gen-4 host board's FPGA: it records the bytes one of its
// serial lines carries into an 8 KB ring buffer, behind indexes 56 to 59 of the register
// file at port 0x350 (HostRegFile).
//   56, 57  write: baud divisor low and high byte (125 MHz / rate); read: the write
//           counter's low and high byte: bits 14-0 the bytes written since the last
//           reset (modulo 0x8000), bit 15 set once the buffer has wrapped
//   58      mode, read and write: bits 3-0 the line, bit 4 the latch enable
//   59      write: command 1 latches the write counter into the read counter and
//           restarts the reads at the buffer's start (only with the latch enable set),
//           2 resets the write counter; read: the next byte of the buffer
// Lines: 1 what the host board module's PIC sends (9600 baud), 4 the output of the host
// board switch's console (115200), 5 the text host.serlog.text (115200), received at once
// each time the logger starts listening to line 5. A line is recorded only while the mode
// selects it and the divisor gives its rate (within 2 %); the others carry nothing here.
//
// Protocol faults (protocol_faults.h): a command other than 1 and 2, and a latch command
// without the latch enable.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/protocol_faults.h"

namespace sim {

class Scenario;

class SerialLogger {
 public:
  static constexpr int kBytes = 0x2000;
  static constexpr int kCountLow = 56, kCountHigh = 57, kMode = 58, kCommand = 59;
  static constexpr int kLatchEnable = 0x10;
  static constexpr uint8_t kLatch = 1, kReset = 2;
  static constexpr int kLinePic = 1, kLineSwitch = 4, kLineText = 5;
  static constexpr int kClockHz = 125000000;

  explicit SerialLogger(const Scenario& scenario);
  static bool Serves(int index) { return index >= kCountLow && index <= kCommand; }
  uint8_t ReadRegister(int index);
  void WriteRegister(int index, uint8_t value);

  // A byte that a line carried at its rate: recorded when the logger listens to it.
  void Hear(int line, int baud, uint8_t byte);
  // A far side that brings its line up to the clock before the logger answers a read.
  void AddSource(std::function<void()> catchUp) { sources_.push_back(std::move(catchUp)); }

  FaultPort& Faults() { return faults_; }
  // What the program would read, without moving anything.
  int Counter() const;
  int Divisor() const { return divisor_; }
  int Mode() const { return mode_; }
  // The bytes recorded since the last reset, oldest first (the last kBytes of them).
  std::vector<uint8_t> Recorded() const;

 private:
  bool Listens(int line, int baud) const;
  void Record(uint8_t byte);
  void CatchUp();

  std::string text_;
  std::array<uint8_t, kBytes> buffer_{};
  int64_t written_ = 0;  // since the last reset
  int read_ = 0;
  int divisor_ = 0, mode_ = 0;
  std::vector<std::function<void()>> sources_;
  FaultPort faults_{"host serial line logger"};
};

}  // namespace sim
