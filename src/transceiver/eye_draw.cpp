/*
 * Draws eye-opening count maps as coloured cells and derives opening figures from them. Each count
 * falls into a class from 0 to 4 by thresholds that depend on the drawing size. The kept-class
 * arrays, one per size and indexed by slot, row and offset, let the Keep mode hold the latest
 * class and the KeepWorst mode the highest class seen across draws. DrawEye2x draws 2x2 blocks,
 * DrawEye1x single pixels, and DrawEyeBox clears the frame and draws a diamond. EyeStats counts
 * open and low cells and measures the opening around the centre, and SaveEomFile writes the raw
 * counts.
 */
#include "transceiver/eye_draw.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "console/msgline.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/state_reset.h"

namespace {

// The kept classes of each drawing size, by slot, row and offset.
BArr3<int> eyeKept2x, eyeKept1x;
// Each size gets its own array over slots, rows and offsets from -kEyeCols to kEyeCols; the state
// reset hook sets them up at program start.
void ResetEyeKept() {
  eyeKept2x.Dim(0, kEyeSlots - 1, 0, kEyeRows - 1, -kEyeCols, kEyeCols);
  eyeKept1x.Dim(0, kEyeSlots - 1, 0, kEyeRows - 1, -kEyeCols, kEyeCols);
}
Q3M_STATE_RESET(ResetEyeKept);

// Colour by class index 0 to 4; class 0, the open cells, takes colour 0.
constexpr int kEyeClassColour[] = {0, 14, 12, 1, 8};
constexpr int kEyeFrameColour = 15, kEyeCentreColour = 10, kEyeBoxColour = 14, kEyeAfterColour = 7;
constexpr char kEyeFile[] = "TQ27N_EOM.txt";

// Classes 0 and 1 end at the same counts for both sizes; 2 and 3 end where given.
int EyeClassBy(int count, int classThree, int classFour) {
  // For example, with the 2x thresholds (128, 1024), a count of 100 gives class 2 and 500 gives 3;
  // with the 1x thresholds (256, 4096), 500 also gives 3 and 5000 gives 4.
  if (count == 0) return 0;
  if (count < 16) return 1;
  if (count < classThree) return 2;
  return count < classFour ? 3 : 4;
}

// The class a cell is drawn in, after the mode's keeping.
int EyeDrawnClass(BArr3<int>& kept, int slot, int r, int c, int cls, int mode) {
  // In any other mode the fresh class is drawn and the kept array is left as it is.
  if (mode == kEyeKeep) {
    kept(slot, r, c) = cls;
  } else if (mode == kEyeKeepWorst) {
    kept(slot, r, c) = std::max(kept(slot, r, c), cls);
    cls = kept(slot, r, c);
  }
  return cls;
}

// A palette colour as the screen takes it: its RGB value on a true-colour screen.
uint32_t EyeInk(int colour) {
  const plat::Screen& s = plat::Scr();
  // On a palette screen the colour index itself is passed.
  return s.TrueColour() ? plat::Packed(s.Palette(colour)) : uint32_t(colour);
}

void EyeFrame(int x0, int y0, int width, int height) {
  plat::Screen& s = plat::Scr();
  const int x1 = x0 + width - 1, y1 = y0 + height - 1;
  s.Line(x0, y0, x1, y0, EyeInk(kEyeFrameColour));
  s.Line(x0, y1, x1, y1, EyeInk(kEyeFrameColour));
  s.Line(x0, y0, x0, y1, EyeInk(kEyeFrameColour));
  s.Line(x1, y0, x1, y1, EyeInk(kEyeFrameColour));
}

void EyeCentreLines(int x0, int y0, int width, int height, int midX, int midY) {
  plat::Screen& s = plat::Scr();
  s.Line(x0, y0 + midY, x0 + width - 1, y0 + midY, EyeInk(kEyeCentreColour));
  s.Line(x0 + midX, y0, x0 + midX, y0 + height - 1, EyeInk(kEyeCentreColour));
  s.SetFg(kEyeAfterColour);
}

// The DrawEye2x frame: 130 x 128, centre lines at 63 and 64.
constexpr int kEye2xWidth = 130, kEye2xHeight = 128, kEye2xMidY = 63, kEye2xMidX = 64;
constexpr int kEye1xWidth = 66, kEye1xHeight = 65, kEye1xMid = 32;

// The open cells of a walk from the middle outwards: the last open index before the
// first that is not open, or the far end when all are.
template <class Open>
int EyeWalk(int from, int to, int step, Open open) {
  // With the middle open, the next cell open and the one after it closed, the middle plus one step
  // is returned. A closed starting cell returns one step back past it, which the callers clamp to
  // 0 through max.
  for (int i = from; i != to + step; i += step)
    if (!open(i)) return i - step;
  return to;
}

}  // namespace

int EyeClass2x(int count) { return EyeClassBy(count, 128, 1024); }
int EyeClass1x(int count) { return EyeClassBy(count, 256, 4096); }

int EyeKept2x(int slot, int row, int offset) { return eyeKept2x(slot, row, offset); }
int EyeKept1x(int slot, int row, int offset) { return eyeKept1x(slot, row, offset); }

