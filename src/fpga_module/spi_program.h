// The programming loop that the file programming and the dump screens' loads share.
#pragma once
#include <cstdint>
#include <span>

// The chunks of a flash (128 bytes, 24-bit addresses, 64 KB sectors erased as they are
// reached) and of an EEPROM (32 bytes, 16-bit addresses, nothing erased).
inline constexpr int kSpiFlashChunk = 128;
inline constexpr int kSpiEeprChunk = 32;
inline constexpr int32_t kSpiSectorMask = 0xFF0000;

// Programs bytes from address on, in chunks that end at every multiple of the chunk
// size; on a flash, the sector of a chunk that is not the sector erased last is erased
// first and erased(sector address) is called. The status register is the caller's.
void SpiProgramBytes(int Sx, bool flash, int32_t address, std::span<const uint8_t> bytes,
                     void (*erased)(int32_t sector));
