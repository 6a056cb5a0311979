// The debug mode of the SDI I/O board PIC: its escape commands (sdi_pic.h).
#include "sim/sdi_pic.h"

#include <algorithm>

#include "sim/pic_serial.h"
#include "sim/trace.h"

namespace sim {

namespace {

// The only rate argument accepted; RunDebug faults on any other.
constexpr uint8_t kFastRate = 0x18;  // the argument of ESC 0x0C that asks for 320000 baud
constexpr uint8_t kToFast = 0x0C, kLeave = 0x0D;
constexpr uint8_t kSpiXfer = 0x00, kI2cXact = 0x0A, kSpiCmd = 0x0E;
// Flags of the I2C transaction.
constexpr uint8_t kWriteAddress = 1, kWritePhase = 2, kReadAddress = 4, kReadPhase = 8;
// The I2C command begins with these five bytes, then W written bytes, the read count R and, when
// asked for, a read address.
constexpr size_t kI2cHead = 5;       // ESC, 0x0A, bus, flags, W
// Bridged answers are not returned whole: this many go back at once and as many again on each
// status read.
constexpr size_t kBridgeBurst = 2;   // answer bytes at once and at each status read
constexpr uint8_t kNotRead = 0xFF;   // a byte of a read that was not acknowledged
constexpr uint8_t kMacomType = 6;
constexpr uint8_t kMacomSelect = 0x20;  // port A bit 5: the MACOM chain's chip select, low active
constexpr uint8_t kPicLmhType = 3;
constexpr uint8_t kPicGsReset = 0x0B, kPicLduc = 0x11;
constexpr uint8_t kPicGsScan = 0x10, kPicLmhWrite = 0x20, kPicLmhRead = 0x21, kPicLmhEye = 0x23;
constexpr uint8_t kPicLmhSelect = 0x04;  // port C bit 2: the LMH chain's chip select, low active

// Stream answers go back one byte per status read.
bool IsStream(uint8_t code) { return code == kPicGsScan || code == kPicLmhEye; }
bool IsBridge(uint8_t code) {
  return code == kSpiXfer || code == kI2cXact || code == kSpiCmd || code == kPicLmhWrite || code == kPicLmhRead ||
         IsStream(code);
}

// Bytes of the whole command begun in cmd (ESC and command byte included) as far as its
// bytes so far tell: more than cmd.size() while it is unfinished; 0 for no command.
size_t DebugCmdSize(const std::vector<uint8_t>& cmd) {
  const uint8_t code = cmd[1];
  // Codes 1 to 9 are three per I/O port: the first two (direction, latch) carry one argument byte,
  // the third (read) none.
  if (code >= 0x01 && code <= 0x09) return code % 3 == 0 ? 2 : 3;
  if (code == kToFast) return 3;
  if (code == kLeave || code == kPicGsReset || code == kPicLduc) return 2;
  if (code == kPicGsScan) return 8;
  if (code == kPicLmhWrite) return 5;
  if (code == kPicLmhRead) return 4;
  if (code == kPicLmhEye) return 3;
  // Until the count byte at cmd[2] arrives the size is given as 3, which keeps the command waiting
  // for it.
  if (code == kSpiXfer || code == kSpiCmd) return cmd.size() < 3 ? 3 : 3 + size_t(cmd[2]);
  if (code == kI2cXact) {
    if (cmd.size() < kI2cHead) return kI2cHead;
    const size_t r = kI2cHead + cmd[4];  // where R stands
    // Example: W = 2 puts R at byte 7, so the command takes 8 bytes, or 9 when the read-address
    // flag is set and R is not 0.
    if (cmd.size() <= r) return r + 1;
    return r + 1 + ((cmd[3] & kReadAddress) && cmd[r] != 0 ? 1 : 0);
  }
  return 0;
}

}  // namespace

// Each chip model is built from setup_ on first use only, its faults placed under this PIC's; the
// three accessors below work the same way.
GsChain& SdiPic::Gs() {
  if (!gs_) {
    gs_ = std::make_unique<GsChain>(setup_.gs);
    gs_->Faults().Under(faults_);
  }
  return *gs_;
}

LmhChips& SdiPic::Lmh() {
  if (!lmh_) {
    lmh_ = std::make_unique<LmhChips>(setup_.lmh);
    lmh_->Faults().Under(faults_);
  }
  return *lmh_;
}

MacomChain& SdiPic::Macom() {
  if (!macom_) {
    macom_ = std::make_unique<MacomChain>();
    macom_->Faults().Under(faults_);
  }
  return *macom_;
}

SdiI2cBuses& SdiPic::I2c() {
  if (!i2c_) {
    i2c_ = std::make_unique<SdiI2cBuses>(setup_.i2c, setup_.eeprom, setup_.retimer);
    i2c_->Faults().Under(faults_);
  }
  return *i2c_;
}

std::vector<uint8_t> SdiPic::TakeLater(Port& p) {
  // Takes up to p.burst bytes from the front of the queue, leaving the rest for later status
  // reads.
  const size_t n = std::min(p.burst, p.later.size());
  std::vector<uint8_t> out(p.later.begin(), p.later.begin() + long(n));
  p.later.erase(p.later.begin(), p.later.begin() + long(n));
  return out;
}

// Called on a status read of the port: the next burst of queued answer bytes.
std::vector<uint8_t> SdiPic::Trickle(int port) { return TakeLater(ports_[size_t(port & 1)]); }

std::vector<uint8_t> SdiPic::DebugByte(Port& p, uint8_t byte, int64_t ns) {
  // A stall both drops a partial command and ends the after-command state, so a late byte is not
  // called stray.
  if (ns - p.lastNs > kPicStallNs) {
    if (!p.escape.empty())
      faults_("command ESC " + Hex2(p.escape.size() > 1 ? p.escape[1] : 0) + " left unfinished after " +
              std::to_string(p.escape.size()) + " bytes");
    p.escape.clear();
    p.afterCommand = false;
  }
  p.lastNs = ns;
  if (p.escape.empty()) {
    if (byte == kEsc) p.escape.push_back(byte);
    else if (p.afterCommand) faults_("stray byte " + Hex2(byte) + " after the command ESC " + Hex2(p.lastCode));
    p.afterCommand = false;
    return {};
  }
  p.escape.push_back(byte);
  const size_t size = DebugCmdSize(p.escape);
  if (size == 0) {
    // The unknown byte is not looked at again, so an ESC in this position does not start a new
    // command.
    faults_("unknown debug command ESC " + Hex2(byte));
    p.escape.clear();
    return {};
  }
  if (p.escape.size() < size) return {};
  const std::vector<uint8_t> cmd = std::move(p.escape);
  p.escape.clear();
  p.afterCommand = cmd[1] != kLeave;
  p.lastCode = cmd[1];
  // The command runs even when debugSilent is set; only its answer is suppressed and the queue is
  // left as it is.
  std::vector<uint8_t> answer = RunDebug(cmd);
  if (setup_.debugSilent) return {};
  // Bytes still on their way go first.
  if (!IsBridge(cmd[1]) && p.later.empty()) return answer;
  p.later.insert(p.later.end(), answer.begin(), answer.end());
  // The burst is set by the latest command and applies to every byte still queued; example: a
  // 5-byte SPI answer goes back as 2, then 2 and 1 on the next two status reads.
  p.burst = IsStream(cmd[1]) ? 1 : kBridgeBurst;
  return TakeLater(p);
}

std::vector<uint8_t> SdiPic::I2cBridge(const std::vector<uint8_t>& cmd) {
  ++bridged_;
  const int bus = cmd[2], flags = cmd[3];
  if (flags & 0xF0) faults_("I2C transaction with flags " + Hex2(uint32_t(flags)) + ": bits 4-7 set");
  const size_t w = cmd[4];
  // The written bytes start with the write address when the flags send one; R follows them.
  const std::span<const uint8_t> written(cmd.data() + kI2cHead, w);
  const size_t r = cmd[kI2cHead + w];
  // Bytes not read stay 0xFF; answer[0] becomes 0 when every started phase was acknowledged, 1
  // otherwise.
  std::vector<uint8_t> answer(1 + r, kNotRead);
  std::vector<I2cDevice*> addressed;
  // A start and an address: the device that acknowledged it, or null.
  auto start = [&](bool sent, int address) -> I2cDevice* {
    // Without an address sent no device is found, so that phase counts as not acknowledged.
    I2cDevice* d = sent ? I2c().At(bus, address) : nullptr;
    if (!d || !d->Acknowledge()) return nullptr;
    if (std::find(addressed.begin(), addressed.end(), d) == addressed.end()) addressed.push_back(d);
    return d;
  };
  bool acked = true;
  if (flags & kWritePhase) {
    I2cDevice* d = start((flags & kWriteAddress) && w > 0, w > 0 ? written[0] : 0);
    if (d) d->Write(written.subspan(1));
    else acked = false;
  }
  // The read phase runs only when any write phase before it was acknowledged.
  if (acked && (flags & kReadPhase) && r > 0) {
    const bool sent = (flags & kReadAddress) != 0;
    I2cDevice* d = start(sent, sent ? cmd[kI2cHead + w + 1] : 0);
    if (d) d->Read(std::span<uint8_t>(answer).subspan(1));
    else acked = false;
  }
  // Stop goes once to each device that acknowledged, after both phases.
  for (I2cDevice* d : addressed) d->Stop();
  answer[0] = acked ? 0 : 1;
  return answer;
}

std::vector<uint8_t> SdiPic::RunDebug(const std::vector<uint8_t>& cmd) {
  const uint8_t code = cmd[1];
  if (code == kToFast) {
    // A wrong rate leaves the speed as it was.
    if (cmd[2] == kFastRate) fast_ = true;
    else faults_("rate switch ESC 0C with " + Hex2(cmd[2]) + ", not 18");
    return {};
  }
  if (code == kLeave) {
    // Leaving debug mode also returns to the normal rate and throws away both ports' partly
    // received application frames.
    state_ = State::Application;
    fast_ = false;
    ports_[0].frame.clear();
    ports_[1].frame.clear();
    return {};
  }
  if (code == kI2cXact) return I2cBridge(cmd);
  const uint8_t type = setup_.info[0];
  if (code == kSpiXfer || code == kSpiCmd) {
    ++bridged_;
    const std::span<const uint8_t> out(cmd.data() + 3, cmd.size() - 3);
    // The chip select is taken from the port latch as the PIC drives it, low meaning selected.
    if (code == kSpiXfer && type == kMacomType) return Macom().Exchange(out, (io_[0].latch & kMacomSelect) == 0);
    if (code == kSpiXfer && type == kPicLmhType) return Lmh().Chain(out, (io_[2].latch & kPicLmhSelect) == 0);
    if (code == kSpiCmd && HasGsChain(type) && out.size() == GsChain::kWord) return Gs().Word(out);
    // With no chip model for this board or command, the bytes sent come back unchanged.
    return {out.begin(), out.end()};
  }
  if (code == kPicGsScan || code == kPicLmhWrite || code == kPicLmhRead || code == kPicLmhEye) {
    ++bridged_;
    if (code == kPicGsScan) {
      // The six bytes after ESC and the code go to the scan.
      if (HasGsChain(type)) return Gs().Scan(std::span<const uint8_t>(cmd).subspan(2));
      faults_("GS eye scan ESC 10 on a board of type " + Hex2(type) + ", which has no GS chips");
      return {};
    }
    if (type == kPicLmhType) return Lmh().Command(cmd);
    faults_("LMH command ESC " + Hex2(code) + " on a board of type " + Hex2(type) + ", which has no LMH chips");
    return {};
  }
  if (code == kPicGsReset) {
    if (HasGsChain(type)) Gs().Reset();
    else faults_("GS reset ESC 0B on a board of type " + Hex2(type) + ", which has no GS chips");
    return {};
  }
  // Accepted and answered with nothing.
  if (code == kPicLduc) return {};
  // Codes 1 to 3 work on io_[0] (port A), 4 to 6 on io_[1], 7 to 9 on io_[2] (port C).
  IoPort& io = io_[size_t((code - 1) / 3)];
  switch ((code - 1) % 3) {
    case 0:
      io.dir = cmd[2];
      return {};
    case 1:
      io.latch = cmd[2];
      return {};
    default:
      // Direction bits set to 1 read the pins, 0 reads back the latch; example: latch 0x0F, dir
      // 0xF0, pins 0xA5 read 0xAF.
      return {uint8_t((io.latch & ~io.dir) | (io.pins & io.dir))};
  }
}

}  // namespace sim
