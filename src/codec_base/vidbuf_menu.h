// "Test Menu VidBuf" (Tq27n_VidBufMenu, tq27n_menus.h): the video buffer of the selected
// codec module: freeze and run, macroblock fills, the captured-block analyser, the error
// flag, delays, channel status and test points.
#pragma once
#include <span>

#include "console/menu_kit.h"

// Fills macroblocks (16 x 16 pixels, two 10-bit samples a pixel word) of the selected
// module's video buffer: columns firstCol on for cols, rows firstRow on for rows; each
// block goes out as one 1024-byte block write to the data port. Mode 0 a border pattern
// (the block's column and row at its edges and centre, the pixel index elsewhere), modes 1
// and 2 the block's row and column in every pixel, others zero. Each row's number is
// printed as it starts; a key ends the fill after the row.
void Tq27n_FillVidBuf(int firstCol, int cols, int firstRow, int rows, int mode);

// What one stay in the menu keeps: its flags, the hand fill's start and the fill mode.
struct VidBufMenuState;
std::span<const MenuKey<VidBufMenuState>> VidBufMenuKeys();
