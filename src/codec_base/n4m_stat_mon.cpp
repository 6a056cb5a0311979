/*
 * Monitors the encoder statistics of codec module 0. N4m_CodStatMon reads the area once to set the
 * starting counters, LCM and LCT, prints the header, then runs StatPass once per key poll.
 * StatArea holds the raw area, read block by block, with a low-byte-first reader and a time-code
 * reader. StatMon carries the running totals, the previous counters and time code, the current row
 * and a reset request. Each pass waits for vertical count 30, reads the time-code block, then the
 * other blocks and the time code again, and drops the field when the two time codes differ.
 */
#include "codec_base/n4m_stat_mon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "access/channel_cmds.h"
#include "access/genlock_waits.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/settings.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

constexpr int kStatModule = 0;
constexpr int kStatVcnt = 30;
constexpr int kStatBlockBytes = 32;
// Blocks are 32 bytes, so block 0 holds LCT and the status bytes, 0x18 starts at 0x300, 0x1D at
// 0x3A0 (the time code at 0x3B4), and 0x1F at 0x3E0 (LCM at 0x3E4).
constexpr int kStatBlockFirst = 0, kStatBlockCounts = 0x18, kStatBlockCounts2 = 0x19, kStatBlockTc = 0x1D,
              kStatBlockLcm = 0x1F;
constexpr int kStatLct = 0x0C, kStatStatusA = 0x14, kStatStatusB = 0x15, kStatStatus = 0x300, kStatLevel = 0x301,
              kStatPrim = 0x302, kStatSec = 0x303, kStatPrimSize = 0x304, kStatSecSize = 0x308, kStatTc = 0x3B4,
              kStatLcm = 0x3E4;
constexpr int kStatUnit = 64;  // bytes of one LCM and LCT unit
constexpr int kStatFirstRow = 3, kStatLastRow = 24, kStatAvgRow = 4;
constexpr int kStatAvgPCol = 58, kStatAvgSCol = 70;
constexpr char kStatLogName[] = "N4m_Stat.log";
// The state picks both the colour and the log mark, by index.
enum StatLineState { kStatNormal = 0, kStatTcJump = 1, kStatMismatch = 2 };
constexpr int kStatColours[] = {7, 14, 12};
constexpr const char* kStatLogMarks[] = {"  ", "> ", "* "};

// The statistics area as read, one element a byte.
struct StatArea {
  // One byte per int32 element, because RdChBlock32 fills int32 words; Read places each block at
  // element block * 32, its byte offset in the area.
  std::array<int32_t, 1024> b{};
  void Read(int block) { RdChBlock32(kStatModule, block, b, block * kStatBlockBytes); }
  int Byte(int at) const { return b[size_t(at)] & 0xFF; }
  // Builds the value from the highest byte down: bytes 0x34, 0x12 with n 2 give 0x1234.
  uint32_t Le(int at, int n) const {
    uint32_t v = 0;
    for (int k = n - 1; k >= 0; --k) v = v << 8 | uint32_t(Byte(at + k));
    return v;
  }
  // High byte first: 0x3B4 lands in the top eight bits.
  uint32_t TimeCode() const {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v = v << 8 | uint32_t(Byte(kStatTc + k));
    return v;
  }
};

// A size as a percentage of LCM, rounded half up; 0 without an LCM.
int StatPercent(uint32_t size, int64_t lcm) {
  // Worked example: size 3232 with LCM 6400 gives 50.5, which rounds to 51.
  return lcm > 0 ? int(std::floor(double(size) / double(lcm) * 100 + 0.5)) : 0;
}

// The average of a sum over the fields since the reset; 0 when none has passed.
int StatAverage(int64_t sum, int64_t fields) {
  return fields > 0 ? int(std::floor(double(sum) / double(fields) + 0.5)) : 0;
}

struct StatMon {
  StatArea area;
  // Cleared after a failed write, so later lines go only to the screen.
  bool logging = false;
  // baseTc is the time code at the last reset; the averages divide by the fields since then.
  uint32_t prevTc = 0, baseTc = 0;
  int prevPrim = 0, prevSec = 0;
  int64_t nPrim = 0, nSec = 0, nRpt = 0, sumP = 0, sumS = 0;
  int64_t lcm = 0;
  // One row above the first, so the first pass advances to row 3.
  int row = kStatFirstRow - 1;
  // Starts true, so the first pass zeroes the totals and takes baseTc from the starting time code.
  bool reset = true;
};

// Creates the log in the settings folder, which stays the current folder; false (and
// the folder put back) when it cannot be made.
bool StatOpenLog() {
  // Both steps must succeed. Writing an empty list starts the log empty, replacing any earlier
  // one.
  if (plat::ChDir(G.gParamPth) && plat::WriteLines(kStatLogName, {})) return true;
  plat::ChDir(plat::ExePath());
  ErrMsg("N4m_CodStatMon - Cannot create file: " + G.gParamPth + "\\" + kStatLogName);
  return false;
}

void StatLog(StatMon& mon, const std::string& line) {
  // Logging is switched off on the first failure, so the error is shown once.
  if (mon.logging && !plat::AppendLines(kStatLogName, {line})) {
    mon.logging = false;
    ErrMsg(std::string("N4m_CodStatMon - Cannot write file: ") + kStatLogName);
  }
}

