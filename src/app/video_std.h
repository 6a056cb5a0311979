// The output video standard codes (NewStd, the low nibble of the output-standard word):
// their names and the flags the rest of the system derives from them.
//   0 525i, 1 625i, 2/3 1080i 59.94/50, 4/5 720p, 6/7 1080p 3G-A, 10 to 15 the 3G-B
//   variants of 1080i, 720p and 1080p; 8 and 9 are undefined.
#pragma once
#include <string>

// The module register that takes the low byte of the output-standard word.
inline constexpr int kRegOutStd = 0x1804;

// The flags of a standard code, and its SDB code.
struct StdFlags {
  int sdb = 0;
  int p1080_3gb = 0;  // 1080p carried as 3G-B
  int hd = 0;
  int sd = 0;
  int p1080_3ga = 0;  // 1080p carried as 3G-A
  int g3b = 0;        // any 3G-B standard
  int progressive = 0;
  int n1080 = 0;      // 1080 lines
  int hz50 = 0;
};

// The 11-character name of a code; "???????????" for any other value.
void StdName(int code, std::string& name);
// The flags of the code's low nibble. The undefined codes 8 and 9 show "Bit_NewStd:
// Undefined std " and the code on the error line and leave the flags as they were.
void Bit_NewStd(int code, StdFlags& flags);
// The flags of an SDB standard code (0, 1 SD; 6, 7 1080p 3G-A; 8, 9 1080i; 10, 11 720p;
// 12, 13 3G-B 1080-line; 14, 15 3G-B progressive; odd codes 50 Hz), with sdb set to the
// code and the 1080p 3G-B flag 0. Any other code shows "Bit_SdbStd: Undefined std " and
// the code on the error line and leaves the flags as they were.
void Bit_SdbStd(int sdb, StdFlags& flags);
