// The viewer of the audio FPGA's control window and the DPRAM page behind it.
#include <array>
#include <cstdint>
#include <string>

#include "access/mod_blocks.h"
#include "audio/phase_screens.h"
#include "audio/settings.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

// Pages run from 0 to 31; "+" stops at the last one and End jumps straight to it.
constexpr int kDprPageLast = 31;
constexpr int kDprPageBytes = 128;
constexpr int kDprPageRows = 16, kDprPageFirstRow = 5;
constexpr int kDprPageCtlRow = 8;  // rows from here show the FPGA's control bytes
constexpr int kDprPageCtlFg = 6;
// Offset from the control base of the register that RdModBlk2A8 and WrModBlk2A8 are given together
// with the page number.
constexpr uint32_t kDprPageReg = 253;

uint32_t DprPageCtlBase() { return uint32_t(G.gCodVidCtlBase); }

void DrawDprPage(int page) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("CODEC DPRAM, Page: 0x" + HexByte(page) + "/" + StrZ(page, 2) +
              "              <+> <-> <Home> <End> <M> <Q> <L>");
  s.NewLine();
  std::string header = "     ";
  for (int c = 0; c < 16; ++c) header += HexByte(c) + " ";
  s.PrintLine(header);
  std::array<int32_t, 16> bytes{};
  for (int r = 0; r < kDprPageRows; ++r) {
    RdModBlk2A8(DprPageCtlBase() + kDprPageReg, page, DprPageCtlBase() + uint32_t(16 * r), 16, bytes);
    std::string line = Hex(uint32_t(r), 1) + "0   ";
    for (int32_t b : bytes) line += HexByte(b) + " ";
    // Only the first eight rows, 8 x 16 = 128 bytes, get the address within the DPRAM, page x 128
    // + 16 x row: page 2, row 3 gives 0x130.
    if (r < kDprPageCtlRow) line += " " + Hex(uint32_t(page * kDprPageBytes + 16 * r), 3);
    s.Locate(kDprPageFirstRow + r, 1);
    s.SetFg(r < kDprPageCtlRow ? 7 : kDprPageCtlFg);
    s.Print(line);
  }
  s.SetFg(7);
}

// M: one typed byte at a typed offset of the page; an empty answer to either writes
// nothing.
void WriteDprPageByte(int page) {
  plat::Scr().NewLine();
  int32_t offset = 0, value = 0;
  int empty = 0;
  InputHex("DPRAM write, Add in current page:", offset, empty);
  if (empty) return;
  InputHex("DPRAM data to write:", value, empty);
  if (empty) return;
  const std::array<int32_t, 1> cell{value};
  // The typed offset is added to the control base as it comes, with no check against the 128-byte
  // page.
  WrModBlk2A8(DprPageCtlBase() + kDprPageReg, page, DprPageCtlBase() + uint32_t(offset), 1, cell);
}

}  // namespace

void ShowCodecDprPage() {
  int page = 0;
  bool live = false;
  for (;;) {
    DrawDprPage(page);
    plat::KeyCode key;
    // In live mode the page is redrawn every kDprPageLiveMs without waiting for a key; otherwise
    // each redraw waits for one.
    if (live) {
      plat::SleepFixed(kDprPageLiveMs);
      key = plat::Inkey();
    } else {
      key = WaitKey();
    }
    // Upper-casing lets q, l and m work as well; "+" and "-" stop at the page limits instead of
    // wrapping.
    key = UCase(key);
    if (key == "Q") return;
    if (key == "L") live = !live;
    else if (key == "+" && page < kDprPageLast) ++page;
    else if (key == "-" && page > 0) --page;
    else if (key == KeyEnd) page = kDprPageLast;
    else if (key == KeyHome) page = 0;
    else if (key == "M") WriteDprPageByte(page);
  }
}
