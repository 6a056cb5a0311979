// Flash images of the audio board: CRCs, bit reversal, descriptors, file-name versions
// and the JIC image search and header patch.
#include "audio/j3m_flash_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A JIC file: filler (never 0xFF), the header pair at pair, more filler up to run, a run
// of 0xFF bytes of the given length, then a tail of filler.
Bytes Jic(size_t pair, size_t run, size_t runLength, size_t tail = 16) {
  Bytes b(run + runLength + tail);
  for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 7 % 251);
  if (pair != size_t(-1)) {
    b[pair] = 0xFF;
    b[pair + 1] = 0x6A;
  }
  std::fill(b.begin() + long(run), b.begin() + long(run + runLength), 0xFF);
  return b;
}

TEST(J3mFlashImageTest, CrcsOfTheKnownText) {
  const Bytes abc = Text("abc");
  EXPECT_EQ(Crc32Buf(abc, 3, 0), 0xCADBBE3Du);
  Bytes shifted = Text("xyabc");
  EXPECT_EQ(Crc32Buf(shifted, 3, 2), 0xCADBBE3Du);
  EXPECT_EQ(Crc32Buf(abc, 0, 0), 0xFFFFFFFFu);
  uint32_t crc = 0xFFFFFFFFu;
  for (uint8_t c : abc) crc = Crc32Byte(crc, c);
  EXPECT_EQ(crc, 0xCADBBE3Du);

  Bytes header(40, 0x55);  // 2 bytes before the range, 33 skipped, then "abc"
  header[35] = 'a';
  header[36] = 'b';
  header[37] = 'c';
  EXPECT_EQ(Crc16Hdr(header, 36, 2), 0x5749);
  EXPECT_EQ(Crc16Hdr(header, 33, 2), 0xFFFF) << "nothing past the skipped bytes";
}

TEST(J3mFlashImageTest, BitReversalTableAndSlots) {
  EXPECT_EQ(BitRevTbl[0x01], 0x80);
  EXPECT_EQ(BitRevTbl[0x12], 0x48);
  EXPECT_EQ(BitRevTbl[0x40], 0x02);
  EXPECT_EQ(BitRevTbl[0xA5], 0xA5);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(BitRevTbl[BitRevTbl[size_t(i)]], i);
  // Slots and their descriptors lie inside the flash without overlapping.
  for (size_t k = 0; k < kJ3mSlots.size(); ++k) {
    const J3mSlot& s = kJ3mSlots[k];
    const int32_t end = s.start + s.sectors * kJ3mSector;
    EXPECT_EQ(s.image + s.capacity, s.desc == s.start ? end : s.desc) << k;
    EXPECT_EQ(s.image, s.desc == s.start ? s.start + J3mSlotDesc::kBytes : s.start) << k;
    if (k + 1 < kJ3mSlots.size()) {
      EXPECT_EQ(end, kJ3mSlots[k + 1].start) << k;
    }
    EXPECT_EQ(J3mSlotAt(s.start), &s);
  }
  EXPECT_EQ(kJ3mSlots.back().start + kJ3mSlots.back().sectors * kJ3mSector, kJ3mFlashBytes);
  EXPECT_EQ(J3mSlotAt(0x100000), nullptr);
}

TEST(J3mFlashImageTest, DescriptorFields) {
  const J3mSlotDesc d = MakeJ3mSlotDesc(false, {2, 1, 261, 3}, 0x11223344, 1000, 0xAABBCCDD);
  const Bytes b(d.bytes.begin(), d.bytes.end());
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), (Bytes{0xA5, 0xA5, 0xA5, 0xA5, 2, 1, 5, 3})) << "low 8 bits";
  EXPECT_EQ(Bytes(b.begin() + 8, b.begin() + 20),
            (Bytes{0x44, 0x33, 0x22, 0x11, 0xE8, 0x03, 0, 0, 0xDD, 0xCC, 0xBB, 0xAA}));
  EXPECT_EQ(Bytes(b.begin() + 20, b.begin() + 28), Bytes(8, 0));
  const uint32_t crc = Crc32Buf(b, 28, 0);
  EXPECT_EQ(Bytes(b.begin() + 28, b.end()), (Bytes{uint8_t(crc), uint8_t(crc >> 8), uint8_t(crc >> 16), uint8_t(crc >> 24)}));
  EXPECT_EQ(MakeJ3mSlotDesc(true, {0, 0, 0, 0}, 0, 0, 0).bytes[3], 0x40);
}

