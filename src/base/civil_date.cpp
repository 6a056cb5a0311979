/*
 * Converts between proleptic Gregorian dates and day counts from 1 January 1970 with whole-era
 * arithmetic, then builds second counts and "dd/mm/yyyy hh:mm:ss" text on top. Years are counted
 * from March, so the leap day is the last day of a year, and 400-year eras of 146097 days repeat
 * exactly. CivilOfSeconds and SecondsOfCivil pass through DaysOfDate and DateOfDays, and
 * CivilValid uses both for a round trip.
 */
#include "base/civil_date.h"

#include <cstdio>

int64_t DaysOfDate(int year, int month, int day) {
  // January and February count as months 10 and 11 of the year before. For 1 January 1970, y =
  // 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 - 719468 gives 0.
  const int64_t y = year - (month <= 2 ? 1 : 0);
  // Floors the division, so negative years fall into the era below.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void DateOfDays(int64_t days, int& year, int& month, int& day) {
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = int(doy - (153 * mp + 2) / 5 + 1);
  month = int(mp < 10 ? mp + 3 : mp - 9);
  year = int(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

CivilTime CivilOfSeconds(int64_t seconds) {
  int64_t days = seconds / 86400, rest = seconds % 86400;
  // Division truncates toward zero, so -1 second first gives day 0 and rest -1, then day -1 and
  // rest 86399: 31/12/1969 23:59:59.
  if (rest < 0) rest += 86400, days -= 1;
  CivilTime t;
  DateOfDays(days, t.year, t.month, t.day);
  t.hour = int(rest / 3600);
  t.minute = int(rest / 60 % 60);
  t.second = int(rest % 60);
  return t;
}

int64_t SecondsOfCivil(const CivilTime& t) {
  return DaysOfDate(t.year, t.month, t.day) * 86400 + int64_t(t.hour) * 3600 + t.minute * 60 + t.second;
}

bool CivilValid(const CivilTime& t) {
  if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1) return false;
  if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59) return false;
  // The day exists when it survives the way to a day count and back.
  int y = 0, m = 0, d = 0;
  // An impossible day rolls over. 31 February 2023 counts as 3 March 2023 and fails the
  // comparison.
  DateOfDays(DaysOfDate(t.year, t.month, t.day), y, m, d);
  return y == t.year && m == t.month && d == t.day;
}

std::string DateTimeText(int64_t seconds) {
  const CivilTime t = CivilOfSeconds(seconds);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute,
                t.second);
  return buf;
}
