// The eye-opening map of a retimer's or equaliser's own eye monitor: 64 phase steps by 64
// voltage steps of 16-bit hit counts, map(phase, voltage). It is kept in the array shape
// of the transceivers' eye maps (phase 0..63, second index -31..63) and uses the second
// indices 0 to 63.
#pragma once
#include <string>

#include "base/barray.h"

using EomMap = BArr2<int>;
inline constexpr int kEomSteps = 64;

// A map of that shape, every count 0.
void DimEomMap(EomMap& map);

// The colour classes DrawEomMap keeps between calls: slots 0 to 3, each 64 x 64 classes,
// gEomKeep(slot, phase, voltage); 0 at the start of the run.
extern BArr3<int> gEomKeep;
void ResetEomState();

// The colour class of a count: 0 none, 1 below 8, 2 below 32, 3 below 256, 4 more.
int EomClass(int count);

// Draws the map as a 128 x 128 pixel plot in the graphics window (opened by the caller)
// at position p (0 to 3: x = 150p + 10, four plots side by side), y from 122: a white
// frame, each cell as 2 x 2 pixels in the colour of its class (black, yellow, light red,
// blue, grey), phase step shift at the left edge and the others following round, then a
// green centre cross; the colour is 7 afterwards. Mode 1 keeps the classes drawn in the
// slot, mode 2 keeps the larger of kept and new and draws the kept ones, any other mode
// only draws.
void DrawEomMap(int p, int shift, const EomMap& map, int mode, int slot);
// The same plot without kept classes, each cell in colours[classOf(count)].
void DrawEomMapIn(int p, int shift, const EomMap& map, int (*classOf)(int), const int* colours);

// Writes "EOM.txt" in the current folder: 64 lines of a phase step's 64 counts, each in 4
// hexadecimal digits and a blank; then 64 lines of the step's sums over voltage steps 0 to
// 31 and 32 to 63 in 8 digits and its largest count in 4 hexadecimal digits. A file that
// cannot be written shows "SaveEomTxt - Write failed: EOM.txt".
void SaveEomTxt(const EomMap& map);
// The same text in the file given; a failed write names who.
void SaveEomTxtAs(const EomMap& map, const std::string& file, const std::string& who);
