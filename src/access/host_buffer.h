// Moves of the host board's picture memory (HBUF) to and from the PC through the host
// mailbox. Picture memory is addressed and counted in bursts of 128 bytes (32 words);
// in the mailbox's bulk area from byte 256 each 32-bit word stands most significant
// byte first, the byte of the lowest picture-memory address being the most significant.
// Each move is one command with the 100 ms wait and the status check.
//
// The bulk area ends below the host processor's reset byte (0x7FFD); a block that would
// run into it, into the doorbell or past the mailbox would stop or trigger the host
// processor, so such a move is refused with "<routine> - Count out of range: <count>"
// on the error line and nothing is written to the mailbox.
#pragma once
#include <cstdint>
#include <span>
#include <string>

// Picture memory ends where the 32-bit burst addresses end: a stretch that would run
// past the last one would wrap around to its start.
inline constexpr uint64_t kHbufBursts = uint64_t(1) << 32;

// First byte past the bulk area: the host processor's reset byte.
inline constexpr uint32_t kDprBulkEnd = 0x7FFD;
// Bursts of 128 bytes that fit between byte 256 and the reset byte.
inline constexpr int kHbufMaxUnits = 253;
inline constexpr int kHbufUnitWords = 32;

// Whether bytes mailbox bytes from offset stay inside the mailbox below the reset byte.
// When they do not (or either number is negative), the refusal line of the routine with
// the count it was given is shown and false returned.
bool DprBlockFits(const char* routine, int64_t offset, int64_t bytes, const std::string& count);
bool DprBlockFits(const char* routine, int64_t offset, int64_t bytes, int64_t count);

// Reads count bursts from the burst address (code 0xA6) into words from element 0;
// words past the end of the array are not stored.
void RdHbuf(uint32_t burstAddress, int count, std::span<int32_t> words);
// Writes count bursts of words to the burst address (code 0xA5); words the array does
// not have go as 0.
void WrHbuf(uint32_t burstAddress, int count, std::span<const int32_t> words);
// WrHbuf of the words the caller has already put into the mailbox from byte 256.
void WrHbufDpr(uint32_t burstAddress, int count);
