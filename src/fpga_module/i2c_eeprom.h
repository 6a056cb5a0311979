// Serial I2C EEPROMs on a module bus reached through the module selector (Sx, bus and
// the 8-bit device address as TQ27m_I2C takes them): the module ID EEPROM (bus 1, device
// 0xA0, 8192 bytes), the host and storage boards' EEPROMs, the SPD EEPROMs of DIMMs.
//
// The EEPROM size alone decides the addressing and the write page:
//   1 to 256 bytes   one address byte (offset bits 7-0)           pages of 8 bytes
//   257 to 8191      two address bytes (bits 15-8, then 7-0)      pages of 8
//   8192             two                                          pages of 32
//   above 8192       two                                          pages of 64
// Offset bits above the address bytes are not sent. The device wraps a write that runs
// past its page end onto the page's start, so writes are split at page ends, and after
// each page the device is polled with address-only probes until it answers again (its
// write cycle), at most kEprReadyProbes in a row.
//
// Byte buffers hold one byte per element; only the low 8 bits go on the bus. Nothing here
// returns a status except I2cEprChk: faults are shown on the error line.
#pragma once
#include <cstdint>
#include <span>
#include <string>

inline constexpr int kEprReadyProbes = 1001;
// The text reads take at most this many bytes.
inline constexpr int kEprTextMax = 32;
// The check and the clear work in blocks of 64 bytes: block b is offsets b x 64 on.
inline constexpr int kEprBlock = 64;

int I2cEprAddressBytes(int size);
int I2cEprPageSize(int size);

// Writes data[0 .. count - 1] from the start offset on (count is cut to the array's
// length), page by page with a ready poll after each. A transfer that fails and a device
// still busy after the poll each show "I2C WR EEPR wait for EEPROM ready time out!" and
// the write goes on with the next page.
void TQ27m_I2cEprWr(int Sx, int bus, int device, int size, int start, int count, std::span<const int32_t> data);
// One transaction: the address bytes, then count bytes read into data from element 0
// (at most as many as the array holds). Read faults are not reported: the array holds
// whatever the transfer left.
void TQ27m_I2cEprRd(int Sx, int bus, int device, int size, int offset, int count, std::span<int32_t> data);
// count bytes (above kEprTextMax cut to it; 0 or less: nothing, an empty text) as "41 0D "
// (two upper-case hexadecimal digits and a blank each), or as "A." (a byte above 31 as its
// character, the others as ".").
void TQ27m_I2cEprRdHex(int Sx, int bus, int device, int size, int offset, int count, std::string& text);
void TQ27m_I2cEprRdStr(int Sx, int bus, int device, int size, int offset, int count, std::string& text);

// Binary files, moved 32 bytes at a time. Load writes the whole file from the start
// offset; a file missing shows "File <name> Not found!", one that does not fit between
// the start offset and the EEPROM's end is refused naming it; neither writes anything.
void TQ27m_I2cEprLoad(int Sx, int bus, int device, int size, int start, const std::string& file);
// A new file of the bytes first .. last (empty when last is below first).
void TQ27m_I2cEprSave(int Sx, int bus, int device, int size, int first, int last, const std::string& file);
// Compares the EEPROM from the start offset with the file: "Verify failed @offset " and
// the offset for each byte that differs, then "Verify EEPROM failed!".
void TQ27m_I2cEprVerify(int Sx, int bus, int device, int size, int start, const std::string& file);

// Destructive production checks of blocks firstBlock .. the EEPROM's last block. The
// check writes random bytes (seeded from the seconds timer) and reads them back:
// errors = the bytes that differ, -1 when the device does not answer its probe. The clear
// writes 0xFF. A device that does not answer gets "I2cEprChk Error No Ack - (Add=0x" +
// address + ")" for 3 s.
void I2cEprChk(int Sx, int bus, int device, int firstBlock, int size, int& errors);
void I2cEprClr(int Sx, int bus, int device, int firstBlock, int size);
