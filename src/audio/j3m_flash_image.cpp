/*
 * Builds and checks the pieces of a flash image that involve no board access. It looks up a slot
 * by its start, computes the two CRCs, assembles the 32-byte slot descriptor sealed by a CRC over
 * its first 28 bytes, reads the version from a file name, and finds a JIC image's header and end
 * mark. FindJicImage supplies the header and end that PatchJicHeader and Crc32Buf take as start
 * and length. MakeJ3mSlotDesc takes that image length and CRC.
 */
#include "audio/j3m_flash_image.h"

namespace {

constexpr int kJicHeaderSearch = 256;
constexpr int kJicHeaderBack = 31;
constexpr int kJicEndRun = 1024, kJicEndBack = 768;
constexpr int64_t kJic2Mb = 0x200000;
constexpr int kCrc16Skip = 33;

void PutLe32(std::array<uint8_t, J3mSlotDesc::kBytes>& b, int at, uint32_t v) {
  // The low byte goes first: 0x12345678 is stored as 78 56 34 12.
  for (int i = 0; i < 4; ++i) b[size_t(at + i)] = uint8_t(v >> (8 * i));
}

}  // namespace

const J3mSlot* J3mSlotAt(int32_t start) {
  for (const J3mSlot& s : kJ3mSlots)
    if (s.start == start) return &s;
  return nullptr;
}

uint32_t Crc32Byte(uint32_t crc, uint8_t byte) {
  crc ^= byte;
  for (int k = 0; k < 8; ++k) crc = crc & 1 ? crc >> 1 ^ 0xEDB88320u : crc >> 1;
  return crc;
}

uint32_t Crc32Buf(std::span<const uint8_t> buffer, int64_t length, int64_t start) {
  uint32_t crc = 0xFFFFFFFFu;
  // The buffer must hold bytes start to start + length - 1. A length of 0 returns 0xFFFFFFFF.
  for (int64_t i = start; i < start + length; ++i) crc = Crc32Byte(crc, buffer[size_t(i)]);
  return crc;
}

uint16_t Crc16Hdr(std::span<const uint8_t> buffer, int64_t length, int64_t start) {
  uint16_t crc = 0xFFFF;
  for (int64_t i = start + kCrc16Skip; i < start + length; ++i) {
    crc ^= buffer[size_t(i)];
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? uint16_t(crc >> 1 ^ 0xA001) : uint16_t(crc >> 1);
  }
  return crc;
}

J3mSlotDesc MakeJ3mSlotDesc(bool jic, const std::array<int, 4>& version, uint32_t stamp, uint32_t length,
                            uint32_t imageCrc) {
  J3mSlotDesc d;
  auto& b = d.bytes;
  b[0] = b[1] = b[2] = J3mSlotDesc::kSigFill;
  b[3] = jic ? J3mSlotDesc::kSigJic : J3mSlotDesc::kSigBin;
  for (int i = 0; i < 4; ++i) b[size_t(J3mSlotDesc::kVersionAt + i)] = uint8_t(version[size_t(i)]);
  PutLe32(b, J3mSlotDesc::kStampAt, stamp);
  PutLe32(b, J3mSlotDesc::kLengthAt, length);
  PutLe32(b, J3mSlotDesc::kCrcAt, imageCrc);
  // The descriptor CRC covers bytes 0 to 27, so every other field must be set before this line.
  // Bytes 20 to 27 stay 0.
  PutLe32(b, J3mSlotDesc::kDescCrcAt, Crc32Buf(b, J3mSlotDesc::kDescCrcAt, 0));
  return d;
}

std::array<int, 4> J3mVersionFromName(std::string_view name) {
  std::array<uint32_t, 4> field{};
  size_t current = 0;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (size_t i = 0; i < name.size(); ++i) {
    if (!digit(name[i])) continue;
    const char before = i > 0 ? name[i - 1] : '\0';
    // In "FPGA_1_2_10_3.jic" the digits give 1, 2, 10 and 3. In "A2_5", the 2 follows a letter and
    // is not counted, but its "_" still moves on, so the result is 0.5.0.0.
    if (before == '_' || digit(before)) {
      if (current < field.size()) field[current] = field[current] * 10 + uint32_t(name[i] - '0');
    }
    // The field advances even when the digit before the "_" was not counted.
    if (i + 1 < name.size() && name[i + 1] == '_') ++current;
  }
  return {int(field[0]), int(field[1]), int(field[2]), int(field[3])};
}

JicImage FindJicImage(std::span<const uint8_t> bytes) {
  JicImage img;
  const int64_t n = int64_t(bytes.size());
  int64_t pair = -1;
  for (int64_t k = 0; k < kJicHeaderSearch && k + 1 < n; ++k) {
    if (bytes[size_t(k)] == 0xFF && bytes[size_t(k + 1)] == 0x6A) {
      pair = k;
      break;
    }
  }
  // A pair that was not found (-1) and a pair at 0 to 30 both fail here.
  if (pair < kJicHeaderBack) {
    img.fault = JicImage::Fault::kNoHeader;
    return img;
  }
  img.header = pair - kJicHeaderBack;
  int run = 0;
  int64_t end = -1;
  for (int64_t k = 0; k + 1 < n; ++k) {
    // run counts consecutive positions whose two bytes are both 0xFF. If every byte from 0x1000 on
    // is 0xFF, run reaches 1024 at k = 0x13FF, and end = 0x10FF.
    run = bytes[size_t(k)] == 0xFF && bytes[size_t(k + 1)] == 0xFF ? run + 1 : 0;
    if (run == kJicEndRun) {
      end = k - kJicEndBack;
      break;
    }
  }
  // This also covers no run being found (end -1).
  if (end <= img.header) {
    img.fault = JicImage::Fault::kNoEnd;
    return img;
  }
  img.end = end;
  // An image past 2 MB still gets its header and end filled in.
  if (end > kJic2Mb) img.fault = JicImage::Fault::kPast2Mb;
  return img;
}

void PatchJicHeader(std::span<uint8_t> buffer, int64_t header) {
  // The bit is set before the CRC is taken, so the CRC covers the patched byte.
  buffer[size_t(header + kJicPatchByte)] |= 0x08;
  // A length of 73 covers header bytes 33 to 72, just ahead of the two CRC bytes.
  const uint16_t crc = Crc16Hdr(buffer, kJicCrcLo, header);
  buffer[size_t(header + kJicCrcLo)] = uint8_t(crc);
  buffer[size_t(header + kJicCrcHi)] = uint8_t(crc >> 8);
}
