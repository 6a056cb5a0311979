/*
 * Tests module memory in two regions with pseudo-random words: the first 256 KB in 1024 blocks of
 * 64 words, then 512 bytes just below chosen 256 KB boundaries up to MB megabytes. Each region is
 * filled from a freshly seeded generator and checked by reseeding with the same seed and drawing
 * the same number of words in the same order, so a verify must mirror its fill exactly. The first
 * region is checked again at the end, after the edge writes, and a failing stage beeps twice and
 * waits for a key.
 */
#include "host_storage/hbuf_soft_test.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "access/tq27m_access.h"
#include "base/bytes.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/random.h"

namespace {

constexpr int kHbufBlocks = 1024, kHbufBlockWords = 64;  // the first 256 KB
constexpr int kHbufEdgeWords = 128;                      // 512 bytes below each boundary
constexpr int kHbufFailColour = 12, kHbufPlainColour = 7;
constexpr int kHbufOkMs = 500;

using HbufFirst = std::array<int32_t, kHbufBlockWords>;
using HbufEdge = std::array<int32_t, kHbufEdgeWords>;

// Four draws per word, packed with r[3] first; fill and verify call this the same number of times
// after the same seed, so they produce the same words.
int32_t HbufWord() {
  int32_t r[4];
  for (int32_t& b : r) b = int32_t(plat::Rnd() * 256);
  int32_t word = 0;
  Pack4B(word, r[3], r[2], r[1], r[0]);
  return word;
}

template <class Words>
void HbufFillWords(Words& words) {
  for (int32_t& w : words) w = HbufWord();
}

// Block k's number at row 1, column 70; the cursor goes back to the start of its row.
void HbufProgress(int k) {
  plat::Screen& s = plat::Scr();
  // The row is kept so listing output goes on at column 1 of the row it was on.
  const int row = s.CsrLin();
  s.Locate(1, 70);
  s.Print(Hex(uint32_t(k), 8));
  s.Locate(row, 1);
}

// The first 256 KB against the sequence of the seed; each mismatch listed when list is
// set. The mismatches.
long HbufVerifyFirst(int Sx, int64_t seed, bool list) {
  plat::Screen& s = plat::Scr();
  plat::Randomize(seed);
  long errors = 0;
  HbufFirst read{}, expected{};
  for (int k = 0; k < kHbufBlocks; ++k) {
    HbufProgress(k);
    TQ27m_RdDDR(Sx, int64_t(kHbufBlockWords) * k, read, kHbufBlockWords);
    HbufFillWords(expected);
    for (int i = 0; i < kHbufBlockWords; ++i) {
      if (read[size_t(i)] == expected[size_t(i)]) continue;
      ++errors;
      if (!list) continue;
      // Each listed line gives block, word index, expected, read and their XOR, one print zone
      // each.
      s.Print(StrS(k));
      s.NextZone();
      s.Print(StrS(i));
      s.NextZone();
      s.Print(Hex(uint32_t(expected[size_t(i)]), 8));
      s.NextZone();
      s.Print(Hex(uint32_t(read[size_t(i)]), 8));
      s.NextZone();
      s.Print(Hex(uint32_t(expected[size_t(i)] ^ read[size_t(i)]), 8));
      s.NewLine();
    }
  }
  return errors;
}

void HbufFailWait(const std::string& line) {
  plat::Scr().PrintLine(line);
  Beep2();
  Beep2();
  WaitKey();
}

// The next boundary number.
int64_t HbufNext(int64_t c, int stepMode) { return stepMode == 1 ? c + 1 : c * 2; }
// The word address of the 512 bytes below boundary c (their address in 128-byte units
// is c x 2048 - 4).
int64_t HbufEdgeUnits(int64_t c) { return c * 2048 - 4; }

// An item of a row of items: it goes to the next row when it does not fit on this one.
void HbufItem(const std::string& text) {
  plat::Screen& s = plat::Scr();
  // An item at column 1 is printed even when longer than the row.
  if (s.Pos() > 1 && s.Pos() + int(text.size()) - 1 > s.Cols()) s.NewLine();
  s.Print(text);
}

std::string HbufLastChars(const std::string& text, size_t n) { return text.size() > n ? text.substr(text.size() - n) : text; }

}  // namespace

