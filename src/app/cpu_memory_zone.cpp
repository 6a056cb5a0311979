// The CPU memory menu's own tests: the zone fill and verify, the module check, the check
// of the first 128 bytes and the board's scan over the whole memory.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "access/host_qmm.h"
#include "access/sdram_tests.h"
#include "app/cpu_memory.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/random.h"

namespace {

// The zone's pattern: the same sequence for the fill and the verify.
constexpr int64_t kZoneSeed = -10;
// VerifyZone waits for a key after every 16th mismatch, and Esc there ends the verify.
constexpr int kPageOfMismatches = 16;
// In the verify and the 128-byte check only the first two mismatches beep. The module check beeps
// twice once, if any byte failed.
constexpr int kBeeps = 2;
// Upper bound for the typed number of whole-memory scan runs.
constexpr int kMaxScanRuns = 9999;

// Scales the generator's next value by 256 and floors it, giving 0 to 255 when the value lies
// below 1.
int RandomByte() { return int(std::floor(plat::Rnd() * 256)); }

// The module check's value of an address: fixed by the address alone.
int ModuleCheckByte(uint32_t offset) {
  // Reseeding from the offset gives the write and the read-back the same value for an address. The
  // -1 keeps the seed negative even for offset 0.
  plat::Randomize(-int64_t(offset) - 1);
  return RandomByte();
}

void VerifyHeader() {
  plat::Screen& s = plat::Scr();
  s.NewLine();
  s.PrintLine("Verify:          U8                U26               U7                U25");
  s.NewLine();
}

// One mismatching group: its address, then per byte the expected bits and the bits read,
// a read bit in colour 14 where it differs.
void PrintMismatch(uint32_t offset, const std::array<int, 4>& expected, const std::array<int, 4>& read) {
  plat::Screen& s = plat::Scr();
  const int fg = s.Fg();
  s.Print(Hex(offset, 7));
  for (size_t i = 0; i < 4; ++i) {
    s.Print(" " + Bin8(expected[i]) + " ");
    const std::string got = Bin8(read[i]);
    for (int bit = 0; bit < 8; ++bit) {
      // Digits print most significant first, so digit b takes bit 7-b of the XOR. For example,
      // expected 0x0F and read 0x0B differ in bit 2, the sixth digit, shown in colour 14.
      s.SetFg(((expected[i] ^ read[i]) >> (7 - bit) & 1) ? 14 : 7);
      s.Print(got.substr(size_t(bit), 1));
    }
    // Restores the colour that was active before this byte's digits.
    s.SetFg(fg);
  }
  s.NewLine();
}

}  // namespace

void FillZone(const CpuMemState& st) {
  plat::Screen& s = plat::Scr();
  // Same seed as VerifyZone, so the verify regenerates this byte sequence in the same order.
  plat::Randomize(kZoneSeed);
  s.Locate(18, 1);
  s.Print("Start Fill");
  // Computed in 64 bits so that start plus range cannot wrap.
  const uint64_t end = uint64_t(st.zoneStart) + st.zoneRange;
  for (uint64_t a = st.zoneStart; a < end; ++a) WrQmm8(MemAddress(a), RandomByte());
  s.Locate(18, 1);
  s.Print(std::string(27, ' '));
}

void VerifyZone(CpuMemState& st) {
  plat::Randomize(kZoneSeed);
  ClrScr();
  VerifyHeader();
  st.errors = 0;
  const uint64_t end = uint64_t(st.zoneStart) + st.zoneRange;
  plat::KeyCheck keys;
  for (uint64_t a = st.zoneStart; a < end; a += 4) {
    std::array<int, 4> expected{}, read{};
    // Four expected bytes are drawn per group, in the order the fill wrote them, keeping the
    // sequence aligned with the addresses.
    for (int& v : expected) v = RandomByte();
    for (size_t i = 0; i < 4; ++i) read[i] = RdQmm8(MemAddress(a + i));
    if (expected != read) {
      ++st.errors;
      if (st.errors <= kBeeps) Beep2();
      PrintMismatch(uint32_t(a), expected, read);
      if (st.errors % kPageOfMismatches == 0) {
        const plat::KeyCode key = WaitKey();
        ClrScr();
        if (key == KeyEsc) break;
        VerifyHeader();
      }
    }
    // Any key press ends the verify early; the count so far is still shown.
    if (keys.Hit()) break;
  }
  plat::Screen& s = plat::Scr();
  s.NewLine();
  s.NewLine();
  s.Print("Ner" + StrS(st.errors));
  WaitKey();
}

