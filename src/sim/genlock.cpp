/*
 * Models the genlock board behind legacy ports 0x300 to 0x303. A byte access at the data byte goes
 * to the register named by the index byte in the port window, the ID byte answers the scenario's
 * ID, and other bytes are plain window memory. The line counter is computed from the clock time
 * since originUs_ in the current standard, and the last line's time span is cached so repeated
 * polls skip the arithmetic. Reads fall to GlkControl for its indices and otherwise to regs_,
 * which every write updates.
 */
#include "sim/genlock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/io.h"
#include "sim/trace.h"

namespace sim {

namespace {

constexpr uint32_t kGlkDataByte = kLegacyIo + uint32_t(Genlock::kPort);
constexpr uint32_t kGlkIndexByte = kGlkDataByte + 1;
constexpr uint32_t kGlkIdByte = kLegacyIo + uint32_t(Genlock::kIdPort);
constexpr int kCounterMax = Genlock::kCounterMax;

constexpr GlkStandard kStandards[] = {
    {"525i", 0, 525, 30000, 1001, true, 0x40},     {"625i", 1, 625, 25, 1, true, 0x41},
    {"1080i59", 2, 1125, 30000, 1001, true, 0x20}, {"1080i50", 3, 1125, 25, 1, true, 0x21},
    {"720p59", 4, 750, 60000, 1001, false, 0x24},  {"720p50", 5, 750, 50, 1, false, 0x25},
    {"1080p59", 6, 1125, 60000, 1001, false, 0x20}, {"1080p50", 7, 1125, 50, 1, false, 0x21},
};

// The standard an output-standard code runs, null for the undefined codes.
const GlkStandard* ByCode(int code) {
  // Only the low nibble counts, so 0x85 picks the same standard as 0x05; codes 10 to 15 fold to 2
  // to 7, and codes 8 and 9 match nothing.
  code &= 0x0F;
  if (code >= 10) code -= 8;  // 3G-B: the timing of its 1080i, 720p or 1080p twin
  for (const GlkStandard& s : kStandards)
    if (s.code == code) return &s;
  return nullptr;
}

int64_t NowUs() {
  plat::Clock& clock = *plat::TheIo().clock;
  if (plat::VirtualClock* v = clock.AsVirtual()) return v->NowUs();  // every counter read asks
  return std::llround(clock.Seconds() * 1e6);
}

}  // namespace

const GlkStandard* FindGlkStandard(const char* name) {
  for (const GlkStandard& s : kStandards)
    if (std::strcmp(s.name, name) == 0) return &s;
  return nullptr;
}

Genlock::Genlock(const Scenario& scenario)
    : present_(scenario.Is("genlock", "present")),
      id_(uint8_t(scenario.Number("genlock.id"))),
      running_(scenario.Is("genlock.counter", "running")),
      std_(FindGlkStandard(scenario.Value("genlock.std").c_str())),
      originUs_(NowUs()),
      readNs_(scenario.Number("genlock.read_ns")),
      control_(scenario, std_ ? std_->code : kStandards[1].code) {
  // An unknown or missing genlock.std falls back to 625i, the same standard whose code the control
  // block was already given.
  if (!std_) std_ = &kStandards[1];
  regs_[kRegOutStdLow] = std_->code;
  regs_[kRegOutStdHigh] = 0x80;
}

void Genlock::Position(int& line, int& field) const { PositionAt(NowUs(), line, field); }

void Genlock::PositionAt(int64_t nowUs, int& line, int& field) const {
  line = 0;
  field = 0;
  if (!running_) return;
  if (nowUs >= lineFromUs_ && nowUs < lineToUs_) {
    line = line_;
    field = field_;
    return;
  }
  int64_t t = std::max<int64_t>(nowUs - originUs_, 0);
  // The time into the frame in units of 1 / rateNum microseconds; a frame is
  // rateDen x 10^6 of them.
  const int64_t frame = std_->rateDen * 1000000;
  const int64_t rate = std_->rateNum, lines = std_->lines;
  const int64_t intoFrame = (t * rate) % frame;
  const int64_t full = intoFrame * lines / frame;  // the line of the frame
  int l = int(full);
  if (std_->interlaced) {
    const int firstField = (std_->lines + 1) / 2;
    if (l >= firstField) {
      l -= firstField;
      field = 1;
    }
  }
  line = std::min(l, kCounterMax);
  // The microseconds that show the same line: the frame's line holds while t x rateNum
  // lies in [frame start + ceil(line x frame / lines), frame start + ceil((line + 1) x
  // frame / lines)); polls between its edges answer from here.
  if (nowUs < originUs_) return;
  const int64_t frameStart = t * rate - intoFrame;
  const auto ceilDiv = [](int64_t a, int64_t b) { return (a + b - 1) / b; };
  lineFromUs_ = originUs_ + ceilDiv(frameStart + ceilDiv(full * frame, lines), rate);
  lineToUs_ = originUs_ + ceilDiv(frameStart + ceilDiv((full + 1) * frame, lines), rate);
  line_ = line;
  field_ = field;
}

GlkControl::Timing Genlock::Now() const { return TimingAt(NowUs()); }

GlkControl::Timing Genlock::TimingAt(int64_t nowUs) const {
  if (!running_) return {0, std_};
  int64_t t = std::max<int64_t>(nowUs - originUs_, 0);
  return {t * std_->rateNum * std_->lines / (std_->rateDen * 1000000), std_};
}

int64_t Genlock::Fields() const {
  if (!present_) return 0;
  const GlkControl::Timing t = Now();
  const int64_t lines = t.std->lines;
  const int64_t frames = t.linesElapsed / lines, into = t.linesElapsed % lines;
  // For 625i at 938 lines elapsed: frame 1, plus 313 lines, which is at least (625 + 1) / 2, so 3
  // fields have begun.
  return t.std->interlaced ? 2 * frames + (into >= (lines + 1) / 2 ? 1 : 0) : frames;
}

uint8_t Genlock::Register(int index) const { return RegisterAt(index, NowUs()); }

uint8_t Genlock::RegisterAt(int index, int64_t nowUs) const {
  int line = 0, field = 0;
  uint8_t v = 0;
  switch (index) {
    case kRegLineLow:
      PositionAt(nowUs, line, field);
      return uint8_t(line & 3);
    case kRegVcnt:
      PositionAt(nowUs, line, field);
      return uint8_t(field << 7 | line >> 2);
    case kRegStdFlags:
      return std_->flags;
    default:
      return control_.Read(index, TimingAt(nowUs), v) ? v : regs_[size_t(index) & 0xFF];
  }
}

void Genlock::WriteRegister(Unit& unit, int index, uint8_t value) {
  regs_[size_t(index) & 0xFF] = value;
  control_.Write(index, value, Now());
  if (index != kRegOutStdLow) return;
  const GlkStandard* s = ByCode(value);
  if (!s)
    unit.ProtocolFault(Name(), "output standard code " + std::to_string(value & 0x0F) + ", which names no standard");
  // Rewriting the running code, or a 3G-B code that folds to it, does not restart anything; a new
  // standard clears the line cache and the control block's interrupt count.
  if (s && s != std_) {
    std_ = s;
    originUs_ = NowUs();
    lineFromUs_ = lineToUs_ = 0;
    control_.Restart();
  }
}

uint8_t Genlock::ReadRegister(int index, int64_t nowUs) {
  if (index == kRegVcnt) {
    int line = 0, field = 0;
    PositionAt(nowUs, line, field);
    latchedLow_ = line & 3;
    return uint8_t(field << 7 | line >> 2);
  }
  uint8_t v = RegisterAt(index, nowUs);
  if (index == kRegLineLow && latchedLow_ >= 0) {
    v = uint8_t(latchedLow_);
    latchedLow_ = -1;
  }
  return v;
}

uint32_t Genlock::Read(Unit& unit, uint32_t off, int width) {
  // Time is charged before the presence check, so a missing board costs time too; a negative
  // result means the real clock is read instead.
  int64_t now = unit.ChargeRead(readNs_);
  if (!present_) return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u;
  if (now < 0) now = NowUs();  // the real clock
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) {
    uint32_t o = off + uint32_t(i);
    // Bytes go low first, each at its own offset; the ID byte reads 0xFF while the unit control
    // reports the board booting.
    uint32_t b = o == kGlkDataByte ? ReadRegister(unit.Peek(kGlkIndexByte, 1), now) : o == kGlkIdByte ? (ctl_ && ctl_->Booting(UnitControl::Board::Genlock) ? 0xFF : id_) : unit.Peek(o, 1);
    v |= b << (8 * i);
  }
  return v;
}

void Genlock::Write(Unit& unit, uint32_t off, int width, uint32_t value) {
  if (!present_) return;
  for (int i = 0; i < width; ++i) {
    uint32_t o = off + uint32_t(i);
    uint8_t b = uint8_t(value >> (8 * i));
    // Bytes are written low first, so a 16-bit write starting at the data byte uses the index
    // already in the window, then stores the new index byte.
    if (o == kGlkDataByte) WriteRegister(unit, int(unit.Peek(kGlkIndexByte, 1)), b);
    else if (o != kGlkIdByte) unit.Poke(o, 1, b);
    else unit.ProtocolFault(Name(), "write of " + Hex2(b) + " to the read-only ID byte");
  }
}

}  // namespace sim
