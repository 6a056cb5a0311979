/*
 * Keeps eye-opening maps of 64 by 64 counts: it sizes them, sorts counts into five colour classes,
 * draws them as small plots and writes them out as text. DrawEomMap and DrawEomMapIn both draw
 * through DrawEomPlot, and only DrawEomMap passes a mode that can read or write gEomKeep. gEomKeep
 * is re-sized, and so cleared, by ResetEomState, which is registered with Q3M_STATE_RESET.
 */
#include "pic/eom_map.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "console/msgline.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "platform/state_reset.h"

// Indexed (slot 0..3, phase 0..63, voltage 0..63); each value is a class from 0 to 4.
BArr3<int> gEomKeep;

namespace {

constexpr int kEomSlots = 4;
constexpr int kPlotStep = 150, kPlotLeft = 10, kPlotTop = 122, kPlotSize = 130;
constexpr int kFrameColour = 15, kCrossColour = 10, kAfterColour = 7;
// One colour per class 0 to 4, indexed by the value EomClass returns.
constexpr int kClassColours[] = {0, 14, 12, 1, 8};
constexpr int kKeep = 1, kKeepLarger = 2;
constexpr char kEomFile[] = "EOM.txt";

}  // namespace

void DimEomMap(EomMap& map) { map.Dim(0, kEomSteps - 1, -31, kEomSteps - 1); }

void ResetEomState() { gEomKeep.Dim(0, kEomSlots - 1, 0, kEomSteps - 1, 0, kEomSteps - 1); }
Q3M_STATE_RESET(ResetEomState);

// For example, 7 gives 1, 8 gives 2, 255 gives 3 and 256 gives 4. A negative count also gives 1.
int EomClass(int count) {
  if (count == 0) return 0;
  if (count < 8) return 1;
  if (count < 32) return 2;
  if (count < 256) return 3;
  return 4;
}

namespace {

// The plot of DrawEomMap; each cell's class from classOf, kept as mode says, drawn in
// colours[class].
void DrawEomPlot(int p, int shift, const EomMap& map, int (*classOf)(int), const int* colours, int mode, int slot) {
  plat::Screen& s = plat::Scr();
  // For p = 1: left = 160, right = 289 and bottom = 251, a 130-pixel frame around 128 pixels of
  // cells.
  const int left = kPlotStep * p + kPlotLeft, right = left + kPlotSize - 1, bottom = kPlotTop + kPlotSize - 1;
  s.Line(left, kPlotTop, right, kPlotTop, kFrameColour);
  s.Line(left, bottom, right, bottom, kFrameColour);
  s.Line(left, kPlotTop, left, bottom, kFrameColour);
  s.Line(right, kPlotTop, right, bottom, kFrameColour);
  for (int i = 0; i < kEomSteps; ++i) {
    // The double modulo keeps k in 0..63 for a negative shift too: shift -1 and i = 0 give k = 63.
    const int k = ((shift + i) % kEomSteps + kEomSteps) % kEomSteps;
    for (int j = 0; j < kEomSteps; ++j) {
      int cls = classOf(map(k, j));
      if (mode == kKeep) {
        // Kept classes are indexed by the map's phase k, not the screen column i, so a later call
        // with another shift still lines up.
        gEomKeep(slot, k, j) = cls;
      } else if (mode == kKeepLarger) {
        if (cls > gEomKeep(slot, k, j)) gEomKeep(slot, k, j) = cls;
        cls = gEomKeep(slot, k, j);
      }
      const uint32_t colour = uint32_t(colours[cls]);
      // Cell i fills x from left + 2i + 1 to left + 2i + 2, so cell 63 ends at left + 128, just
      // inside the right frame line.
      const int x = left + 2 * i, y = kPlotTop + 2 * j;
      s.FillBox(x + 1, y + 1, x + 2, y + 2, colour);
    }
  }
  // The cross lies 64 pixels in, between cells 31 and 32.
  s.Line(left, kPlotTop + 64, right, kPlotTop + 64, kCrossColour);
  s.Line(left + 64, kPlotTop, left + 64, bottom, kCrossColour);
  s.SetFg(kAfterColour);
}

}  // namespace

void DrawEomMap(int p, int shift, const EomMap& map, int mode, int slot) {
  DrawEomPlot(p, shift, map, EomClass, kClassColours, mode, slot);
}

void DrawEomMapIn(int p, int shift, const EomMap& map, int (*classOf)(int), const int* colours) {
  // Mode 0 neither reads nor writes gEomKeep, so the slot given does not matter.
  DrawEomPlot(p, shift, map, classOf, colours, 0, 0);
}

void SaveEomTxt(const EomMap& map) { SaveEomTxtAs(map, kEomFile, "SaveEomTxt"); }

void SaveEomTxtAs(const EomMap& map, const std::string& file, const std::string& who) {
  std::vector<std::string> lines;
  lines.reserve(2 * kEomSteps);
  for (int i = 0; i < kEomSteps; ++i) {
    std::string line;
    // The mask limits each count to 16 bits, so a negative count still takes exactly 4 digits.
    for (int j = 0; j < kEomSteps; ++j) line += Hex(uint32_t(map(i, j)) & 0xFFFF, 4) + " ";
    lines.push_back(std::move(line));
  }
  for (int i = 0; i < kEomSteps; ++i) {
    int low = 0, high = 0, most = 0;
    for (int j = 0; j < kEomSteps; ++j) {
      (j < kEomSteps / 2 ? low : high) += map(i, j);
      most = std::max(most, map(i, j));
    }
    lines.push_back(StrZ(low, 8) + " " + StrZ(high, 8) + " " + Hex(uint32_t(most) & 0xFFFF, 4));
  }
  if (!plat::WriteLines(file, lines, true)) ErrMsg(who + " - Write failed: " + file);
}
