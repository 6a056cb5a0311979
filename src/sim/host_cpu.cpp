#include "sim/host_cpu.h"

#include <cstdio>

namespace sim {

namespace {

std::string Hex2(uint32_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
  return buf;
}

}  // namespace

HostCpu::HostCpu(const Scenario& scenario)
    : silent_(scenario.Is("host.cpu", "silent")),
      failing_(scenario.Is("host.cpu", "error")),
      faultCmd_(int(scenario.Number("host.cpu.fault_cmd"))),
      faultStatus_(uint8_t(scenario.Number("host.cpu.status"))) {
  // Microcontroller version: major, minor, then three date bytes.
  std::vector<uint8_t> version = scenario.Bytes("host.uc.version");
  std::vector<uint8_t> date = scenario.Bytes("host.uc.date");
  On(0x01, [version, date](Unit& u) {
    u.Poke(2, 1, version[0]);
    u.Poke(3, 1, version[1]);
    for (int i = 0; i < 3; ++i) u.Poke(4 + uint32_t(i), 1, date[size_t(i)]);
    return uint8_t(0);
  });
}

void HostCpu::Attach(Unit& unit) {
  unit.AttachRange(*this, kResetByte, kResetByte);
  unit.AttachRange(*this, kDoorbell, kDoorbell);
  unit.AttachRange(*this, kErrorAck, kErrorAck);
}

void HostCpu::Write(Unit& unit, uint32_t off, int width, uint32_t value) {
  unit.Poke(off, width, value);
  uint8_t b = uint8_t(value);
  if (off == kResetByte) {
    bool held = b != 0;
    if (held != held_) unit.Event(held ? "HOST held in reset" : "HOST running");
    held_ = held;
  } else if (off == kDoorbell) {
    if (b == 0) Ring(unit);
  } else if (off == kErrorAck) {
    if (lastAck_ == 0x0F && b == 0) {
      ++acks_;
      errorPending_ = false;
      unit.Event("HOST error acknowledged");
    }
    lastAck_ = b;
  }
}

void HostCpu::Ring(Unit& unit) {
  uint8_t code = uint8_t(unit.Peek(kCommand, 1));
  std::string what = "CMD " + Hex2(code);
  if (held_) {
    unit.Event(what + " ignored: held in reset");
    return;
  }
  if (silent_) {
    unit.Event(what + " not answered");
    return;
  }
  uint8_t status;
  if (failing_ && (faultCmd_ < 0 || faultCmd_ == code)) {
    status = faultStatus_;
  } else if (auto it = commands_.find(code); it != commands_.end()) {
    status = it->second(unit);
  } else {
    status = kUnknownCommand;
  }
  status &= 0x0F;
  unit.Poke(kHandshake, 1, status);
  ++run_;
  if (status != 0) errorPending_ = true;
  unit.Event(what + " status " + Hex2(status));
}

}  // namespace sim
