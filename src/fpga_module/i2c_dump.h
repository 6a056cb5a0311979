// Full-screen tools for the I2C devices behind a module selector (device addresses in
// their 8-bit form). Each first probes the device; one that does not answer gets a beep
// and a 3-second line on row 24, and the screen is not opened.
//
// Hexadecimal answers that the screens convert with Hex2Int are checked first: an empty
// answer, or one longer than 8 characters, changes nothing (and ends the save or load it
// belongs to) instead of ending the program.
#pragma once
#include <string>

// Live dump of a device with one-byte sub-addresses: registers 0 to count - 1 (1 to
// 0x100) in a 16 x 16 grid, read again and again while no key comes; writes registers by
// value, by bit (set, reset, toggle) or by steps, saves a range to a file. Until Q or
// Esc; bus, device and count keep the last values set on the screen.
void TQ27m_I2cDump(int Sx, int& bus, int& device, int& count);

// An I2C EEPROM of size bytes, 256 bytes a page: moves, one-byte writes, save of a range
// to and load from a binary file chosen with the file selector. The caption's first six
// characters head the screen. Until Q or Esc; Sx, bus, device and size keep the last
// values set on the screen.
void TQ27m_I2cEprDump(int& Sx, int& bus, int& device, int& size, const std::string& caption);
