// The picture memory viewer's files: a text dump "hbuf.txt", raw saves of a stretch of
// pages and raw loads of a file of whole pages. Each leaves the address on the page after
// the last one it saved or loaded.
#pragma once
#include <cstdint>

// Asks the first and last page (hexadecimal, two low bits cleared) and writes each page
// to "hbuf.txt" in the current folder, printing each line as well: eight lines a page,
// each a label, three blanks and 16 words (eight digits and two blanks each). Line n of
// the page at a is labelled a + n / 2, the burst it lies in. A key ends the save after
// the page in hand.
void HbufSaveText(int32_t& address);
// Asks the first and last page and a file (extension "Bin"), then writes the pages'
// bytes in address order, the page address shown at (1, 70). A key ends the save after
// the page in hand.
void HbufSaveRaw(int32_t& address);
// Asks for a file (extension "Bin") whose length is a multiple of 512 bytes, then the
// first page, and writes the file's pieces of 512 bytes to consecutive pages. A file of
// another length is refused and nothing is written.
void HbufLoadRaw(int32_t& address);
