// The page viewer of a module's mailbox slot and the link tests between the PC and the
// modules.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "access/window.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/dpr_tools.h"
#include "codec_base/settings.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/random.h"

namespace {

constexpr int kLinkModules = 8;
constexpr int kPortRounds = 128;
constexpr int kPortCheck = 0xFF;
constexpr int kRunFirstPage = 4;  // mailbox bytes 128 to 8191
constexpr int kBlockBytes = 64;
// Blocks of 64 bytes from 2 up to 127 cover bytes 128 to 8191, the same bytes as pages 4 to 255 of
// 32 bytes: 2 x 64 = 4 x 32 = 128, and 128 x 64 = 256 x 32 = 8192.
constexpr int kRunFirstBlock = 2, kRunBlocks = 128;
// The tests list mismatches 1 to 4 of each side and keep counting past them.
constexpr int kListedMost = 4;
constexpr int kPageStep = 16;

// The highest module a link test visits is never above 7, so w1 and w2 are never indexed past
// their end.
int LastLinkModule() { return std::min(G.gModMax, kLinkModules - 1); }

uint8_t LinkRndByte() { return uint8_t(plat::Rnd() * 256); }

// The seed comes from tenths of the timer, kept to 15 bits and raised by one, so it runs 1 to
// 32768; a timer of 12.34 gives 123 + 1 = 124.
int LinkSeed() { return (int(plat::Timer() * 10) & 0x7FFF) + 1; }

// "E2: nMod=0     Add=0x0200 Ofs=0x00 Dw=0x5A Dr=0x5B".
void ListMismatch(const char* tag, int module, int at, int offset, int expected, int read) {
  plat::Screen& s = plat::Scr();
  s.Print(std::string(tag) + " nMod=" + Hex(uint32_t(module)));
  s.NextZone();
  s.Print(" Add=0x" + Hex(uint32_t(at) & 0xFFFF, 4) + " Ofs=0x" + HexByte(offset) + " Dw=0x" + HexByte(expected) +
          " Dr=0x" + HexByte(read));
  s.NewLine();
}

// Selects the page and points the stepping address at the slot's start, so the next 32 data
// accesses walk that page's bytes in order.
void PageAt(int module, int page) {
  VSetPage(page);
  VSetAddInc(VMbxSlotAddr(module));
}

}  // namespace

void DprPg32_View() {
  plat::Screen& s = plat::Scr();
  const int module = DprHostModule();
  int page = 0;
  for (;;) {
    ClrScr();
    std::string head = "    ";
    for (int c = 0; c < 16; ++c) head += HexByte(c) + " ";
    s.PrintLine(head + "    32-Byte_Pg:" + StrZ(page, 3));
    s.NewLine();
    // This is set again on every redraw, because the 32 reads below step the address to the page's
    // end.
    PageAt(module, page);
    for (int line = 0; line < 2; ++line) {
      std::string text = line == 0 ? "00  " : "01  ";
      for (int c = 0; c < 16; ++c) text += HexByte(PortRd8(G.gSelModPort)) + " ";
      s.PrintLine(text);
    }
    s.NewLine();
    s.NewLine();
    const plat::KeyCode k = UCase(WaitKey());
    if (k == "Q") return;
    if (k == KeyHome) page = 0;
    else if (k == KeyEnd) page = kDprPages - 1;
    else if (k == KeyCtrlPgUp) page -= kPageStep;
    else if (k == KeyCtrlPgDnU) page += kPageStep;
    else if (k == KeyPgUp) --page;
    else if (k == KeyPgDn) ++page;
    // Any other key only redraws. Ctrl+PgDn from page 250 gives 266, which is held at 255.
    page = std::clamp(page, 0, kDprPages - 1);
  }
}

