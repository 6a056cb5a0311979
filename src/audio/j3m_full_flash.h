// The remote update menu's operations on the whole flash of the audio board: save to a
// file, load from one, erase one slot, and the repeat read that watches an area for
// read errors.
#pragma once
#include <array>
#include <cstdint>
#include <string>

// The two read buffers the operations share: reference and current bytes.
struct J3mReadBufs {
  std::array<int32_t, 256> reference{}, current{};
};

// S: the board to run mode 0, a new or existing file of the program's folder chosen,
// then SaveJ3mFlashFile.
void SaveJ3mFullFlash(J3mReadBufs& bufs);
// L: the board to run mode 0, an existing file chosen, then LoadJ3mFlashFile.
void LoadJ3mFullFlash(J3mReadBufs& bufs);
// The whole flash into a file of 8 MB, 128 bytes a read, as stored; a key stops it.
// false (after the error line naming the file) when the file cannot be created.
bool SaveJ3mFlashFile(const std::string& file, J3mReadBufs& bufs);
// A file of exactly 8 MB back into the whole flash, each 64 KB sector erased before its
// first 128-byte write, inside an unlock; a key stops it (the flash stays partly
// written). A file that cannot be read or has another length is refused on the error
// line before the flash is unlocked: false.
bool LoadJ3mFlashFile(const std::string& file, J3mReadBufs& bufs);
// Progress of both: the address at row 1, column 60, every 0x4000 bytes.
inline constexpr int32_t kJ3mProgressStep = 0x4000;

// E: "Erase J3M Flash": one of the six slots chosen by number (1 to 6) and erased sector
// by sector, a dot each; another number returns without an unlock.
void EraseJ3mFlashSlot();

// T: "Repeat Read in J3M Flash": the bytes at 0x780200 read once as the reference, then
// over and over until a key, each byte that differs listed with its pass. A count
// outside 1 to 240 is refused with a message and nothing is read.
void RepeatJ3mFlashRead(J3mReadBufs& bufs);
inline constexpr int32_t kJ3mRepeatAt = 0x780200;
inline constexpr int kJ3mRepeatDefault = 128;
