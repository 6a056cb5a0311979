/*
 * Models the I2C real-time clock as BCD registers over a time kept in seconds. Fill recomputes
 * registers 2 to 8 from Now before every transfer. Write stores bytes through the wrapping pointer
 * and, if a time register was touched, converts the registers back and moves the offset through
 * Set. Read streams registers from the pointer. A running clock is local platform time plus
 * offset_, while a stopped one reports held_.
 */
#include "sim/host_rtc.h"

#include "base/civil_date.h"
#include "platform/io.h"

namespace sim {

namespace {

// Valid for 0 to 99; for example, 59 becomes 0x59.
uint8_t Bcd(int v) { return uint8_t((v / 10) << 4 | v % 10); }
// The value of BCD digits; -1 when a digit is above 9.
int OfBcd(uint8_t b) { return (b >> 4) > 9 || (b & 15) > 9 ? -1 : (b >> 4) * 10 + (b & 15); }

}  // namespace

HostRtc::HostRtc(int64_t offsetSeconds, bool stopped) : I2cDevice("real-time clock"), offset_(offsetSeconds), stopped_(stopped) {
  held_ = plat::LocalEpochSeconds() + offset_;
}

int64_t HostRtc::Now() const { return stopped_ ? held_ : plat::LocalEpochSeconds() + offset_; }

void HostRtc::Set(int64_t seconds) {
  held_ = seconds;
  offset_ = seconds - plat::LocalEpochSeconds();
}

void HostRtc::Fill() {
  const int64_t now = Now();
  const CivilTime t = CivilOfSeconds(now);
  int64_t days = now / 86400;
  // Floor division, so -1 second falls on day -1, a Wednesday.
  if (now % 86400 < 0) --days;
  regs_[2] = Bcd(t.second);
  regs_[3] = Bcd(t.minute);
  regs_[4] = Bcd(t.hour);
  regs_[5] = Bcd(t.day);
  regs_[6] = uint8_t(((days + 4) % 7 + 7) % 7);  // 1 January 1970 was a Thursday
  regs_[7] = Bcd(t.month);
  regs_[8] = Bcd(((t.year - 2000) % 100 + 100) % 100);
}

void HostRtc::Write(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  pointer_ = bytes[0] & 15;
  Fill();
  bool timeWritten = false;
  for (size_t i = 1; i < bytes.size(); ++i) {
    // Any stored byte landing in registers 2 to 8 counts, even after the pointer wraps.
    if (pointer_ >= kSeconds && pointer_ <= kYears) timeWritten = true;
    regs_[pointer_] = bytes[i];
    pointer_ = (pointer_ + 1) & 15;
  }
  if (!timeWritten) return;
  CivilTime t;
  t.second = OfBcd(regs_[2] & 0x7F);
  t.minute = OfBcd(regs_[3] & 0x7F);
  t.hour = OfBcd(regs_[4] & 0x3F);
  t.day = OfBcd(regs_[5] & 0x3F);
  t.month = OfBcd(regs_[7] & 0x1F);
  const int years = OfBcd(regs_[8]);
  t.year = 2000 + years;
  if (years < 0 || !CivilValid(t)) {
    faults_("time registers written with no real date and time");
    return;
  }
  Set(SecondsOfCivil(t));
}

void HostRtc::Read(std::span<uint8_t> out) {
  Fill();
  for (uint8_t& b : out) {
    b = regs_[pointer_];
    pointer_ = (pointer_ + 1) & 15;
  }
}

}  // namespace sim
