/*
 * Refreshes and draws the per-input CRC and PVID error totals. Each call takes over the module's
 * counter byte for every shown input, adds it to file-scope totals and prints them beside the
 * status byte. A state-reset hook zeroes the totals.
 */
#include "ip/crc_pvid.h"

#include <algorithm>
#include <array>

#include "access/codec_mbx_cmds.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "platform/io.h"
#include "platform/state_reset.h"

namespace {

constexpr uint32_t kErrors = 0x1040, kStatus = 0x1020;
constexpr int kTotalMax = 255;
constexpr int kCrcGood = 10, kCrcBad = 12;

std::array<int, kCrcPvidInputs> gCrcErrCnt{};
std::array<int, kCrcPvidInputs> gPvidErrCnt{};

void PutCrcPvid(int row, int col, int fg, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.SetFg(fg);
  s.Print(text);
}

}  // namespace

void Xcvr_ShowCrcPvidErr(int firstRow, int inputs, int& labels, int& clear) {
  if (inputs > kCrcPvidInputs) {
    ErrMsg("Xcvr_ShowCrcPvidErr - Too many inputs: " + StrT(inputs));
    return;
  }
  int row = firstRow;
  for (int i = 0; i < inputs; ++i) {
    // No row is used for these, so input 12 lands on the row just below input 9.
    if (i == 10 || i == 11) continue;
    if (labels == 1) {
      PutCrcPvid(row, 1, 15, " IN " + StrZ(i + 1, 2) + "   CRC Err:      Pvid Err:      Std:  ");
      plat::Scr().NewLine();
    }
    int& crc = gCrcErrCnt[size_t(i)];
    int& pvid = gPvidErrCnt[size_t(i)];
    // The extra take-over drops what had piled up in the counter before the clear.
    if (clear == 1) {
      crc = pvid = 0;
      VWr8(kErrors + uint32_t(i), 1);
    }
    VWr8(kErrors + uint32_t(i), 1);
    const int e = VRd8(kErrors + uint32_t(i));
    // Example: a total of 250 and a byte 0x8A add 10 CRC errors, held at 255, plus 1 PVID error.
    crc = std::min(crc + (e & 0x7F), kTotalMax);
    pvid = std::min(pvid + (e >> 7 & 1), kTotalMax);
    const int st = VRd8(kStatus + uint32_t(i));
    PutCrcPvid(row, 18, crc != 0 ? kCrcBad : kCrcGood, StrZ(crc, 3));
    PutCrcPvid(row, 33, pvid != 0 ? kCrcBad : kCrcGood, StrZ(pvid, 3));
    // The colour follows bit 5 alone, while the whole byte is printed.
    PutCrcPvid(row, 43, (st & 0x20) ? kCrcGood : kCrcBad, Hex(uint32_t(st), 2));
    ++row;
  }
  plat::Scr().SetFg(7);
  labels = 0;
  clear = 0;
}

void ResetCrcPvidTotals() {
  gCrcErrCnt.fill(0);
  gPvidErrCnt.fill(0);
}
Q3M_STATE_RESET(ResetCrcPvidTotals);
