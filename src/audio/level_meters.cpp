/*
 * Draws a text-cell meter screen and fills it with one hexadecimal peak per audio channel, read
 * byte by byte from the host window. kMeterBlocks gives each block's window range, MeterPlace
 * turns a channel index into a screen cell, and ExpectedAudPeak gives the value a check compares
 * against. The frame is drawn only on request, so a caller opens it once with open = 1 and
 * refreshes with 0.
 */
#include "audio/level_meters.h"

#include <string>

#include "access/host_commands.h"
#include "access/host_mailbox.h"
#include "audio/audio_data.h"
#include "base/numtext.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

constexpr int kMeterScreenMode = 19;  // 800 x 600, 100 x 37 text
constexpr int kMeterTopPeak = 223;

// The five ranges follow one another: 16 + 192 = 208, 208 + 8 = 216, 216 + 16 = 232, 232 + 192 =
// 424 and 424 + 128 = 552, so window bytes 16 to 551 hold all 536 peaks.
struct MeterBlockDef {
  MeterBlock block;
  uint32_t at;  // first window byte
  int count;
};
constexpr MeterBlockDef kMeterBlocks[] = {
    {MeterBlock::kDes, 16, 192}, {MeterBlock::kAna, 208, 8}, {MeterBlock::kAes, 216, 16},
    {MeterBlock::kHost, 232, 192}, {MeterBlock::kMadi, 424, 128},
};

struct MeterGrid {
  int row, col, cells, width, rows, closedTop, closedBottom;
};
constexpr MeterGrid kMeterGrids[] = {
    {5, 3, 6, 7, 9, 1, 0},   {15, 3, 6, 7, 9, 0, 1},  {5, 52, 12, 3, 9, 1, 0}, {15, 52, 12, 3, 9, 0, 1},
    {27, 3, 1, 3, 9, 1, 1},  {27, 11, 2, 3, 9, 1, 1}, {27, 27, 8, 3, 9, 1, 1}, {27, 64, 8, 3, 9, 1, 1},
};

void PrintMeterText(int row, int col, int fg, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.SetFg(fg);
  s.Locate(row, col);
  s.Print(text);
}

void DrawMeterFrame() {
  ScreenOpenMode(kMeterScreenMode);
  PrintMeterText(4, 1, 15, "   DES1    DES2    DES3    DES4    DES5    DES6     Q3M");
  PrintMeterText(26, 1, 15, "   ANA     AES             MADI-1                               MADI-2");
  for (int r = 0; r < 8; ++r) {
    for (int top : {7, 17, 29}) PrintMeterText(top + r, 1, 7, std::to_string(r));
  }
  for (const MeterGrid& g : kMeterGrids)
    DrawGrid(g.row, g.col, g.cells, g.width, g.rows, g.closedTop, g.closedBottom);
  // Each grid column holds 16 channels, its upper band labelled with the first one and its lower
  // band with that plus 8: column k = 1 reads 016 over 024.
  for (int k = 0; k < 12; ++k) {
    PrintMeterText(6, 4 * k + 4, 5, StrZ(16 * k, 3));
    PrintMeterText(16, 4 * k + 4, 5, StrZ(16 * k + 8, 3));
    PrintMeterText(6, 4 * k + 53, 5, StrZ(16 * k + 216, 3));
    PrintMeterText(16, 4 * k + 53, 5, StrZ(16 * k + 224, 3));
  }
  PrintMeterText(28, 4, 5, StrZ(192, 3));
  for (int k = 0; k < 2; ++k) PrintMeterText(28, 4 * k + 12, 5, StrZ(8 * k + 200, 3));
  for (int k = 0; k < 8; ++k) {
    PrintMeterText(28, 4 * k + 28, 5, StrZ(8 * k + 512, 3));
    PrintMeterText(28, 4 * k + 65, 5, StrZ(8 * k + 576, 3));
  }
}

// Where channel u of a block stands (row, column).
void MeterPlace(MeterBlock block, int u, int& row, int& col) {
  // Bits 0-2 of u pick the row, bit 3 the band ten rows lower, the higher bits the column; DES
  // channel 27 lands at row 7 + 3 + 10 = 20, column 8, and MADI channel 70 at row 35, column 28 +
  // 37 = 65, under the label 576.
  const int gridRow = 7 + (u & 7) + 10 * ((u >> 3) & 1);
  switch (block) {
    case MeterBlock::kDes: row = gridRow, col = 4 + 4 * (u >> 4); return;
    case MeterBlock::kHost: row = gridRow, col = 53 + 4 * (u >> 4); return;
    case MeterBlock::kAna: row = 29 + u, col = 4; return;
    case MeterBlock::kAes: row = 29 + (u & 7), col = 12 + 4 * ((u >> 3) & 1); return;
    case MeterBlock::kMadi: row = 29 + (u & 7), col = 28 + 4 * ((u >> 3) & 7) + 37 * ((u >> 6) & 1); return;
  }
}

}  // namespace

// The pattern counts down from 223 by channel index; analogue and AES wrap every 96 channels, and
// in the twice mode DES wraps at 96 and MADI at 64, so DES channel 100 expects 219 there and 123
// in the plain mode.
int ExpectedAudPeak(MeterBlock block, int u, int checkMode) {
  const bool twice = checkMode == kMeterCheckTwice;
  switch (block) {
    case MeterBlock::kHost: return kMeterTopPeak - u;
    case MeterBlock::kAna:
    case MeterBlock::kAes: return kMeterTopPeak - u % 96;
    case MeterBlock::kDes: return kMeterTopPeak - (twice ? u % 96 : u);
    case MeterBlock::kMadi: return kMeterTopPeak - (twice ? u % 64 : u);
  }
  return 0;
}

void ShowAudLevelMeters(int open, int checkMode, int playGroups, int& result) {
  if (open == 1) DrawMeterFrame();
  DprSend(HostCmd::AudCmd9A);
  result = 1;
  plat::Screen& s = plat::Scr();
  for (const MeterBlockDef& b : kMeterBlocks) {
    s.SetFg(14);
    for (int u = 0; u < b.count; ++u) {
      const int peak = DprRd8(b.at + uint32_t(u));
      if (checkMode != kMeterCheckNone) {
        if (b.block == MeterBlock::kHost && u > 4 * playGroups - 1) {
          s.SetFg(6);
        } else {
          const bool good = peak == ExpectedAudPeak(b.block, u, checkMode);
          s.SetFg(good ? 14 : 12);
          if (!good && b.block == MeterBlock::kHost) result = 0;
        }
      }
      int row = 0, col = 0;
      MeterPlace(b.block, u, row, col);
      s.Locate(row, col);
      s.Print(HexByte(peak));
    }
  }
  s.SetFg(7);
}