void DrawEye2x(int x0, int y0, const EyeMap& map, int mode, int slot) {
  plat::Screen& s = plat::Scr();
  EyeFrame(x0, y0, kEye2xWidth, kEye2xHeight);
  for (int r = 0; r < kEyeRows; ++r)
    for (int c = kEyeCols; c >= -kEyeCols; --c) {
      const int cls = EyeDrawnClass(eyeKept2x, slot, r, c, EyeClass2x(map(r, c)), mode);
      // Row r goes to x and offset c to y, higher offsets upward: offset 0 lands at y0 + 63, the
      // horizontal centre line.
      const int x = x0 + 2 * r + 1, y = y0 + 63 - 2 * c;
      s.FillBox(x, y, x + 1, y + 1, EyeInk(kEyeClassColour[cls]));
    }
  EyeCentreLines(x0, y0, kEye2xWidth, kEye2xHeight, kEye2xMidX, kEye2xMidY);
}

void DrawEye1x(int x0, int y0, const EyeMap& map, int mode, int slot) {
  plat::Screen& s = plat::Scr();
  EyeFrame(x0, y0, kEye1xWidth, kEye1xHeight);
  for (int r = 0; r < kEyeRows; ++r)
    for (int c = kEyeCols; c >= -kEyeCols; --c) {
      const int cls = EyeDrawnClass(eyeKept1x, slot, r, c, EyeClass1x(map(r, c)), mode);
      // Offset 0 lands on y0 + 32, the centre line of the 1x frame.
      s.PSet(x0 + r + 1, y0 + kEye1xMid - c, EyeInk(kEyeClassColour[cls]));
    }
  EyeCentreLines(x0, y0, kEye1xWidth, kEye1xHeight, kEye1xMid, kEye1xMid);
}

void DrawEyeBox(int x0, int y0, int left, int right, int centre, int down, int up) {
  plat::Screen& s = plat::Scr();
  EyeFrame(x0, y0, kEye2xWidth, kEye2xHeight);
  // The interior is cleared to colour 0 one line at a time, leaving the frame.
  for (int y = y0 + 1; y <= y0 + kEye2xHeight - 2; ++y) s.Line(x0 + 1, y, x0 + kEye2xWidth - 2, y, 0);
  // A negative left means no box, so only the cleared frame and the centre lines are drawn.
  if (left >= 0) {
    const int midY = y0 + kEye2xMidY;
    // With left 10, right 50 and centre 30, the side points are at x0 + 21 and x0 + 102 and the
    // top and bottom meet at x0 + 62; down and up set the two apex rows.
    const int lx = x0 + 2 * left + 1, rx = x0 + 2 * right + 2, cx = x0 + 2 * centre + 2;
    const int ty = midY + 2 * down, by = midY + 1 + 2 * up;
    s.Line(lx, midY, cx, ty, EyeInk(kEyeBoxColour));
    s.Line(lx, midY, cx, by, EyeInk(kEyeBoxColour));
    s.Line(rx, midY, cx, ty, EyeInk(kEyeBoxColour));
    s.Line(rx, midY, cx, by, EyeInk(kEyeBoxColour));
  }
  EyeCentreLines(x0, y0, kEye2xWidth, kEye2xHeight, kEye2xMidX, kEye2xMidY);
}

void EyeStats(const EyeMap& map, int& openUpper, int& openLower, int& lowUpper, int& lowLower, int& hOpening,
              int& vOpening) {
  auto cls = [&](int r, int c) { return EyeClass1x(map(r, c)); };
  auto open = [&](int r, int c) { return cls(r, c) == 0; };
  constexpr int kMidRow = kEyeRows / 2;
  openUpper = openLower = lowUpper = lowLower = 0;
  for (int r = 0; r < kEyeRows; ++r)
    for (int c = -kEyeCols; c <= kEyeCols; ++c) {
      // The upper half is the positive offsets plus, at offset 0, the rows before the middle row.
      const bool upper = c > 0 || (c == 0 && r < kMidRow);
      const int k = cls(r, c);
      if (k == 0) ++(upper ? openUpper : openLower);
      // Classes 1 and 2 count as low; classes 3 and 4 are counted nowhere.
      if (k == 1 || k == 2) ++(upper ? lowUpper : lowLower);
    }
  int h = 0;
  // The widths at offsets -1, 0 and 1 are averaged with rounding: 20, 22 and 21 give (63 + 1) / 3
  // = 21.
  for (int c = -1; c <= 1; ++c) {
    const int left = EyeWalk(kMidRow, 0, -1, [&](int r) { return open(r, c); });
    const int right = EyeWalk(kMidRow, kEyeRows - 1, 1, [&](int r) { return open(r, c); });
    h += std::max(0, right - left);
  }
  hOpening = (h + 1) / 3;
  int v = 0;
  // The heights of the four rows from the middle minus 2 to the middle plus 1 are averaged with
  // rounding by (v + 2) / 4.
  for (int r = kMidRow - 2; r <= kMidRow + 1; ++r) {
    const int low = EyeWalk(0, -kEyeCols, -1, [&](int c) { return open(r, c); });
    const int high = EyeWalk(0, kEyeCols, 1, [&](int c) { return open(r, c); });
    v += std::max(0, high - low);
  }
  vOpening = (v + 2) / 4;
}

void SaveEomFile(const EyeMap& map) {
  std::vector<std::string> lines;
  lines.reserve(kEyeRows);
  for (int r = 0; r < kEyeRows; ++r) {
    std::string line;
    // One line per row, offsets ascending, each count as its low 16 bits in four hex digits.
    for (int c = -kEyeCols; c <= kEyeCols; ++c) line += Hex(uint32_t(map(r, c)) & 0xFFFF, 4) + " ";
    lines.push_back(std::move(line));
  }
  // A failed write is only reported on the message line.
  if (!plat::WriteLines(kEyeFile, lines)) ErrMsg(std::string("SaveEomFile - Write failed: ") + kEyeFile);
}
