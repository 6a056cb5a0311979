// The link error counters of an FPGA module, shown as a small table at a place the
// calling screen chooses. Screens call it on every pass of their refresh loop: the
// error counts of each read add up in totals that the program keeps for the whole run,
// until a reset call clears them.
//
// LinkErrKind: bits 7-0 the block (1 to 5), bits 15-8 a sub-block (blocks 3 and 4).
//   1  four lanes, counter of lane v at 0x2000 + 0x800 v: valid bit 0, CRC count bits
//      14-8, valid error bit 15; after each read 1 is written to 0x2038 + 0x800 v
//   2  four lanes, counters at 0x10650, 0x10648, 0x10644, 0x1064C: CRC count bits 6-0,
//      valid error bit 7, valid bit 8; before each, the word at 0x11FFC is read and
//      written to the counter
//   3  the pair of UDP/IP stream cores of the sub-block (gGxBase + 0x1300, or + 0x1380
//      + 0x80 × sub-block): their five packet counters each
//   4  two lanes at 0x1278 + 8 × sub-block + 4 v, decoded as block 2; before them the
//      byte at 0x1005 is read and written to 0x1288
//   5  four lanes at B + 4 v (B = 0x10 for group 1 of the selector's bits 15-12, else
//      0), decoded as block 2; before each, the word at 0 is read and written to it
// Blocks 2, 4 and 5 show the selector and the word read before the counter at row 1,
// column 66. CRC totals stop at 999, valid-error totals at 99.
#pragma once

// reset 1: blocks 1, 2, 4, 5 clear the totals and return without touching a register or
// the screen; block 3 resets the stream cores' counters, then reads and shows them. A
// block outside 1 to 5 does nothing.
void TQ27m_LinkErrCnt(int Sx, int row, int col, int kind, int reset);

// Every total back to 0 (program start).
void ResetLinkErrCnt();
