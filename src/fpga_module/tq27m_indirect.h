// The indirect register window of a TQ27m module's transceiver block, and the build
// stamp of the FPGA configuration it runs. All accesses are 32-bit register accesses
// through the selector's road, at the addresses of the register map set last
// (TQ27m_SetGxRegMap):
//   GxIndWin + 0  address word: the indirect register a write goes to
//   GxIndWin + 4  data word: the data to write, or the data read
//   GxIndWin + 8  control word: the indirect register to read; 63 ends every access
//   GxBuildTime   hours, minutes, seconds in bits 23-16, 15-8, 7-0 (two BCD digits each)
//   GxBuildDate   day in bits 31-24, month in 23-16, year in 15-0 (four BCD digits)
// Faults of the road are shown by the road; whatever was read is used.
#pragma once
#include <cstdint>
#include <string>

void TQ27m_WrInd(int Sx, int32_t address, int32_t data);
int32_t TQ27m_RdInd(int Sx, int32_t address);

// The stamp as "dd-mm-yyyy" and "hh:mm:ss" (the BCD fields as two hexadecimal digits
// each), and as a date-time value: days since 30 December 1899 with the time of day as
// the fraction. An hour, minute or second field of 99 (an unset stamp) counts as 0.
void TQ27m_RdBuildDate(int Sx, std::string& date, std::string& time, double& value);

// Days since 30 December 1899 of a calendar date (1 January 1900 is day 2). Months
// outside 1 to 12 and days outside the month roll over into the next or previous ones.
int32_t DateDayNumber(int year, int month, int day);

// A busy loop of 10001 steps.
void DelayLoop();
