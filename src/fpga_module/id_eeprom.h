// The production record of an FPGA module's ID EEPROM (8192 bytes on I2C bus 1, device
// 0xA0, reached through the module selector), EeprInfoBlk, at offset 0, big-endian:
//   0   4  checksum: 32-bit sum of the bytes at offsets 4 to size - 1
//   4   4  signature 0x1B514F4C
//   8   2  layout version 1
//   10  2  size: 60 + 6 x the product's MAC count (108 codec, 228 host, 96 storage)
//   12  32 product name, ended by a 0 byte or the field's end
//   44  1  product ID (1 codec module, 2 host module, 3 storage module)
//   45  3  serial number
//   48  1  PCB;  49 1 batch;  50 2 reserved;  52 4 feature;  56 4 component
//   60  6n MAC addresses: the prefix 02:9A:3E, then a 24-bit suffix
// The MAC addresses follow from the product and the serial number (TQ27m_GenMacAdd).
//
// The same header (checksum, signature, version, size) starts the other records of the
// EEPROM (id_eeprom_records.h).
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

inline constexpr int kIdEepromBus = 1;
inline constexpr int kIdEepromDevice = 0xA0;
inline constexpr int kIdEepromSize = 8192;
inline constexpr uint32_t kEeprSignature = 0x1B514F4C;
inline constexpr int32_t kMacPrefix = 0x029A3E;

// A record in memory: entry i is the byte at EEPROM offset i (0 to 255).
using EeprImage = std::array<int32_t, 256>;

// The product ID a selector's path expects: paths 0 and 2 (the codec board) 1, paths 1
// and 4 2, path 3 (the storage board) 3; 0 for any other path, which expects none.
int EeprExpectedProduct(int Sx);
// Big-endian fields of an image: the bytes at .. at + bytes - 1 (low 8 bits of each entry).
uint32_t EeprGetBe(std::span<const int32_t> image, int at, int bytes);
void EeprPutBe(std::span<int32_t> image, int at, int bytes, uint32_t value);
// The 32-bit sum of bytes from .. to - 1 (low 8 bits of each entry; entries beyond the
// image count as 0).
uint32_t EeprByteSum(std::span<const int32_t> bytes, int from, int to);
// size bytes from offset 0 of the module's ID EEPROM into the image from entry 0.
void ReadIdEeprom(int Sx, std::span<int32_t> image, int size);

// The MAC allocation of a product (1 to 4, 4 the host board's Ethernet switch): its serial
// number range, MAC count, prefix (0x029A3E) and suffix base. Another product shows
// "TQ27m_GenMacAdd Error - Bad BValue for Sx: 0x" and the product in three hexadecimal
// digits, and leaves the outputs as they were.
void TQ27m_GenMacAdd(int product, int& firstSerial, int& lastSerial, int& macCount, int32_t& prefix,
                     int32_t& suffixBase);

// Completes the batch template in the image with the serial number, the MAC addresses
// and the checksum, writes it (unless verifyOnly) and reads it back. A template of the
// wrong product or size, or a serial number outside the product's range, is refused with
// a message, image and EEPROM unchanged; differing bytes read back are counted in
// "Verify EEPR Failed - Sx=..." on the error line.
void TQ27m_BurnEepr(int Sx, int verifyOnly, EeprImage& image, int serial);

// Reads and checks the record: serial number, the name text, the info line, the first
// MAC address as "02-9A-3E-01-C0-00", and "" or the first fault in error (15 characters,
// "Err MacAdd #nn" for a MAC address); ok 1 when every check passed. The texts are made
// of whatever was read. Shows nothing.
void TQ27m_ChkEeprInfo(int Sx, int& serial, std::string& name, std::string& info, std::string& mac,
                       std::string& error, int& ok);

// MAC address number index of the record: macHigh = its bytes 1 and 2, macLow bytes 3 to
// 6; ok 1. From an unsound record, or an address that is not one or lies beyond the
// image, it shows why and gives the fallback 00:01:3E + (0x01C000 + 16 x module + index)
// with ok 0.
void TQ27m_GetEeprMac(int Sx, int index, int32_t& macLow, int32_t& macHigh, int& ok);
