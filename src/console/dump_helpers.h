// Small helpers of the console toolkit: number texts, a sliding-window average, a bit
// mask, bit-array text, a byte-buffer dump file and the fatal-error stop.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/barray.h"

// "0x" and the upper-case hexadecimal digits of the 32-bit value, no leading zeros.
std::string Str0x(int32_t value);
// The 8 hexadecimal digits with a "." between the upper and the lower four.
std::string Hex8Dot(int32_t value);

// Sliding-window average over the last n samples; the maximum and minimum cover every
// sample added since Avg_Init.
struct AvgWin {
  uint32_t n = 0;      // window size
  uint32_t count = 0;  // samples in the window, at most n
  int64_t sum = 0;     // sum of the samples in the window
  int32_t mean = 0;
  int32_t max = INT32_MIN;
  int32_t min = INT32_MAX;
  uint32_t idx = 0;    // ring slot that the next sample fills
  std::unique_ptr<int32_t[]> ring;
};
// Prepares the record for n samples; 0, or -1 when n is 0 or the buffer cannot be had.
int Avg_Init(uint32_t n, AvgWin& rec);
void Avg_Add(AvgWin& rec, int32_t sample);
void Avg_Free(AvgWin& rec);

// For n 0 to 31: bit n alone (even polarity) or all bits but n (odd polarity); n 32
// gives 0 or all ones; n above 32 gives the polarity itself; a negative n leaves the
// result as it was.
void BitMask32(int32_t& result, int n, int polarity);

// Elements first to last of gBitArray as text in format "B" (binary), "H"
// (hexadecimal), "D" (unsigned decimal) or "S" (signed decimal), followed by a blank.
std::string BitsToText(int first, int last, std::string_view format);

// Writes bytes first to last of the buffer into "DumpArray.txt" in the current folder,
// 16 to a line, and shows the file.
void DumpArray(const BArr<uint8_t>& buf, int first, int last);

// "Fatal Error: " and the text, a key, then the end of the program (code 0).
[[noreturn]] void FatalError(const std::string& text);
