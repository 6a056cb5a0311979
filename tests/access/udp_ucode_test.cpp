// The microcode download: its start, data and execute packets, what the board keeps,
// and how an empty file, a missing one and a refused packet end it.
#include "access/udp_ucode.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "udp_support.h"

namespace {

class UdpUcodeTest : public UdpTest {
 protected:
  // Writes the pattern i*13 + i/256. The i/256 term keeps bytes 256 apart from matching.
  std::vector<uint8_t> MakeFile(const std::string& name, size_t n) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 13 + i / 256);
    std::ofstream(progDir_ + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(n));
    return bytes;
  }
  // Reads the NUL-terminated text starting at at.
  static std::string Name(const std::vector<uint8_t>& d, size_t at) {
    std::string s;
    while (at < d.size() && d[at] != 0) s += char(d[at++]);
    return s;
  }
  // Reads an n-byte big-endian field at at.
  static int Field(const std::vector<uint8_t>& d, size_t at, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | d[at + size_t(i)];
    return v;
  }
};

// Data goes in packets of at most 1400 bytes: 1401 bytes make 1400 + 1, and 2801 make 1400 + 1400
// + 1. The start and execute requests add two datagrams.
TEST_F(UdpUcodeTest, FileGoesInPacketsOfAtMost1400Bytes) {
  struct Case {
    size_t size;
    std::vector<int> packets;
  } cases[] = {{1400, {1400}}, {1401, {1400, 1}}, {2801, {1400, 1400, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    InstallSim();
    const std::vector<uint8_t> content = MakeFile("ucode.bin", c.size);
    EXPECT_EQ(UDwlUcode("ucode.bin"), 4) << "the execute request's reply length";

    ASSERT_EQ(Sent().size(), c.packets.size() + 2);
    const std::vector<uint8_t>& start = Sent().front().datagram;
    // 12 header bytes, then two 256-byte name fields, folder at 12 and name at 268: 12 + 256 + 256
    // = 524.
    EXPECT_EQ(start.size(), 524u);
    // Code 0x8004. Byte 4 is 1 for the start request, 0 for data and 2 for execute.
    EXPECT_EQ(Head(Sent().front(), 12), (std::vector<uint8_t>{0x80, 0x04, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Name(start, 12), "/tmp");
    EXPECT_EQ(Name(start, 268), "L4MUcode");
    int offset = 0;
    for (size_t k = 0; k < c.packets.size(); ++k) {
      const sim::UdpRequest& r = Sent()[k + 1];
      EXPECT_EQ(r.datagram[4], 0);
      // Bytes 6 and 7 hold the packet length, and bytes 8 to 11 hold its offset in the file.
      EXPECT_EQ(Field(r.datagram, 6, 2), c.packets[k]);
      EXPECT_EQ(Field(r.datagram, 8, 4), offset);
      EXPECT_EQ(r.maxReply, 64);
      offset += c.packets[k];
    }
    EXPECT_EQ(Head(Sent().back(), 12), (std::vector<uint8_t>{0x80, 0x04, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Sent().back().datagram.size(), 64u);

    ASSERT_EQ(Board().Microcodes().size(), 1u);
    const sim::BoardLinux::Microcode& m = Board().Microcodes()[0];
    EXPECT_EQ(m.folder, "/tmp");
    EXPECT_EQ(m.name, "L4MUcode");
    EXPECT_EQ(m.bytes, content);
    EXPECT_EQ(m.runs, 1);
    // "Transferring : " (15) and " bytes Done" (11) take 26 columns. The digits and the padding
    // fill the rest of 40.
    EXPECT_EQ(Text(4, 1, 40), "Transferring : " + std::to_string(c.size) + " bytes Done" +
                                  std::string(40 - 26 - std::to_string(c.size).size(), ' '));
  }
}

// An empty file returns -1 before any datagram, though the done line is still drawn. A file that
// does not open returns ENOENT.
TEST_F(UdpUcodeTest, EmptyAndMissingFilesSendNothing) {
  MakeFile("empty.bin", 0);
  EXPECT_EQ(UDwlUcode("empty.bin"), -1);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Text(4, 1, 27), "Transferring : 0 bytes Done");
  EXPECT_FALSE(Anywhere("Request Code Execution"));

  EXPECT_EQ(UDwlUcode("none.bin"), ENOENT);
  EXPECT_TRUE(Anywhere("Cannot open file none.bin"));
  EXPECT_TRUE(Sent().empty());
}

TEST_F(UdpUcodeTest, ARefusedPacketEndsTheDownload) {
  // The second data packet comes back with a bad status.
  InstallSim("linux.fault = error\nlinux.fault.cmd = 0x8004\nlinux.fault.after = 2\nlinux.fault.count = 1");
  MakeFile("ucode.bin", 3000);
  EXPECT_EQ(UDwlUcode("ucode.bin"), -1);
  EXPECT_TRUE(Anywhere("Err detected"));
  EXPECT_EQ(Sent().size(), 3u) << "start, two data packets, no execute request";
  EXPECT_EQ(Board().Microcodes()[0].runs, 0);

  // No reply at all: the download ends with that result.
  InstallSim("linux.fault = silent\nlinux.fault.cmd = 0x8004\nlinux.fault.after = 1");
  Press({"x"});  // the host service's line for the missing reply
  EXPECT_EQ(UDwlUcode("ucode.bin"), 0);
  EXPECT_EQ(Sent().size(), 2u);
}

}  // namespace
