// The picture memory keys of the "Test DMA " menu: transfer loops, clear, fills and
// their verify, the memory module test and the lane debug screen.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "access/host_buffer.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/settings.h"
#include "buffers/test_dma.h"
#include "console/dump_helpers.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/random.h"

namespace {

// Test keys that drive HBUF through WrHbuf and RdHbuf, counting in 32-word bursts: endless
// transfer loops, clear, fills of several patterns, the fill 1 verify, a memory module test and a
// lane debug screen. TdFill1Words is the one source of fill mode 1's words, and both TdFill and
// TdVerify build bursts from it. Every random test seeds plat::Randomize with a known value and
// regenerates the same stream to know what should read back, so draws must happen in the same
// order on write and on verify. Long loops poll plat::KeyCheck and end on a key.
constexpr uint32_t kTmFillBursts = 0x8000;  // 4 MB
constexpr uint32_t kTmHigh = 0x10000000;    // address bit the clear and the loops set
constexpr uint32_t kTmLoopFirst = 0x20000000, kTmLoopAddr = 0x10000008;
constexpr int kTmPromptRow = 21;
// This must be 32: Burst arrays are passed to TdFill1Words' fixed 32-word span.
constexpr int kTmBurstWords = kHbufUnitWords;

using Burst = std::array<int32_t, kTmBurstWords>;

// One random word: four draws of a byte, the first the most significant.
int32_t TmRndWord() {
  uint32_t w = 0;
  for (int k = 0; k < 4; ++k) w = w << 8 | uint32_t(256 * plat::Rnd());
  return int32_t(w);
}

// Draws 4 * n bytes, so reseeding and calling with the same n gives the same words again.
std::vector<int32_t> TmRndWords(int n) {
  std::vector<int32_t> w(static_cast<size_t>(n));
  for (int32_t& x : w) x = TmRndWord();
  return w;
}

// Bytes 0 to 3 of a word, byte 0 in bits 7-0.
int32_t TmPack(int b0, int b1, int b2, int b3) {
  // For example TmPack(1, 2, 3, 4) gives 0x04030201; each argument keeps only its low byte.
  return int32_t(uint32_t(b0 & 0xFF) | uint32_t(b1 & 0xFF) << 8 | uint32_t(b2 & 0xFF) << 16 |
                 uint32_t(b3 & 0xFF) << 24);
}

// Progress at (1, col), the cursor back at column 1 of its row.
void TmProgress(int col, uint32_t value) {
  plat::Screen& s = plat::Scr();
  // The row is kept but the column is not: the cursor always returns to column 1.
  const int row = s.CsrLin();
  s.Locate(1, col);
  s.Print(Hex(value, 8));
  s.Locate(row, 1);
}

void TmPrompt(const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(kTmPromptRow, 1);
  s.Print(text);
}

void TmBeepAndWait() {
  Beep2();
  Beep2();
  WaitKey();
}

// Compares n read words with the expected ones; the number that differ.
int TmDiffer(std::span<const int32_t> expected, std::span<const int32_t> read) {
  int n = 0;
  // read must hold at least expected.size() words; each mismatch adds a bool's 1.
  for (size_t i = 0; i < expected.size(); ++i) n += expected[i] != read[i];
  return n;
}

}  // namespace

void TdFill1Words(uint32_t burst, std::span<int32_t, 32> words) {
  // Fill and verify both build words here, so the two always agree on the pattern. Burst 5 passes
  // bit index 32 + i and 2 as BitMask32's last argument.
  for (int i = 0; i < kTmBurstWords; ++i) BitMask32(words[size_t(i)], int(32 * (burst & 1)) + i, int(burst / 2));
}

void TdLoopWriteOnes(TestDmaState&) {
  ClrScr();
  plat::Scr().PrintLine("Loop Write 1burst all FFFFF");
  // Two bursts of all-ones words, written again and again at burst 0.
  const std::vector<int32_t> ones(2 * kTmBurstWords, -1);
  plat::KeyCheck keys;
  // A do-while, so at least one write happens even when a key is already waiting.
  do WrHbuf(0, 2, ones);
  while (!keys.Hit());
}

void TdLoopCpuToHbuf(TestDmaState&) {
  TmPrompt("CPU->HBUF   Press a key for end");
  // 256 words are 8 bursts. They are written once at kTmLoopFirst and then repeatedly at
  // kTmLoopAddr.
  const std::vector<int32_t> words = TmRndWords(256);
  WrHbuf(kTmLoopFirst, 8, words);
  plat::KeyCheck keys;
  do WrHbuf(kTmLoopAddr, 8, words);
  while (!keys.Hit());
}

