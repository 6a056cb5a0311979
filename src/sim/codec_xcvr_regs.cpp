/*
 * Three register devices of a codec module's space, each attaching its ranges at construction and
 * leaving every other byte to plain storage. The FPLL derives its read-only clock and clock-error
 * words from counter words kept in that storage. The input lock device reports an input locked
 * when the receiver mode written to it and its channel's rate bit both match its signal flags. The
 * PLL byte shares its address with the temperature history.
 */
#include "sim/codec_xcvr_regs.h"

#include <string>

#include "sim/fpga_module.h"

namespace sim {

namespace {

// Width 2 gives 0xFFFF; a width of 4 or more keeps all bits and avoids a shift by 32.
uint32_t XcvrWidthMask(int width) { return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u; }

// The counter words of the FPLL.
constexpr int kFpllM = 0x12B, kFpllMN = 0x12C, kFpllC0 = 0x110, kFpllC1 = 0x10F, kFpllCHigh = 0x111;

}  // namespace

// CodecFpll --------------------------------------------------------------------------

CodecFpll::CodecFpll(HostSpace& space, uint32_t base) : space_(space), base_(base) {
  space.Attach(base + kSpace, base + kSpaceEnd, *this);
  space.Attach(base + kClock, base + kError + 3, *this);
  // Seeds the power-up counters through plain storage, so they count neither as writes nor as
  // untaken writes.
  auto set = [&](int word, uint32_t v) { space.SetPlain(base + kSpace + 4 * uint32_t(word), 4, v); };
  set(kFpllM, 32);
  set(kFpllMN, 1 << 3);
  set(kFpllC0, 8);
  set(kFpllC1, 13);
}

// The power-up words 32 and 8 give M 32, and N 1 from bits 7-3 of 8.
int CodecFpll::M() const { return int(Word(kFpllM) & 0xFF) | int(Word(kFpllMN) & 1) << 8; }
int CodecFpll::N() const { return int(Word(kFpllMN) >> 3 & 0x1F); }
int CodecFpll::C0() const { return int(Word(kFpllC0) & 0xFF) | int(Word(kFpllCHigh) >> 3 & 1) << 8; }
int CodecFpll::C1() const { return int(Word(kFpllC1) & 0xFF) | int(Word(kFpllCHigh) >> 2 & 1) << 8; }

int64_t CodecFpll::ClockKhz() const {
  const int64_t div = int64_t(N()) * C0();
  // The power-up counters give 74250 × 32 / (1 × 8) = 297000, so the error word reads 0.
  return div == 0 ? 0 : 74250 * int64_t(M()) / div;
}

uint32_t CodecFpll::Read(uint32_t address, int width) {
  const uint32_t off = address - base_;
  if (off >= kSpace) return space_.Plain(address, width);
  const int64_t khz = ClockKhz();
  const uint32_t word = uint32_t(off < kError ? khz : khz - kSdiKhz);
  // A negative error reads as its 32-bit two's complement; the byte offset selects the shift, so a
  // 1-byte read at 0x1245 gives bits 15-8.
  return word >> (8 * (off & 3)) & XcvrWidthMask(width);
}

void CodecFpll::Write(uint32_t address, int width, uint32_t value) {
  const uint32_t off = address - base_;
  if (off < kSpace) {  // the clock and its error are read only
    faults_("write of the read-only " + std::string(off < kError ? "clock" : "clock error") + " word");
    return;
  }
  ++writes_;
  // Word 0, which hands the bus over, is never counted, and the test reads word 0 before this
  // write lands.
  if (off >= kSpace + 4 && (Word(0) & 3) != 2) ++untaken_;
  space_.SetPlain(address, width, value);
}

// VideoInputLock ---------------------------------------------------------------------

VideoInputLock::VideoInputLock(HostSpace& space, uint32_t base, GxBlock& gx, const std::vector<Signal>& signals)
    : space_(space), base_(base), gx_(gx) {
  channel_.fill(-1);
  for (const Signal& s : signals) {
    channel_.at(size_t(s.input)) = s.channel;
    flags_.at(size_t(s.input)) = s.flags;
  }
  space.Attach(base + kStatus, base + kStatus + kInputs - 1, *this);
}

// The order sets precedence: flags 0x18 give 0x80, and flags with no known bit give 0, which
// RateOf maps to 1485 Mb/s.
uint8_t VideoInputLock::ModeOf(uint8_t flags) {
  if (flags & 0x10) return 0x80;
  if (flags & 0x08) return 0xA0;
  if (flags & 0x80) return 0x10;
  if (flags & 0x02) return 0x40;
  return 0;
}

bool VideoInputLock::Locked(int input) const {
  const size_t i = size_t(input);
  if (channel_.at(i) < 0) return false;
  const int rate = (gx_.Word(2 * channel_[i], int(kRateWord)) & kRate1485) ? 1 : 0;
  // For example, flags 0x02 (HD) lock only with mode 0x40 written and the rate bit clear.
  return mode_[i] == ModeOf(flags_[i]) && rate == RateOf(flags_[i]);
}

uint32_t VideoInputLock::Read(uint32_t address, int width) {
  uint32_t v = 0;
  for (int b = 0; b < width; ++b) {
    const uint32_t a = address + uint32_t(b), input = a - base_ - kStatus;
    uint32_t byte = 0;
    // Bytes past the last input, and bytes of inputs without a signal, come from plain storage; a
    // signal's byte reads 0 while unlocked.
    if (input >= uint32_t(kInputs) || channel_[input] < 0)
      byte = space_.Plain(a, 1);
    else if (Locked(int(input)))
      byte = kLocked | flags_[input];
    v |= byte << (8 * b);
  }
  return v;
}

void VideoInputLock::Write(uint32_t address, int width, uint32_t value) {
  for (int b = 0; b < width; ++b) {
    const uint32_t a = address + uint32_t(b), input = a - base_ - kStatus;
    const uint8_t byte = uint8_t(value >> (8 * b));
    if (input >= uint32_t(kInputs) || channel_[input] < 0) {
      space_.SetPlain(a, 1, byte);
      continue;
    }
    mode_[input] = byte;
    written_[input].push_back(byte);
  }
}

// OutputPlls -------------------------------------------------------------------------

OutputPlls::OutputPlls(HostSpace& space, uint32_t base, TempSensor& history, uint8_t pll50)
    : history_(history), pll50_(pll50) {
  space.Attach(base + kAt, base + kAt, *this);
}

uint32_t OutputPlls::Read(uint32_t address, int width) { return width == 1 ? pll50_ : history_.Read(address, width); }

void OutputPlls::Write(uint32_t address, int width, uint32_t value) { history_.Write(address, width, value); }

}  // namespace sim