void Q4m_HbufSoftTest(int Sx, int MB, int stepMode) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("Test HBUF simms (" + StrT(MB) + "MB)   first 256KB + 512Byt each 256KB ");
  s.PrintLine(std::string(64, '-'));
  s.NewLine();
  // The +1 and +2 keep the two seeds apart even when both timer reads return the same value.
  const int64_t seed1 = int64_t(plat::Timer()) + 1;
  const int64_t seed2 = int64_t(plat::Timer()) + 2;
  // Boundaries are counted in 256 KB steps, four per megabyte: MB 4 gives top 16.
  const int64_t top = int64_t(MB) * 4;

  s.PrintLine("Fill first 256K");
  plat::Randomize(seed1);
  HbufFirst block{};
  for (int k = 0; k < kHbufBlocks; ++k) {
    HbufProgress(k);
    HbufFillWords(block);
    TQ27m_WrDDR(Sx, int64_t(kHbufBlockWords) * k, block, kHbufBlockWords);
  }
  s.PrintLine("Verify first 256K");
  const long firstErrors = HbufVerifyFirst(Sx, seed1, true);
  if (firstErrors != 0) HbufFailWait("First 256K Failed!   " + StrS(int32_t(firstErrors)));
  else s.PrintLine("First 256K ok      ");

  s.PrintLine("Fill 512B each 256K");
  plat::Randomize(seed2);
  HbufEdge edge{};
  plat::KeyCheck keys;
  int64_t c = 1;
  do {
    // c moves before its first use, so the edge below 256 KB (c 1) is never written here; those
    // bytes lie in the first 256 KB. With MB 4, step mode 1 visits c 2 to 16 (15 edges), any other
    // step mode 2, 4, 8 and 16.
    c = HbufNext(c, stepMode);
    HbufFillWords(edge);
    HbufItem(Hex(uint32_t(HbufEdgeUnits(c))) + " ");
    // 128-byte units times 32 give 4-byte word addresses: c 2 gives units 4092, word 130944, byte
    // 523776, which is 512 bytes below 512 KB.
    TQ27m_WrDDR(Sx, HbufEdgeUnits(c) * 32, edge, kHbufEdgeWords);
    // A key during the fill returns at once, with no edge verify and no second check of the first
    // region.
    if (keys.Hit()) return;
  } while (c < top);

  s.NewLine();
  s.NewLine();
  s.PrintLine("Verify 512B each 256K");
  plat::Randomize(seed2);
  HbufEdge read{};
  long total = 0;
  const int fg = s.Fg();
  c = 1;
  do {
    c = HbufNext(c, stepMode);
    TQ27m_RdDDR(Sx, HbufEdgeUnits(c) * 32, read, kHbufEdgeWords);
    HbufFillWords(edge);
    long errors = 0;
    for (int i = 0; i < kHbufEdgeWords; ++i) errors += read[size_t(i)] != edge[size_t(i)] ? 1 : 0;
    s.SetFg(errors != 0 ? kHbufFailColour : kHbufPlainColour);
    // c 40 with 5 mismatches prints "00010:005"; c/4 below 10 gives four digits, such as "0001"
    // for c 6, and an edge with mismatches is drawn in colour 12.
    HbufItem(HbufLastChars("000" + std::to_string(c / 4), 5) + ":" + HbufLastChars("00" + std::to_string(errors), 3) + "  ");
    total += errors;
  } while (c < top);
  s.SetFg(fg);

  s.NewLine();
  s.NewLine();
  if (total != 0) HbufFailWait("Test 512B each 256K fail! " + StrS(int32_t(total)));
  else s.PrintLine("Test 512B each 256K ok");

  s.PrintLine("Verify first 256K");
  // Reseeding with seed1 reproduces the first fill, so a mismatch here means those words changed
  // after the first verify.
  if (HbufVerifyFirst(Sx, seed1, false) != 0) {
    HbufFailWait("First 256K Fail! ");
  } else {
    s.PrintLine("First 256K ok");
    plat::SleepFixed(kHbufOkMs);
  }
}
