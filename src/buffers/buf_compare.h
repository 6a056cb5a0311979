// Word-by-word compares of two stretches of the host board's picture memory (HBUF), with
// their differences appended to a log, and a print of the first 256 bytes.
#pragma once
#include <cstdint>

// Compares length bursts from each address, 8 bursts a step (the last step shorter),
// and appends a line for each of the first lineLimit differing words to "ChkBufQ.log",
// then "Nerr:" with the count, the date and the time (also on the screen). failed = 1
// when a word differed, else 0.
void ChkBufQ(int& first, int& second, int& length, int& failed, int& lineLimit);
// The older compare: the host processor compares 8 bursts at a time (the last partial
// group left out); differing stretches are read and logged to "ChkBuf1.log". result 0
// equal, 1 differences found, 2 stopped with Esc.
void ChkBuf1(int& first, int& second, int& length, int& result, int& lineLimit);
// Prints the first 256 bytes of picture memory from row 5, eight words a line.
void DumpHbuf0(int& unused);
