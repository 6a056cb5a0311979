// The storage board's DDR over UDP: seeded words written to the first 128 KB and the last
// 512 bytes below every power of two up to 4 GB, then read back and compared.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "access/udp_blocks.h"
#include "base/bytes.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "host_storage/l4m_board.h"
#include "platform/io.h"
#include "platform/random.h"

namespace {

// A start address as UWrDDR and URdDDR take it, and a count of 32-bit words.
struct DdrBlock {
  uint32_t first;
  int words;
};

constexpr int kFirstBlockWords = 32768, kEdgeWords = 128;
constexpr uint32_t kFirstEdge = 0x10000, kLastEdge = 0x40000000;
constexpr int kDdrPauseMask = 15;  // a pause after error counts 15, 31, 47 ...
constexpr int kDdrOkMs = 1500;

// Block 0 of 32768 words, then for b = 0x10000, 0x20000 ... 0x40000000 (15 edges) the 128 words
// ending at b - 1, e.g. 0xFF80-0xFFFF; 16 blocks in all. The b != 0 test ends the loop should the
// shift wrap to 0.
std::vector<DdrBlock> DdrBlocks() {
  std::vector<DdrBlock> blocks{{0, kFirstBlockWords}};
  for (uint32_t b = kFirstEdge; b <= kLastEdge && b != 0; b <<= 1) blocks.push_back({b - kEdgeWords, kEdgeWords});
  return blocks;
}

std::string BlockLine(const DdrBlock& b) {
  return Hex(b.first, 8) + "-" + Hex(b.first + uint32_t(b.words) - 1, 8) + " " + std::to_string(b.words);
}

// Rnd in [0, 1) times 256, floored: 0 to 255.
int32_t PatternByte() { return int32_t(std::floor(plat::Rnd() * 256)); }

// The next words of the generator: four bytes each, the first drawn the most significant.
void DdrPattern(std::vector<uint32_t>& words, int count) {
  for (int i = 0; i < count; ++i) {
    const int32_t r1 = PatternByte(), r2 = PatternByte(), r3 = PatternByte(), r4 = PatternByte();
    int32_t v = 0;
    Pack4B(v, r4, r3, r2, r1);
    words[size_t(i)] = uint32_t(v);
  }
}

}  // namespace

void L4m_DdrTest() {
  plat::Screen& s = plat::Scr();
  const std::vector<DdrBlock> blocks = DdrBlocks();
  // Sized for the largest block; smaller blocks use only the front of each buffer.
  std::vector<uint32_t> expected(kFirstBlockWords), read(kFirstBlockWords);
  const int64_t seed = int64_t(plat::Timer());
  plat::Randomize(seed);
  s.PrintLine("Write:");
  for (const DdrBlock& b : blocks) {
    s.PrintLine(BlockLine(b));
    DdrPattern(expected, b.words);
    UWrDDR(b.first, expected, b.words);
  }
  s.NewLine();
  // The same seed replays the exact sequence of draws, so the read pass rebuilds each block's
  // written words only because it visits the blocks in the same order with the same counts.
  plat::Randomize(seed);
  s.PrintLine("Read:");
  int errors = 0;
  for (const DdrBlock& b : blocks) {
    s.PrintLine(BlockLine(b));
    DdrPattern(expected, b.words);
    URdDDR(b.first, read, b.words);
    for (int i = 0; i < b.words; ++i) {
      const uint32_t want = expected[size_t(i)], got = read[size_t(i)];
      if (want == got) continue;
      s.SetFg(12);
      s.PrintLine("Add32b=" + Hex(b.first, 8) + "  Add=" + Hex(uint32_t(i), 8) + "  Wr=" + Hex(want, 8) +
                  "  Rd=" + Hex(got, 8));
      s.SetFg(7);
      if ((++errors & kDdrPauseMask) == kDdrPauseMask) PressAnyKey();
    }
  }
  s.NewLine();
  if (errors != 0) {
    s.NewLine();
    s.SetFg(12);
    s.PrintLine("Fail - Nbr Error: " + std::to_string(errors));
    s.SetFg(7);
    PressAnyKey();
    return;
  }
  s.SetFg(10);
  s.PrintLine("All Ok");
  s.SetFg(7);
  s.NewLine();
  // The pause keeps "All Ok" visible; a failure waits for a key instead.
  plat::SleepFixed(kDdrOkMs);
}
