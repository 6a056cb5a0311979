/*
 * Three memory tests write known or replayable patterns and read them back. Each lists what
 * differs. The 8 KB DPRAM is driven through its port register pairs and through host processor
 * byte and long accesses, each read checking the write made through the other road. The codec
 * modules' memories are reached by paging 32-byte CBI windows; the random test keeps its tables
 * and counts in the caller's CbiRandomRun across runs. The module range comes from G.gMod0 and
 * G.gMod1, clamped to what the window can reach. The PC DPRAM is filled from a seeded sequence
 * that is replayed to check it.
 */
#include "host_storage/q4m_mem_tests.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "access/host_qmm.h"
#include "access/window.h"
#include "base/bytes.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "host_storage/settings.h"
#include "platform/io.h"
#include "platform/port_io.h"
#include "platform/random.h"

namespace {

// The 8 KB sits 0x8000 above G.gPcDprBase in host space. At each pair, index 0x30 and 0x31 hold
// the address's low and high bytes and 0x32 is the data register.
constexpr int kDpr8kBytes = 0x2000;
constexpr uint32_t kDpr8kAt = 0x8000;  // from gPcDprBase
constexpr int kDprAddrLow = 0x30, kDprAddrHigh = 0x31, kDprDataPort = 0x32;
// XOR with 0x73 makes the second byte pattern differ from the first, so a read that still sees the
// first write is caught.
constexpr int kXorPattern = 0x73;
constexpr int kDprPairs[] = {0, 4, 6};  // from gQ4mIoBase

constexpr uint32_t kCbiPageReg = 0x2A;
// 256 pages of 32 bytes cover the 8192 bytes of a module's memory.
constexpr int kCbiBytes = 0x2000, kCbiPages = 256, kCbiWindow = 32;
constexpr int kCbiRandomFirstPage = 2;
// 0x40 is byte 64, the first byte of page 2, so pages 0 and 1 are never compared.
constexpr int kCbiCompareFrom = 0x40;
constexpr int kCbiRequestPage = 1, kCbiRequestKept = 3;

constexpr uint32_t kPcDprBytes = 0x8000;
// Reseeding with the same value replays the write pass's sequence for the check, so the 32 KB need
// not be stored.
constexpr int kPcDprSeed = 10;
constexpr int kPcDprOkMs = 2000;

// Scales plat::Rnd by n and rounds down.
int RandomBelow(int n) { return int(std::floor(plat::Rnd() * n)); }

plat::Screen& Scr() { return plat::Scr(); }
void Say(const std::string& line) { Scr().PrintLine(line); }
// A step's header: shown at once, so that the operator follows the steps (nothing else
// of the check waits or looks at the keyboard).
void Step(const std::string& line) {
  Say(line);
  // Presented at once, because nothing else in the check refreshes the screen.
  plat::Present();
}

// ---- The 8 KB DPRAM ----

int Pattern(int i) { return ((i & 0xFF) + (i >> 8)) & 0xFF; }
// The bytes of step 6's long at i, lowest first.
int LongByte(int i) {
  // The long at i's base gives the four bytes. For i = 0x104 the base is 0x104, so the bytes are
  // 0x04, 0x01, 0x05 and 0x02.
  const int lo = (i & ~3) & 0xFF, hi = (i & ~3) >> 8;
  switch (i & 3) {
    case 0: return lo;
    case 1: return hi;
    case 2: return (lo + 1) & 0xFF;
    default: return (hi + 1) & 0xFF;
  }
}
uint32_t Dpr8kHost(int i) { return uint32_t(G.gPcDprBase) + kDpr8kAt + uint32_t(i); }

// Address 0 at the pair, its data register selected.
void SetDprAddress(int port) {
  // After this the loops move 8192 bytes in a row through the same data register, relying on the
  // pair to step its address by itself.
  PortIdxWr8(port, kDprAddrLow);
  PortWr8(port, 0);
  PortIdxWr8(port, kDprAddrHigh);
  PortWr8(port, 0);
  PortIdxWr8(port, kDprDataPort);
}

void PrintMismatch(int i, int expected, int read) {
  plat::Screen& s = Scr();
  s.Print(StrS(i));
  s.NextZone();
  s.Print(StrS(expected));
  s.NextZone();
  s.Print(StrS(read));
  s.NewLine();
}

std::string PcioStep(const char* what, int port) { return std::string(what) + " Dpr8K Through PCIO 0x" + Hex(uint32_t(port), 3); }

// Step 1: by the PC's own port output. A port the program may not write is reported once
// and the step's other writes are left out (its reads then list what is missing).
void WriteByPortOutput(int port) {
  SetDprAddress(port);
  for (int i = 0; i < kDpr8kBytes; ++i) {
    std::string why;
    // The first refused write stops the step; the next port read then reports every byte.
    if (!plat::OutPort8(uint16_t(port), uint8_t(Pattern(i)), why)) {
      ErrMsg("Q4mChkDpr8k - Port output refused: " + why);
      return;
    }
  }
}

void ComparePort(int port, int xorWith) {
  SetDprAddress(port);
  for (int i = 0; i < kDpr8kBytes; ++i) {
    const int got = PortRd8(port), want = Pattern(i) ^ xorWith;
    if (got != want) PrintMismatch(i, want, got);
  }
}

// The order matters: port write, port read, host byte read, host XOR write, port read, host long
// write, port read. Each read checks the write just before it.
void Dpr8kPass(int port) {
  Step(PcioStep("Write", port));
  WriteByPortOutput(port);
  Step(PcioStep("Read ", port));
  ComparePort(port, 0);
  Step("Read  Dpr8K Through Q4M");
  for (int i = 0; i < kDpr8kBytes; ++i) {
    const int got = RdQmm8(Dpr8kHost(i));
    if (got != Pattern(i)) PrintMismatch(i, Pattern(i), got);
  }
  Step("Write Dpr8K Through Q4M");
  for (int i = 0; i < kDpr8kBytes; ++i) WrQmm8(Dpr8kHost(i), Pattern(i) ^ kXorPattern);
  Step(PcioStep("Read ", port));
  ComparePort(port, kXorPattern);
  Step("Write Dpr8K Through Q4M (32-bit)");
  for (int i = 0; i < kDpr8kBytes; i += 4) {
    int32_t value = 0;
    Pack4B(value, LongByte(i), LongByte(i + 1), LongByte(i + 2), LongByte(i + 3));
    WrQmm32(Dpr8kHost(i), value);
  }
  Step(PcioStep("Read ", port));
  SetDprAddress(port);
  plat::Screen& s = Scr();
  for (int i = 0; i < kDpr8kBytes; ++i) {
    const int got = PortRd8(port);
    if (got == LongByte(i)) continue;
    // Mismatches from the long write are printed in colour 12, and the colour is set back to 7
    // after each.
    s.SetFg(12);
    PrintMismatch(i, LongByte(i), got);
    s.SetFg(7);
  }
}

// ---- The CBI window ----

uint32_t CbiPageReg() { return uint32_t(G.gCodVidBase) + kCbiPageReg; }
// For example, m = 2 gives + 0x80 and m = 6 gives + 0x240.
uint32_t CbiWindow(int m) { return uint32_t(G.gCodVidBase) + uint32_t(m >= 6 ? 0x180 + 32 * m : 0x40 + 32 * m); }
// The modules of the active range that the window reaches.
int FirstModule() { return std::max(G.gMod0, 0); }
// The range is clamped to modules 0 to 7, the only ones with a window, and to G.gModMax.
int LastModule() { return std::min({G.gMod1, G.gModMax, 7}); }

// The width of the next access at offset k of a window: 1, 2 or 4 bytes, drawn at
// random, made smaller where it would run past the window.
int NextWidth(int k) {
  // At k = 30 a draw of 4 would reach 34, so it becomes 2. At k = 31 it becomes 1.
  int n = RandomBelow(3) + 1;
  if (n == 3) n = 4;
  if (k + n > kCbiWindow) n = 2;
  if (k + n > kCbiWindow) n = 1;
  return n;
}

// The read pass draws its own widths, so a byte may be written in one width and read back in
// another; page p's bytes are at p * 32 + k in the table.
void CbiWritePass(const std::vector<uint8_t>& t, int m) {
  for (int p = kCbiRandomFirstPage; p < kCbiPages; ++p) {
    WrQmm8(CbiPageReg(), p);
    for (int k = 0; k < kCbiWindow;) {
      const int n = NextWidth(k);
      const size_t i = size_t(p * kCbiWindow + k);
      const uint32_t at = CbiWindow(m) + uint32_t(k);
      if (n == 1) {
        WrQmm8(at, t[i]);
      } else if (n == 2) {
        // Low byte first, as the read pass splits it.
        WrQmm16(at, t[i] | t[i + 1] << 8);
      } else {
        int32_t value = 0;
        Pack4B(value, t[i], t[i + 1], t[i + 2], t[i + 3]);
        WrQmm32(at, value);
      }
      k += n;
    }
  }
}

void CbiReadPass(std::vector<uint8_t>& t, int m) {
  for (int p = kCbiRandomFirstPage; p < kCbiPages; ++p) {
    WrQmm8(CbiPageReg(), p);
    for (int k = 0; k < kCbiWindow;) {
      const int n = NextWidth(k);
      const size_t i = size_t(p * kCbiWindow + k);
      const uint32_t at = CbiWindow(m) + uint32_t(k);
      if (n == 1) {
        t[i] = uint8_t(RdQmm8(at));
      } else if (n == 2) {
        int value = 0;
        RdQmm16(at, value);
        t[i] = uint8_t(value);
        t[i + 1] = uint8_t(value >> 8);
      } else {
        int32_t value = 0, b0 = 0, b1 = 0, b2 = 0, b3 = 0;
        RdQmm32(at, value);
        Split4B(value, b0, b1, b2, b3);
        t[i] = uint8_t(b0);
        t[i + 1] = uint8_t(b1);
        t[i + 2] = uint8_t(b2);
        t[i + 3] = uint8_t(b3);
      }
      k += n;
    }
  }
}

// The low 5 bits are (p + m + k) mod 32 and the module is in bits 5-7: p = 3, m = 2, k = 30 gives
// 3 | 0x40 = 0x43.
int CountByte(int p, int m, int k) { return ((p + m + k) & 0x1F) | (m << 5); }

}  // namespace

