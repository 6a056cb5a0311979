// Block transfers of the UDP command layer: chunking, addresses, element order, and what
// a failed chunk does.
#include "access/udp_blocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "access/udp_cmd.h"
#include "udp_support.h"

namespace {

class UdpBlocksTest : public UdpTest {
 protected:
  // Count (bytes 6-7) and address (bytes 8-11) of a typed datagram.
  static uint32_t Count(const sim::UdpRequest& r) { return uint32_t(r.datagram[6] << 8 | r.datagram[7]); }
  // Addr assembles four bytes big-endian from byte at; typed commands keep their address at byte
  // 8, while the DDR commands below use bytes 4 and 12.
  static uint32_t Addr(const sim::UdpRequest& r, int at = 8) {
    return uint32_t(r.datagram[size_t(at)]) << 24 | uint32_t(r.datagram[size_t(at + 1)]) << 16 |
           uint32_t(r.datagram[size_t(at + 2)]) << 8 | r.datagram[size_t(at + 3)];
  }
};

// URdBuf32 packs 365 words (1460 bytes) into a chunk, while URdBuf stops at 1456 bytes for any
// width; 1464 bytes therefore needs a second, short chunk either way.
TEST_F(UdpBlocksTest, A1464ByteReadTakesTwoDatagrams) {
  struct Case {
    int mode;  // -1: URdBuf32
    uint32_t firstCount, secondCount;
    uint32_t step;
    int secondReply;
  } cases[] = {
      {-1, 365, 1, 1460, 8},                  // 1460 + 4
      {2, 364, 2, 1456, 12},                  // 1456 + 8
      {2 | kUdpFixedAddress, 364, 2, 0, 12},  // the same address twice
      {0, 1456, 8, 1456, 12},                 // bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    InstallSim();
    std::vector<uint32_t> words(366);
    std::vector<uint8_t> bytes(1464);
    EXPECT_EQ(c.mode < 0 ? URdBuf32(0xFF204100, words, 1464) : URdBuf(c.mode, 0xFF204100, bytes, 1464), 0);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Count(Sent()[0]), c.firstCount);
    EXPECT_EQ(Count(Sent()[1]), c.secondCount);
    EXPECT_EQ(Addr(Sent()[0]), 0xFF204100u);
    EXPECT_EQ(Addr(Sent()[1]), 0xFF204100u + c.step);
    // Byte 5 is 1 only when kUdpFixedAddress is set in the mode, and then the second chunk starts
    // at the same address.
    EXPECT_EQ(Sent()[0].datagram[5], c.mode >= 0 && (c.mode & kUdpFixedAddress) ? 1 : 0);
    EXPECT_EQ(Sent()[1].maxReply, 64) << "a limit below 64 is raised";
    // The reply limit is the chunk's bytes plus 4, for example 364 × 4 + 4 = 1460; the second
    // chunk's 8 or 12 bytes are raised to 64.
    EXPECT_EQ(Sent()[0].maxReply, c.firstCount * (c.mode == 0 ? 1 : 4) + 4);
  }
}

TEST_F(UdpBlocksTest, ElementsTravelBigEndianAndStandInHostOrder) {
  // Register bytes 00 01 02 ... from 0xFF204000.
  for (uint32_t a = 0; a < 64; ++a) Module().Write(0x4000 + a, 1, a);
  std::vector<uint8_t> halves(8);
  EXPECT_EQ(URdBuf(1, 0xFF204000, halves, 8), 0);
  uint16_t h[4];
  std::memcpy(h, halves.data(), 8);
  // Register bytes 02 03 form the 16-bit value 0x0302, which the buffer holds in host order after
  // travelling big-endian.
  EXPECT_EQ(h[1], 0x0302) << "the register's 16-bit value";
  std::vector<uint8_t> longs(16);
  EXPECT_EQ(URdBuf(3, 0xFF204000, longs, 16), 0);
  uint64_t l[2];
  std::memcpy(l, longs.data(), 16);
  EXPECT_EQ(l[1], 0x0F0E0D0C0B0A0908u);

  // A 16-bit buffer write of values 0xA1B2, 0xC3D4 goes as A1 B2 C3 D4 and lands as
  // the register values.
  std::vector<uint8_t> out(4);
  const uint16_t values[2] = {0xA1B2, 0xC3D4};
  std::memcpy(out.data(), values, 4);
  EXPECT_GT(UWrBuf(1, 0xFF204100, out, 4), 0);
  EXPECT_EQ(std::vector<uint8_t>(Sent().back().datagram.begin() + 12, Sent().back().datagram.begin() + 16),
            (std::vector<uint8_t>{0xA1, 0xB2, 0xC3, 0xD4}));
  EXPECT_EQ(Module().Read(0x4100, 2), 0xA1B2u);
  EXPECT_EQ(Module().Read(0x4102, 2), 0xC3D4u);

  // A fixed-address write leaves the last element.
  std::vector<uint32_t> words = {1, 2, 3};
  const std::span<const uint8_t> wordBytes(reinterpret_cast<const uint8_t*>(words.data()), 12);
  // A fixed address writes all three words to 0x4200, so the last word, 3, stays there and 0x4204
  // is untouched.
  EXPECT_GT(UWrBuf(2 | kUdpFixedAddress, 0xFF204200, wordBytes, 12), 0);
  EXPECT_EQ(Module().Read(0x4200, 4), 3u);
  EXPECT_EQ(Module().Read(0x4204, 4), 0u);
}

