/*
 * Models the host's UARTs toward the SDI board PIC. Each SdiUartLine sends a byte either to the
 * PIC model and receives its answers, or, once plugged, loops it to another line with an injected
 * fault. Received bytes sit in a bounded FIFO, and status reads pull further bytes the PIC holds
 * back. SdiUartA serves two lines sharing one divisor register, while SdiUartB has one line and a
 * transmit FIFO that can be held, released whole or fed out one byte per status read. Accesses of
 * any width are split into byte lanes, and reads or writes with a side effect act only from a
 * register's first byte.
 */
#include "sim/sdi_uart.h"

#include "sim/module_pic.h"

namespace sim {

namespace {

constexpr double kClockHz = 100000000.0;

// Baud from the divisor, for example 100 MHz / 868 is about 115207; a divisor of 0 gives rate 0,
// meaning not set up.
double RateOf(uint32_t divisor) { return divisor == 0 ? 0.0 : kClockHz / divisor; }

// The byte lanes of an access within its 32-bit register: the mask of the register's
// bits it covers and their shift.
struct Lanes {
  uint32_t reg, shift, mask;
  bool first;  // the access starts at the register's first byte
};

Lanes LanesOf(uint32_t address, int width) {
  const uint32_t shift = (address & 3) * 8;
  // Example: a 1-byte access at 0x13 is register 0x10, shift 24, mask 0xFF000000, not starting at
  // the first byte.
  const uint32_t bits = width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
  return {address & ~3u, shift, bits << shift, shift == 0};
}

// Only the bits the access covers change.
uint32_t Merge(uint32_t old, uint32_t value, const Lanes& l) { return (old & ~l.mask) | ((value << l.shift) & l.mask); }

}  // namespace

// SdiUartLine ---------------------------------------------------------------------------

void SdiUartLine::Plug(SdiUartLine& far, SdiLoopFault fault) {
  far_ = &far;
  fault_ = fault;
}

bool SdiUartLine::Passes(bool& framing) {
  switch (fault_) {
    case SdiLoopFault::kOpen:
      return false;
    case SdiLoopFault::kLose:
      // Drops every kLoseEvery-th byte this line carries.
      return ++carried_ % kLoseEvery != 0;
    case SdiLoopFault::kFraming:
      framing = true;
      return true;
    default:
      return true;
  }
}

void SdiUartLine::Loop(uint8_t byte, uint32_t divisor) {
  SdiUartLine& far = *far_;
  // The far line's divisor is read through its reference, so its current register setting counts.
  const uint32_t farDivisor = *far.divisor_;
  if (divisor == 0 || farDivisor == 0) return;
  bool framing = false;
  if (!Passes(framing)) return;
  // Both ends' faults apply; a line looped to itself checks its fault once.
  if (&far != this && !far.Passes(framing)) return;
  far.Receive(byte, RateOf(divisor), farDivisor);
  // Framing is marked on the far line even when Receive dropped the byte.
  if (framing) far.framing_ = true;
}

void SdiUartLine::OnWire(double rate) {
  if (rate <= 0) return;  // a UART that is not set up carries nothing
  ++wireBytes_;
  // Ten bits per byte (start, 8 data, stop): about 86.8 µs at 115200 baud.
  wireSeconds_ += 10.0 / rate;
}

void SdiUartLine::Send(uint8_t byte, uint32_t divisor) {
  sent_.push_back(byte);
  const double rate = RateOf(divisor);
  OnWire(rate);
  if (far_) {
    Loop(byte, divisor);
    return;
  }
  // Without a far line the byte goes to the PIC model, and its answers arrive at the PIC's own
  // rate.
  for (uint8_t b : pic_.Take(port_, byte, rate, SimNowNs())) Receive(b, pic_.Baud(), divisor);
}

void SdiUartLine::Receive(uint8_t byte, double rate, uint32_t divisor) {
  OnWire(rate);
  // A rate the receiving divisor does not agree with gives a framing error and the byte is lost.
  if (!RatesAgree(RateOf(divisor), rate)) {
    framing_ = true;
    return;
  }
  if (int(rx_.size()) >= kRxFifo) {
    overflow_ = true;
    return;
  }
  rx_.push_back(byte);
  // framingNext_ marks the next byte that is stored.
  if (framingNext_) {
    framing_ = true;
    framingNext_ = false;
  }
}

void SdiUartLine::StatusRead(uint32_t divisor) {
  ++statusReads_;
  if (far_) {
    // In a loop a chattering line gains one byte at each status read.
    if (fault_ == SdiLoopFault::kChatter && divisor != 0) Receive(kChatterByte, RateOf(divisor), divisor);
    return;
  }
  for (uint8_t b : pic_.Trickle(port_)) Receive(b, pic_.Baud(), divisor);
}

uint8_t SdiUartLine::RxTake() {
  // An empty FIFO reads 0.
  if (rx_.empty()) return 0;
  const uint8_t b = rx_.front();
  rx_.pop_front();
  return b;
}

// SdiUartA ------------------------------------------------------------------------------

SdiUartA::SdiUartA(HostSpace& space, SdiPic& pic) {
  // Reserving keeps the two lines at fixed addresses, both sharing divisor_.
  lines_.reserve(2);
  lines_.emplace_back(pic, 0, divisor_);
  lines_.emplace_back(pic, 1, divisor_);
  space.Attach(kPgm, kPgm + 0xF, *this);
  space.Attach(kMon, kMon + 0xF, *this);
  space.Attach(kDivisor, kDivisor + 3, *this);
}

uint32_t SdiUartA::Reg(int instance, uint32_t reg) {
  SdiUartLine& line = Line(instance);
  switch (reg) {
    case kTxCtl:
      return ctl_[instance];
    case kRxData:
      return line.RxTake();
    case kRxStatus:
      // The status read first lets the PIC deliver held-back bytes, so the count includes them.
      line.StatusRead(divisor_);
      return uint32_t(line.RxCount()) | (line.Overflow() ? 0x80u : 0) | (line.Framing() ? 0x100u : 0);
    default:
      return 0;
  }
}

uint32_t SdiUartA::Read(uint32_t address, int width) {
  const Lanes l = LanesOf(address, width);
  if (l.reg == kDivisor) return (divisor_ & l.mask) >> l.shift;
  const int instance = l.reg >= kMon ? 1 : 0;
  const uint32_t reg = l.reg - (instance ? kMon : kPgm);
  // Reads with a side effect act only from the register's first byte.
  if (!l.first && (reg == kRxData || reg == kRxStatus)) return 0;
  return (Reg(instance, reg) & l.mask) >> l.shift;
}

void SdiUartA::SetReg(int instance, uint32_t reg, uint32_t value, uint32_t lanes, bool first) {
  SdiUartLine& line = Line(instance);
  switch (reg) {
    case kTx:
      // A byte is sent only when the low two control bits are 2, and only from a write at the
      // register's first byte.
      if (first && (ctl_[instance] & 3) == 2) line.Send(uint8_t(value), divisor_);
      break;
    case kTxCtl:
      // The value is already shifted into place, so only the written lanes change.
      ctl_[instance] = (ctl_[instance] & ~lanes) | (value & lanes);
      break;
    case kRxData:
      if (!first) break;
      if (value & 0x01) line.FlushRx();
      if (value & 0x80) line.ClearOverflow();
      break;
    case kRxStatus:
      if (first && (value & 0x01)) line.ClearFraming();
      break;
    default:
      break;
  }
}

void SdiUartA::Write(uint32_t address, int width, uint32_t value) {
  // Every write is recorded, including ones that change nothing.
  writes_.push_back({address, width, value});
  const Lanes l = LanesOf(address, width);
  if (l.reg == kDivisor) {
    divisor_ = Merge(divisor_, value, l);
    return;
  }
  const int instance = l.reg >= kMon ? 1 : 0;
  SetReg(instance, l.reg - (instance ? kMon : kPgm), (value << l.shift) & l.mask, l.mask, l.first);
}

// SdiUartB ------------------------------------------------------------------------------

SdiUartB::SdiUartB(uint32_t base, SdiPic& pic) : base_(base), line_(pic, 0, divisor_) {}

void SdiUartB::SlowTx(bool on) {
  // HoldTx resets slow_ and, when on is false, sends everything held; slow_ is then set so a held
  // FIFO feeds out one byte per read.
  HoldTx(on);
  slow_ = on;
}

void SdiUartB::SendOneHeld() {
  // Held bytes leave one at a time only in slow mode.
  if (!slow_ || txFifo_.empty()) return;
  const uint8_t b = txFifo_.front();
  txFifo_.erase(txFifo_.begin());
  line_.Send(b, divisor_);
}

void SdiUartB::HoldTx(bool held) {
  held_ = held;
  slow_ = false;
  if (held) return;
  for (uint8_t b : txFifo_) line_.Send(b, divisor_);
  txFifo_.clear();
}

uint32_t SdiUartB::Read(uint32_t address, int width) {
  const Lanes l = LanesOf(address - base_, width);
  uint32_t v = 0;
  switch (l.reg) {
    case kDivisor:
      v = divisor_;
      break;
    case kTx:
      if (l.first) SendOneHeld();
      // Bit 0: FIFO empty; bit 1: FIFO full.
      v = (txFifo_.empty() ? 0x01u : 0) | (txFifo_.size() >= kTxFifo ? 0x02u : 0);
      break;
    case kRxData:
      if (l.first) v = line_.RxTake();
      break;
    case kRxStatus:
      if (!l.first) break;
      SendOneHeld();
      line_.StatusRead(divisor_);
      // Unlike SdiUartA, overflow here is bit 15.
      v = uint32_t(line_.RxCount()) | (line_.Framing() ? 0x100u : 0) | (line_.Overflow() ? 0x8000u : 0);
      break;
    default:
      break;
  }
  return (v & l.mask) >> l.shift;
}

void SdiUartB::Write(uint32_t address, int width, uint32_t value) {
  writes_.push_back({address, width, value});
  const Lanes l = LanesOf(address - base_, width);
  switch (l.reg) {
    case kDivisor:
      divisor_ = Merge(divisor_, value, l);
      break;
    case kTx:
      if (!l.first) break;
      if (!held_) line_.Send(uint8_t(value), divisor_);
      else if (txFifo_.size() < kTxFifo) txFifo_.push_back(uint8_t(value));
      break;
    case kRxStatus: {
      // The command byte is register bits 8 to 15, except that a 1-byte write uses its value
      // directly; example: a 32-bit write of 0x8100 gives 0x81, clearing overflow and framing.
      const uint32_t command = (width == 1 ? value : (value << l.shift) >> 8) & 0xFF;
      if (command & 0x80) line_.ClearOverflow();
      if (command & 0x40) line_.FlushRx();
      if (command & 0x01) line_.ClearFraming();
      break;
    }
    default:
      break;
  }
}

}  // namespace sim