void Q4mChkDpr8k() {
  ClrScr();
  for (int pair : kDprPairs) Dpr8kPass(G.gQ4mIoBase + pair);
  PressAnyKey();
}

void Q4mCbiRndTest(CbiRandomRun& run) {
  const size_t modules = size_t(std::max(G.gModMax, 0) + 1);
  // The tables only grow, to G.gModMax + 1 modules, and keep their contents between runs.
  if (run.written.size() < modules) {
    run.written.resize(modules, std::vector<uint8_t>(kCbiBytes));
    run.read.resize(modules, std::vector<uint8_t>(kCbiBytes));
  }
  ClrScr();
  plat::Screen& s = Scr();
  do {
    // Reseeded from the timer at each iteration, so every iteration writes new data.
    plat::Randomize(int64_t(plat::Timer() * 10) & 0x7FFF);
    for (int m = FirstModule(); m <= LastModule(); ++m)
      for (uint8_t& b : run.written[size_t(m)]) b = uint8_t(RandomBelow(256));
    for (int m = FirstModule(); m <= LastModule(); ++m) CbiWritePass(run.written[size_t(m)], m);
    // Every module in range is written before any is read.
    for (int m = FirstModule(); m <= LastModule(); ++m) CbiReadPass(run.read[size_t(m)], m);
    long errors = 0;
    for (int m = FirstModule(); m <= LastModule(); ++m) {
      const std::vector<uint8_t>& w = run.written[size_t(m)];
      const std::vector<uint8_t>& r = run.read[size_t(m)];
      for (int i = kCbiCompareFrom; i < kCbiBytes; ++i) {
        if (w[size_t(i)] == r[size_t(i)]) continue;
        ++errors;
        Say(StrS(int32_t(errors)) + " Mod=" + Hex(uint32_t(m)) + " ->" + " Add=0x" + Hex(uint32_t(i), 4) + " dw=0x" +
            Hex(w[size_t(i)], 2) + " dr=0x" + Hex(r[size_t(i)], 2));
      }
    }
    s.NewLine();
    ++run.iterations;
    // failing counts iterations with at least one mismatch, not bytes.
    if (errors > 0) ++run.failing;
    s.Print("It:" + StrS(int32_t(run.iterations)));
    s.NextZone();
    s.Print("Mod:" + StrS(G.gMod0) + "-" + StrS(G.gMod1));
    s.NextZone();
    s.Print("Ner:" + StrS(int32_t(run.failing)));
    s.NewLine();
  } while (plat::Inkey().empty());
}

