// Dates of the proleptic Gregorian calendar as day counts from 1 January 1970, and date
// and time as seconds from then (local time counted as if it were UTC, as the clock's
// LocalEpochSeconds gives it): for the boards' real-time clocks and their displays.
#pragma once
#include <cstdint>
#include <string>

int64_t DaysOfDate(int year, int month, int day);
void DateOfDays(int64_t days, int& year, int& month, int& day);

// The fields of a date and time in seconds.
struct CivilTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
CivilTime CivilOfSeconds(int64_t seconds);
int64_t SecondsOfCivil(const CivilTime& t);
// Whether the fields name a real date and time (year 1 to 9999).
bool CivilValid(const CivilTime& t);
// "dd/mm/yyyy hh:mm:ss".
std::string DateTimeText(int64_t seconds);
