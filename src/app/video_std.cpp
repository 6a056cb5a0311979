/*
 * Maps output standard codes to names and flag sets through one table indexed by code, and builds
 * flag sets from SDB codes case by case. An undefined code leaves the caller's flags untouched
 * after an error-line message.
 */
#include "app/video_std.h"

#include "base/numtext.h"
#include "console/msgline.h"

namespace {

struct StdRow {
  const char* name;
  StdFlags flags;  // sdb, 1080p 3G-B, HD, SD, 1080p 3G-A, 3G-B, progressive, 1080, 50 Hz
};

constexpr int kCodes = 16;
constexpr const char* kUnknownName = "???????????";

// By code; the rows of 8 and 9 are not used.
const StdRow kStdRows[kCodes] = {
    {"525i 59.94 ", {0, 0, 0, 1, 0, 0, 0, 0, 0}},  {"625i 50.00 ", {1, 0, 0, 1, 0, 0, 0, 0, 1}},
    {"1080i 59.94", {8, 0, 1, 0, 0, 0, 0, 1, 0}},  {"1080i 50.00", {9, 0, 1, 0, 0, 0, 0, 1, 1}},
    {"720p 59.94 ", {10, 0, 1, 0, 0, 0, 1, 0, 0}}, {"720p 50.00 ", {11, 0, 1, 0, 0, 0, 1, 0, 1}},
    {"1080p60-3GA", {6, 0, 0, 0, 1, 0, 1, 1, 0}},  {"1080p50-3GA", {7, 0, 0, 0, 1, 0, 1, 1, 1}},
    {kUnknownName, {}},                            {kUnknownName, {}},
    {"1080i60-3GB", {12, 0, 1, 0, 0, 1, 0, 1, 0}}, {"1080i50-3GB", {13, 0, 1, 0, 0, 1, 0, 1, 1}},
    {"720p60-3GB ", {14, 0, 1, 0, 0, 1, 1, 0, 0}}, {"720p50-3GB ", {15, 0, 1, 0, 0, 1, 1, 0, 1}},
    {"1080p60-3GB", {12, 1, 0, 0, 0, 1, 1, 1, 0}}, {"1080p50-3GB", {13, 1, 0, 0, 0, 1, 1, 1, 1}},
};

// Only nibbles 8 and 9 are undefined; their table rows hold the placeholder name and all-zero
// flags.
bool Undefined(int nibble) { return nibble == 8 || nibble == 9; }

}  // namespace

void StdName(int code, std::string& name) {
  // Any code outside 0 to 15, such as 16 or -1, gets the placeholder name; codes 8 and 9 get it
  // from their rows.
  name = code >= 0 && code < kCodes ? kStdRows[code].name : kUnknownName;
}

void Bit_NewStd(int code, StdFlags& flags) {
  // Only the low nibble indexes the table: 0x12 gives the 1080i 59.94 row, with sdb 8, hd and
  // n1080 set.
  const int nibble = code & 0xF;
  if (Undefined(nibble)) {
    ErrMsg("Bit_NewStd: Undefined std " + Hex(uint32_t(code)));
    return;
  }
  flags = kStdRows[nibble].flags;
}

void Bit_SdbStd(int sdb, StdFlags& flags) {
  StdFlags f;
  // Clearing bit 0 pairs each 59.94 code with its 50 Hz twin: 8 and 9 both reach case 8, and hz50
  // is then taken from bit 0.
  switch (sdb & ~1) {
    case 0: f.sd = 1; break;
    case 6: f.p1080_3ga = f.progressive = f.n1080 = 1; break;
    case 8: f.hd = f.n1080 = 1; break;
    case 10: f.hd = f.progressive = 1; break;
    case 12: f.g3b = f.n1080 = 1; break;
    case 14: f.g3b = f.progressive = 1; break;
    // Returning before the assignment keeps the caller's flags unchanged.
    default: ErrMsg("Bit_SdbStd: Undefined std " + Hex(uint32_t(sdb))); return;
  }
  f.sdb = sdb;
  f.hz50 = sdb & 1;
  // f starts all zero, so only the chosen case's flags are set; p1080_3gb always stays 0 here.
  flags = f;
}
