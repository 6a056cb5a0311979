// "Check Codec DPRAM" and the PC DPRAM tests.
#include "buffers/dpram_tests.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "access/genlock_waits.h"
#include "access/host_qmm.h"
#include "access/window.h"
#include "app/reset_qmm.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/buffer_tests.h"
#include "buffers/settings.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/random.h"

namespace {

// The codec video FPGA's DPRAM window, from G.gCodVidBase.
constexpr uint32_t kCdPageReg = 0x2A, kCdControl = 0x2B;
constexpr uint32_t kCdLowChannels = 0x40, kCdHighChannels = 0x180;  // channels 0 to 5, 6 and 7
constexpr int kCdFirstHigh = 6;
constexpr int kCdPages = 32, kCdBytes = 32;
constexpr int kCdSettleFrames = 30;
constexpr int kCdLinkPage = 1, kCdLinkFirst = 3;  // page 1's bytes 0 to 2 are left alone

// The PC DPRAM and the window it lies in.
constexpr uint32_t kPdPageBytes = 256;
constexpr uint32_t kPdWindowBytes = 0x100000;  // DPRAM, legacy I/O and the register blocks above
constexpr int kPdReReads = 5;
constexpr int kPdEndPauseMs = 100;
constexpr int kPdIoStatusIndex = 0x0B;

uint32_t CdAddr(uint32_t offset) { return uint32_t(G.gCodVidBase) + offset; }

// Channels 0 to 5 lie back to back from 0x40, so channel 2 starts at 0x80 and channel 5 at 0xE0,
// ending at 0xFF; from channel 6 on the base is 0x180 plus ch x 32, so channel 6 starts at 0x240
// and channel 7 at 0x260.
uint32_t CdChannelBase(int ch) {
  return (ch < kCdFirstHigh ? kCdLowChannels : kCdHighChannels) + uint32_t(ch) * kCdBytes;
}

// Bytes 0 to 2 of page 1 are neither written nor checked. Every other page is covered from byte 0
// to 31.
int CdFirstByte(int page) { return page == kCdLinkPage ? kCdLinkFirst : 0; }

// Gives one random byte, 0 to 255. The write loop and the check loop each call this once per byte
// in the same order, so reseeding replays the written values.
int CdDraw() { return int(std::floor(plat::Rnd() * 256)); }

std::string CdHex2(int v) { return "0x" + HexByte(v); }

// The 8 base-2 digits of the byte read, each in colour 14 where it differs from the
// expected byte's digit; then the line ends in colour 7.
void PdBits(int expected, int read) {
  plat::Screen& s = plat::Scr();
  const std::string want = Bin8(expected), got = Bin8(read);
  for (size_t k = 0; k < got.size(); ++k) {
    s.SetFg(got[k] != want[k] ? 14 : 7);
    s.Print(got.substr(k, 1));
  }
  s.SetFg(7);
  s.NewLine();
}

// Prints one mismatch line: page, offset, the expected byte in base 2, then the read byte with its
// differing digits highlighted.
void PdErrorLine(int page, int offset, int expected, int read) {
  plat::Screen& s = plat::Scr();
  s.Print(StrS(page));
  s.NextZone();
  s.Print(StrS(offset));
  s.NextZone();
  s.Print(Bin8(expected));
  s.NextZone();
  PdBits(expected, read);
}

// The pattern shifts by one on each page, so a byte that lands on the wrong page shows as a
// mismatch. For example, page 3 offset 254 gives (254 + 3) AND 0xFF = 1.
uint8_t PdPattern(uint32_t page, uint32_t offset) { return uint8_t((offset + page) & 0xFF); }

// With the CPU stopped, ResetQmm(0) runs before the test and ResetQmm(1) after it, and the test
// covers page 0. With the CPU running it starts at page 1, leaving page 0 alone. Passes repeat
// until PcDprPass returns false on Esc.
void PdPageTest(bool stopped) {
  ClrScr();
  plat::Scr().PrintLine(stopped ? "PC DPRAM check / CPU STOP  <ESC>< >" : "PC DPRAM check / CPU RUN   <ESC>< >");
  if (stopped) ResetQmm(0);
  PcDprPages t;
  t.first = stopped ? 0 : 1;
  while (PcDprPass(t)) {
  }
  if (stopped) ResetQmm(1);
  plat::SleepFixed(kPdEndPauseMs);
}

void PdStopped() { PdPageTest(true); }
void PdRunning() { PdPageTest(false); }

// The iteration count is capped at INT32_MAX to fit its 8-digit field.
void PdSameAddLine(int64_t nit, int errors, uint32_t address, int written, int read) {
  plat::Screen& s = plat::Scr();
  s.Print("Nit: " + StrZ(int32_t(std::min<int64_t>(nit, INT32_MAX)), 8) + " Ner:" + StrT(errors) +
          " Add:" + Hex(address) + Bin8(written));
  s.NextZone();
  PdBits(written, read);
}

void PdSameAdd() {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("<1> PC DPRAM chk / CPU STOP  <ESC>< >");
  const uint32_t address = uint32_t(ValHex(plat::Input("Add")));
  const uint8_t data = uint8_t(ValHex(plat::Input("Dat")));
  // Only the window is mapped: an address beyond it would reach outside the mapping.
  if (address >= kPdWindowBytes) {
    ErrMsg("Add out of window");
    return;
  }
  int errors = 0;
  // Runs until Esc. Each iteration writes the byte and reads it back at once.
  for (int64_t nit = 0;; ++nit) {
    WinWr8(address, data);
    const uint8_t read = WinRd8(address);
    // A mismatch prints two lines, so Ner grows by 2. The second line is a fresh read made without
    // rewriting, which separates a byte that stays wrong from one that reads right the second
    // time.
    if (read != data) {
      PdSameAddLine(nit, ++errors, address, data, read);
      const uint8_t again = WinRd8(address);
      PdSameAddLine(nit, ++errors, address, data, again);
    }
    const plat::KeyCode key = plat::Inkey();
    if (key == KeyEsc) return;
    // A blank selects index 0x0B on the I/O port and prints the byte read back, without stopping
    // the loop.
    if (key == " ") {
      PortIdxWr8(G.gQ4mIoBase, kPdIoStatusIndex);
      s.PrintLine(HexByte(PortRd8(G.gQ4mIoBase)));
    }
  }
}

constexpr MenuRow kPdRows[] = {
    {0, 1, ""},
    {0, 1, "< > PC DPRAM Test with QMM CPU running"},
    {0, 1, "<1> PC DPRAM Test with QMM CPU running same add"},
    {0, 1, "<S> PC DPRAM Test with QMM CPU Stopped"},
    {0, 1, ""},
};

// Both s and S start the stopped test, and both blank and Enter start the running one.
constexpr MenuKey<> kPdKeys[] = {
    {{"s", "S"}, MENU_CALL(PdStopped), MenuNext::kLeave},
    {{" ", KeyEnter}, MENU_CALL(PdRunning), MenuNext::kLeave},
    {{"1"}, MENU_CALL(PdSameAdd), MenuNext::kLeave},
    {{KeyEsc}, MENU_QUIT},
    // Any other key: the menu keeps waiting.
    {{}, "wait", nullptr, MenuNext::kStay},
};

constexpr Menu<> kPdMenu{.rows = kPdRows, .keys = kPdKeys};

}  // namespace

