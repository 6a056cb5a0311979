/*
 * Models the host board's indexed register file. Each data byte takes its register index from the
 * byte just above it in the unit's window, so a program writes the index first and then accesses
 * the data byte. Read and Write split a wide access into bytes and route each one through PairOf.
 * The 0x350 pair goes to ReadRegister and WriteRegister, which hand the CDL, DPRAM, logger and ZEZ
 * indices to those models and treat indices 32-39 and 40-47 as the two PIC UARTs. The other two
 * pairs reach only the DPRAM or a plain 256-byte array, and any other offset is kept in the unit's
 * memory.
 */
#include "sim/host_regfile.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "sim/host_cpu.h"
#include "sim/trace.h"

namespace sim {

namespace {

constexpr uint32_t kRegFileDataByte = kLegacyIo + uint32_t(HostRegFile::kPort);
// The only line rate SetLine accepts, within 2 %.
constexpr int kBaud = 9600;
constexpr uint32_t kDprData2 = kLegacyIo + uint32_t(HostRegFile::kDprPort2);
constexpr uint32_t kDprData3 = kLegacyIo + uint32_t(HostRegFile::kDprPort3);

}  // namespace

// zez_ is given *dpr8k_. That works only because dpr8k_ is declared, and therefore constructed,
// before zez_.
HostRegFile::HostRegFile(const Scenario& scenario)
    : present_(scenario.Is("q4m", "present")),
      q_(std::make_unique<PicLink>(PicSetupFrom(scenario, PicKind::TQ27Q, scenario.Is("pic.tq27q", "present")))),
      l_(std::make_unique<PicLink>(PicSetupFrom(scenario, PicKind::TQ27L, scenario.Is("pic.tq27l", "present")))),
      cdl_(std::make_unique<Cdl>(scenario)),
      dpr8k_(std::make_unique<Dpr8k>(scenario)),
      logger_(std::make_unique<SerialLogger>(scenario)),
      zez_(std::make_unique<Zez>(scenario, *dpr8k_)) {
  regs_[0] = uint8_t(scenario.Number("q4m.id"));
  regs_[1] = uint8_t(scenario.Number("q4m.pcb"));
  regs_[2] = uint8_t(scenario.Number("q4m.comp"));
  regs_[3] = uint8_t(scenario.Number("q4m.cit"));
  // Each link starts with divisor 0 and not running, so both lines begin down.
  SetLine(*q_);
  SetLine(*l_);
  // The logger's line 1 is the host module's PIC line.
  q_->uart.OnSent([this](uint8_t b) { logger_->Hear(SerialLogger::kLinePic, kBaud, b); });
  // Brings the TQ27Q UART up to the current clock whenever the logger collects from its sources.
  logger_->AddSource([this] { q_->uart.Sync(); });
}

int HostRegFile::PairOf(uint32_t off) {
  // For example, offset kLegacyIo + 0x354 gives pair 1, and any index byte gives -1.
  return off == kRegFileDataByte ? 0 : off == kDprData2 ? 1 : off == kDprData3 ? 2 : -1;
}

void HostRegFile::Attach(Unit& unit) {
  // Two bytes, 0x350 and 0x351, then four bytes covering 0x354 to 0x357, data and index bytes
  // alike.
  unit.AttachPorts(*this, kPort, 2);
  unit.AttachPorts(*this, kDprPort2, 4);
  ctl_ = unit.Find<UnitControl>();
  q_->pic.Faults().SetModel("TQ27Q module PIC");
  l_->pic.Faults().SetModel("TQ27L module PIC");
  q_->pic.Faults().BindTo(unit.Faults());
  cdl_->Faults().BindTo(unit.Faults());
  l_->pic.Faults().BindTo(unit.Faults());
  logger_->Faults().BindTo(unit.Faults());
  zez_->Bind(unit);
  // The ZEZ, CDL and DPRAM appear in the processor's space only on a fitted board. Each range is
  // inclusive.
  if (HostCpu* cpu = unit.Find<HostCpu>(); cpu && present_) {
    cpu->Space().Attach(Zez::kCoreReg, Zez::kCoreReg + 3, *zez_);
    cpu->Space().Attach(Cdl::kRegs, Cdl::kRegs + 1, *cdl_);
    cpu->Space().Attach(Dpr8k::kHostAt, Dpr8k::kHostAt + Dpr8k::kBytes - 1, *dpr8k_);
  }
}

void HostRegFile::SetLine(PicLink& link) {
  // Divisor 13021 gives 9599.9 baud, which is inside the 192-baud tolerance. Any divisor from
  // 12766 to 13286 brings the line up.
  bool up = link.running && link.divisor > 0;
  if (up) {
    const double baud = double(kClockHz) / link.divisor;
    up = std::fabs(baud - kBaud) <= kBaud * 0.02;
  }
  link.uart.SetLineUp(up);
}

uint8_t HostRegFile::ReadRegister(int index) {
  const int base = index >= kUartL && index < kUartL + 8 ? kUartL : index >= kUartQ && index < kUartQ + 8 ? kUartQ : -1;
  // The special indices are tested before the boot override and the UART decode, so they win over
  // both.
  if (index == Cdl::kCfgData) return cdl_->ReadPort();
  if (Dpr8k::Serves(index)) return dpr8k_->PortRead(0, index);
  if (SerialLogger::Serves(index)) return logger_->ReadRegister(index);
  if (index == Zez::kResetIndex) return zez_->ReadReset();
  if (index == 0 && ctl_ && ctl_->Booting(UnitControl::Board::Host)) return 0xFF;
  // index comes from a single peeked byte, so it always lies in 0-255 within regs_.
  if (base < 0) return regs_[size_t(index)];
  PicUart& u = Link(base).uart;
  switch (index - base) {
    case 2:
      return u.TxBusy() ? 0x02 : 0x00;
    case 4:
      return u.RxTake();
    case 5:
      // With 200 bytes waiting and an overflow flagged, this reads 127 | 0x80 = 0xFF.
      return uint8_t(std::min(u.RxCount(), 127) | ((u.Overflow() || u.Framing()) ? 0x80 : 0));
    case 6:
      return uint8_t((u.Framing() ? 0x01 : 0) | (u.Overflow() ? 0x80 : 0));
    default:
      // Offsets +0, +1, +3 and +7 read as 0, so the divisor and run state cannot be read back.
      return 0;
  }
}

void HostRegFile::WriteRegister(Unit& unit, int index, uint8_t value) {
  const int base = index >= kUartL && index < kUartL + 8 ? kUartL : index >= kUartQ && index < kUartQ + 8 ? kUartQ : -1;
  if (index == Cdl::kCfgData || index == Cdl::kCfgControl) return cdl_->WritePort(index, value);
  if (Dpr8k::Serves(index)) return dpr8k_->PortWrite(0, index, value);
  if (SerialLogger::Serves(index)) return logger_->WriteRegister(index, value);
  if (index == Zez::kResetIndex) return zez_->WriteReset(value);
  // The byte is also stored in regs_ further down (index 8 is above 3). For example, 0x32 steps
  // counter 2 up and 0x82 resets it.
  if (index == kPllPhase) {
    pllWrites_.push_back(value);
    int& steps = pllSteps_[value & 7];
    switch (value & 0xF8) {
      case 0x80: steps = 0; break;
      case 0x30: ++steps; break;
      case 0x20: --steps; break;
      default: break;
    }
  }
  if (base < 0) {
    // UART indices never reach regs_; only non-UART indices above 3 are stored.
    if (index > 3) regs_[size_t(index)] = value;  // the identification is read-only
    else unit.ProtocolFault(Name(), "write of " + Hex2(value) + " to read-only register " + std::to_string(index));
    return;
  }
  PicLink& link = Link(base);
  switch (index - base) {
    case 0:
      // Divisor 13021 is 0x32DD: write 0xDD to +0 and 0x32 to +1. SetLine runs after each half.
      link.divisor = (link.divisor & 0xFF00) | value;
      SetLine(link);
      break;
    case 1:
      link.divisor = (link.divisor & 0x00FF) | value << 8;
      SetLine(link);
      break;
    case 2:
      link.uart.Send(value);
      break;
    case 3:
      link.running = (value & 1) != 0;
      SetLine(link);
      break;
    case 6:
      // One write of 0xC1 clears framing, overflow and the receive FIFO together.
      if (value & 0x01) link.uart.ClearFraming();
      if (value & 0x80) link.uart.ClearOverflow();
      if (value & 0x40) link.uart.FlushRx();
      break;
    default:
      break;
  }
}

uint32_t HostRegFile::Read(Unit& unit, uint32_t off, int width) {
  // The bus time is charged even on an absent board.
  unit.ChargeReadNs();
  // All ones of the access width. Width 4 takes its own branch because 1u << 32 is undefined.
  if (!present_) return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u;
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) {
    const uint32_t o = off + uint32_t(i);
    const int pair = PairOf(o);
    const int index = int(unit.Peek(o + 1, 1));
    // Offsets that are not data bytes, including the index bytes, read back what the unit's memory
    // holds.
    uint32_t b = unit.Peek(o, 1);
    if (pair == 0) b = ReadRegister(index);
    else if (pair > 0) b = Dpr8k::Serves(index) ? dpr8k_->PortRead(pair, index) : pairRegs_[size_t(pair - 1)][size_t(index)];
    // Byte i lands in bits 8i upward, so wider reads are little-endian.
    v |= b << (8 * i);
  }
  return v;
}

void HostRegFile::Write(Unit& unit, uint32_t off, int width, uint32_t value) {
  if (!present_) return;
  for (int i = 0; i < width; ++i) {
    const uint32_t o = off + uint32_t(i);
    const uint8_t b = uint8_t(value >> (8 * i));
    const int pair = PairOf(o);
    const int index = int(unit.Peek(o + 1, 1));
    // In a 16-bit write at a data byte, byte 0 is routed with the index already held, before byte
    // 1 stores the new index.
    if (pair == 0) WriteRegister(unit, index, b);
    else if (pair > 0 && Dpr8k::Serves(index)) dpr8k_->PortWrite(pair, index, b);
    else if (pair > 0) pairRegs_[size_t(pair - 1)][size_t(index)] = b;
    else unit.Poke(o, 1, b);
  }
}

}  // namespace sim