TEST_F(UdpBlocksTest, LargeWordBlocksRoundTrip) {
  std::vector<uint32_t> words(1000);
  std::iota(words.begin(), words.end(), 0x12340000u);
  EXPECT_GT(UWrBuf32(0xFF210000, words, 4000), 0);
  // 4000 bytes split at 1460 into 1460, 1460 and 1080; the last datagram is 1080 bytes plus its
  // 12-byte header.
  EXPECT_EQ(Sent().size(), 3u) << "1460 + 1460 + 1080 bytes";
  EXPECT_EQ(Sent()[2].datagram.size(), 1080u + 12);
  EXPECT_EQ(Module().Read(0x10000 + 999 * 4, 4), 0x12340000u + 999);
  std::vector<uint32_t> back(1000);
  EXPECT_EQ(URdBuf32(0xFF210000, back, 4000), 0);
  EXPECT_EQ(back, words);

  // DDR words go as stored, their address counting words.
  EXPECT_GT(UWrDDR(0x100, words, 1000), 0);
  // The UWrDDR address counts words: 2920 bytes into the block is 730 words.
  EXPECT_EQ(Addr(Sent().back(), 4), 0x100u + 730) << "the third chunk starts 730 words on";
  // DDR is read by byte address, so word address 0x100 is byte 0x400.
  EXPECT_EQ(Board().Ddr().Read(0x400, 4), 0x12340000u);
  std::vector<uint32_t> ddr(1000);
  EXPECT_EQ(URdDDR(0x100, ddr, 1000), 0);
  EXPECT_EQ(ddr, words);

  // DDR bytes with a target: the 64-bit address moves by the bytes.
  std::vector<uint8_t> bytes(3000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
  EXPECT_EQ(UWrDDREx(0x2000, bytes, 3000, 1), 0);
  EXPECT_EQ(Sent().back().datagram[7], 1);
  // Byte 7 carries the target, and the address at bytes 12-15 advances by bytes, here two
  // 1460-byte chunks.
  EXPECT_EQ(Addr(Sent().back(), 12), 0x2000u + 2920);
  EXPECT_EQ(Board().Ddr(1).Read(0x2000 + 2999, 1), uint8_t(2999 * 7));
  EXPECT_EQ(Board().Ddr(0).Read(0x2000, 1), 0u) << "another target";
  std::vector<uint8_t> bytesBack(3000);
  EXPECT_EQ(URdDDREx(0x2000, bytesBack, 3000, 1), 0);
  EXPECT_EQ(bytesBack, bytes);
}

TEST_F(UdpBlocksTest, FailedChunks) {
  // The second of three chunks gets no reply.
  InstallSim("linux.fault = silent\nlinux.fault.after = 1\nlinux.fault.count = 1");
  std::vector<uint32_t> words(1000, 0xEEEEEEEE);
  for (uint32_t a = 0; a < 4000; a += 4) Module().Write(0x4000 + a, 4, a);
  Press({"x"});
  EXPECT_EQ(URdBuf32(0xFF204000, words, 4000), 0) << "the last chunk came back";
  EXPECT_EQ(words[0], 0u);
  // Reads go on past a lost chunk and return the last chunk's result; words 365 to 729 keep their
  // old 0xEEEEEEEE.
  EXPECT_EQ(words[365], 0xEEEEEEEEu) << "the lost chunk leaves its part";
  EXPECT_EQ(words[730], 730u * 4);
  EXPECT_EQ(Sent().size(), 3u);

  // A write stops at the chunk without a reply ...
  InstallSim("linux.fault = silent\nlinux.fault.after = 1");
  Press({"x"});
  // Writes stop at the first failed chunk: no reply gives -2 and a bad status -1, so only two of
  // three requests go out.
  EXPECT_EQ(UWrBuf32(0xFF204000, words, 4000), -2);
  EXPECT_EQ(Sent().size(), 2u);
  // ... or with a bad status.
  InstallSim("linux.fault = error\nlinux.fault.after = 1");
  EXPECT_EQ(UWrDDR(0, words, 1000), -1);
  EXPECT_EQ(Sent().size(), 2u);
  EXPECT_TRUE(Anywhere("Error"));
  // UWrDDREx goes on and gives the last chunk's result.
  InstallSim("linux.fault = silent\nlinux.fault.after = 1\nlinux.fault.count = 1");
  std::vector<uint8_t> bytes(3000);
  Press({"x"});
  // Unlike the other writes, UWrDDREx sends every chunk and returns the result of the last one.
  EXPECT_EQ(UWrDDREx(0, bytes, 3000, 0), 0);
  EXPECT_EQ(Sent().size(), 3u);
}

TEST_F(UdpBlocksTest, CountsBeyondTheBufferAreCut) {
  std::vector<uint32_t> words(10);
  // The count is cut to the buffer's size: 4000 bytes into 10 words sends a count of 10.
  EXPECT_EQ(URdBuf32(0xFF204000, words, 4000), 0);
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Count(Sent()[0]), 10u);
  std::vector<uint8_t> bytes(6);
  EXPECT_EQ(URdBuf(2, 0xFF204000, bytes, 6), 0);
  EXPECT_EQ(Count(Sent()[1]), 1u) << "no part element";
  // A negative count sends nothing and still returns 0.
  EXPECT_EQ(URdBuf(2, 0xFF204000, bytes, -5), 0);
  EXPECT_EQ(Sent().size(), 2u);
}

TEST_F(UdpBlocksTest, TheUnavailableForms) {
  std::vector<uint8_t> bytes(4);
  Press({"x", "x"});
  // These forms refuse with -1 and a message and send nothing.
  EXPECT_EQ(URdDDREx_(0, bytes, 4, 0), -1);
  EXPECT_TRUE(Shown("URdDDREx_ not available for Q4M_Udp"));
  EXPECT_EQ(UWrDDREx_(0, bytes, 4, 0), -1);
  EXPECT_TRUE(Shown("UWrDDREx_ not available for Q4M_Udp"));
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
