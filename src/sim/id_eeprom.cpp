/*
 * Builds the byte images a module's ID EEPROM holds when shipped: the production record, the
 * temperature records and the transceiver presets. Each is a big-endian record with a 32-bit sum
 * at bytes 0-3 over every byte after it. Each builder zero-fills a vector and writes the
 * signature, a version and the size, then its payload. It sums last, so the sum covers the
 * finished bytes.
 */
#include "sim/id_eeprom.h"

#include <string_view>

namespace sim {

namespace {

// One product's allocation: its name, the first serial that gets MACs, the MACs per serial, the
// suffix base, and the PCB and batch bytes.
struct Allocation {
  std::string_view name;
  int firstSerial, macs;
  uint32_t base;
  uint8_t pcb, batch;
};

// By product ID - 1.
constexpr Allocation kAllocations[] = {
    {"TQ27N", 90, 8, 0x1C000, 0x02, 3},
    {"TQ27Q", 86, 28, 0x5C000, 0x01, 2},
    {"TQ27L", 90, 6, 0x94000, 0x01, 1},
};
constexpr uint32_t kMacPrefix = 0x029A3E;
constexpr uint32_t kSignature = 0x1B514F4C;

// Writes the low bytes of v, most significant first: 3 bytes of 0x123456 give 12 34 56. at + bytes
// must lie inside r.
void PutRecordBe(std::vector<uint8_t>& r, size_t at, int bytes, uint32_t v) {
  for (int i = 0; i < bytes; ++i) r[at + size_t(i)] = uint8_t(v >> (8 * (bytes - 1 - i)));
}

}  // namespace

std::vector<uint8_t> ShippedIdRecord(IdProduct product, int serial) {
  // The table is indexed by product ID - 1, so the product must be 1 to 3.
  const Allocation& a = kAllocations[int(product) - 1];
  // 8 MACs give 60 + 48 = 108 bytes.
  const size_t size = 60 + 6 * size_t(a.macs);
  std::vector<uint8_t> r(size, 0);
  PutRecordBe(r, 4, 4, kSignature);
  PutRecordBe(r, 8, 2, 1);
  PutRecordBe(r, 10, 2, uint32_t(size));
  // The name is copied without a terminator; the zero fill leaves the rest of bytes 12-43 at 0.
  for (size_t i = 0; i < a.name.size(); ++i) r[12 + i] = uint8_t(a.name[i]);
  r[44] = uint8_t(product);
  PutRecordBe(r, 45, 3, uint32_t(serial));
  r[48] = a.pcb;
  r[49] = a.batch;
  PutRecordBe(r, 52, 4, 0x00010000);
  PutRecordBe(r, 56, 4, 0x00000001);
  // For the first entry, serial 100 gives 0x1C000 + (100 - 90) x 8 = 0x1C050.
  const uint32_t first = a.base + uint32_t((serial - a.firstSerial) * a.macs);
  for (int i = 0; i < a.macs; ++i) {
    PutRecordBe(r, 60 + 6 * size_t(i), 3, kMacPrefix);
    PutRecordBe(r, 63 + 6 * size_t(i), 3, first + uint32_t(i));
  }
  uint32_t sum = 0;
  // The sum starts at byte 4, so it leaves out its own field, and it wraps modulo 2^32.
  for (size_t i = 4; i < size; ++i) sum += r[i];
  PutRecordBe(r, 0, 4, sum);
  return r;
}

// The module index matters only for codec modules.
int ShippedSerial(IdProduct product, int module) { return product == IdProduct::Codec ? 100 + module : 100; }

// Record 2 lands at 256 + 24 = 280.
int TempRecordAddress(int number) { return 256 + (number - 1) * kTempRecordSize; }

std::vector<uint8_t> ShippedTempRecord(int number) {
  std::vector<uint8_t> r(kTempRecordSize, 0);
  PutRecordBe(r, 4, 4, kSignature);
  // The version is 0xDA00 + number: 0xDA01 for the primary.
  PutRecordBe(r, 8, 2, 0xDA00 + uint32_t(number));
  PutRecordBe(r, 10, 2, uint32_t(kTempRecordSize));
  PutRecordBe(r, 12, 4, 0x60C89640);  // 2021-06-15 12:00:00
  // 24 degrees in units of 1/256, which is 6144.
  PutRecordBe(r, 16, 2, 24 * 256);
  PutRecordBe(r, 18, 2, 427);
  PutRecordBe(r, 20, 2, 428);
  PutRecordBe(r, 22, 2, 430);
  uint32_t sum = 0;
  for (size_t i = 4; i < r.size(); ++i) sum += r[i];
  PutRecordBe(r, 0, 4, sum);
  return r;
}

// Preset 1 on lane 19 gives 128 + 240 = 368; every lane other than 17 takes the 240 offset.
int GxPresetAddress(int lane, int preset) { return preset * 128 + (lane == 17 ? 176 : 240); }

std::vector<uint8_t> ShippedGxPreset(int module, int lane, int preset) {
  // General record: lane, 12.5G both ways, configuration 1, the preset, a date stamp
  // (2021-06-15 12:00:00), a sensor code of about 40 degrees, FPGA configuration 2.1,
  // tools 1 version 3, the module, no spare.
  const uint8_t gp[16] = {uint8_t(lane), 0x77, 0x01, uint8_t(preset), 0x60, 0xC8, 0x96, 0xC0, 0x01, 0xD8, 0x02,
                          0x01,          0x01, 0x03, uint8_t(module), 0x00};
  // Three DFE taps, register form.
  const uint8_t dfe[12] = {3, 0x18, 0x86, 0x03, 0, 0, 0, 0, 0, 0, 0, 0};
  // Receive: emphasis 2, VOD 3, fast-adapting CTLE; transmit: emphasis 3, VOD 5, CTLE 0x10.
  const uint8_t tulp[8] = {0x23, 0xFF, 0, 0, 0x35, 0x10, 0, 0};
  // PO1 -8, PO2 .. PR2 0, VOD 30, DCG 7, ACG 12, VGA 3, TRM 2, HiR 0, BwE 1, SLR 5, BwO 3.
  const uint8_t pma[16] = {0xF8, 0, 0, 0, 30, 7, 12, 3, 2, 0, 1, 5, 3, 0, 0, 0};
  std::vector<uint8_t> r(kGxPresetSize, 0);
  PutRecordBe(r, 4, 4, kSignature);
  PutRecordBe(r, 8, 2, 0xDB01);
  PutRecordBe(r, 10, 2, uint32_t(kGxPresetSize));
  // The four parts take 16 + 12 + 8 + 16 = 52 bytes, filling 12 to 63 exactly.
  size_t at = 12;
  for (uint8_t b : gp) r[at++] = b;
  for (uint8_t b : dfe) r[at++] = b;
  for (uint8_t b : tulp) r[at++] = b;
  for (uint8_t b : pma) r[at++] = b;
  uint32_t sum = 0;
  for (size_t i = 4; i < r.size(); ++i) sum += r[i];
  PutRecordBe(r, 0, 4, sum);
  return r;
}

}  // namespace sim
