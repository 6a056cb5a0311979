// The audio player's sample blocks in the host buffer (HBUF): one field of one channel
// at a line address (a line is 128 bytes), the header slot holding the bare sample count
// and the samples after it, 24-bit slots packed four into three longs. After the last
// whole group one slot goes in bits 31-8 of one long, two slots as the first two longs
// of a group. A block of 960 samples takes 23 lines, one of 801 or 800 takes 19.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr int kNiosFirstLine = 115;   // the first block; lines 0 to 114 are cleared
inline constexpr int kNiosBlocks = 513;
inline constexpr int kNiosLines50 = 23, kNiosLines60 = 19;
inline constexpr int kNiosLineLongs = 32;
inline constexpr const char* kNiosCsvFile = "hbuff.csv";

// Lines of one field at the player's rate (50: 23, else 19).
int NiosFieldLines(int rate);

// How the one or two slots after the last whole group of four are packed: as the first
// longs of a group, or each in bits 31-8 of a long of its own (the older fill's way).
enum class NiosTail { kGrouped, kOwnLong };
// Packs the slots (header first) into longs; the longs past the block stay as they are.
void PackNiosBlock(std::span<const int32_t> slots, std::span<uint32_t> longs,
                   NiosTail tail = NiosTail::kGrouped);
// The samples of a block read back: the header's count, but never more than the block's
// lines hold; each sample sign-extended from bit 23.
std::vector<int32_t> UnpackNiosBlock(std::span<const uint32_t> longs);

// Clears lines 0 to 114, rewinds the wave and the 59.94 Hz cadence, then writes 513
// blocks from line 115 at the player's rate: at 50, 960 samples of a 1000 Hz wave in 23
// lines; otherwise 800 samples every fifth field and 801 in the others, of a 1090 Hz
// wave in 19 lines. "Sine" gives a sine, anything else a square wave.
void FillHbufWave(const std::string& wave);
// The older fill (no menu key uses it): the same blocks, but only lines 0 to 22 cleared,
// the first block at line 23, and the slots after the last whole group each in bits 31-8
// of a long of its own.
void FillHbufWaveOld(const std::string& wave);
inline constexpr int kNiosOldFirstLine = 23;

// The samples of the fields from the line address, one field's lines each, written to
// "hbuff.csv" in the current folder whatever name is given: "x;y", then per sample its
// number (from 0, across the fields) and ";" in column 15 and the value from column 29,
// lines ending in CR LF. A file that cannot be written prints "Cannot open file " and
// its name.
void DumpHbufCsv(const std::string& name, int32_t line, int fields);
// The CSV line of one sample.
std::string NiosCsvLine(int number, int32_t value);
