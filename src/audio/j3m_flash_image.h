// The audio board's 8 MB boot flash and the images the program puts into it: the slot
// layout, the 32-byte slot descriptor, the CRCs, the bit reversal of every stored byte,
// and the two image file kinds (JIC files for the FPGA slots, BIN files for the
// processor's microcode slots). Everything here works on bytes and text only, so that
// the parsers of these outside files can be driven directly.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/bytes.h"

inline constexpr int32_t kJ3mFlashBytes = 0x800000;
inline constexpr int32_t kJ3mSector = 0x10000;
inline constexpr int kJ3mChunk = 128;

// The slots. FPGA slot 1 keeps its image at 0, where the FPGA starts, and its descriptor
// in its last sector; every other slot starts with its descriptor, the image behind it.
struct J3mSlot {
  int32_t start;
  int sectors;
  int32_t desc;      // descriptor address
  int32_t image;     // first image byte
  int32_t capacity;  // longest image
  bool jic;
};
inline constexpr std::array<J3mSlot, 6> kJ3mSlots{{
    {0x000000, 24, 0x170000, 0x000000, 0x170000, true},
    {0x180000, 32, 0x180000, 0x180020, 0x200000 - 32, true},
    {0x380000, 32, 0x380000, 0x380020, 0x200000 - 32, true},
    {0x580000, 32, 0x580000, 0x580020, 0x200000 - 32, true},
    {0x780000, 4, 0x780000, 0x780020, 0x40000 - 32, false},
    {0x7C0000, 4, 0x7C0000, 0x7C0020, 0x40000 - 32, false},
}};
// The slot that starts at the address; null for none.
const J3mSlot* J3mSlotAt(int32_t start);

// Every byte stored in the flash has its bit order reversed (entry i = i reversed).
constexpr std::array<uint8_t, 256> MakeBitRevTbl() {
  std::array<uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[size_t(i)] = BitRev8(uint8_t(i));
  return t;
}
inline constexpr std::array<uint8_t, 256> BitRevTbl = MakeBitRevTbl();

// CRC-32/JAMCRC (reflected 0xEDB88320, start 0xFFFFFFFF, no final inversion) over
// buffer bytes start to start + length - 1; Crc32Byte is its step for one byte.
uint32_t Crc32Byte(uint32_t crc, uint8_t byte);
uint32_t Crc32Buf(std::span<const uint8_t> buffer, int64_t length, int64_t start);
// CRC-16/MODBUS (reflected 0xA001, start 0xFFFF) over buffer bytes start + 33 to
// start + length - 1: the first 33 bytes of the range are skipped.
uint16_t Crc16Hdr(std::span<const uint8_t> buffer, int64_t length, int64_t start);

// The slot descriptor J3mSlotDesc, before reversal; multi-byte fields little-endian.
struct J3mSlotDesc {
  static constexpr int kBytes = 32;
  static constexpr uint8_t kSigFill = 0xA5, kSigJic = 0x40, kSigBin = 0xA5;
  static constexpr int kVersionAt = 4, kStampAt = 8, kLengthAt = 12, kCrcAt = 16, kDescCrcAt = 28;
  std::array<uint8_t, kBytes> bytes{};
};
J3mSlotDesc MakeJ3mSlotDesc(bool jic, const std::array<int, 4>& version, uint32_t stamp, uint32_t length,
                            uint32_t imageCrc);

// The version in a file name: a digit joins the current field when the character before
// it is "_" or a digit; a "_" right after a digit moves to the next field (four fields;
// later digits are dropped). Fields without digits are 0; each field's number wraps
// at 2^32 (the descriptor keeps its low 8 bits).
std::array<int, 4> J3mVersionFromName(std::string_view name);

// Where the image of a JIC file lies in its first bytes (the whole file or its first
// 0x200001 bytes):
// - header: the first position k of 0 to 255 with bytes 0xFF 0x6A at k, k + 1; the
//   header starts 31 bytes before;
// - end: the position where 1024 consecutive positions k have bytes k and k + 1 both
//   0xFF, less 768.
struct JicImage {
  enum class Fault { kNone, kNoHeader, kNoEnd, kPast2Mb };
  Fault fault = Fault::kNone;
  int64_t header = 0;  // first image byte
  int64_t end = 0;     // the byte behind the image
  int64_t Length() const { return end - header; }
};
inline constexpr int64_t kJicBufBytes = 0x200001;
inline constexpr int kJicPatchByte = 41, kJicCrcLo = 73, kJicCrcHi = 74;
// A header pair at 0 to 30 would put the header before the file; an end mark at or
// before the header, or a file whose bytes stop before it, give kNoEnd; an image ending
// past the first 2 MB gives kPast2Mb.
JicImage FindJicImage(std::span<const uint8_t> bytes);
// The header patch on the image that starts at header: bit 3 of header byte 41 set, then
// the CRC-16 of header bytes 33 to 72 into bytes 73 (low) and 74 (high). The buffer must
// hold header + 75 bytes.
void PatchJicHeader(std::span<uint8_t> buffer, int64_t header);
