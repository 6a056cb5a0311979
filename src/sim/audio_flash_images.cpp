/*
 * Builds the audio board's shipped flash contents for six slots, each an image with a 32-byte
 * descriptor. AudioSlotImage generates an image from a byte pattern; for FPGA slots it adds a
 * header with a CRC-16 and a closing 0xFF run. Descriptor records the image's version, stamp,
 * length and CRC-32. ShippedAudioFlash places descriptor and image in bit-reversed form and caches
 * the resulting list of runs.
 */
#include "sim/audio_flash_images.h"

namespace sim {

namespace {

// An FPGA image is 12288 bytes and a processor binary 2048.
constexpr uint32_t kFpgaImageBytes = 0x3000, kBinImageBytes = 0x800;
constexpr uint32_t kShippedAt = 0x60C89640;  // 2021-06-15 12:00:00
constexpr int kHeaderPair = 31;              // FF 6A at image bytes 31 and 32
// The header CRC-16 covers bytes 33 to 72 and is stored little-endian at 73 and 74.
constexpr int kPatchedByte = 41, kHeaderCrcFrom = 33, kHeaderCrcAt = 73;
constexpr uint32_t kEndRun = 255;  // 0xFF bytes that end an FPGA image
// Slot 0 starts at address 0, so its descriptor goes here instead of in front of its image.
constexpr uint32_t kP0Descriptor = 0x170000, kDescriptorBytes = 32;

// Bit i moves to bit 7 - i, so 0x01 becomes 0x80 and 0x0F becomes 0xF0.
uint8_t BitReversed(uint8_t b) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i)
    if (b & (1u << i)) r = uint8_t(r | (0x80u >> i));
  return r;
}

// CRC-16/MODBUS: it starts from 0xFFFF, feeds bytes low bit first through the reflected polynomial
// 0xA001, and applies no final XOR.
uint16_t Crc16Modbus(const uint8_t* bytes, size_t length) {
  uint16_t crc = 0xFFFF;
  for (size_t i = 0; i < length; ++i) {
    crc ^= bytes[i];
    for (int b = 0; b < 8; ++b) crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
  }
  return crc;
}

void PutSlotLe(std::vector<uint8_t>& d, size_t at, uint32_t v) {
  for (size_t i = 0; i < 4; ++i) d[at + i] = uint8_t(v >> (8 * i));
}

// Bytes 0 to 2 are 0xA5, and byte 3 is 0x40 for FPGA slots. The version goes at 4 to 7 and the
// stamp, length and image CRC at 8, 12 and 16. The CRC at 28 covers bytes 0 to 27, so it is
// written last.
std::vector<uint8_t> Descriptor(const AudioFlashSlot& s, const std::vector<uint8_t>& image) {
  std::vector<uint8_t> d(kDescriptorBytes, 0);
  d[0] = d[1] = d[2] = 0xA5;
  d[3] = s.fpga ? 0x40 : 0xA5;
  for (size_t i = 0; i < 4; ++i) d[4 + i] = s.version[i];
  PutSlotLe(d, 8, s.stamp);
  PutSlotLe(d, 12, s.length);
  PutSlotLe(d, 16, AudioCrc32(image.data(), image.size()));
  PutSlotLe(d, 28, AudioCrc32(d.data(), 28));
  return d;
}

// Takes its copy by value and reverses each byte into the order the flash holds.
std::vector<uint8_t> StoredReversed(std::vector<uint8_t> bytes) {
  for (uint8_t& b : bytes) b = BitReversed(b);
  return bytes;
}

}  // namespace

