// The audio board's flash as the board leaves production: every one of its six slots holds
// an image behind a valid descriptor, written as the program's own download writes them.
//
// Slots (the flash layout of the board): FPGA slots P0 to P3 at 0x000000, 0x180000,
// 0x380000 and 0x580000, microcode slots P4 and P5 at 0x780000 and 0x7C0000. P0 keeps its
// image at address 0 and its descriptor at 0x170000; every other slot starts with its
// descriptor and holds the image 32 bytes further on.
//
// Descriptor (32 bytes, multi-byte fields low byte first): A5 A5 A5, then 40 (FPGA image)
// or A5 (microcode); the version (four bytes); the download time stamp (seconds since
// 1970, local time); the image length; the CRC-32 of the image; eight zero bytes; the
// CRC-32 of bytes 0 to 27. The CRC-32 is CRC-32/JAMCRC (reflected polynomial 0xEDB88320,
// initial value 0xFFFFFFFF, no final inversion), taken over the bytes before the bit
// reversal. Every byte, descriptor and image alike, is stored bit-reversed.
//
// Images: an FPGA image is the part of a JIC file the download takes, its header first
// (the pair FF 6A at image bytes 31 and 32; byte 41 with bit 3 set and bytes 73 and 74 the
// CRC-16/MODBUS of bytes 33 to 72, as the download patches them), then data, then 256
// bytes 0xFF; a microcode image is a whole BIN file. Data byte i of slot k is
// (i x 37 + k x 11 + i / 256) mod 256 (integer division), so a desk can hold the very
// files (scripts/make_desk.py writes them).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct AudioFlashSlot {
  const char* file;  // the image file the slot was written from
  uint32_t start;    // the slot's first address
  bool fpga;
  uint8_t version[4];
  uint32_t stamp;
  uint32_t length;  // of the image
};

// The six slots P0 to P5, in order.
const std::vector<AudioFlashSlot>& ShippedAudioSlots();

// The image of a slot as its file gives it (an FPGA slot: the file's part from the
// header on, patched), before the bit reversal.
std::vector<uint8_t> AudioSlotImage(int slot);

// One run of bytes of the flash: where it starts and the bytes as stored (reversed).
struct AudioFlashRun {
  uint32_t address;
  std::vector<uint8_t> bytes;
};
// What production writes into the flash: the descriptors and images of the six slots.
const std::vector<AudioFlashRun>& ShippedAudioFlash();

uint32_t AudioCrc32(const uint8_t* bytes, size_t length);

}  // namespace sim