void TdLoopHbufToCpu(TestDmaState&) {
  ClrScr();
  plat::Scr().PrintLine("HBUF->CPU   Press a key for end");
  // Four bursts; each read overwrites the last and nothing is checked.
  std::vector<int32_t> words(4 * kTmBurstWords);
  plat::KeyCheck keys;
  do RdHbuf(kTmLoopAddr, 4, words);
  while (!keys.Hit());
}

void TdClearHbuf(TestDmaState&) {
  TmPrompt("Clear HBUF");
  plat::Scr().NewLine();
  const std::string base = Trim(plat::Input("Base Add (hexa) [0]"));
  const std::string mb = Trim(plat::Input("Number of MB [4]"));
  // Empty answers mean base 0 and 4 MB.
  const uint32_t first = base.empty() ? 0 : uint32_t(ValHex(base));
  const int64_t megabytes = mb.empty() ? 4 : ValLng(mb);
  const std::vector<int32_t> ones(8 * kTmBurstWords, -1);
  // Only the first 8 bursts get CPU data; every later step goes through WrHbufDpr with kTmHigh
  // ORed into its address.
  WrHbuf(first, 8, ones);
  plat::KeyCheck keys;
  // Each step covers 8 bursts of 128 bytes, 1 KB, hence 1024 steps per MB less the one already
  // written. With 4 MB, i runs 1 to 4095 and reaches first + 32760.
  for (int64_t i = 1; i <= megabytes * 1024 - 1; ++i) {
    TmProgress(70, uint32_t(i));
    WrHbufDpr((first + 8 * uint32_t(i)) | kTmHigh, 8);
    if (keys.Hit()) break;
  }
}

void TdFill(TestDmaState& st, int mode, int offset) {
  Burst w{};
  uint32_t count = 0;
  // Mode 0 records its offset so a later mode 2 fill writes at the same place.
  if (mode == 0) st.fillOffset = offset;
  // Mode 9 seeds once, giving one unbroken random stream over all 4 MB. Mode 7 instead reseeds
  // every 64 bursts, so bursts 0, 64, 128 and so on hold the same words.
  if (mode == 9) plat::Randomize(1);
  plat::KeyCheck keys;
  for (uint32_t b = 0; b < kTmFillBursts; ++b) {
    uint32_t at = b;
    switch (mode) {
      case 0:
        // count runs on across bursts, so burst b, word i holds 32 * b + i before the offset moves
        // it.
        for (int32_t& x : w) x = int32_t(count++);
        at = b + uint32_t(offset);
        break;
      case 1:
        TdFill1Words(b, w);
        break;
      case 2:
        for (int i = 0; i < kTmBurstWords; ++i) {
          // x is bits 6-3 of b: byte 2 gets a single set bit for x 0 to 7, byte 3 for 8 to 15. For
          // b = 0x89, b & 7 is 1, b >> 7 is 1 and x is 1, so word i is 0x00020100 + 32 + i.
          const int x = (b >> 3) & 15;
          w[size_t(i)] = TmPack(int(32 * (b & 7)) + i, int(b >> 7), x < 8 ? 1 << x : 0, x < 8 ? 0 : 1 << (x - 8));
        }
        at = b + uint32_t(st.fillOffset);
        break;
      case 6:
        for (int i = 0; i < kTmBurstWords; ++i) {
          // Bytes run v to v + 3, each masked by TmPack. Burst 7, word 31 has v = 0xFF and gives
          // 0x020100FF.
          const int v = int((32 * b + uint32_t(i)) & 0xFF);
          w[size_t(i)] = TmPack(v, v + 1, v + 2, v + 3);
        }
        break;
      case 7:
        if (b % 64 == 0) plat::Randomize(1);
        for (int32_t& x : w) x = TmRndWord();
        break;
      case 8: {
        static constexpr uint32_t kTransitions[4] = {0x5555AAA5u, 0x55AAA555u, 0xAAAA555Au, 0xAA555AAAu};
        // The four words repeat down the burst: words 0, 4, 8 and so on take the first.
        for (int i = 0; i < kTmBurstWords; ++i) w[size_t(i)] = int32_t(kTransitions[i % 4]);
        break;
      }
      case 9:
        for (int32_t& x : w) x = TmRndWord();
        break;
      // Any other mode, 3 to 5 among them, returns before writing anything.
      default:
        return;
    }
    TmProgress(60, b);
    WrHbuf(at, 1, w);
    // A key ends the fill only after the current burst is written.
    if (keys.Hit()) return;
  }
}

