// The host board's own SDRAM tests, run by the host processor on its memory while the
// program waits (the simple test and the fill-and-verify scan) or watches (the loop).
#pragma once
#include <cstdint>

// The simple test (code 0x92), waited for up to 20 s with the status check. A failure
// (handshake byte not 0 afterwards) prints "SDRAM error" on a line of its own, the
// mailbox line from offset 16 with the failure's details, and waits for a key.
void QmmSdramTest();

// One fill-and-verify run over memSize MB (code 0x8F: byte 4 the size, bytes 8 to 11
// the run number), waited for up to 20 s with the status check. errors = 0 when the run
// passed, else the board's error count (bytes 12 to 15).
void QmmSdramScanTest(int memSize, int testNo, int32_t& errors);

// The repeating test (code 0x8C) up to the end address, from a random seed. The screen
// is cleared and "SDRAM test loop started - Press any key to exit loop!" printed; until
// a key is read, row 4 shows the board's live test number and error count in
// hexadecimal. Then the board is stopped (0 to the handshake byte).
void QmmSdramLoopTest(uint32_t endAddress);
