// The hidden time-code insertion test of the codec base board menu: the selected module's
// time-code inserter is fed one time code a field, and its field counter must keep step.
#pragma once
#include <array>

// The time code of one field.
struct TcCount {
  int hours = 0, minutes = 0, seconds = 0;
  int field = 0;  // within the second
  int fieldsPerSecond = 50;
  int dropFrame = 0;
};

// 00:00:00, field 0: 50 fields a second without drop frame at 50 Hz, else 60 with.
TcCount TcStart(bool is50Hz);
// The next field: the seconds, minutes and hours carry (hour 24 is 0). With drop frame
// the first field of a second 0 of a minute that is no multiple of 10 becomes field 4
// (frames 0 and 1 are skipped).
void TcNextField(TcCount& tc);
// The eight digits in the order they are sent: frame units and tens, seconds, minutes
// and hours units and tens, with the SMPTE 12M flags in the tens: at 50 Hz the field
// flag x 8 in the hours tens, otherwise the drop-frame flag x 4 in the frame tens and
// the field flag x 8 in the seconds tens.
std::array<int, 8> N4mTcDigits(const TcCount& tc);

// Sends a time code every field and shows on row 1 the counter read back, the fields
// sent, the errors (up to 99), the largest and the last difference; until a key.
void N4mTcInsTest();
