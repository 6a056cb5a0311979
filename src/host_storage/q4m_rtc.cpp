// The host board's real-time clock on its module's bus 0: registers 2 to 8 in BCD.
#include <cstdint>
#include <string>

#include "access/tq27m_i2c_spi.h"
#include "access/tq27m_select.h"
#include "base/civil_date.h"
#include "base/text.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "host_storage/q4m_i2c.h"
#include "platform/io.h"

namespace {

// The RTC's device address on bus 0 and its first time register. Seven bytes follow from there;
// the fifth is skipped on read and written as 0.
constexpr int kRtcBus = 0, kRtcDevice = 0xA2, kRtcTimeReg = 2, kRtcTimeBytes = 7;
constexpr int kRtcYearBase = 2000;
constexpr int kRtcLimitS = 2;                  // more off than this is rewritten
// Up to 21 reads 100 ms apart, about 2.1 s, for the clock to move on in Q4m_RtcCheck.
constexpr int kRtcCountReads = 21, kRtcCountMs = 100;

// The path starts as the host path and takes whatever TQ27m_ChkSelx leaves in it; its ok flag is
// not looked at.
int RtcSx() {
  int Sx = kSxPathHost, ok = 0;
  TQ27m_ChkSelx(Sx, ok);
  return Sx;
}

// BCD of 0 to 99: 59 gives 0x59, and OfBcd turns 0x59 back into 59.
int32_t ToBcd(int v) { return (v / 10) << 4 | v % 10; }
int OfBcd(int32_t b) { return (b >> 4 & 15) * 10 + (b & 15); }

void ColourLine(int fg, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.SetFg(fg);
  s.PrintLine(text);
  s.SetFg(7);
}

// Fields of one or two digits separated by sep; false unless there are exactly count.
bool TypedFields(const std::string& text, char sep, int count, const int* widths, int* out) {
  size_t at = 0;
  for (int k = 0; k < count; ++k) {
    // The last field runs to the end of the text. So "1-2-2024" with widths {2,2,4} gives 1, 2 and
    // 2024, while "1-2-20245" fails on width.
    size_t end = k + 1 < count ? text.find(sep, at) : text.size();
    if (end == std::string::npos) return false;
    const std::string field = text.substr(at, end - at);
    if (field.empty() || int(field.size()) > widths[k]) return false;
    int v = 0;
    for (char c : field) {
      if (c < '0' || c > '9') return false;
      v = v * 10 + (c - '0');
    }
    out[k] = v;
    at = end + 1;
  }
  return true;
}

}  // namespace

void Q4m_RtcRead(int64_t& dateTime) {
  int32_t data[kRtcTimeBytes] = {};
  TQ27m_I2cWrRd(RtcSx(), kRtcBus, kRtcDevice, kRtcTimeReg, kRtcTimeBytes, data);
  CivilTime t;
  // The masks drop the bits above each field before the BCD digits are taken; data[4] is not used.
  t.second = OfBcd(data[0] & 0x7F);
  t.minute = OfBcd(data[1] & 0x7F);
  t.hour = OfBcd(data[2] & 0x3F);
  t.day = OfBcd(data[3] & 0x3F);
  t.month = OfBcd(data[5] & 0x1F);
  t.year = kRtcYearBase + OfBcd(data[6] & 0xFF);
  dateTime = SecondsOfCivil(t);
}

void Q4m_RtcWrite(int64_t dateTime) {
  const CivilTime t = CivilOfSeconds(dateTime);
  // The first element is the register address the write starts at, followed by the seven BCD bytes
  // with 0 in the fifth. The year keeps two digits and wraps into 0 to 99 even below 2000: 1999
  // gives 99.
  int32_t data[1 + kRtcTimeBytes] = {kRtcTimeReg,     ToBcd(t.second), ToBcd(t.minute),
                                     ToBcd(t.hour),   ToBcd(t.day),    0,
                                     ToBcd(t.month), ToBcd(((t.year - kRtcYearBase) % 100 + 100) % 100)};
  int status = 0;
  TQ27m_I2C(RtcSx(), kRtcBus, kRtcDevice, 1 + kRtcTimeBytes, 0, status, data);
}

void Q4m_RtcCheck(int mode, int& ok) {
  const bool show = mode == 1;
  if (show) {
    ClrScr();
    plat::Screen& s = plat::Scr();
    s.PrintLine("Check Q4M RTC");
    s.PrintLine("--------------");
  }
  int64_t clock = 0;
  Q4m_RtcRead(clock);
  const int64_t now = plat::LocalEpochSeconds();
  int64_t reference = clock;
  // More than 2 s apart either way, so the RTC is set to the PC's time and the count check starts
  // from that time.
  if (clock - now < -kRtcLimitS || clock - now > kRtcLimitS) {
    Q4m_RtcWrite(now);
    if (show) {
      ColourLine(14, " Reinit time and date: ");
      ColourLine(14, " Old Value time and date (dd/mm/yyyy): " + DateTimeText(clock));
      ColourLine(14, " New Value time and date (dd/mm/yyyy): " + DateTimeText(now));
    }
    reference = now;
  } else if (show) {
    ColourLine(10, " Current Value for Date and Time OK");
  }
  int64_t later = reference;
  // Stops at the first read that differs from the reference. ok needs a step of exactly one
  // second, so an RTC that did not move in 2.1 s, or that jumped 2 s, fails.
  for (int i = 0; i < kRtcCountReads && later == reference; ++i) {
    plat::SleepFixed(kRtcCountMs);
    Q4m_RtcRead(later);
  }
  const std::string values = " " + DateTimeText(reference) + "  " + DateTimeText(later);
  ok = later - reference == 1 ? 1 : 0;
  // Only mode 1 shows anything; other modes just set ok.
  if (!show) return;
  if (ok == 1) {
    ColourLine(10, " RTC Count OK:" + values);
  } else {
    ColourLine(12, " RTC Count Error:" + values);
    PressAnyKey();
  }
}

bool RtcTypedDateTime(const std::string& date, const std::string& time, int64_t pcNow, int64_t& dateTime) {
  static constexpr int kDateWidths[] = {2, 2, 4}, kTimeWidths[] = {2, 2, 2};
  std::string d = Trim(date);
  for (char& c : d)
    if (c == '/') c = '-';
  int dmy[3] = {}, hms[3] = {};
  // Slashes count as dashes, so 01/02/2024 and 01-02-2024 read alike.
  if (!TypedFields(d, '-', 3, kDateWidths, dmy)) return false;
  const std::string t = Trim(time);
  // An empty time takes the hour, minute and second of pcNow; a badly typed time fails the whole
  // input.
  if (t.empty()) {
    const CivilTime pc = CivilOfSeconds(pcNow);
    hms[0] = pc.hour, hms[1] = pc.minute, hms[2] = pc.second;
  } else if (!TypedFields(t, ':', 3, kTimeWidths, hms)) {
    return false;
  }
  CivilTime c;
  c.day = dmy[0], c.month = dmy[1], c.year = dmy[2];
  c.hour = hms[0], c.minute = hms[1], c.second = hms[2];
  // Only years 2000 to 2099 pass, the range of the RTC's two year digits.
  if (!CivilValid(c) || c.year < kRtcYearBase || c.year > kRtcYearBase + 99) return false;
  dateTime = SecondsOfCivil(c);
  return true;
}
