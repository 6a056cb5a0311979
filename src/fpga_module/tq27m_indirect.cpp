#include "fpga_module/tq27m_indirect.h"

#include "access/tq27m_access.h"
#include "fpga_module/settings.h"
#include "base/numtext.h"
#include "base/text.h"

namespace {

constexpr int32_t kIndAddress = 0, kIndData = 4, kIndControl = 8;
constexpr int32_t kIndIdle = 63;
constexpr int kUnsetField = 99;

// Two or four BCD digits read back as a decimal number: the digits up to the first
// that is not one (a field of hexadecimal garbage counts for what leads it).
int LeadingDecimal(const std::string& digits) { return int(ValLng(digits)); }

// A time field read back as a decimal number; 99 marks an unset stamp.
int TimeField(const std::string& digits) {
  const int v = LeadingDecimal(digits);
  return v == kUnsetField ? 0 : v;
}

// Days from 1 January 1970 of a proleptic Gregorian date (month 1 to 12).
int64_t CivilDays(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

}  // namespace

void TQ27m_WrInd(int Sx, int32_t address, int32_t data) {
  Tq27m_Wr32(Sx, G.GxIndWin + kIndAddress, address);
  Tq27m_Wr32(Sx, G.GxIndWin + kIndData, data);
  Tq27m_Wr32(Sx, G.GxIndWin + kIndControl, kIndIdle);
}

int32_t TQ27m_RdInd(int Sx, int32_t address) {
  int32_t value = 0;
  Tq27m_Wr32(Sx, G.GxIndWin + kIndControl, address);
  Tq27m_Rd32(Sx, G.GxIndWin + kIndData, value);
  Tq27m_Wr32(Sx, G.GxIndWin + kIndControl, kIndIdle);
  return value;
}

int32_t DateDayNumber(int year, int month, int day) {
  int64_t y = year, m = int64_t(month) - 1;
  y += (m >= 0 ? m : m - 11) / 12;
  m = (m % 12 + 12) % 12 + 1;
  return int32_t(CivilDays(y, m, 1) + day - 1 - CivilDays(1899, 12, 30));
}

void TQ27m_RdBuildDate(int Sx, std::string& date, std::string& time, double& value) {
  uint32_t d = 0, t = 0;
  Tq27m_Rd32(Sx, G.GxBuildDate, d);
  Tq27m_Rd32(Sx, G.GxBuildTime, t);
  auto h = [](uint32_t word, int byte) { return Hex(word >> (8 * byte) & 0xFF, 2); };
  date = h(d, 3) + "-" + h(d, 2) + "-" + h(d, 1) + h(d, 0);
  time = h(t, 2) + ":" + h(t, 1) + ":" + h(t, 0);
  const int year = LeadingDecimal(h(d, 1) + h(d, 0));
  const int month = LeadingDecimal(h(d, 2)), day = LeadingDecimal(h(d, 3));
  const int seconds = TimeField(h(t, 2)) * 3600 + TimeField(h(t, 1)) * 60 + TimeField(h(t, 0));
  value = DateDayNumber(year, month, day) + seconds / 86400.0;
}

void DelayLoop() {
  volatile int step = 0;
  while (step <= 10000) step = step + 1;
}
