// The destructive SPI flash test, its report and the sector erase.
#include <cmath>
#include <string>
#include <vector>

#include "access/tq27m_i2c_spi.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/spi_tools.h"
#include "platform/io.h"
#include "platform/random.h"

namespace {

// Writes pseudo-random pages into 64 KB flash sectors and reads them back, rebuilding the same
// bytes from one seed. The write pass and the verify pass both reseed with that seed and walk
// sectors, pages and bytes in the same order. That way each SpiTestByte call in the verify pass
// yields the byte the write pass wrote there, so a change to one pass's order must be made in the
// other. SpiFlashChk adds the report and the optional erase, which SpiEraseSectors performs.
constexpr int32_t kSpiSector = 0x10000;
constexpr int kSpiTestPage = 128;
constexpr int kSpiFastPages = 10;
constexpr int kSpiTestUnprotected = 0, kSpiTestProtected = 0x1C;
// Message line colours: white on blue, on light red, on green.
constexpr int kSpiFg = 15, kSpiBlue = 1, kSpiRed = 12, kSpiGreen = 2;
constexpr int kSpiOkMs = 1000;

int32_t SpiTestByte() { return int32_t(std::floor(plat::Rnd() * 256)); }

// The page addresses of sector s: in order, or (doubling) at the offsets 0, 128, 256,
// 512, ..., each step twice the one before from the second page on.
template <class PageFn>
void ForSpiTestPages(int s, int pages, bool doubling, PageFn page) {
  // Doubling trace: pages at 0, 128, 256, 512 and so on. The step stays 128 after page 0 and
  // doubles after each later page, so page 9 sits at 32768 and all 10 pages stay inside the
  // sector. In order, 512 pages of 128 bytes fill a sector exactly.
  int64_t address = int64_t(s) * kSpiSector, step = kSpiTestPage;
  for (int p = 0; p < pages; ++p) {
    page(int32_t(address));
    address += step;
    if (doubling && p > 0) step *= 2;
  }
}

void PrintSpi(int fg, const std::string& text) {
  plat::Scr().SetFg(fg);
  plat::Scr().Print(text);
}

void SpiBlankLines(int n) {
  for (int i = 0; i < n; ++i) plat::Scr().NewLine();
}

}  // namespace

void SpiFlashTest(int Sx, int sectors, int pages, int quiet, int& bad) {
  const double start = plat::Timer();
  // A 15-bit seed taken from the timer, so separate runs test different data.
  const int64_t seed = int64_t(std::floor(100 * plat::Timer())) & 0x7FFF;
  const bool doubling = pages == 0;
  const int perSector = doubling ? kSpiFastPages : pages;
  const std::string label = doubling ? "Auto 10x128" : StrT(pages);
  plat::Screen& s = plat::Scr();
  if (quiet != 1) {
    ClrScr();
    PrintSpi(14, "Test SPI FLASH:      nSec64K=" + StrT(sectors) + "   n128_per_Sec64k=" + label);
    SpiBlankLines(2);
    PrintSpi(15, " Write sector:");
    s.NewLine();
    s.SetFg(7);
  }
  plat::Randomize(seed);
  SpiWrStatus(Sx, kSpiTestUnprotected);
  std::vector<int32_t> page(kSpiTestPage, 0);
  for (int sec = 0; sec < sectors; ++sec) {
    if (quiet != 1) s.Print(StrS(sec));
    // Each sector is erased before its pages are written, so the test destroys sectors 0 to
    // sectors - 1.
    SpiErase(Sx, int32_t(int64_t(sec) * kSpiSector));
    ForSpiTestPages(sec, perSector, doubling, [&](int32_t address) {
      for (int32_t& b : page) b = SpiTestByte();
      SpiWrPg_Add24(Sx, address, kSpiTestPage, page);
    });
  }
  SpiWrStatus(Sx, kSpiTestProtected);
  if (quiet != 1) {
    SpiBlankLines(3);
    PrintSpi(15, " Verify sector:");
    s.NewLine();
    s.SetFg(7);
  }
  bad = 0;
  plat::Randomize(seed);
  for (int sec = 0; sec < sectors; ++sec) {
    bool differs = false;
    ForSpiTestPages(sec, perSector, doubling, [&](int32_t address) {
      SpiRd_Add24(Sx, address, kSpiTestPage, page);
      // The comparison runs to the end of each page even after a difference, which keeps the
      // random sequence aligned with the write pass for the pages that follow.
      for (int32_t b : page)
        if ((b & 0xFF) != SpiTestByte()) differs = true;
    });
    if (differs) ++bad;
    if (quiet != 1) PrintSpi(differs ? 12 : 10, StrS(sec));
  }
  if (quiet == 1) return;
  s.SetFg(7);
  SpiBlankLines(3);
  s.Print(" Test Time: " + StrT(int32_t(plat::Timer() - start)));
  s.NewLine();
  if (bad != 0) PrintSpi(12, " Number of Bad 64K Sector:" + StrT(bad));
  else PrintSpi(10, " Check Flash All Ok");
  s.NewLine();
  s.NewLine();
  s.SetFg(7);
}

void SpiFlashChk(int Sx, int sectors, int pages, int eraseAfter, int quiet) {
  int bad = 0;
  if (quiet != 1) {
    SpiFlashTest(Sx, sectors, pages, quiet, bad);
    if (bad == 0 && eraseAfter == 1) {
      PrintSpi(15, " Erase Flash:");
      plat::Scr().SetFg(7);
      SpiEraseSectors(Sx, sectors, quiet);
      plat::Scr().NewLine();
    }
    PressAnyKey();
    return;
  }
  // With quiet 1 only the message line reports. A failure beeps and waits for a key. A pass either
  // erases (eraseAfter 1) or shows OK for one second. The line is cleared at the end in every
  // case.
  MsgLine(kMsgSaveShow, 24, kSpiBlue, kSpiFg,
          "Check SPI FLash R/W  Sx=" + Hex(uint32_t(Sx), 3) + "  Size=" + StrT(int32_t(int64_t(sectors) * 64)) + "KB");
  SpiFlashTest(Sx, sectors, pages, 1, bad);
  if (bad != 0) {
    Beep2();
    MsgLine(kMsgShow, 24, kSpiRed, kSpiFg, "Check SPI Failure - Nbr of Bad 64K: " + StrT(bad));
    WaitKey();
  } else if (eraseAfter == 1) {
    MsgLine(kMsgShow, 24, kSpiGreen, kSpiFg, "SPI Flash OK  - Erase in progress");
    SpiEraseSectors(Sx, sectors, 1);
  } else {
    MsgLine(kMsgShow, 24, kSpiGreen, kSpiFg, "SPI Flash OK");
    plat::SleepFixed(kSpiOkMs);
  }
  MsgLine(kMsgClear, 24, kSpiBlue, kSpiFg, "");
}

void SpiEraseSectors(int Sx, int sectors, int quiet) {
  SpiWrStatus(Sx, kSpiTestUnprotected);
  for (int sec = 0; sec < sectors; ++sec) {
    if (quiet != 1) plat::Scr().Print(StrS(sec));
    SpiErase(Sx, int32_t(int64_t(sec) * kSpiSector));
  }
  SpiWrStatus(Sx, kSpiTestProtected);
}