// Only the control byte is addressed through controlBase. The page register and the data bytes
// always go through CdAddr. The control byte is pulsed 0 then 1, and the test waits 30 frames
// before touching the DPRAM.
void CheckCodecDpram(int32_t controlBase) {
  plat::Screen& s = plat::Scr();
  const uint32_t control = uint32_t(controlBase) + kCdControl;
  WrQmm8(control, 0);
  WrQmm8(control, 1);
  Glk_WaitNFrm(kCdSettleFrames);

  // The seed is tenths of the timer, kept to 15 bits (0 to 32767). It is used for both passes so
  // that the check pass draws the same bytes as the write pass.
  const int64_t seed = int64_t(std::floor(plat::Timer() * 10)) & 0x7FFF;
  plat::Randomize(seed);
  for (int ch = G.gMod0; ch <= G.gMod1; ++ch)
    for (int page = 0; page < kCdPages; ++page) {
      WrQmm8(CdAddr(kCdPageReg), page);
      for (int o = CdFirstByte(page); o < kCdBytes; ++o) WrQmm8(CdAddr(CdChannelBase(ch) + uint32_t(o)), CdDraw());
    }

  // The check pass goes through channel, page and offset in the write order. Each draw r is
  // therefore the byte written at that address.
  plat::Randomize(seed);
  for (int ch = G.gMod0; ch <= G.gMod1; ++ch) {
    int count = 0;
    std::string first;
    for (int page = 0; page < kCdPages; ++page) {
      WrQmm8(CdAddr(kCdPageReg), page);
      for (int o = CdFirstByte(page); o < kCdBytes; ++o) {
        const uint32_t at = CdAddr(CdChannelBase(ch) + uint32_t(o));
        const int r = CdDraw();
        const int dr = RdQmm8(at);
        // Writing the complement and reading it again puts every bit through both 0 and 1. A byte
        // passes only if both reads match.
        WrQmm8(at, r ^ 0xFF);
        const int drx = RdQmm8(at);
        if (dr == r && drx == (r ^ 0xFF)) continue;
        // Every failing byte is counted, but only the first one's details are kept. For example:
        // Pg=0x02 Ofs=0x05 dw=0x3C dr=0x3D.
        if (++count == 1)
          first = " -> Pg=" + CdHex2(page) + " Ofs=" + CdHex2(o) + " dw=" + CdHex2(r) + " dr=" + CdHex2(dr) +
                  " dwx=" + CdHex2(r ^ 0xFF) + " drx=" + CdHex2(drx);
      }
    }
    s.Print("Codec CH:" + StrS(ch));
    s.NextZone();
    if (count == 0) {
      s.PrintLine("DPRAM OK");
      continue;
    }
    s.SetFg(14);
    s.Print("Nerr:" + StrZ(count, 4) + first);
    s.SetFg(7);
    s.NewLine();
    Beep2();
  }
  WrQmm8(CdAddr(kCdControl), 1);
}

