// The memory of a codec module's embedded processor, where the module's low-resolution
// picture DMA leaves its pictures: word and block transfers, the fetch of one picture
// into the picture arrays (G.gLrPic0 to gLrPic2), its save as a raw picture file, and
// the viewer and editor of that memory.
//
// A picture of nPix x nLines at A: the Y plane at A, nLines lines of nPix bytes; the U
// and V planes at A + 0x80000 and A + 0xA0000, nLines / 2 lines of nPix / 2 bytes each.
#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

// The picture arrays' size: no picture fetched or saved goes beyond it.
inline constexpr int kHpsPixMax = 960, kHpsLineMax = 544;

// n bytes (n / 4 words, low byte first) with one 32-bit bus access per word.
void Hps_RdBytes(int n, uint32_t address, std::span<int32_t> bytes);
void Hps_WrBytes(int n, uint32_t address, std::span<const int32_t> bytes);
// n bytes by 32-bit block reads of at most 256 bytes into buffer from index 0; address
// advances by n, so consecutive calls read consecutive memory.
void Hps_RdBlk(uint32_t& address, int n, std::span<int32_t> buffer);
// Fetches a picture at address into the picture arrays, samples times 4, each chroma
// line doubled; interpolate 1 blends the doubled chroma lines of each pair with their
// neighbours. Sizes beyond the arrays are cut to them.
void Hps_GetPict(int nPix, int nLines, uint32_t address, int interpolate);
// Writes the picture arrays as raw 8-bit planar 4:2:0: Y, then the even lines of U and
// of V (sizes cut as for the fetch). False, with the reason on the error line, when the
// file cannot be written.
bool Hps_SavePict(int nPix, int nLines, const std::string& fileName);
// The viewer's save: the 256-byte blocks first to last (a last below first writes
// nothing) into the file, the block address shown at row 1, column 71 at every 64 KB;
// an Esc pressed meanwhile ends it after the block in hand. False when a write failed.
bool HpsMemToFile(int64_t first, int64_t last, std::FILE* f);
// The viewer and editor of processor memory from address (the caller's variable is
// left alone), kept between lowLimit and highLimit - 0x200; module 0 or above is
// selected first; on return module holds the module selected.
void Hps_MemView(const uint32_t& address, uint32_t lowLimit, uint32_t highLimit, int& module);
