// Serial I2C EEPROMs (256 bytes to 64 KB) on the buses behind an SDI I/O board PIC, through
// its bridge (sdi_bridge.h), on either serial layer. The EEPROM's size tells its form:
//   address: one byte up to 256 bytes, else two, high byte first;
//   page (the most one write carries): 8 bytes below 8 KB, 32 at 8 KB, 64 above.
// A write goes page by page, a chunk never running past the end of its page (the device
// would wrap inside it), and waits after each chunk until the device acknowledges again:
// up to 1001 probes, ended at once when the PIC does not answer. A refused chunk or a
// device not ready shows "I2C WR EEPR wait for EEPROM ready time out!" and the write goes
// on. Byte data: 32-bit arrays from element 0, one byte an element.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "pic/sdi_bridge.h"

inline constexpr int kSdiEprReadyProbes = 1001;
inline constexpr int kSdiEprChunk = 32;  // bytes the whole-device operations move at a time

// The page of an EEPROM of that size.
int EprPageSize(int size);

void LinkEprWr(const SdiI2c& i2c, int address, int size, int offset, int count, std::span<const int32_t> data);
// One transaction of count bytes (at most 255) into data; its status is not looked at.
void LinkEprRd(const SdiI2c& i2c, int address, int size, int offset, int count, std::span<int32_t> data);
// Random pattern written to every whole block of 32 bytes, read back and compared, then
// every block cleared to 0xFF; the pattern is drawn from the platform's generator seeded
// with floor(seconds timer x 10) AND 0x7FFF. result " Rnd Write & Verify + Clear OK" (ok
// 1) or " Rnd Write & Verify Failed - Ner=" and the differing bytes in 4 digits (ok 0);
// "Bad I2C Ack Before test" when the device does not answer (nothing written, ok kept).
void LinkEprRndTest(const SdiI2c& i2c, int address, int size, std::string& result, int& ok);
// The whole file into the EEPROM from offset on, 32 bytes a write; "File length:" and
// the length are printed. A file that does not fit between offset and the device's end is
// refused with "<layer>_EprLoad - File too large for the EEPROM: " and nothing written.
void LinkEprLoad(const SdiI2c& i2c, int address, int size, int offset, const std::string& fileName);
// The EEPROM from offset on against the whole file: "Verify failed @offset " and the
// differing byte's offset + 1 for each, then "Verify EEPROM failed!".
void LinkEprVerify(const SdiI2c& i2c, int address, int size, int offset, const std::string& fileName);

void Zulp_EprWr(int Sx, int bus, int address, int size, int offset, int count, std::span<const int32_t> data);
void Zulp_EprRd(int Sx, int bus, int address, int size, int offset, int count, std::span<int32_t> data);
void Zulp_EprRndTest(int Sx, int bus, int address, int size, std::string& result, int& ok);
void Zulp_EprLoad(int Sx, int bus, int address, int size, int offset, const std::string& fileName);
void Zulp_EprVerify(int Sx, int bus, int address, int size, int offset, const std::string& fileName);

// Tulp layer: G.gTulpCh and the bus G.gTulpI2cBus.
void Tulp_EprWr(int address, int size, int offset, int count, std::span<const int32_t> data);
void Tulp_EprRd(int address, int size, int offset, int count, std::span<int32_t> data);
void Tulp_EprRndTest(int address, int size, std::string& result, int& ok);
void Tulp_EprLoad(int address, int size, int offset, const std::string& fileName);
void Tulp_EprVerify(int address, int size, int offset, const std::string& fileName);
