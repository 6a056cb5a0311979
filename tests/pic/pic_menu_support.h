// Helpers of the module PIC menu and monitor tests: the screen log, and a firmware image
// of the application area in HEX records.
#pragma once
#include <string>
#include <vector>

#include "hex_support.h"
#include "screen_log.h"

namespace pictest {

using ::ScreenLog;
using ::Trimmed;

// An image of three pages of 14-bit words (two in the application area and its last
// page), each word a function of its address, seed moving every word.
inline std::vector<std::string> AppImage(int seed) {
  std::vector<std::string> lines;
  for (int base : {0x0400, 0x0840, 0x1FC0})
    for (int r = 0; r < 4; ++r) {
      std::vector<int> data;
      for (int i = 0; i < 16; ++i) {
        const int word = (base + r * 16 + i) / 2 * 5 + seed;
        data.push_back(i % 2 ? (word >> 8) & 0x3F : word & 0xFF);
      }
      lines.push_back(hextest::Rec(0, base + r * 16, data));
    }
  lines.push_back(hextest::kEnd);
  return lines;
}

}  // namespace pictest