// Each round writes two random bytes to every module, check index first, and reads them back only
// after all modules are written, so each module's bytes must outlast the others' accesses. The
// first data read is compared with the second byte written. Modules VSelMod refuses are skipped,
// and errors gains 0 to 2 per module and round.
void DprLinkTest(int& errors) {
  const int selected = G.nMod;
  plat::Randomize(LinkSeed());
  errors = 0;
  std::array<uint8_t, kLinkModules> w1{}, w2{};
  for (int round = 0; round < kPortRounds; ++round) {
    for (int m = 0; m <= LastLinkModule(); ++m) {
      if (VSelMod(m) != 0) continue;
      w1[size_t(m)] = LinkRndByte();
      w2[size_t(m)] = LinkRndByte();
      PortIdxWr8(G.gSelModIoPort, kPortCheck);
      PortWr8(G.gSelModIoPort, w1[size_t(m)]);
      PortIdxWr8(G.gSelModIoPort, w2[size_t(m)]);
    }
    for (int m = 0; m <= LastLinkModule(); ++m) {
      if (VSelMod(m) != 0) continue;
      PortIdxRd8(G.gSelModIoPort);
      PortIdxWr8(G.gSelModIoPort, kPortCheck);
      const uint8_t r2 = PortRd8(G.gSelModIoPort);
      const uint8_t r1 = PortRd8(G.gSelModIoPort);
      errors += (r1 != w1[size_t(m)]) + (r2 != w2[size_t(m)]);
    }
  }
  VSelMod(selected);
}

// Every phase of a pass reseeds with the same seed, so the page writes, the block check and the
// page check draw the same bytes; all three must visit modules and bytes in the same order for
// them to line up.
void DprLinkTestRun(int& errors) {
  const int selected = G.nMod;
  errors = 0;
  int e3 = 0;
  std::vector<int32_t> block(kBlockBytes);
  for (int pass = 0; pass < 2; ++pass) {
    // Byte accesses first, then 32-bit accesses.
    const int width = pass == 0 ? 0 : 2, step = pass == 0 ? 1 : 4;
    const int seed = LinkSeed();
    plat::Randomize(seed);
    for (int m = 0; m <= LastLinkModule(); ++m) {
      if (VSelMod(m) != 0) continue;
      for (int page = kRunFirstPage; page < kDprPages; ++page) {
        PageAt(m, page);
        for (int j = 0; j < kDprPageBytes; ++j) PortWr8(G.gSelModPort, LinkRndByte());
      }
    }
    plat::Randomize(seed);
    for (int m = 0; m <= LastLinkModule(); ++m) {
      if (VSelMod(m) != 0) continue;
      for (int b = kRunFirstBlock; b < kRunBlocks; ++b) {
        const uint32_t address = uint32_t(G.gTq27nDprBase) + uint32_t(kBlockBytes * b);
        VRdBlk(address, width, kBlockBytes, step, block, 0);
        for (int k = 0; k < kBlockBytes; ++k) {
          const uint8_t expected = LinkRndByte(), read = uint8_t(block[size_t(k)]);
          // The && counts only a mismatch, and errors is not reset between passes, so once pass
          // one has listed 4, pass two lists none.
          if (read != expected && ++errors < kListedMost + 1) ListMismatch("E2:", m, kBlockBytes * b, k, expected, read);
          // The byte is written back inverted, so the pages must change: 0x5A read goes back as
          // 0xA5.
          block[size_t(k)] = read ^ 0xFF;
        }
        VWrBlkLong(address, width, kBlockBytes, step, block);
      }
    }
    plat::Randomize(seed);
    for (int m = 0; m <= LastLinkModule(); ++m) {
      if (VSelMod(m) != 0) continue;
      for (int page = kRunFirstPage; page < kDprPages; ++page) {
        PageAt(m, page);
        for (int j = 0; j < kDprPageBytes; ++j) {
          const uint8_t expected = LinkRndByte() ^ 0xFF, read = PortRd8(G.gSelModPort);
          if (read != expected && ++e3 < kListedMost + 1)
            ListMismatch("E3:", m, kDprPageBytes * page, j, expected, read);
        }
      }
    }
  }
  // E3 keeps its own counter, so its list of 4 does not depend on how many E2 mismatches came
  // first.
  errors += e3;
  // Puts back the selection of entry, which the module loops changed.
  VSelMod(selected);
}
