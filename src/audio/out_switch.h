// Where the audio goes: the output switch table of the audio FPGA (which source feeds
// each of the 348 outputs; entry o in audio registers 400 + 2o low byte, 401 + 2o high
// byte), its preset tables, the interactive output matrix screens, and the embedder
// link mode of the codec boards and the audio board.
#pragma once
#include <string>

// Writes one entry of the switch table (two single-byte writes).
void WrZoveSwoEntry(int output, int source);

// Builds the preset table of the set-up code ("4" to "9", compared exactly) and writes
// all 348 entries (696 writes). Any other code (also "X", whose layout does not fit 348
// outputs) turns the caller's code into "?" and writes source 0 to every output.
void ZoveIniSwoJ3M(std::string& code);

// The output matrix screens, by the choice compared exactly; any other choice returns at
// once.
//   "1": one source to every output, edited live on the level meter screen;
//   "2": one output with source A (asked), every other with source B; the output edited;
//   "M": the source of one output (asked), edited;
//   "3": entry 32 toggled between sources 246 and 251 each field until a key;
//   "U": output and source typed (decimal, or hexadecimal after "&H") until an empty
//        answer, in the text screen.
// The edit screens ("1", "2", "M") rewrite their entries on every pass, show the meters
// of the play groups given (nothing compared), and leave on Q to the cleared 80 x 25
// text screen.
void ShowOutMatrixMenu(const std::string& choice, int playGroups);

// The embedder link mode (0: 8, 1: 16, 2: 32 channels): codec register 0x101C of every
// module of the active range on generation-3 codec boards, module-DPRAM register 1 of
// every module, and the audio board's mode byte at DPRAM 1023 (the module count code
// when the host board's flag mode gQyMd is 1, else 16, plus the mode bits 0x00, 0x80 or
// 0x40). Another mode is reported ("ZoveEmbMode - Bad Zove_lnk_Mode", waiting for a
// key) and written with mode bits 0.
void ZoveEmbMode(int mode);
