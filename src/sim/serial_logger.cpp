/*
 * Records bytes heard on one serial line into a ring buffer of kBytes and exposes them through
 * four byte registers. The mode's low nibble picks the line, and a 16-bit divisor written through
 * the count registers sets the rate. Every register access first calls the registered sources, so
 * bytes due by then are heard before the access takes effect. When the text line starts being
 * heard at 115200 baud, the scenario's text is recorded.
 */
#include "sim/serial_logger.h"

#include <cmath>

#include "sim/scenario.h"
#include "sim/trace.h"

namespace sim {

namespace {
constexpr int kTextBaud = 115200;
}  // namespace

SerialLogger::SerialLogger(const Scenario& scenario) : text_(scenario.Value("host.serlog.text")) {}

bool SerialLogger::Listens(int line, int baud) const {
  // A divisor of 0 or less hears nothing.
  if ((mode_ & 0x0F) != line || divisor_ <= 0) return false;
  const double rate = double(kClockHz) / divisor_;
  // A byte is heard only when the line's baud lies within 2 % of the clock divided by the divisor.
  return std::fabs(rate - baud) <= baud * 0.02;
}

// written_ counts every byte ever recorded; once it passes kBytes the oldest slots are
// overwritten.
void SerialLogger::Record(uint8_t byte) { buffer_[size_t(written_++ % kBytes)] = byte; }

void SerialLogger::Hear(int line, int baud, uint8_t byte) {
  if (Listens(line, baud)) Record(byte);
}

void SerialLogger::CatchUp() {
  for (const auto& s : sources_) s();
}

// Low 15 bits of the count, and bit 15 once more than kBytes have been written.
int SerialLogger::Counter() const { return int(written_ & 0x7FFF) | (written_ > kBytes ? 0x8000 : 0); }

std::vector<uint8_t> SerialLogger::Recorded() const {
  std::vector<uint8_t> out;
  // Returns oldest first: the last kBytes bytes, or all of them before the buffer wraps.
  const int64_t first = written_ > kBytes ? written_ - kBytes : 0;
  for (int64_t i = first; i < written_; ++i) out.push_back(buffer_[size_t(i % kBytes)]);
  return out;
}

uint8_t SerialLogger::ReadRegister(int index) {
  CatchUp();
  switch (index) {
    case kCountLow: return uint8_t(Counter());
    case kCountHigh: return uint8_t(Counter() >> 8);
    case kMode: return uint8_t(mode_);
    // Reads walk the buffer from slot read_, which the latch command resets to 0, independently of
    // written_.
    default: return buffer_[size_t(read_++ & (kBytes - 1))];
  }
}

void SerialLogger::WriteRegister(int index, uint8_t value) {
  CatchUp();
  // Taken before the write, so the text is recorded only when a write turns listening on.
  const bool hadText = Listens(kLineText, kTextBaud);
  switch (index) {
    // The count registers read back the byte counter but write the divisor's halves.
    case kCountLow: divisor_ = (divisor_ & 0xFF00) | value; break;
    case kCountHigh: divisor_ = (divisor_ & 0x00FF) | value << 8; break;
    case kMode: mode_ = value; break;
    default:
      if (value == kReset) {
        // Only the count restarts; the buffer contents and read_ are kept.
        written_ = 0;
      } else if (value == kLatch && (mode_ & kLatchEnable)) {
        read_ = 0;
      } else if (value == kLatch) {
        faults_("latch command without the latch enable (mode " + Hex2(uint32_t(mode_)) + ")");
      } else {
        faults_("unknown command " + Hex2(value));
      }
      return;
  }
  if (!hadText && Listens(kLineText, kTextBaud))
    for (char c : text_) Record(uint8_t(c));
}

}  // namespace sim