void TdFillHbuf(TestDmaState& st) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("Fill HBUF:");
  s.NewLine();
  for (const char* line : {"0.  LW: 0 1 2 3  ...", "1.  BIT PATTERN", "6.  DEBUG", "7.  RANDOM           (period=4096 byte)",
                           "8.  TRANSITION", "9.  RANDOM"})
    s.PrintLine(line);
  s.NewLine();
  const int mode = int(ValLng(plat::Input("Fill mode:")));
  int offset = 0;
  if (mode == 0) {
    // The offset is typed in hexadecimal and counted in bursts.
    offset = ValHex(plat::Input("Hbuf offset (hexa in 128B burst) "));
    s.PrintLine("Offset = " + Hex(uint32_t(offset)));
  }
  TdFill(st, mode, offset);
}

void TdVerify() {
  plat::Screen& s = plat::Scr();
  std::vector<std::string> lines;
  Burst expected{}, read{};
  int errors = 0;
  plat::KeyCheck keys;
  // Each differing word logs its burst, word index, expected and read values and the running
  // count. The file is written even when nothing failed or a key cut the check short.
  for (uint32_t b = 0; b < kTmFillBursts; ++b) {
    TdFill1Words(b, expected);
    RdHbuf(b, 1, read);
    for (int i = 0; i < kTmBurstWords; ++i) {
      if (expected[size_t(i)] == read[size_t(i)]) continue;
      ++errors;
      const std::string line = "Add:" + Hex(b, 8) + "  Offs:" + Hex(uint32_t(i), 2) + "  Wr:" +
                               Hex(uint32_t(expected[size_t(i)]), 8) + "  Rd:" + Hex(uint32_t(read[size_t(i)]), 8) +
                               "   Ner:" + StrS(errors);
      s.PrintLine(line);
      lines.push_back(line);
    }
    if (keys.Hit()) break;
  }
  plat::WriteLines("ChkFil1.txt", lines);
}

void TdVerifyFill1(TestDmaState&) {
  ClrScr();
  plat::Scr().PrintLine("Check Fill HBUF mode 1 (Bit Pattern)");
  TdVerify();
}

void TdTestSimms(TestDmaState& st) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("Test HBUF simms (" + StrS(st.simmsMb) + "MB)   first 256KB + 512Byt each 256KB ");
  s.PrintLine(std::string(64, '-'));
  s.NewLine();
  // 1024 pairs of 128-byte bursts are 2048 bursts, the first 256 KB.
  constexpr uint32_t kPairs = 1024;
  std::vector<int32_t> read(4 * kTmBurstWords);

  s.PrintLine("Fill first 256K");
  plat::Randomize(1);
  for (uint32_t k = 0; k < kPairs; ++k) {
    TmProgress(70, k);
    WrHbuf(2 * k, 2, TmRndWords(64));
  }
  // The first 256 KB back: with lines a word when asked for.
  auto verifyFirst = [&](bool lines) {
    // Reseeding to 1 replays the fill's stream. The final quiet pass checks that the first 256 KB
    // still holds after the 512-byte writes.
    plat::Randomize(1);
    int errors = 0;
    for (uint32_t k = 0; k < kPairs; ++k) {
      TmProgress(70, k);
      const std::vector<int32_t> expected = TmRndWords(64);
      RdHbuf(2 * k, 2, read);
      for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i] == read[i]) continue;
        ++errors;
        if (!lines) continue;
        s.Print(StrS(int32_t(k)));
        s.NextZone();
        s.Print(StrS(int32_t(i)));
        s.NextZone();
        s.Print(Hex(uint32_t(expected[i]), 8));
        s.NextZone();
        s.Print(Hex(uint32_t(read[i]), 8));
        s.NextZone();
        s.PrintLine(Hex(uint32_t(expected[i] ^ read[i]), 8));
      }
    }
    return errors;
  };
  s.PrintLine("Verify first 256K");
  if (const int errors = verifyFirst(true); errors == 0) {
    s.PrintLine("First 256K ok      ");
  } else {
    s.NewLine();
    s.PrintLine("First 256K Failed!   " + StrS(errors));
    TmBeepAndWait();
  }

  std::vector<uint32_t> addresses;
  // k doubles from 2 while k < 4 * simmsMb, and each block is the 4 bursts just below k * 256 KB.
  // k = 2 gives burst 0xFFC, the last 512 B under 512 KB. A size of 0 gives no blocks.
  for (int64_t k = 2; k < 4 * int64_t(st.simmsMb); k *= 2) addresses.push_back(uint32_t(2048 * k - 4));
  s.PrintLine("Fill 512B each 256K");
  plat::Randomize(1);
  for (uint32_t a : addresses) {
    // Every block is written before any is read, one stream from seed 1; the verify reseeds and
    // draws in the same order.
    WrHbuf(a, 4, TmRndWords(128));
    s.Print(Hex(a) + " ");
  }
  s.NewLine();
  s.PrintLine("Verify 512B each 256K");
  plat::Randomize(1);
  int total = 0;
  for (uint32_t a : addresses) {
    const std::vector<int32_t> expected = TmRndWords(128);
    RdHbuf(a, 4, read);
    const int n = TmDiffer(expected, read);
    total += n;
    const int fg = s.Fg();
    if (n != 0) s.SetFg(12);
    // The label is k / 4, the boundary in whole MB, so k = 2 prints 000.
    s.Print(StrZ(int32_t((a + 4) / 2048 / 4), 3) + ":" + StrZ(n, 2) + "  ");
    s.SetFg(fg);
  }
  s.NewLine();
  if (total == 0) {
    s.PrintLine("Test 512B each 256K ok");
  } else {
    s.PrintLine("Test 512B each 256K fail! " + StrS(total));
    TmBeepAndWait();
  }

  s.PrintLine("Verify first 256K");
  if (verifyFirst(false) == 0) {
    s.PrintLine("First 256K ok");
  } else {
    s.PrintLine("First 256K Fail! ");
    TmBeepAndWait();
  }
}

