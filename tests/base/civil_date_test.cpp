// Day counts and date-time seconds of the Gregorian calendar.
#include "base/civil_date.h"

#include <gtest/gtest.h>

namespace {

// Each case goes three ways: civil time to seconds since 1970-01-01 00:00:00, seconds back to
// day/month/year text, and validity.
TEST(CivilDate, DaysAndSecondsGoBothWays) {
  // The -1 case checks that counts before 1970 work too, giving the last second of 1969.
  const struct {
    CivilTime t;
    int64_t seconds;
    const char* text;
  } cases[] = {
      {{1970, 1, 1, 0, 0, 0}, 0, "01/01/1970 00:00:00"},
      {{2026, 1, 1, 12, 0, 0}, 1767268800, "01/01/2026 12:00:00"},
      {{2000, 2, 29, 23, 59, 59}, 951868799, "29/02/2000 23:59:59"},
      {{2099, 12, 31, 0, 0, 1}, 4102358401, "31/12/2099 00:00:01"},
      {{1969, 12, 31, 23, 59, 59}, -1, "31/12/1969 23:59:59"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SecondsOfCivil(c.t), c.seconds) << c.text;
    EXPECT_EQ(DateTimeText(c.seconds), c.text);
    EXPECT_TRUE(CivilValid(c.t)) << c.text;
  }
}

// Rejects several kinds of bad date or time: 29 February of a common year, including 2100, which
// divides by 100 but not 400. Also rejected are days past a month's length, months of 0 or 13, day
// 0, hour 24, minute or second 60, and year 0.
TEST(CivilDate, OnlyRealDatesAndTimesAreValid) {
  for (const CivilTime& t : {CivilTime{2100, 2, 29}, CivilTime{2031, 2, 29}, CivilTime{2031, 4, 31},
                             CivilTime{2031, 13, 1}, CivilTime{2031, 0, 1}, CivilTime{2031, 1, 0},
                             CivilTime{2031, 1, 1, 24}, CivilTime{2031, 1, 1, 0, 60}, CivilTime{2031, 1, 1, 0, 0, 60},
                             CivilTime{0, 1, 1}})
    EXPECT_FALSE(CivilValid(t)) << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":" << t.minute;
  // 2400 divides by 400, so it keeps its leap day.
  EXPECT_TRUE(CivilValid(CivilTime{2400, 2, 29}));
}

}  // namespace
