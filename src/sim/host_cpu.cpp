#include "sim/host_cpu.h"

#include <memory>
#include <string>

#include "sim/dimm_tester.h"
#include "sim/host_rtc.h"
#include "sim/module_pic.h"
#include "sim/scenario_lists.h"
#include "sim/trace.h"

namespace sim {

namespace {

// Mailbox offsets of the host-space commands.
constexpr uint32_t kSpaceAddr = 2;
constexpr uint32_t kSpaceValue = 6;
constexpr uint32_t kSpaceData = 16;
constexpr uint32_t kCodecBaseId = 0xFF230030u;

}  // namespace

HostCpu::HostCpu(const Scenario& scenario)
    : silent_(scenario.Is("host.cpu", "silent")),
      unbooted_(scenario.Is("host.cpu", "unbooted")),
      failing_(scenario.Is("host.cpu", "error")),
      faultCmd_(int(scenario.Number("host.cpu.fault_cmd"))),
      faultStatus_(uint8_t(scenario.Number("host.cpu.status"))),
      busyReads_(scenario.Number("host.cpu.busy_reads")),
      readNs_(scenario.Number("host.cpu.read_ns")),
      startNs_(scenario.Number("host.cpu.start_ms") * 1000000),
      readyAtNs_(SimNowNs() + startNs_) {
  writtenBy_.assign(kRequestLast + 1, 0);
  for (const std::string& entry : ListEntries(scenario.Value("host.dpr.faults"))) {
    uint32_t offset = 0;
    uint8_t bits = 0;
    if (ParsePcDprFault(entry, offset, bits)) dprFaults_[offset] ^= bits;
  }
  for (const std::string& entry : ListEntries(scenario.Value("host.dpr_table"))) {
    uint32_t word = 0;
    if (ParseHexEntry(entry, 8, word)) dprTable_.push_back(word);
  }
  i2c_.Place(scenario.Value("host.i2c"));
  i2c_.PlaceRetimers(scenario.Value("host.ve410"), ScenarioRetimerReadings(scenario));
  FitBoardDevices(scenario);

  // Microcontroller version: major, minor, then three date bytes.
  std::vector<uint8_t> version = scenario.Bytes("host.uc.version");
  std::vector<uint8_t> date = scenario.Bytes("host.uc.date");
  On(0x01, [version, date](Unit& u) {
    u.Poke(2, 1, version[0]);
    u.Poke(3, 1, version[1]);
    for (int i = 0; i < 3; ++i) u.Poke(4 + uint32_t(i), 1, date[size_t(i)]);
    return uint8_t(0);
  });

  // The commands nothing calls (0x0E, 0xD0 to 0xD4): known, and their meaning is the
  // firmware's; these do nothing and answer zeros (0xD0 a count of 0 at byte 8, 0xD3 a 0
  // at byte 16).
  for (uint8_t code : {0x0E, 0xD1, 0xD2, 0xD4}) On(code, [](Unit&) { return uint8_t(0); });
  On(0xD0, [](Unit& u) { return u.Poke(8, 1, 0), uint8_t(0); });
  On(0xD3, [](Unit& u) { return u.Poke(16, 1, 0), uint8_t(0); });

  // PTP switch of the codec boards: bytes 2 and 3 are kept.
  On(kPtpEnable, [this](Unit& u) {
    ptpEnable_ = {uint8_t(u.Peek(2, 1)), uint8_t(u.Peek(3, 1))};
    return uint8_t(0);
  });

  TeachHostSpace();
  space_.SetPlain(kCodecBaseId, 4, uint32_t(scenario.Number("host.codec_base_id")));

  // I2C: address at 2, bus at 3, write count at 4, read count at 6, bytes from 16.
  On(0x90, [this](Unit& u) {
    int address = int(u.Peek(2, 1)), bus = int(u.Peek(3, 1));
    std::vector<uint8_t> out(u.Peek(4, 1)), in(u.Peek(6, 1));
    for (size_t i = 0; i < out.size(); ++i) out[i] = uint8_t(u.Peek(kSpaceData + uint32_t(i), 1));
    uint8_t status = i2c_.Transfer(bus, address, out, in);
    for (size_t i = 0; i < in.size(); ++i) u.Poke(kSpaceData + uint32_t(i), 1, in[i]);
    return status;
  });

  // Board control registers: byte 2 is 0 to read, 1 to write register byte 3 at 16.
  On(0xE1, [this](Unit& u) {
    uint8_t& reg = boardRegs_[u.Peek(3, 1)];
    switch (u.Peek(2, 1)) {
      case 0: u.Poke(kSpaceData, 1, reg); return uint8_t(0);
      case 1: reg = uint8_t(u.Peek(kSpaceData, 1)); return uint8_t(0);
      default:
        u.ProtocolFault(Name(), "command E1 with byte 2 = " + Hex2(u.Peek(2, 1)) + ", not 0 (read) or 1 (write)");
        return kUnknownCommand;
    }
  });
}

void HostCpu::FitBoardDevices(const Scenario& scenario) {
  // Bus 0: the board EEPROM, the real-time clock and the backup EEPROM; bus 1: the SPD
  // EEPROMs of the two DIMMs of dimm.spd (dimm_tester.h; the module ID EEPROM at 1:A0
  // comes with the modules). A device the scenario placed at one of these addresses
  // keeps it.
  constexpr int kBoardEeprom = 0xA0, kRtc = 0xA2, kBackupEeprom = 0xA4, kBoardEepromSize = 32768;
  for (int address : {kBoardEeprom, kBackupEeprom})
    if (!i2c_.Occupied(0, address)) i2c_.PlaceEeprom(0, address, kBoardEepromSize);
  DimmTester::FitSpds(i2c_, true, DimmTester::SetupOf(scenario, true));
  if (!i2c_.Occupied(0, kRtc))
    i2c_.PlaceDevice(0, kRtc,
                     std::make_unique<HostRtc>(scenario.Number("host.rtc.offset"), scenario.Is("host.rtc", "stopped")));
  for (int bus : {0, 1})
    if (scenario.Lists("host.i2c.busy", std::to_string(bus))) i2c_.SetBusy(bus);
  for (const std::string& entry : ListEntries(scenario.Value("host.i2c.absent"))) {
    int bus = 0, address = 0;
    if (ParseBusAddress(entry, bus, address)) i2c_.SetAbsent(bus, address);
  }
}

void HostCpu::TeachHostSpace() {
  // Writes 0x80 to 0x82, reads 0x86 to 0x88, their loops 0x83 to 0x85 and 0x89 to 0x8B:
  // address at 2 to 5, value at 6 on, of 1, 2 or 4 bytes.
  for (int w = 0; w < 3; ++w) {
    const int width = 1 << w;
    auto write = [this, width](Unit& u) { space_.Write(u.Peek(kSpaceAddr, 4), width, u.Peek(kSpaceValue, width)); };
    auto read = [this, width](Unit& u) { u.Poke(kSpaceValue, width, space_.Read(u.Peek(kSpaceAddr, 4), width)); };
    On(uint8_t(0x80 + w), [write](Unit& u) { return write(u), uint8_t(0); });
    On(uint8_t(0x86 + w), [read](Unit& u) { return read(u), uint8_t(0); });
    OnLoop(uint8_t(0x83 + w), write);
    OnLoop(uint8_t(0x89 + w), read);
  }
}

void HostCpu::On(uint8_t code, Command command) {
  loops_.erase(code);
  forms_.erase(code);
  commands_[code] = std::move(command);
}

void HostCpu::OnLoop(uint8_t code, LoopStep step) {
  commands_.erase(code);
  forms_.erase(code);
  loops_[code] = std::move(step);
}

void HostCpu::OnForm(uint8_t code, Match match, Command command) {
  loops_.erase(code);
  forms_[code].push_back({std::move(match), std::move(command)});
}

bool HostCpu::Wrote(uint32_t off) const {
  return off >= kRequestFirst && off <= kRequestLast && writtenBy_[off] == request_;
}

bool HostCpu::WroteAll(uint32_t first, uint32_t last) const {
  for (uint32_t o = first; o <= last; ++o)
    if (!Wrote(o)) return false;
  return true;
}

bool HostCpu::WroteAny(uint32_t first, uint32_t last) const {
  for (uint32_t o = first; o <= last; ++o)
    if (Wrote(o)) return true;
  return false;
}

void HostCpu::Attach(Unit& unit) {
  i2c_.Faults().SetModel("host I2C");
  i2c_.Faults().BindTo(unit.Faults());
  // The command byte, the handshake, the live replies and the request bytes, so that
  // every write of a request is seen; the reset byte and the doorbell. (The whole
  // mailbox: its memory faults apply to every byte.)
  unit.AttachRange(*this, kCommand, kRequestLast);
  unit.AttachRange(*this, kResetByte, kDoorbell);
  unit.AttachRange(*this, kErrorAck, kErrorAck);
  uint32_t at = kDprTable;
  for (uint32_t word : dprTable_) unit.Poke(at, 4, word), at += 4;
}

uint32_t HostCpu::Read(Unit& unit, uint32_t off, int width) {
  if (off + uint32_t(width) > kHandshake && off <= kLiveLast) {
    unit.ChargeReadNs(readNs_);
    if (loopCode_ >= 0) {
      loops_[uint8_t(loopCode_)](unit);
      ++loopPasses_;
    }
  }
  uint32_t v = unit.Peek(off, width);
  if (errorAckRead_ && off <= kErrorAck && kErrorAck < off + uint32_t(width)) {
    const uint32_t shift = 8 * (kErrorAck - off);
    v = (v & ~(0xFFu << shift)) | uint32_t(errorAckRead_(unit, uint8_t(v >> shift))) << shift;
  }
  if (off <= kHandshake && kHandshake < off + uint32_t(width) && busyLeft_ > 0 && --busyLeft_ == 0)
    Finish(unit, busyCode_, busyStatus_);
  if (!dprFaults_.empty())
    for (int i = 0; i < width; ++i)
      if (auto f = dprFaults_.find(off + uint32_t(i)); f != dprFaults_.end()) v ^= uint32_t(f->second) << (8 * i);
  return v;
}

void HostCpu::Write(Unit& unit, uint32_t off, int width, uint32_t value) {
  // Most writes are bytes of a request (a datagram is written byte by byte): kept, and
  // marked as written by it.
  if (off >= kRequestFirst && off + uint32_t(width) - 1 <= kRequestLast) {
    uint8_t* mem = unit.Memory();
    uint32_t* by = writtenBy_.data();
    const uint32_t request = request_;
    for (int i = 0; i < width; ++i, ++off, value >>= 8) {
      mem[off] = uint8_t(value);
      by[off] = request;
    }
    return;
  }
  WriteControl(unit, off, width, value);
}

void HostCpu::WriteControl(Unit& unit, uint32_t off, int width, uint32_t value) {
  for (int i = 0; i < width; ++i) {
    uint32_t o = off + uint32_t(i);
    uint8_t b = uint8_t(value >> (8 * i));
    unit.Poke(o, 1, b);
    if (o >= kRequestFirst && o <= kRequestLast) {
      writtenBy_[o] = request_;
    } else if (o == kResetByte) {
      if (b > 1) unit.ProtocolFault(Name(), "reset byte written " + Hex2(b) + ", not 0 or 1");
      bool held = b == 1;
      if (held != held_) unit.Event(held ? "HOST held in reset" : "HOST running");
      if (held_ && !held) {
        readyAtNs_ = SimNowNs() + startNs_;
        // A restarted processor takes as its request only what is written from now on.
        ++request_;
      }
      held_ = held;
      if (held) {
        busyLeft_ = 0;
        if (loopCode_ >= 0) StopLoop(unit, "by the reset");
      }
    } else if (o == kDoorbell) {
      if (b != 0) unit.ProtocolFault(Name(), "doorbell written " + Hex2(b) + ", not 0");
      if (b == 0) Ring(unit);
    } else if (o == kErrorAck) {
      if (errorAckByte_) errorAckByte_(unit, b);
      if (lastAck_ == 0x0F && b == 0) {
        ++acks_;
        errorPending_ = false;
        unit.Event("HOST error acknowledged");
      }
      lastAck_ = b;
    } else if (o == kHandshake) {
      // A processor held in reset does not look at its mailbox: its bytes are memory then.
      if (b != 0 && b != 0x80 && !held_)
        unit.ProtocolFault(Name(), "handshake byte written " + Hex2(b) + ", not 80 or 0");
      if (b == 0 && loopCode_ >= 0) StopLoop(unit, "by the program");
    }
  }
}

void HostCpu::Boot(Unit& unit, bool reset) {
  if (unbooted_) unit.Event("HOST booted");
  unbooted_ = false;
  if (!reset) return;
  busyLeft_ = 0;
  if (loopCode_ >= 0) StopLoop(unit, "by the reset");
  readyAtNs_ = SimNowNs() + startNs_;
}

void HostCpu::StopLoop(Unit& unit, const char* why) {
  if (unit.Tracing())
    unit.Event("HOST loop " + Hex2(uint32_t(loopCode_)) + " stopped " + why + " after " + std::to_string(loopPasses_) +
             " passes");
  loopCode_ = -1;
}

void HostCpu::Ring(Unit& unit) {
  const uint8_t code = uint8_t(unit.Peek(kCommand, 1)), mark = uint8_t(unit.Peek(kHandshake, 1));
  if (mark != 0x80)
    unit.ProtocolFault(Name(), "doorbell for command " + Hex2(code) + " without the pending mark: byte 1 holds " +
                                   Hex2(mark));
  if (loopCode_ >= 0)
    unit.ProtocolFault(Name(), "command " + Hex2(code) + " while loop command " + Hex2(uint32_t(loopCode_)) +
                                   " runs: byte 1 was not cleared");
  Serve(unit);
  ++request_;  // what the program writes from now on is the next request
}

HostCpu::Command* HostCpu::CommandFor(Unit& unit, uint8_t code) {
  if (auto forms = forms_.find(code); forms != forms_.end())
    for (Form& f : forms->second)
      if (f.match(*this, unit)) return &f.command;
  auto it = commands_.find(code);
  return it == commands_.end() ? nullptr : &it->second;
}

bool HostCpu::ServeFpgaAccess(Unit& unit, uint8_t code) {
  const bool write = code >= 0x80 && code <= 0x82, read = code >= 0x86 && code <= 0x88;
  if (!(write || read)) return false;
  const uint32_t address = unit.Peek(kSpaceAddr, 4);
  if (!HostSpace::IsFpgaRegister(address)) return false;
  ++runsOf_[code];
  ++fpgaRun_;
  if (unit.Tracing()) unit.Event("CMD " + Hex2(code) + " answered by the host FPGA");
  // An injected error status is a fault of the mailbox's answer: it holds here too.
  if (failing_ && (faultCmd_ < 0 || faultCmd_ == code)) {
    Finish(unit, code, faultStatus_);
    return true;
  }
  const int width = 1 << (write ? code - 0x80 : code - 0x86);
  if (write) space_.Write(address, width, unit.Peek(kSpaceValue, width));
  else unit.Poke(kSpaceValue, width, space_.Read(address, width));
  Finish(unit, code, 0);
  return true;
}

void HostCpu::Serve(Unit& unit) {
  uint8_t code = uint8_t(unit.Peek(kCommand, 1));
  if (ServeFpgaAccess(unit, code)) return;
  if (held_) {
    if (unit.Tracing()) unit.Event("CMD " + Hex2(code) + " ignored: held in reset");
    return;
  }
  if (silent_ || unbooted_) {
    if (unit.Tracing()) unit.Event("CMD " + Hex2(code) + " not answered");
    return;
  }
  if (startNs_ > 0 && SimNowNs() < readyAtNs_) {
    if (unit.Tracing()) unit.Event("CMD " + Hex2(code) + " not answered: still starting");
    return;
  }
  if (loopCode_ >= 0) StopLoop(unit, "by the next command");
  busyLeft_ = 0;
  nextBusy_ = 0;
  ++runsOf_[code];
  if (served_) served_(unit, code);
  uint8_t status;
  if (failing_ && (faultCmd_ < 0 || faultCmd_ == code)) {
    status = faultStatus_;
  } else if (auto loop = loops_.find(code); loop != loops_.end()) {
    if (unit.Tracing()) unit.Event("CMD " + Hex2(code) + " loop started");
    loopCode_ = code;
    loopPasses_ = 1;
    loop->second(unit);
    return;
  } else if (Command* command = CommandFor(unit, code)) {
    status = (*command)(unit);
  } else {
    unit.ProtocolFault(Name(), forms_.count(code) ? "request of command " + Hex2(code) + " matches none of its forms"
                                                  : "unknown command " + Hex2(code));
    status = kUnknownCommand;
  }
  if (busyReads_ + nextBusy_ > 0) {
    busyLeft_ = busyReads_ + nextBusy_;
    busyCode_ = code;
    busyStatus_ = status;
    return;
  }
  Finish(unit, code, status);
}

void HostCpu::Finish(Unit& unit, uint8_t code, uint8_t status) {
  status &= 0x0F;
  unit.Poke(kHandshake, 1, status);
  ++run_;
  if (status != 0) errorPending_ = true;
  if (unit.Tracing()) unit.Event("CMD " + Hex2(code) + " status " + Hex2(status));
}

}  // namespace sim
