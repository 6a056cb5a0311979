// The FPGA UARTs that lead to the SDI I/O board PICs (sdi_pic.h), in two register
// layouts. Both run from 100 MHz: rate = 100000000 / divisor (divisor 0: the UART is
// not set up and carries nothing). A byte passes only when both ends of the line run at
// the same rate (within 3 %): a byte sent at another rate than the PIC's is lost at the
// PIC, a byte the PIC sends at another rate than the UART's arrives as a framing error.
// The line is as fast as the registers: a byte written goes out at once and the PIC's
// answer is in the receive FIFO (127 bytes) before the next access (but for the answers
// of its debug mode's bridge commands, which come over several reads of the receive
// status, sdi_pic.h); the transmitter is therefore always empty. A byte arriving at a
// full FIFO is lost and flags an overflow.
//
// Layout A (two instances in a codec module's FPGA, PGM from 0x1380 and MON from 0x13A0,
// on the PIC's ports 0 and 1; one divisor register at 0x13BC for both):
//   +0x0  write: a byte to send (low 8 bits); it goes out only while the transmitter
//         is enabled (TX control bits 1-0 = 2)
//   +0x4  TX control: bit 0 holds the transmitter in reset, bit 1 enables it (0 at
//         power-up: the reset sequence 3, 2 starts it)
//   +0x8  read: next received byte (0 when none); write: bit 0 empties the receive FIFO,
//         bit 7 clears the overflow (0x81 both)
//   +0xC  read: bits 0-6 bytes waiting, bit 7 overflow, bit 8 framing error; write: bit 0
//         clears the framing error
// Layout B (the host board's SDTI and PCIE instances, and the one at 0x1380 of the module
// the UDP road reaches):
//   +0x0  divisor
//   +0x4  write: a byte to send; read: bit 0 transmit FIFO empty, bit 1 transmit FIFO
//         full (both as HoldTx leaves them: a free transmitter is always empty)
//   +0x8  read: next received byte (0 when none)
//   +0xC  read: bits 0-6 bytes waiting, bit 8 framing error, bit 15 overflow; write: a
//         command byte, bit 7 clears the overflow, bit 6 empties the receive FIFO, bit 0
//         clears the framing error (a byte write carries it, a wider write in bits 15-8:
//         0xC100 resets everything, 0xC000 an overflow, 0x0100 a framing error)
// Registers are 32 bits wide; narrower accesses take their byte lanes. Only an access
// at a register's first byte sends, takes a received byte or counts as a status read.
//
// Loop plugs (sdi.loop) take the boards' place at the lines' connectors: a line plugged
// to itself (echo) gets back every byte it sends, two lines plugged to each other
// (crossed) get each other's. A byte passes only when it leaves a UART with a divisor
// and finds the far UART set up too (divisor not 0); at another rate there it arrives as
// a framing error. A connector may be faulty (sdi.loop.faults): open (nothing passes it
// either way), lose (every 100th byte through it is dropped), framing (every byte through
// it arrives flagged with a framing error), chatter (the far end sends a byte 0x55 to its
// line at every read of the line's receive status).
#pragma once
#include <cstdint>
#include <vector>

#include "sim/byte_fifo.h"
#include "sim/host_space.h"
#include "sim/sdi_pic.h"

namespace sim {

enum class SdiLoopFault { kNone, kOpen, kLose, kFraming, kChatter };

// The FPGA end of one line: its receive FIFO and flags, and the PIC port at the far end
// (or a loop plug). divisor is the UART block's divisor register.
class SdiUartLine {
 public:
  static constexpr int kRxFifo = 127;
  static constexpr int kLoseEvery = 100;
  static constexpr uint8_t kChatterByte = 0x55;

  SdiUartLine(SdiPic& pic, int port, const uint32_t& divisor) : pic_(pic), port_(port), divisor_(&divisor) {}

  // A loop plug in place of the PIC: what the line sends arrives at far (this line for an
  // echo), through the faults of both lines' connectors.
  void Plug(SdiUartLine& far, SdiLoopFault fault);
  bool Plugged() const { return far_ != nullptr; }

  // Sends a byte at the divisor's rate; the PIC's answer arrives at once.
  void Send(uint8_t byte, uint32_t divisor);
  int RxCount() const { return int(rx_.size()); }
  uint8_t RxTake();
  bool Overflow() const { return overflow_; }
  bool Framing() const { return framing_; }
  void ClearOverflow() { overflow_ = false; }
  void ClearFraming() { framing_ = false; }
  void FlushRx() { rx_.clear(); }

