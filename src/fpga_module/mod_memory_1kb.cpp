// The 1 KB pattern fill and check of module memory.
#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "access/tq27m_access.h"
#include "base/mt32.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "fpga_module/mod_memory.h"

namespace {

using ModBlock = std::array<int32_t, kModBlockWords>;

constexpr int kSeededMode = 2, kCheckedMode = 3;
// The words the check's report shows.
constexpr int kReportWords[] = {0, 1, 2, 3, 254, 255};

int64_t BlockAddress(int block) { return int64_t(block) * kModBlockWords; }

// 256 random words from a generator seeded with seed: four draws a word, each the top
// byte of the output (the draw x 256 rounded down), the first in bits 31-24.
// (Plain pointers over the blocks here and below: the loops run for every block of a
// transfer test, and the sanitized test build does not inline the array's accessors.)
// (The draws are taken in one run, the generator's state renewed only as far as they
// reach.)
void RandomWords(uint32_t seed, ModBlock& words) {
  int32_t* w = words.data();
  uint32_t v = 0, n = 0;
  Mt32(seed).Draw(4 * words.size(), [&](uint32_t draw) {
    v = v << 8 | draw >> 24;
    if (++n % 4 == 0) *w++ = int32_t(v);
  });
}

// What mode 3 of the fill writes for value and second.
void CheckedPattern(int32_t value, int32_t second, ModBlock& words) {
  RandomWords(uint32_t(value) + uint32_t(second), words);
  words[2] = second;
  words[3] = value;
}

std::string ReportWords(const ModBlock& words) {
  std::string text;
  for (int i : kReportWords) text += Hex(uint32_t(words[size_t(i)]), 8) + " ";
  return text;
}

}  // namespace

void Pattern1KB(int mode, int32_t value, int32_t second, std::span<int32_t, kModBlockWords> block) {
  ModBlock words{};
  if (mode == 0) {
    words.fill(value);
  } else if (mode == 1) {
    for (size_t i = 0; i < words.size(); ++i) words[i] = int32_t(uint32_t(value) + uint32_t(i));
  } else if (mode == kSeededMode) {
    RandomWords(uint32_t(value), words);
  } else if (mode == kCheckedMode) {
    CheckedPattern(value, second, words);
  }
  std::copy(words.begin(), words.end(), block.begin());
}

void TQ27m_FillDDR_1KB(int Sx, int block, int mode, int32_t value, int32_t second) {
  ModBlock words{};
  Pattern1KB(mode, value, second, words);
  TQ27m_WrDDR(Sx, BlockAddress(block), words, kModBlockWords);
}

void TQ27m_ChkDDR_1KB(int Sx, int block, int mode, int32_t value, int32_t second, int passes, std::string& report,
                      int& count) {
  ModBlock read{};
  TQ27m_RdDDR(Sx, BlockAddress(block), read, kModBlockWords);
  if (mode != kCheckedMode) {
    ErrMsg("TQ27m_ChkDDR_1KB mode not managed " + StrT(mode));
    return;
  }
  ModBlock expected{}, pass{};
  int32_t* x = expected.data();
  const int32_t* p = pass.data();
  const int32_t* r = read.data();
  for (int e = 0; e < std::max(passes, 1); ++e) {
    CheckedPattern(value, int32_t(uint32_t(second) + uint32_t(e)), pass);
    for (size_t i = 0; i < expected.size(); ++i) x[i] = e == 0 ? p[i] : x[i] ^ p[i];
  }
  count = 0;
  for (size_t i = 0; i < read.size(); ++i)
    if (r[i] != x[i]) ++count;
  report = ReportWords(read);
  report += count == 0 ? "OK" : "Ner=" + Hex(uint32_t(count)) + "  Exp: " + ReportWords(expected);
}
