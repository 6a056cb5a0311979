// The 16-byte record tables of the codec channels (code 0xB6). In the mailbox the 16-
// and 32-bit fields of a record are big-endian; the program holds them in its own
// little-endian order: 16-bit fields at bytes 0, 4, 6 and 12, a 32-bit field at 8, the
// bytes 2, 3, 14 and 15 single.
#pragma once
#include <cstdint>
#include <span>

inline constexpr int kRecBytes = 16;
// The record count travels in one byte.
inline constexpr int kRecMaxCount = 255;

// Turns each whole record of the array from one order into the other (the swap is its
// own inverse).
void SwapRecords(std::span<uint8_t> records, int count);

// Reads count records of the table selector of a channel: shows the mailbox before and
// after the command (a key each), then puts the records into the array in the program's
// order and shows their first 256 bytes as a page until a key.
void RdRecTable(int module, int channel, int selector, int count, std::span<uint8_t> records);
// Writes count records; the array holds the mailbox order afterwards.
// Both refuse a count outside 0 to 255, or one the array does not hold, with
// "<routine> - Count out of range: " and the count; nothing is sent then.
void WrRecTable(int module, int channel, int selector, int count, std::span<uint8_t> records);
