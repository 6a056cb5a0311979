/*
 * Reads an FPGA module's link error counters in one of five register layouts and draws them as a
 * small table at the row and column the caller gives. Lane blocks 1, 2, 4 and 5 decode each
 * counter word into a valid bit, a CRC count and a valid-error bit. They add the counts into
 * totals capped at 999 and 99, then colour each figure. Block 3 reads the five packet counters of
 * two stream cores and stores its CRC counts in the same totals. The totals live for the whole run
 * and are shared by every block until a reset call or ResetLinkErrCnt clears them.
 */
#include "transceiver/link_err_cnt.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "access/tq27m_access.h"
#include "transceiver/settings.h"
#include "base/numtext.h"
#include "platform/io.h"
#include "platform/state_reset.h"

namespace {

// The largest lane count of a block; block 4 uses two.
constexpr int kErrCntLanes = 4;
// The caps of the summed totals.
constexpr int kCrcMax = 999, kValidErrMax = 99;
constexpr int kLinkGood = 10, kLinkBad = 12, kLinkGrey = 7, kTitle = 15, kWarn = 14;

// Totals of the lane blocks; block 3 keeps the CRC Er counts of its two cores in the
// first two CRC totals and the other four counters of each core beside them.
struct Totals {
  // CRC and valid-error sums per lane. CoreBlock overwrites crc[0] and crc[1] with each core's
  // current CRC Er count rather than adding to them.
  std::array<int, kErrCntLanes> crc{};
  std::array<int, kErrCntLanes> validErr{};
  // Per core, the four counters after CRC Er: OVF Er, PKT Er, PKT Ok, PFR Nb.
  std::array<std::array<uint32_t, 4>, 2> core{};
};
// A single instance shared by every block and screen, so switching blocks between calls carries
// one block's totals into the next.
Totals totals;

struct Lane {
  int valid, crc, validErr;
};

// Valid is bit 0, CRC bits 14-8 and valid error bit 15. For example, 0x8301 gives valid 1, CRC 3,
// valid error 1.
Lane DecodeBlock1(uint32_t v) { return {int(v & 1), int(v >> 8 & 0x7F), int(v >> 15 & 1)}; }
// Valid is bit 8, CRC bits 6-0 and valid error bit 7. For example, 0x185 gives valid 1, CRC 5,
// valid error 1.
Lane DecodeWide(uint32_t v) { return {int(v >> 8 & 1), int(v & 0x7F), int(v >> 7 & 1)}; }

uint32_t Rd32(int Sx, int32_t offset) {
  uint32_t v = 0;
  Tq27m_Rd32(Sx, offset, v);
  return v;
}

void PutLinkErr(int row, int col, int fg, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.SetFg(fg);
  s.Print(text);
}

// The selector and the word read ahead of a counter, at row 1, column 66.
void ShowAhead(int Sx, uint32_t value) { PutLinkErr(1, 66, plat::Scr().Fg(), Hex(uint32_t(Sx)) + ":" + Hex(value, 8)); }

// Lane v is drawn two rows below the title plus v and shows the totals, not this read's counts.
// Totals are grey for an invalid lane, green at 0 and red otherwise.
void ShowLane(int row, int col, int v, const Lane& lane) {
  auto colour = [&](int total) { return lane.valid == 0 ? kLinkGrey : total == 0 ? kLinkGood : kLinkBad; };
  PutLinkErr(row + 2 + v, col, lane.valid ? kLinkGood : kLinkBad, StrT(lane.valid));
  PutLinkErr(row + 2 + v, col + 3, colour(totals.validErr[size_t(v)]), StrZ(totals.validErr[size_t(v)], 2));
  PutLinkErr(row + 2 + v, col + 8, colour(totals.crc[size_t(v)]), StrZ(totals.crc[size_t(v)], 3));
}

void LaneBlock(int Sx, int row, int col, int block, int sub) {
  PutLinkErr(row, col, kTitle, "Pv PvEr CrcEr");
  // The group, bits 15-12 of the selector, picks block 5's base, and block 5 prints it after the
  // title.
  const int group = Sx >> 12 & 0xF;
  if (block == 5) plat::Scr().Print(Hex(uint32_t(group), 1));
  const int lanes = block == 4 ? 2 : kErrCntLanes;
  if (block == 4) {
    int b = 0;
    // Block 4 copies the byte at 0x1005 to 0x1288 once, before its two lanes.
    Tq27m_Rd(Sx, 0x1005, b);
    Tq27m_Wr32(Sx, 0x1288, b);
    ShowAhead(Sx, uint32_t(b));
  }
  // Block 2's counter addresses in lane order 0 to 3.
  static constexpr int32_t kBlock2[kErrCntLanes] = {0x10650, 0x10648, 0x10644, 0x1064C};
  for (int v = 0; v < lanes; ++v) {
    Lane lane{};
    if (block == 1) {
      const int32_t reg = 0x2000 + 0x800 * v;
      lane = DecodeBlock1(Rd32(Sx, reg));
      // Block 1 writes 1 at the counter's offset + 0x38 after each read.
      Tq27m_Wr(Sx, reg + 0x38, 1);
    } else if (block == 4) {
      lane = DecodeWide(Rd32(Sx, 0x1278 + 8 * sub + 4 * v));
    } else {
      // Block 5's base is 0x10 in group 1 and 0 otherwise. The word read ahead (0x11FFC for block
      // 2, 0 for block 5) is shown and written to the counter before the counter is read.
      const int32_t reg = block == 2 ? kBlock2[v] : (group == 1 ? 0x10 : 0) + 4 * v;
      const uint32_t ahead = Rd32(Sx, block == 2 ? 0x11FFC : 0);
      ShowAhead(Sx, ahead);
      Tq27m_Wr32(Sx, reg, int32_t(ahead));
      lane = DecodeWide(Rd32(Sx, reg));
    }
    // Sums are capped. For example, a total of 995 plus a count of 7 gives 999.
    totals.crc[size_t(v)] = std::min(totals.crc[size_t(v)] + lane.crc, kCrcMax);
    totals.validErr[size_t(v)] = std::min(totals.validErr[size_t(v)] + lane.validErr, kValidErrMax);
    ShowLane(row, col, v, lane);
  }
  plat::Scr().SetFg(kLinkGrey);
}

void CoreBlock(int Sx, int row, int col, int sub, int reset) {
  // Sub-block 0 sits at gGxBase + 0x1300 and sub-block n at + 0x1380 + 0x80 n, so sub-block 1 is
  // at + 0x1400.
  const int32_t base = G.gGxBase + 0x1300 + (sub == 0 ? 0 : 0x80 + 0x80 * sub);
  if (reset == 1) {
    // With reset 1, 0x480 is written to each core's word at + 0x20 and + 0x60 before the counters
    // are read.
    Tq27m_Wr32(Sx, base + 0x20, 0x480);
    Tq27m_Wr32(Sx, base + 0x60, 0x480);
  }
  static constexpr const char* kTitles[5] = {"CRC Er", "OVF Er", "PKT Er", "PKT Ok", "PFR Nb"};
  for (int core = 0; core < 2; ++core) {
    std::array<uint32_t, 5> c{};
    // Core 1's counters sit 0x40 above core 0's, five words from + 0x0C.
    for (int k = 0; k < 5; ++k) c[size_t(k)] = Rd32(Sx, base + 0x40 * core + 0x0C + 4 * k);
    totals.crc[size_t(core)] = int(c[0]);
    std::copy(c.begin() + 1, c.end(), totals.core[size_t(core)].begin());
    for (int k = 0; k < 5; ++k) {
      // The titles are drawn only during core 0's pass; core 1's values go 12 columns to the right
      // of core 0's.
      if (core == 0) PutLinkErr(row + k, col, kTitle, kTitles[k]);
      // CRC, OVF and PKT errors are green at 0 and red otherwise. PKT Ok is red at 0 and green
      // otherwise. PFR Nb is green at 0 and yellow otherwise.
      const int fg = k < 3 ? (c[size_t(k)] == 0 ? kLinkGood : kLinkBad)
                     : k == 3 ? (c[3] == 0 ? kLinkBad : kLinkGood)
                              : (c[4] == 0 ? kLinkGood : kWarn);
      PutLinkErr(row + k, col + 9 + 12 * core, fg, Hex(c[size_t(k)], 8));
    }
  }
  plat::Scr().SetFg(kLinkGrey);
}

}  // namespace

void TQ27m_LinkErrCnt(int Sx, int row, int col, int kind, int reset) {
  // For example, kind 0x0203 gives block 3, sub-block 2.
  const int block = kind & 0xFF, sub = kind >> 8 & 0xFF;
  if (block < 1 || block > 5) return;
  // Block 3 handles reset itself and always reads and draws.
  if (block == 3) return CoreBlock(Sx, row, col, sub, reset);
  // For lane blocks, a reset only clears the totals and draws nothing.
  if (reset == 1) {
    totals.crc.fill(0);
    totals.validErr.fill(0);
    return;
  }
  LaneBlock(Sx, row, col, block, sub);
}

// Handed to Q3M_STATE_RESET, which takes it as the reset of these totals.
void ResetLinkErrCnt() { totals = Totals{}; }
Q3M_STATE_RESET(ResetLinkErrCnt);
