// Tools on the serial flash or serial EEPROM at a module's SPI port (the SPI commands of
// access/tq27m_i2c_spi.h, served on the UDP road only): the dump screens with save and
// load, programming and comparing a file, the destructive flash test and the sector
// erase, and the "SPI Test Menu" that gathers them.
//
// A flash has 24-bit addresses and 64 KB sectors (sector s from s x 0x10000), an EEPROM
// 16-bit addresses and no erase. Before they write or erase, the tools clear the status
// register (no block protected); afterwards they write 0x1C to a flash (every block
// protected) and 0x8C to an EEPROM (write protection enabled, every block protected).
// Writes go in page programs of at most 128 bytes (32 for an EEPROM) that never cross
// a multiple of that size, so that none runs past a device page (the device would wrap
// within it) or into a sector not erased yet.
#pragma once
#include <string>

// Full-screen dumps of a device of size bytes, 256 bytes a page, with save of a range to
// and load of a binary file (a flash's sectors are erased as the load reaches them).
void SpiFlashDump(int Sx, int size);
void SpiEeprDump16(int Sx, int size);

// Programs the whole file into the flash from the start address, erasing each sector as
// the programming reaches it; "SpiLd Error - File not found: " and the name when the
// file is missing. No read-back: SpiVerify does that.
void SpiLd(int Sx, const std::string& file, int start);
// Compares the flash from the start address with the file: errors = the bytes that
// differ, -1 when the file is missing. Unless quiet is 1 the first difference and the
// count are shown on the error line.
void SpiVerify(int Sx, const std::string& file, int start, int quiet, int& errors);

// Erases, writes pseudo-random pages into and verifies sectors 0 to sectors - 1; pages
// 0 is the fast pattern (10 pages of 128 bytes at the sector offsets 0, 128, 256, 512,
// ..., 32768), else that many pages of 128 bytes in order. bad = the sectors that did
// not read back. Unless quiet is 1 the screen shows the sectors as they go and the
// result.
void SpiFlashTest(int Sx, int sectors, int pages, int quiet, int& bad);
// The test and its report: on the screen (quiet 0, then a key) or on the message line
// (quiet 1); with eraseAfter 1 a test that passed erases the sectors again.
void SpiFlashChk(int Sx, int sectors, int pages, int eraseAfter, int quiet);
// Erases sectors 0 to sectors - 1 (their numbers shown unless quiet is 1).
void SpiEraseSectors(int Sx, int sectors, int quiet);

// "SPI Test Menu" on the selector, which X changes in place.
void TQ27m_SpiTestMenu(int& Sx);
