// The debug mode of the SDI I/O board PIC: its escape commands (sdi_pic.h).
#include "sim/sdi_pic.h"

#include "sim/pic_serial.h"

namespace sim {

namespace {

constexpr uint8_t kFastRate = 0x18;  // the argument of ESC 0x0C that asks for 320000 baud
constexpr uint8_t kToFast = 0x0C, kLeave = 0x0D;

// Bytes of a whole command (ESC and command byte included); 0 for a byte that is none.
size_t DebugCmdSize(uint8_t code) {
  if (code >= 0x01 && code <= 0x09) return code % 3 == 0 ? 2 : 3;
  if (code == kToFast) return 3;
  if (code == kLeave) return 2;
  return 0;
}

}  // namespace

std::vector<uint8_t> SdiPic::DebugByte(Port& p, uint8_t byte, int64_t ns) {
  if (!p.escape.empty() && ns - p.lastNs > kPicStallNs) p.escape.clear();
  p.lastNs = ns;
  if (p.escape.empty()) {
    if (byte == kEsc) p.escape.push_back(byte);
    return {};
  }
  p.escape.push_back(byte);
  const size_t size = DebugCmdSize(p.escape[1]);
  if (size == 0) {
    p.escape.clear();
    return {};
  }
  if (p.escape.size() < size) return {};
  const std::vector<uint8_t> cmd = std::move(p.escape);
  p.escape.clear();
  return RunDebug(cmd);
}

std::vector<uint8_t> SdiPic::RunDebug(const std::vector<uint8_t>& cmd) {
  const uint8_t code = cmd[1];
  if (code == kToFast) {
    if (cmd[2] == kFastRate) fast_ = true;
    return {};
  }
  if (code == kLeave) {
    state_ = State::Application;
    fast_ = false;
    ports_[0].frame.clear();
    ports_[1].frame.clear();
    return {};
  }
  IoPort& io = io_[size_t((code - 1) / 3)];
  switch ((code - 1) % 3) {
    case 0:
      io.dir = cmd[2];
      return {};
    case 1:
      io.latch = cmd[2];
      return {};
    default:
      return {uint8_t((io.latch & ~io.dir) | (io.pins & io.dir))};
  }
}

}  // namespace sim
