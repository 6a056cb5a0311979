// Compact status blocks of the selected codec module for other screens (the SDI I/O
// board's eye and transceiver screens show the module side of a link beside their own).
#pragma once

// The four input channels on rows row to row + 3: at the column the video bit (green 1,
// red 0), at column + 5 the video errors (2 digits) and at column + 11 the CRC errors (3
// digits) counted since the last clear, red when not 0, else green, grey without video.
// The counts are kept per channel for the whole run, whichever module or screen read
// them (they stop at 99 and 999); clear 1 zeroes them first.
void Tq27n_DisChErr(int row, int col, int clear);
// The counters of the module's two stream-core links, eight hexadecimal digits each, on
// rows row to row + 4 (CRC errors, overflows, packet errors, good packets, pause frames)
// at the column (link 0) and column + 12 (link 1): the good packets red when 0, else
// green, the others red when not 0. Clear 1 clears both links' counters first.
void Tq27n_DisLinkStat(int row, int col, int clear);
