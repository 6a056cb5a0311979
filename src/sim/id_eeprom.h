// The ID EEPROM of an FPGA module (8192 bytes on I2C bus 1, device 0xA0) as the module
// leaves production: its production record at offset 0 and its two temperature records
// from offset 256, everything else blank (0xFF).
//
// The record, all fields big-endian: bytes 0-3 the 32-bit sum of bytes 4 to size - 1;
// 4-7 the signature 1B 51 4F 4C; 8-9 layout version 1; 10-11 the size, 60 + 6 x the
// product's MAC count; 12-43 the product name, 0-filled; 44 the product ID; 45-47 the
// serial number; 48 PCB; 49 batch; 50-51 reserved; 52-55 feature; 56-59 component; from
// 60 the MAC addresses, 6 bytes each: prefix 02 9A 3E and a 24-bit suffix.
//
// MAC allocation: address i of serial number SN is suffix base + (SN - first) x count + i.
//   product 1 codec module (TQ27N):   serials 90 to 32857, 8 MACs each, base 0x1C000
//   product 2 host module (TQ27Q):    serials 86 to 8277, 28 MACs each, base 0x5C000
//   product 3 storage module (TQ27L): serials 90 to 8281,  6 MACs each, base 0x94000
//
// Temperature records, burnt at production behind the production record: the primary at
// offset 256 (version 0xDA01) and the secondary at 280 (0xDA02), 24 bytes each, the same
// header, then the date stamp (seconds since 1970 of the local clock), the ambient
// temperature in 1/256 degree and three start-up history codes of the module's sensor. A
// shipped module's records: 2021-06-15 12:00:00, 24.0 degrees, codes 427, 428 and 430
// (about the ambient: the module's calibration offset is +00.4 degrees).
//
// Transceiver presets of the link lanes 17 and 19 of a codec module (up to four each):
// 64-byte records at preset x 128 + 176 (lane 17) and preset x 128 + 240 (lane 19), the
// same header (version 0xDB01, size 64), then the lane's general record (12-27), its DFE
// taps (28-39), the SDI I/O board channel's settings (40-47) and the PMA settings (48-63).
// A shipped preset is a 12.5G one (speed byte 0x77) made for the module, lane and preset.
#pragma once
#include <cstdint>
#include <vector>

namespace sim {

inline constexpr int kIdEepromSize = 8192;
inline constexpr int kIdEepromBus = 1;
inline constexpr int kIdEepromAddress = 0xA0;

// The products of the modules that carry an ID EEPROM.
enum class IdProduct { Codec = 1, Host = 2, Storage = 3 };

// The production record of a module (size bytes); serial must lie in the product's range.
std::vector<uint8_t> ShippedIdRecord(IdProduct product, int serial);

// The serial number the simulated unit gives a module: codec modules 100 + their index,
// the host and storage modules 100.
int ShippedSerial(IdProduct product, int module);

inline constexpr int kTempRecordSize = 24;
// The offset of temperature record 1 (primary) or 2 (secondary).
int TempRecordAddress(int number);
std::vector<uint8_t> ShippedTempRecord(int number);

inline constexpr int kGxPresetSize = 64;
int GxPresetAddress(int lane, int preset);
std::vector<uint8_t> ShippedGxPreset(int module, int lane, int preset);

}  // namespace sim
