// The CPU memory menu's page viewer: 512 bytes as longs, moved by keys.
#include <string>

#include "access/host_qmm.h"
#include "app/cpu_memory.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

constexpr int kDumpRows = 16;
constexpr int kLongsPerRow = 8;
constexpr int64_t kRowBytes = kLongsPerRow * 4;

void DrawPage(int64_t addr) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("Dump MCF RAM");
  s.NewLine();
  // The header and the rows fill the 80 columns, so the cursor moves on by itself.
  std::string header(8, ' ');
  for (uint32_t off = 0; off < uint32_t(kRowBytes); off += 4) header += " " + Hex(off, 8);
  s.Print(header);
  for (int row = 0; row < kDumpRows; ++row) {
    const int64_t rowAddr = addr + row * kRowBytes;
    std::string line = Hex(uint32_t(rowAddr), 8);
    for (int i = 0; i < kLongsPerRow; ++i) {
      uint32_t v = 0;
      RdQmm32(MemAddress(uint64_t(rowAddr + 4 * i)), v);
      line += " " + Hex(v, 8);
    }
    s.Print(line);
  }
  s.NewLine();
  s.PrintLine("<Up>     <Dn>     <Lf>add-1   <Rg>add+1   <I>newadd   <S>search");
  s.Print("<Pu>     <Pd>                             <Home>      <Q>quit  ");
}

}  // namespace

void DumpMemory(CpuMemState& st) {
  int64_t& addr = st.dumpAddr;
  for (;;) {
    if (addr < 0) addr = 0;
    DrawPage(addr);
    const plat::KeyCode key = UCase(WaitKey());
    plat::Screen& s = plat::Scr();
    if (key == "Q") return;
    if (key == KeyLeft) addr -= 1;
    else if (key == KeyRight) addr += 1;
    else if (key == KeyUp) addr -= 0x40;
    else if (key == KeyDown) addr += 0x40;
    else if (key == KeyPgUp) addr -= 0x200;
    else if (key == KeyPgDn) addr += 0x200;
    else if (key == KeyHome) addr = 0;
    else if (key == "I") {
      s.NewLine();
      // Typed as a 32-bit address, so that the host buffer at 0xFF200000 can be reached.
      addr = uint32_t(InputNum("Select HBUF Address"));
    } else if (key == "S") {
      InputNum("Search pattern");
      s.NewLine();
    }
  }
}