  // Reads of the status register, and the bytes the UART put on the line.
  long StatusReads() const { return statusReads_; }
  // A read of the receive status: counted, and the PIC's answer bytes due by then arrive
  // at the divisor's rate.
  void StatusRead(uint32_t divisor);
  const std::vector<uint8_t>& Sent() const { return sent_; }
  // The bytes both ends put on the line (those the far end lost or refused included),
  // and the time they take there: 10 bits a byte (start, 8 data, stop) at the rate each
  // was sent at.
  long WireBytes() const { return wireBytes_; }
  double WireSeconds() const { return wireSeconds_; }
  SdiPic& Pic() { return pic_; }
  // Fault for tests: the next byte received is flagged with a framing error.
  void FramingAtNextByte() { framingNext_ = true; }

 private:
  void Receive(uint8_t byte, double rate, uint32_t divisor);
  // Whether a byte passes this line's connector (and is flagged there).
  bool Passes(bool& framing);
  void Loop(uint8_t byte, uint32_t divisor);

  SdiPic& pic_;
  int port_;
  const uint32_t* divisor_;
  SdiUartLine* far_ = nullptr;
  SdiLoopFault fault_ = SdiLoopFault::kNone;
  long carried_ = 0;  // bytes through a losing connector
  ByteFifo<kRxFifo> rx_;
  bool overflow_ = false, framing_ = false, framingNext_ = false;
  long statusReads_ = 0;
  std::vector<uint8_t> sent_;
  long wireBytes_ = 0;
  double wireSeconds_ = 0;
  void OnWire(double rate);
};

// One register write as the UART received it (address within its space).
struct SdiRegWrite {
  uint32_t address;
  int width;
  uint32_t value;
  bool operator==(const SdiRegWrite&) const = default;
};

class SdiUartA final : public SpaceDevice {
 public:
  static constexpr uint32_t kPgm = 0x1380, kMon = 0x13A0, kDivisor = 0x13BC;
  static constexpr uint32_t kTx = 0x0, kTxCtl = 0x4, kRxData = 0x8, kRxStatus = 0xC;

  // The block of a codec module's space; both instances lead to the PIC.
  SdiUartA(HostSpace& space, SdiPic& pic);
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  // Instance 0 PGM, 1 MON.
  SdiUartLine& Line(int instance) { return lines_[size_t(instance & 1)]; }
  uint32_t Divisor() const { return divisor_; }
  uint32_t TxControl(int instance) const { return ctl_[size_t(instance & 1)]; }
  const std::vector<SdiRegWrite>& Writes() const { return writes_; }

 private:
  uint32_t Reg(int instance, uint32_t reg);
  void SetReg(int instance, uint32_t reg, uint32_t value, uint32_t lanes, bool first);

  std::vector<SdiUartLine> lines_;
  uint32_t ctl_[2] = {0, 0};
  uint32_t divisor_ = 0;
  std::vector<SdiRegWrite> writes_;
};

class SdiUartB final : public SpaceDevice {
 public:
  static constexpr uint32_t kDivisor = 0x0, kTx = 0x4, kRxData = 0x8, kRxStatus = 0xC;

  // The instance whose registers start at base of the space it is attached to.
  SdiUartB(uint32_t base, SdiPic& pic);
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;

  uint32_t Base() const { return base_; }
  SdiUartLine& Line() { return line_; }
  // Fault for tests: a stalled transmitter keeps the bytes written in its FIFO (64 make
  // it full) until it is let go, and then sends them.
  void HoldTx(bool held);
  // A slow line: the bytes written wait in the transmit FIFO, and one of them goes out
  // at each read of the transmit or receive status (before the read looks).
  void SlowTx(bool on);
  uint32_t Divisor() const { return divisor_; }
  const std::vector<SdiRegWrite>& Writes() const { return writes_; }

 private:
  static constexpr size_t kTxFifo = 64;
  uint32_t base_;
  uint32_t divisor_ = 0;  // before the line, which watches it
  SdiUartLine line_;
  bool held_ = false;
  bool slow_ = false;
  void SendOneHeld();
  std::vector<uint8_t> txFifo_;
  std::vector<SdiRegWrite> writes_;
};

}  // namespace sim