void CheckModules(const CpuMemState& st) {
  ClrScr();
  // Every megabyte's four bytes are written before the first read-back, so each read sees all the
  // writes.
  for (uint32_t m = 0; m < uint32_t(st.sizeMb); ++m)
    for (uint32_t k = 0; k < 4; ++k) {
      const uint32_t offset = m * uint32_t(kCpuMemMb) + k;
      WrQmm8(MemAddress(offset), ModuleCheckByte(offset));
    }
  plat::Screen& s = plat::Scr();
  int errors = 0;
  for (uint32_t m = 0; m < uint32_t(st.sizeMb); ++m) {
    const uint32_t base = m * uint32_t(kCpuMemMb);
    for (int zone = 0; zone < 2; ++zone) {
      // The megabyte's base is printed twice, each time followed by a move to the next print zone.
      s.Print(" " + std::to_string(base));
      s.NextZone();
    }
    for (uint32_t k = 0; k < 4; ++k) {
      const int got = RdQmm8(MemAddress(base + k));
      const int want = ModuleCheckByte(base + k);
      const std::string r = Hex(uint32_t(got), 2), w = Hex(uint32_t(want), 2);
      if (got == want) {
        s.Print("  " + r + "=" + w + "     ");
      } else {
        ++errors;
        s.Print(" !" + r + "-" + w + "!    ");
      }
    }
    s.NewLine();
  }
  s.NewLine();
  s.PrintLine("                              <U8>        <U26>       <U7>        <U25>");
  if (errors > 0) {
    s.PrintLine(StrS(errors) + " errors !");
    for (int i = 0; i < kBeeps; ++i) Beep2();
  }
  WaitKey();
}

void CheckFirst128(CpuMemState& st) {
  constexpr uint32_t kBytes = 128;
  // Byte a gets the value a, 0 to 127.
  for (uint32_t a = 0; a < kBytes; ++a) WrQmm8(MemAddress(a), int32_t(a));
  plat::Screen& s = plat::Scr();
  for (uint32_t a = 0; a < kBytes; ++a) {
    const int got = RdQmm8(MemAddress(a));
    if (got == int(a)) continue;
    // Counts on from whatever st.errors holds, for example the last verify's count, without
    // clearing it first.
    ++st.errors;
    if (st.errors <= kBeeps) Beep2();
    s.Print(Hex(a, 8) + ":" + Hex(uint32_t(got), 2) + "-" + Hex(a, 2) + "   ");
  }
  WaitKey();
}

void ScanAllMemory(const CpuMemState& st) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("Fill all SDRAM (scan all address) with random data pattern and Verify");
  s.NewLine();
  s.PrintLine("Wait for end of test");
  s.NewLine();
  const std::string answer = Trim(plat::Input("Nbr of test [1]"));
  // An empty answer means one run. Otherwise the number is clamped to 0..9999, and 0 runs nothing.
  const int runs = answer.empty() ? 1 : int(std::clamp<int64_t>(ValLng(answer), 0, kMaxScanRuns));
  s.PrintLine("Number of test:" + StrS(runs));
  for (int run = 1; run <= runs; ++run) {
    int32_t errors = 0;
    QmmSdramScanTest(st.sizeMb, run, errors);
    s.PrintLine("It:" + StrZ(run, 4) + "  Number of error:" + StrS(errors));
    // Stops after a run that found errors or as soon as a key is waiting.
    if (errors != 0 || !plat::Inkey().empty()) break;
  }
  s.NewLine();
  s.PrintLine("End of test or Error detected: Press any key");
  WaitKey();
}