// One field: its line, unless the time code moved while the area was read.
void StatPass(StatMon& mon) {
  plat::Screen& s = plat::Scr();
  // Handled before the read, so baseTc becomes the time code of the last good field. nRpt is not
  // cleared.
  if (mon.reset) {
    mon.baseTc = mon.prevTc;
    mon.nPrim = mon.nSec = mon.sumP = mon.sumS = 0;
    mon.reset = false;
  }
  Glk_WaitVcntAny(kStatVcnt);
  StatArea& a = mon.area;
  a.Read(kStatBlockTc);
  const uint32_t t1 = a.TimeCode();
  for (int block : {kStatBlockFirst, kStatBlockCounts, kStatBlockCounts2, kStatBlockTc}) a.Read(block);
  const uint32_t t = a.TimeCode();
  // A changed time code means the blocks may mix two fields. The pass returns without updating
  // prevTc, so the next good pass's dT spans both fields.
  if (t != t1) return;

  // The int32_t cast turns a wrap of the 32-bit count into a small difference; a count that went
  // back gives a negative one.
  const int64_t dT = int32_t(t - mon.prevTc);
  mon.prevTc = t;
  int dP = a.Byte(kStatPrim) - mon.prevPrim, dS = a.Byte(kStatSec) - mon.prevSec;
  // The counters are 8-bit and wrap: previous 250 and now 3 give -247, plus 256, which is 9.
  if (dP < 0) dP += 256;
  if (dS < 0) dS += 256;
  mon.prevPrim = a.Byte(kStatPrim);
  mon.prevSec = a.Byte(kStatSec);
  mon.nPrim += dP;
  mon.nSec += dS;
  int state = dT == 1 ? kStatNormal : kStatTcJump;
  // Fields not covered by pictures add to nRpt. For example, dT 1 with no new picture adds 1. A
  // mismatch colour takes over from the jump colour.
  if (dP + dS != dT) {
    mon.nRpt += dT - dS - dP;
    state = kStatMismatch;
  }
  const uint32_t sizeP = a.Le(kStatPrimSize, 4), sizeS = a.Le(kStatSecSize, 4);
  const int pP = StatPercent(sizeP, mon.lcm), pS = StatPercent(sizeS, mon.lcm);
  mon.sumP += pP;
  mon.sumS += pS;

  const std::string line = std::string(dT == 1 ? "TC:" : "TC!") + StrZ(int32_t(t), 6) + " " +
                           Hex(uint32_t(a.Byte(kStatStatus)) & 0xF, 1) + " " +
                           StrReal(float(a.Byte(kStatLevel) * 100) / 128, 3, 1, "0") + " " +
                           HexByte(a.Byte(kStatStatusA)) + " " + HexByte(a.Byte(kStatStatusB)) + " " + " " +
                           StrZ(int32_t(mon.nPrim), 7) + " " + StrZ(int32_t(mon.nSec), 7) + " " +
                           StrZ(int32_t(mon.nRpt), 4) + "  " + StrZ(int32_t(sizeP), 7) + " " + StrZ(pP, 3) + " " +
                           StrZ(int32_t(sizeS), 7) + " " + StrZ(pS, 3);
  // Blanks the "> " mark of the previous line, then advances the row, wrapping from 24 back to 3.
  s.Locate(mon.row, 1);
  s.Print(" ");
  mon.row = mon.row >= kStatLastRow ? kStatFirstRow : mon.row + 1;
  PrintAt(mon.row, 1, kStatColours[state], "> " + line);
  StatLog(mon, kStatLogMarks[state] + line);
  // The averages are refreshed once per round of the rows, when the row reaches 4.
  if (mon.row == kStatAvgRow) {
    const int64_t fields = int32_t(t - mon.baseTc);
    PrintAt(1, kStatAvgPCol, 7, StrZ(StatAverage(mon.sumP, fields), 3));
    PrintAt(1, kStatAvgSCol, 7, StrZ(StatAverage(mon.sumS, fields), 3));
  }
}

}  // namespace

// log is only read.
void N4m_CodStatMon(int& log) {
  plat::Screen& s = plat::Scr();
  StatMon mon;
  ClrScr();
  Glk_WaitVcntAny(kStatVcnt);
  for (int block : {kStatBlockFirst, kStatBlockCounts, kStatBlockCounts2, kStatBlockTc, kStatBlockLcm})
    mon.area.Read(block);
  mon.prevTc = mon.area.TimeCode();
  mon.prevPrim = mon.area.Byte(kStatPrim);
  mon.prevSec = mon.area.Byte(kStatSec);
  // Sixteen bits in units of 64, then limited: a raw 0x0100 gives 16384.
  mon.lcm = std::min<int64_t>(int64_t(mon.area.Le(kStatLcm, 2)) * kStatUnit, kN4mStatLcmMax);
  const int64_t lct = int64_t(mon.area.Le(kStatLct, 2)) * kStatUnit;
  s.PrintLine("LCM:" + StrZ(int32_t(mon.lcm), 7) + " LCT:" + StrZ(int32_t(lct), 7) +
              "    nPrim   nSec    nRpt  SzPrim      SzSec");
  // If the log cannot be made, the monitor returns with the header left on the screen.
  if (log == 1 && !StatOpenLog()) return;
  mon.logging = log == 1;

  for (;;) {
    StatPass(mon);
    // Polled without waiting after each pass; a blank then waits for any key.
    const plat::KeyCode key = UCase(plat::Inkey());
    if (key == "Q" || key == KeyEsc) break;
    if (key == "R") mon.reset = true;
    else if (key == " ") WaitKey();
  }
  // Only with logging; on a failed open StatOpenLog put the folder back itself.
  if (log == 1) plat::ChDir(plat::ExePath());
}