// Reflected CRC-32 with polynomial 0xEDB88320, starting from all ones. The register is returned as
// it stands, with no final complement.
uint32_t AudioCrc32(const uint8_t* bytes, size_t length) {
  uint32_t crc = 0xFFFFFFFF;
  for (size_t i = 0; i < length; ++i) {
    crc ^= bytes[i];
    for (int b = 0; b < 8; ++b) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return crc;
}

const std::vector<AudioFlashSlot>& ShippedAudioSlots() {
  // Four FPGA images and then two processor binaries, with stamps 600 seconds apart.
  static const std::vector<AudioFlashSlot> slots{
      {"J3M_Boot_1_0_4_2.jic", 0x000000, true, {1, 0, 4, 2}, kShippedAt, kFpgaImageBytes},
      {"J3M_Appli_3_4_2_7.jic", 0x180000, true, {3, 4, 2, 7}, kShippedAt + 600, kFpgaImageBytes},
      {"J3M_Appli_3_3_1_5.jic", 0x380000, true, {3, 3, 1, 5}, kShippedAt + 1200, kFpgaImageBytes},
      {"J3M_Appli_3_2_0_8.jic", 0x580000, true, {3, 2, 0, 8}, kShippedAt + 1800, kFpgaImageBytes},
      {"J3M_Nios_5_6_1_0.bin", 0x780000, false, {5, 6, 1, 0}, kShippedAt + 2400, kBinImageBytes},
      {"J3M_Nios_5_5_0_2.bin", 0x7C0000, false, {5, 5, 0, 2}, kShippedAt + 3000, kBinImageBytes},
  };
  return slots;
}

std::vector<uint8_t> AudioSlotImage(int slot) {
  const AudioFlashSlot& s = ShippedAudioSlots()[size_t(slot)];
  std::vector<uint8_t> image(s.length);
  // The pattern differs per slot: in slot 1, byte 300 is (300 × 37 + 11 + 1) mod 256 = 104.
  for (uint32_t i = 0; i < s.length; ++i) image[i] = uint8_t(i * 37 + uint32_t(slot) * 11 + i / 256);
  if (!s.fpga) return image;
  // The JIC header as the download leaves it, and the run of 0xFF that ends the image
  // (the byte before it is no 0xFF, so the run starts where it should).
  for (int i = 0; i < kHeaderPair; ++i) image[size_t(i)] = 0;
  image[kHeaderPair] = 0xFF;
  image[kHeaderPair + 1] = 0x6A;
  // Set before the CRC is computed, so the header CRC covers the patched byte.
  image[kPatchedByte] |= 0x08;
  const uint16_t crc = Crc16Modbus(image.data() + kHeaderCrcFrom, kHeaderCrcAt - kHeaderCrcFrom);
  image[kHeaderCrcAt] = uint8_t(crc);
  image[kHeaderCrcAt + 1] = uint8_t(crc >> 8);
  // The zero byte makes the closing 0xFF run exactly 255 bytes. For 12288 bytes, byte 12032 is 0
  // and bytes 12033 to 12287 are 0xFF.
  image[s.length - kEndRun - 1] = 0;
  for (uint32_t i = s.length - kEndRun; i < s.length; ++i) image[i] = 0xFF;
  return image;
}

// Made once: every unit built (every test, often twice) writes it into its audio board.
const std::vector<AudioFlashRun>& ShippedAudioFlash() {
  // Built on the first call and reused for every later unit.
  static const std::vector<AudioFlashRun> shipped = [] {
    std::vector<AudioFlashRun> runs;
    for (size_t k = 0; k < ShippedAudioSlots().size(); ++k) {
      const AudioFlashSlot& s = ShippedAudioSlots()[k];
      const std::vector<uint8_t> image = AudioSlotImage(int(k));
      const std::vector<uint8_t> descriptor = Descriptor(s, image);
      // Every other slot has its descriptor at its start and its image 32 bytes after, at the
      // addresses the board's Load takes as images.
      if (s.start == 0) {
        runs.push_back({kP0Descriptor, StoredReversed(descriptor)});
        runs.push_back({0, StoredReversed(image)});
      } else {
        runs.push_back({s.start, StoredReversed(descriptor)});
        runs.push_back({s.start + kDescriptorBytes, StoredReversed(image)});
      }
    }
    return runs;
  }();
  return shipped;
}

}  // namespace sim
