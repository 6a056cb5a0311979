// The memory tests of the "Test Q4M" menu: the host board's 8 KB DPRAM by three roads,
// the codec modules' mailbox memories through the host board's CBI window, and the 32 KB
// PC DPRAM of the host window.
//
// CBI window (host processor space, G.gCodVidBase): page register at + 0x2A, the 32-byte
// window of module m at + 0x40 + 32 m (m up to 5) and + 0x180 + 32 m (6, 7); byte k of a
// window is byte 32 page + k of the module's 8 KB memory.
#pragma once
#include <cstdint>
#include <vector>

// The random CBI test's tables and counts: they live as long as the menu that runs it, so
// that its counts go on across its runs.
struct CbiRandomRun {
  std::vector<std::vector<uint8_t>> written, read;  // by module, 8192 bytes each
  long iterations = 0, failing = 0;
};

// "Chk PC/HPS Dpr8K": three passes, on the register pairs 0x350, 0x354 and 0x356, each
// writing and reading the DPRAM through the PC's own port output, the window and the
// host processor's byte and long accesses; every mismatch is listed; then a key.
void Q4mChkDpr8k();

// "TestMem Cbi rnd": random bytes to pages 2 to 255 of each module gMod0 to gMod1 in
// accesses of random widths (1, 2 or 4 bytes), read back the same way and compared from
// byte 0x40 on, iteration after iteration until a key; "It:", "Mod:" and "Ner:" (the
// iterations with a mismatch) after each.
void Q4mCbiRndTest(CbiRandomRun& run);

// "TestMem Cbi cnt": a counting pattern in byte accesses over every page of each module
// gMod0 to gMod1 (offsets 0 to 2 of page 1, the request page's command and ACK bytes,
// left alone), read back; a line per module with its mismatch count and the first
// mismatch; then a key.
void Q4mCbiCntTest();

// "Fill & Chk PcDpr": the 32 KB PC DPRAM of the host window, the mailbox's control bytes
// included, filled from the random sequence of seed 10 and compared with it: "PC Dpr Ok"
// for 2 s, or the mismatch count on the error line.
void Q4mPcDprFillChk();