TEST(J3mFlashImageTest, VersionFromTheFileName) {
  struct Case {
    const char* name;
    std::array<int, 4> version;
  } cases[] = {
      {"x_2_1_05_3.bin", {2, 1, 5, 3}},
      {"J3M_1_2_30_4.jic", {1, 2, 30, 4}},
      {"noversion.bin", {0, 0, 0, 0}},
      {"v12_7", {2, 7, 0, 0}},  // "1" follows a letter; "2" follows a digit and ends field 0
      {"fpga2_1_0_3_4.jic", {0, 1, 0, 3}},  // "2" follows a letter: not taken, but it ends field 0
      {"a_1__2", {1, 2, 0, 0}},  // a second "_" opens no further field
      {"_1_2_3_4_5_6", {1, 2, 3, 4}},
      {"_1_2_3_4_5_6_", {1, 2, 3, 4}},
      {"", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(J3mVersionFromName(c.name), c.version) << c.name;
  // A long digit run wraps instead of overflowing; only its low 8 bits reach the flash.
  const std::array<int, 4> big = J3mVersionFromName("_99999999999999999999_1");
  EXPECT_EQ(big[1], 1);
  EXPECT_EQ(MakeJ3mSlotDesc(true, big, 0, 0, 0).bytes[4], uint8_t(big[0]));
}

TEST(J3mFlashImageTest, JicImageSearch) {
  // The pair at 95: the header starts at 64; a run of 0xFF from 2000 ends the image 256
  // bytes into it.
  Bytes b = Jic(95, 2000, 1025);
  JicImage img = FindJicImage(b);
  EXPECT_EQ(img.fault, JicImage::Fault::kNone);
  EXPECT_EQ(img.header, 64);
  EXPECT_EQ(img.end, 2000 + 255);
  EXPECT_EQ(img.Length(), 2000 + 255 - 64);

  struct Case {
    Bytes bytes;
    JicImage::Fault fault;
    const char* what;
  } cases[] = {
      {Jic(size_t(-1), 2000, 1025), JicImage::Fault::kNoHeader, "no pair"},
      {Jic(30, 2000, 1025), JicImage::Fault::kNoHeader, "a header before the file"},
      {Jic(31, 2000, 1025), JicImage::Fault::kNone, "a header at 0"},
      {Jic(255, 2000, 1025), JicImage::Fault::kNone, "the last position searched"},
      {Jic(256, 2000, 1025), JicImage::Fault::kNoHeader, "past the search"},
      {Jic(95, 2000, 1024), JicImage::Fault::kNoEnd, "a run one byte short"},
      {Jic(95, 2000, 0), JicImage::Fault::kNoEnd, "no run"},
      {Bytes{0xFF, 0x6A}, JicImage::Fault::kNoHeader, "two bytes"},
      {Bytes{}, JicImage::Fault::kNoHeader, "nothing"},
  };
  for (const Case& c : cases) EXPECT_EQ(FindJicImage(c.bytes).fault, c.fault) << c.what;

  // A run broken once starts counting again.
  Bytes broken = Jic(95, 2000, 3000);
  broken[2500] = 0;
  EXPECT_EQ(FindJicImage(broken).end, 2501 + 255);

  // An image that ends past the first 2 MB.
  Bytes far = Jic(95, 0x200000 - 100, 1025);
  EXPECT_EQ(FindJicImage(far).fault, JicImage::Fault::kPast2Mb);
  EXPECT_EQ(FindJicImage(Bytes(far.begin(), far.begin() + kJicBufBytes)).fault, JicImage::Fault::kNoEnd);
}

TEST(J3mFlashImageTest, HeaderPatchSetsBit3AndTheHeaderCrc) {
  Bytes b = Jic(95, 2000, 1025);
  b[105] = 0x31;
  const Bytes before = b;
  PatchJicHeader(b, 64);
  EXPECT_EQ(b[105], 0x39);
  Bytes expected = before;
  expected[105] = 0x39;
  const uint16_t crc = Crc16Hdr(expected, 73, 64);  // header bytes 33 to 72 are file bytes 97 to 136
  EXPECT_EQ(crc, Crc16Hdr(Bytes(expected.begin() + 64, expected.end()), 73, 0));
  expected[137] = uint8_t(crc);
  expected[138] = uint8_t(crc >> 8);
  EXPECT_EQ(b, expected) << "no other byte changes";
  Bytes changed = before;
  changed[96] ^= 1;  // byte 32 of the header: not covered
  changed[105] = 0x39;
  EXPECT_EQ(Crc16Hdr(changed, 73, 64), crc);
  changed[136] ^= 1;
  EXPECT_NE(Crc16Hdr(changed, 73, 64), crc);
}

}  // namespace
