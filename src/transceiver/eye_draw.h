// Eye maps (eye_scan.h) as small pictures in the console's graphics window, their
// statistics and their text file.
//
// Each cell is coloured by its error class: 0 black (count 0), 1 yellow, 2 light red,
// 3 blue, 4 dark grey (unmeasured cells too). The bounds of the classes:
//   DrawEye2x             1-15, 16-127, 128-1023, 1024 and more
//   DrawEye1x, EyeStats   1-15, 16-255, 256-4095, 4096 and more
// Offset +31 is at the top, phase steps grow to the right; a white frame and green
// centre lines; the colour is 7 afterwards. (x0, y0) is the frame's upper left pixel.
//
// Kept classes: each drawing size keeps, per slot 0 to 3 (an eye position of the calling
// screen), the classes of a map for the whole run. Mode 1 keeps this map's classes and
// draws them, mode 2 raises each kept class to this map's where higher and draws the
// kept ones, any other mode draws this map and leaves the kept classes alone.
#pragma once
#include "transceiver/eye_scan.h"

inline constexpr int kEyeDrawOnly = 0, kEyeKeep = 1, kEyeKeepWorst = 2;
inline constexpr int kEyeSlots = 4;

// The class of a count for DrawEye2x, and for DrawEye1x and EyeStats.
int EyeClass2x(int count);
int EyeClass1x(int count);

// 2 x 2 pixels a cell: 130 x 128 pixels with the frame.
void DrawEye2x(int x0, int y0, const EyeMap& map, int mode, int slot);
// 1 pixel a cell: 66 x 65 pixels with the frame.
void DrawEye1x(int x0, int y0, const EyeMap& map, int mode, int slot);
// The result of TQ27m_EyeAuto as a yellow diamond in the DrawEye2x frame, its inside
// cleared first: corners at the eye's left and right edge on the centre line and at the
// middle step, the negative opening drawn upwards and the positive one downwards. left
// below 0 (no eye) leaves the frame empty but for the centre lines.
void DrawEyeBox(int x0, int y0, int left, int right, int centre, int down, int up);

// Open cells (class 0) and low-error cells (classes 1 and 2) of the upper half (offsets
// 1 to 31 and offset 0 of rows 0 to 31) and of the lower half (offsets -31 to -1 and
// offset 0 of rows 32 to 63); the horizontal opening around row 32 over the offsets -1,
// 0 and 1 and the vertical opening around offset 0 over the rows 30 to 33, each the
// rounded-down mean of the open runs through the middle.
void EyeStats(const EyeMap& map, int& openUpper, int& openLower, int& lowUpper, int& lowLower, int& hOpening,
              int& vOpening);

// Writes "TQ27N_EOM.txt" in the current folder: a line per row 0 to 63 of the 63 counts
// of offsets -31 to 31, each as 4 upper-case hexadecimal digits and a blank. A file that
// cannot be written shows "SaveEomFile - Write failed: TQ27N_EOM.txt".
void SaveEomFile(const EyeMap& map);

// The kept class of a cell (for the screens' tests).
int EyeKept2x(int slot, int row, int offset);
int EyeKept1x(int slot, int row, int offset);