void TestCodecDpram() {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("Check Codec DPRAM:");
  s.PrintLine("-------------------");
  s.NewLine();
  // The same check runs twice: once pulsing the control byte of the video base, once that of the
  // video control base.
  CheckCodecDpram(G.gCodVidBase);
  s.NewLine();
  CheckCodecDpram(G.gCodVidCtlBase);
  s.NewLine();
  PressAnyKey();
}

// All pages are written before any is checked, so a write that lands on another page is caught.
// With the defaults the pages are 1 (or 0) to 0x7E, so offsets run up to 0x7EFF.
bool PcDprPass(PcDprPages& t) {
  plat::Screen& s = plat::Scr();
  s.Locate(1, 52);
  s.Print("Dis=" + Hex(uint32_t(t.display)) + "  N=" + StrZ(t.passes, 5) + "  E=" + StrZ(t.errors, 5));
  s.Locate(3, 1);
  for (int p = t.first; p <= t.last; ++p)
    for (uint32_t i = 0; i < kPdPageBytes; ++i) WinWr8(uint32_t(p) * kPdPageBytes + i, PdPattern(uint32_t(p), i));
  for (int p = t.first; p <= t.last; ++p) {
    // The keyboard is polled once per page, so Esc takes effect within a page. An Esc also leaves
    // the pass uncounted.
    const plat::KeyCode key = plat::Inkey();
    if (key == KeyEsc) return false;
    if (key == " ") {
      ClrScr();
      t.passes = t.errors = 0;
      // The blank key toggles display between 1 and 0. With 0, mismatches are still counted in E
      // but are not listed.
      t.display ^= 1;
      s.PrintLine("DPRAM check - Press any key to exit loop");
    }
    for (uint32_t i = 0; i < kPdPageBytes; ++i) {
      const uint32_t at = uint32_t(p) * kPdPageBytes + i;
      const uint8_t want = PdPattern(uint32_t(p), i);
      const uint8_t read = WinRd8(at);
      if (read == want) continue;
      ++t.errors;
      if (t.display != 1) continue;
      PdErrorLine(p, int(i), want, read);
      // Each listed mismatch is followed by five re-reads of the same byte, giving six lines per
      // error.
      for (int k = 0; k < kPdReReads; ++k) PdErrorLine(p, int(i), want, WinRd8(at));
    }
  }
  ++t.passes;
  return true;
}

std::span<const MenuKey<>> PcDpramModeKeys() { return kPdKeys; }

void TestPcDpram() { RunMenu(kPdMenu); }
