/*
 * Implements the SDI PIC's application side. Take drops bytes when the board is absent or the rate
 * is wrong, records the rest, and routes them by state to the debug mode, the bootloader or
 * FrameByte. FrameByte gathers one frame per port, dropping it on a stall or a non-nibble, and
 * hands a complete frame to Finish. Finish checks the inverted nibbles and the 16-bit sum, has Run
 * execute the command, and wraps the reply in 0xAA and a check byte. Commands 0 and 3 switch state
 * only after the answer is built; the program memory and the channel tables are made on first use.
 */
#include "sim/sdi_pic.h"

#include <cmath>
#include <numeric>
#include <stdexcept>

#include "sim/pic_serial.h"
#include "sim/trace.h"

namespace sim {

namespace {

constexpr uint8_t kFrameStart = 0x80;
constexpr size_t kHead = 3;  // start, command, N
// A board of this type makes its bootloader with the constructor flag set to true.
constexpr uint8_t kByteWideType = 64;

// What port A's pins read on each board type.
uint8_t PortAPins(uint8_t type) {
  switch (type) {
    case 2: return 0x38;  // GS
    case 3: return 0xAB;  // LMH
    case 4: return 0x1C;  // DS
    default: return 0x00;
  }
}

// Bytes of a whole frame with N data bytes.
size_t FrameSize(uint8_t n) { return 11 + 2 * size_t(n); }

}  // namespace

// The tolerance is 3 % of b, and zero or negative rates never agree. Example: b = 115200 accepts a
// from 111744 to 118656.
bool RatesAgree(double a, double b) { return a > 0 && b > 0 && std::fabs(a - b) <= 0.03 * b; }

// The program memory (64 KB) is made when first used: most runs never talk to a bootloader,
// and a unit carries eleven of these microcontrollers.
SdiBootloader& SdiPic::Boot() {
  if (!boot_) {
    // The bootloader's flag depends on the board type at its first use; a later SetInfo does not
    // change it.
    boot_ = std::make_unique<SdiBootloader>(setup_.info[0] == kByteWideType);
    boot_->Faults().Under(faults_);
  }
  return *boot_;
}

SdiPic::SdiPic(const SdiPicSetup& setup)
    : setup_(setup),
      state_(State(setup.start)),
      fast_(setup.fastDebug),
      analog_{setup.analog[0] & 0x3FF, setup.analog[1] & 0x3FF} {
  io_[0].pins = PortAPins(setup.info[0]);
  quad_ = setup.quad;
}

SdiPic::~SdiPic() = default;

SdiPic::Channels::Channels() {
  // -1 marks a configuration or parameter byte that no command has set yet.
  for (auto& c : config) c.fill(-1);
  for (auto& p : params) p.fill(-1);
}

SdiPic::Channels& SdiPic::SetChannels() {
  if (!channels_) channels_ = std::make_unique<Channels>();
  return *channels_;
}

std::array<int, 2> SdiPic::ChannelConfig(int ch) const {
  if (ch < 0 || ch >= kChannels) throw std::out_of_range("SDI PIC channel");
  // Before any channel command, every channel reads as unset rather than throwing.
  return channels_ ? channels_->config[size_t(ch)] : std::array<int, 2>{-1, -1};
}

std::array<int, 9> SdiPic::ChannelParams(int ch) const {
  if (ch < 0 || ch >= kChannels) throw std::out_of_range("SDI PIC channel");
  std::array<int, 9> none;
  none.fill(-1);
  return channels_ ? channels_->params[size_t(ch)] : none;
}

void SdiPic::ClearReceived() {
  for (Port& p : ports_) p.heard.clear();
}

std::vector<uint8_t> SdiPic::Take(int port, uint8_t byte, double rate, int64_t ns) {
  // A byte refused here is neither heard nor answered. A silent PIC still records what it hears
  // but sends nothing back.
  if (!setup_.present || !RatesAgree(rate, Baud())) return {};
  Port& p = ports_[size_t(port & 1)];
  p.heard.push_back(byte);
  if (setup_.silent) return {};
  switch (state_) {
    case State::Debug:
      return DebugByte(p, byte, ns);
    case State::Bootloader:
      return Boot().Take(port, byte, ns, setup_.info);
    default:
      return FrameByte(p, port & 1, byte, ns);
  }
}

std::vector<uint8_t> SdiPic::FrameByte(Port& p, int port, uint8_t byte, int64_t ns) {
  // A gap longer than the stall time drops a half-taken frame and ends any dropping. lastNs starts
  // at 0, so the first byte after a long idle also resets the port.
  if (ns - p.lastNs > kPicStallNs) {
    if (!p.frame.empty())
      faults_("frame of command " + Hex2(p.frame.size() > 1 ? p.frame[1] : 0) + " left unfinished after " +
              std::to_string(p.frame.size()) + " bytes");
    p.frame.clear();
    p.escape1 = p.dropping = false;
  }
  p.lastNs = ns;
  if (p.frame.empty()) {
    if (byte == kFrameStart) {
      p.frame.push_back(byte);
      p.escape1 = p.dropping = false;
    } else {
      OutsideFrame(p, byte);
    }
    return {};
  }
  p.frame.push_back(byte);
  // The three head bytes (start, command, N) may hold any value.
  if (p.frame.size() <= kHead) return {};
  if (byte > 0x0F) {
    // Only the head of a frame holds bytes above 15: the frame is broken here.
    faults_("frame of command " + Hex2(p.frame[1]) + " refused: byte " + Hex2(byte) + " at position " +
            std::to_string(p.frame.size() - 1) + " is no nibble");
    p.frame.clear();
    p.dropping = true;  // the rest of the broken frame is no news
    // A non-nibble is refused at once with refusal 0, before the frame is complete; forcedAck does
    // not apply here.
    return {kFormat};
  }
  // The frame is complete at 11 + 2N bytes: 3 head bytes, 2N data nibbles, 4 sum nibbles and 4
  // inverted ones. Example: N = 1 gives 13.
  if (p.frame.size() < FrameSize(p.frame[2])) return {};
  const std::vector<uint8_t> frame = std::move(p.frame);
  // The moved-from vector is in an unspecified state, so it is cleared to start the next frame
  // empty.
  p.frame.clear();
  return Finish(port, frame);
}

void SdiPic::OutsideFrame(Port& p, uint8_t byte) {
  // An ESC and the byte after it may be meant for the debug mode or the bootloader:
  // detection and the way into the bootloader send them whatever the state.
  const bool afterEsc = p.escape1;
  // escape1 holds only for the byte right after an ESC. In ESC ESC, the second byte is taken as
  // the follower and clears escape1.
  p.escape1 = byte == kEsc && !afterEsc;
  // dropping stays set until the next 0x80 or a stall, so a refused frame's tail raises no
  // stray-byte faults.
  if (byte == kEsc || afterEsc || p.dropping) return;
  faults_("stray byte " + Hex2(byte) + " outside a frame");
}

std::vector<uint8_t> SdiPic::Finish(int port, const std::vector<uint8_t>& f) {
  const uint8_t n = f[2];
  // Example: N = 2 puts the sum nibbles at index 7 and the inverted ones at 11.
  const size_t sumAt = kHead + 2 * size_t(n);
  std::vector<uint8_t> data(n);
  for (size_t i = 0; i < n; ++i) data[i] = uint8_t(f[kHead + 2 * i] << 4 | f[kHead + 2 * i + 1]);
  const std::string frame = "frame of command " + Hex2(f[1]);
  // The inverted nibbles are checked before the sum, so a frame failing both is reported as a form
  // refusal.
  for (size_t k = 0; k < 4; ++k)
    if ((f[sumAt + k] ^ 0x0F) != f[sumAt + 4 + k]) {
      faults_(frame + " refused: inverted nibble " + std::to_string(k) + " does not match");
      return {setup_.forcedAck >= 0 ? uint8_t(setup_.forcedAck) : kFormat};
    }
  unsigned sent = 0;
  for (size_t k = 0; k < 4; ++k) sent = sent << 4 | f[sumAt + k];
  // Example: command 2 with N = 0 sums to 0x82, sent as nibbles 0, 0, 8, 2 and then F, F, 7, D.
  const unsigned sum = (std::accumulate(data.begin(), data.end(), 0u) + kFrameStart + f[1] + n) & 0xFFFF;
  if (sent != sum) {
    faults_(frame + " refused: sum " + Hex2(sent >> 8) + Hex2(sent) + ", not " + Hex2(sum >> 8) + Hex2(sum));
    return {setup_.forcedAck >= 0 ? uint8_t(setup_.forcedAck) : kChecksum};
  }
  // A forced acknowledge answers any well-formed frame without running it or recording it as
  // accepted.
  if (setup_.forcedAck >= 0) return {uint8_t(setup_.forcedAck)};

  int refusal = -1;
  std::vector<uint8_t> reply = Run(f[1], data, refusal);
  if (refusal >= 0) {
    // The reasons are indexed by the refusal codes kFormat to kData, 0 to 4.
    static const char* const kWhy[] = {"its form", "its sum", "an unknown command", "a data count it does not take",
                                       "data it does not take"};
    faults_(frame + " with " + std::to_string(n) + " data bytes refused: " + kWhy[refusal]);
    return {uint8_t(refusal)};
  }
  accepted_.push_back({port, f[1], data});
  std::vector<uint8_t> out{kAccept};
  out.insert(out.end(), reply.begin(), reply.end());
  const unsigned total = std::accumulate(out.begin(), out.end(), 0u);
  // The check byte makes the answer sum to 0xFF modulo 256. Example: an empty reply totals 0xAA,
  // giving 0x55, or 0x56 with badCheck.
  out.push_back(uint8_t(0xFF - (total & 0xFF) + (setup_.badCheck ? 1 : 0)));
  // The state changes after the answer is built, so the answer itself goes out in the
  // application's form and at its rate.
  if (f[1] == 0) {
    state_ = State::Bootloader;
    Boot().Unlock();
  }
  // Entering debug mode always picks the slow rate and discards partly taken escape commands on
  // both ports.
  if (f[1] == 3) {
    state_ = State::Debug;
    fast_ = false;
    ports_[0].escape.clear();
    ports_[1].escape.clear();
  }
  return out;
}

int SdiPic::ChannelRange(const std::vector<uint8_t>& data, size_t perChannel, int& refusal) const {
  // The length must be exactly 2 + perChannel × NbrCh, with NbrCh taken from data[0]. Example:
  // command 16 for 2 channels needs 6 bytes. NbrCh 0 passes this check and is then refused as
  // data.
  if (data.size() < 2 || data.size() != 2 + perChannel * data[0]) {
    refusal = kCount;
    return 0;
  }
  const int count = data[0], first = data[1];
  // Example: Ch0 30 with 3 channels reaches 33 and is refused, because channels run 0 to 31.
  if (count < 1 || first + count > kChannels) refusal = kData;
  return count;
}

std::vector<uint8_t> SdiPic::Run(uint8_t code, const std::vector<uint8_t>& data, int& refusal) {
  auto takes = [&](size_t n) {
    // takes records a count refusal and reports whether the command may go on.
    if (data.size() != n) refusal = kCount;
    return refusal < 0;
  };
  switch (code) {
    case 0:
    case 2:
    case 10:
    case 13:
      if (!takes(0)) return {};
      if (code == 2) return {setup_.info.begin(), setup_.info.end()};
      if (code == 10) return {quad_.begin(), quad_.end()};
      if (code == 13)
        return {uint8_t(analog_[0] >> 2), uint8_t((analog_[0] & 3) << 6), uint8_t(analog_[1] >> 2),
                uint8_t((analog_[1] & 3) << 6)};
      return {};
    case 1:
      if (takes(1)) output_ = data[0];
      return {};
    case 3:
      if (takes(5) && data != std::vector<uint8_t>{'D', 'E', 'B', 'U', 'G'}) refusal = kData;
      return {};
    case 14:
      if (takes(4)) values_ = {data[0] << 8 | data[1], data[2] << 8 | data[3]};
      return {};
    case 16: {
      const int count = ChannelRange(data, 2, refusal);
      if (refusal >= 0) return {};
      // The force bit of the first channel must match in every channel. Everything is checked
      // before any channel is stored, so a refused command changes nothing.
      const int force = data[2] & 0x40;
      for (int i = 0; i < count; ++i) {
        const uint8_t a = data[size_t(2 + 2 * i)], b = data[size_t(3 + 2 * i)];
        if ((a & 0x20) || (b & 0xE0) || (a & 0x40) != force) refusal = kData;
      }
      if (refusal >= 0) return {};
      for (int i = 0; i < count; ++i)
        SetChannels().config[size_t(data[1] + i)] = {data[size_t(2 + 2 * i)], data[size_t(3 + 2 * i)]};
      return {};
    }
    case 17: {
      const int count = ChannelRange(data, 0, refusal);
      if (refusal >= 0) return {};
      // The reply is the status bytes of channels Ch0 to Ch0 + NbrCh - 1.
      return {status_.begin() + data[1], status_.begin() + data[1] + count};
    }
    case 27: {
      const int count = ChannelRange(data, 9, refusal);
      if (refusal >= 0) return {};
      for (int i = 0; i < count; ++i)
        for (size_t k = 0; k < 9; ++k) SetChannels().params[size_t(data[1] + i)][k] = data[2 + 9 * size_t(i) + k];
      return {};
    }
    default:
      refusal = kCommand;
      return {};
  }
}

}  // namespace sim
