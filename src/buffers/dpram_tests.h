// The memory tests of the dual-port RAMs shared by the PC and the boards: the codec
// video FPGA's per-channel DPRAM pages (TestCodecDpram) and the PC DPRAM, the first
// 32 KB of the window (TestPcDpram). Both are declared with the other tests of the main
// menu (buffers/buffer_tests.h); their parts are here for the tests and benchmarks.
#pragma once
#include <cstdint>
#include <span>

#include "console/menu_kit.h"

// One run of the codec DPRAM test with the control byte 0x2B of controlBase: random
// bytes into pages 0 to 31 of every channel of G.gMod0 to G.gMod1 (page 1 from byte
// 3), then each read back, written inverted and read again; a line per channel.
void CheckCodecDpram(int32_t controlBase);

// The mode menu's key table.
std::span<const MenuKey<>> PcDpramModeKeys();

// The page test: pages first to last of 256 bytes, the pattern byte of offset i in page
// p being (i + p) AND 0xFF.
struct PcDprPages {
  int first = 0, last = 0x7E;
  int passes = 0, errors = 0;  // N and E
  int display = 1;             // 1: mismatches are listed
};
// One pass: the counts at row 1, the pattern into every page, then page by page a look
// at the keyboard (Esc ends the test: false; a blank clears the counts and flips the
// display flag) and the page's check.
bool PcDprPass(PcDprPages& t);