void TdLaneDebug(TestDmaState&) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.Print("DEBUG HBUF MEM PROBLEMS  <R> <W> <B> <F>           <T> Bip");
  auto at = [&](int row, int col, const std::string& text) {
    s.Locate(row, col);
    s.Print(text);
  };
  static constexpr int kBlocks[4] = {5, 9, 14, 18};
  for (int r : kBlocks) {
    at(r, 40, "DQ[31..24]:         DQ[23..16]:");
    at(r + 1, 40, "DQ[15..08]:         DQ[07..00]:");
    at(r + 2, 40, "DQ[63..56]:         DQ[55..48]:");
    at(r + 3, 40, "DQ[47..40]:         DQ[39..32]:");
  }
  // mode bit 0 reads and bit 1 writes, and it indexes kModes: 3 does both, 0 neither. beep 1
  // sounds on errors.
  int mode = 3, beep = 1, seed = 0;
  std::vector<int32_t> words(64), read(64);
  for (;;) {
    static constexpr const char* kModes[4] = {"- ", "R ", "W ", "RW"};
    at(1, 43, kModes[mode & 3]);
    at(1, 59, std::to_string(beep));
    if (mode & 2) {
      // Each writing pass uses a fresh seed, cycling 1 to 0x3FFF and then 0.
      seed = (seed + 1) % 0x4000;
      plat::Randomize(seed);
      words = TmRndWords(64);
    }
    for (int n = 0; n < 64; ++n) {
      if (mode & 2) WrHbuf(0, 2, words);
      if (mode & 1) RdHbuf(0, 2, read);
    }
    // The expected words come from the current seed even when not writing. Read-only mode
    // therefore checks against the last written pattern, and mode 0 compares the last read kept.
    plat::Randomize(seed);
    const std::vector<int32_t> expected = TmRndWords(64);
    // Errors count all 64 words, though only words 0-7 and 56-63 are shown.
    const int errors = TmDiffer(expected, read);
    at(3, 1, "");
    at(4, 1, "DIMM RIGHT");
    auto line = [&](int row, int i) {
      // The XOR shows the bits that differ, split into bytes at columns 52 and 72.
      const uint32_t x = uint32_t(expected[size_t(i)] ^ read[size_t(i)]);
      const std::string h = Hex(x, 8);
      at(row, 1, StrR(i, 2) + "    W=" + Hex(uint32_t(expected[size_t(i)]), 8) + "  R=" +
                     Hex(uint32_t(read[size_t(i)]), 8));
      at(row, 52, h.substr(0, 2) + " " + h.substr(2, 2));
      at(row, 72, h.substr(4, 2) + " " + h.substr(6, 2));
    };
    for (int i = 0; i < 8; ++i) line(5 + i, i);
    at(13, 1, "DIMM LEFT");
    for (int i = 0; i < 8; ++i) line(14 + i, 56 + i);
    at(1, 70, "Ner: " + StrR(errors, 2));
    if (errors != 0 && beep == 1) Beep2();
    // Any other key leaves the settings as they are and runs another pass.
    const plat::KeyCode key = UCase(plat::Inkey());
    if (key == "T") beep ^= 1;
    else if (key == "R") mode = 1;
    else if (key == "W") mode = 2;
    else if (key == "B") mode = 3;
    else if (key == "F") mode = 0;
    else if (key == "Q" || key == "\x1b") return;
  }
}