void Q4mCbiCntTest() {
  ClrScr();
  for (int m = FirstModule(); m <= LastModule(); ++m)
    for (int p = 0; p < kCbiPages; ++p) {
      WrQmm8(CbiPageReg(), p);
      // Page 1 starts at offset 3, so its first three bytes are neither written nor checked.
      for (int k = p == kCbiRequestPage ? kCbiRequestKept : 0; k < kCbiWindow; ++k)
        WrQmm8(CbiWindow(m) + uint32_t(k), CountByte(p, m, k));
    }
  for (int m = FirstModule(); m <= LastModule(); ++m) {
    int errors = 0;
    std::string first;
    for (int p = 0; p < kCbiPages; ++p) {
      WrQmm8(CbiPageReg(), p);
      for (int k = p == kCbiRequestPage ? kCbiRequestKept : 0; k < kCbiWindow; ++k) {
        const int got = RdQmm8(CbiWindow(m) + uint32_t(k)), want = CountByte(p, m, k);
        if (got == want) continue;
        // Only the first mismatch of a module is described; the rest are only counted.
        if (errors++ == 0)
          first = " -> Pg=0x" + Hex(uint32_t(p), 2) + " Ofs=0x" + Hex(uint32_t(k), 2) + " dw=0x" + Hex(uint32_t(want), 2) +
                  " dr=0x" + Hex(uint32_t(got), 2);
      }
    }
    Say("Codec CH:" + StrS(m) + " " + (errors == 0 ? std::string("DPRAM OK") : StrS(errors) + " " + first));
  }
  PressAnyKey();
}

void Q4mPcDprFillChk() {
  ClrScr();
  Say("Write PcDpr");
  plat::Randomize(kPcDprSeed);
  for (uint32_t i = 0; i < kPcDprBytes; ++i) WinWr8(i, uint8_t(RandomBelow(256)));
  plat::Randomize(kPcDprSeed);
  int errors = 0;
  for (uint32_t i = 0; i < kPcDprBytes; ++i)
    if (WinRd8(i) != RandomBelow(256)) ++errors;
  if (errors > 0) {
    ErrMsg("PC Dpr check Failed - Ner: " + StrS(errors));
    return;
  }
  Say("PC Dpr Ok");
  plat::SleepFixed(kPcDprOkMs);
}
