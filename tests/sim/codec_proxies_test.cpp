// The codec modules' software behind the codec tunnel (component versions, log archive)
// and the host processor's low-resolution proxy tables, through raw window accesses.
#include "sim/codec_software.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/window.h"
#include "sim/host_proxies.h"
#include "sim/host_services.h"
#include "sim/scenario.h"
#include "sim_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class SimCodecProxiesTest : public SimTest {
 protected:
  // One tunnel frame to module 0; the reply's first back bytes.
  Bytes Tunnel(const Bytes& frame, int back) {
    // Byte 2 names module 0, byte 3 the tunnel kind 2, and bytes 4 and 6 the frame and reply
    // lengths. The frame goes in from byte 8, and the reply is read back over it.
    WinWr8(2, 0);
    WinWr8(3, 2);
    WinWr16(4, uint16_t(frame.size()));
    WinWr16(6, uint16_t(back));
    for (size_t i = 0; i < frame.size(); ++i) WinWr8(8 + uint32_t(i), frame[i]);
    // Command 0x74 goes in byte 0 and 0x80 in the handshake byte 1, then the doorbell runs the
    // command.
    WinWr8(0, 0x74);
    WinWr8(1, 0x80);
    WinWr8(kDprDoorbell, 0);
    Bytes out;
    for (int i = 0; i < back; ++i) out.push_back(WinRd8(8 + uint32_t(i)));
    return out;
  }
  // A proxy page: bytes 256 on, entries x width bytes; the handshake in status.
  Bytes Page(int index, int table, int first, int bytes, uint8_t& status) {
    // Byte 2 is the channel index, byte 3 the table (0 for the LR table, 1 for the MP2 one), and
    // bytes 4-5 the first entry; the command is 0xB5.
    WinWr8(2, uint8_t(index));
    WinWr8(3, uint8_t(table));
    WinWr16(4, uint16_t(first));
    WinWr8(0, 0xB5);
    WinWr8(1, 0x80);
    WinWr8(kDprDoorbell, 0);
    status = WinRd8(1);
    Bytes out;
    for (int i = 0; i < bytes; ++i) out.push_back(WinRd8(256 + uint32_t(i)));
    return out;
  }
};

TEST_F(SimCodecProxiesTest, LogPiecesOfFiveHundredTwelveThenTheRestThenEmpty) {
  // 1030 bytes make pieces of 512, 512 and 6, then an empty one. The second piece reports its
  // length as -2 yet still carries 512 bytes.
  InstallSim("codec.log.bytes = 1030\ncodec.log.bad_len = -2\n");
  // Sub-command 0 packs the log. The reply is the frame with byte 1 as the acknowledge.
  EXPECT_EQ(Tunnel({0x34, 0xFF, 0}, 3), (Bytes{0x34, 0, 0}));
  const int lengths[] = {512, -2, 6, 0};
  for (int k = 0; k < 4; ++k) {
    const Bytes r = Tunnel({0x34, 0xFF, 1}, 516);
    EXPECT_EQ(r[1], 0) << k;
    EXPECT_EQ(int16_t(r[2] | r[3] << 8), lengths[k]) << k;
    const int real = k < 2 ? 512 : k == 2 ? 6 : 0;
    for (int i = 0; i < 512; ++i)
      if (r[size_t(4 + i)] != (i < real ? uint8_t(512 * k + i) : 0)) {
        ADD_FAILURE() << "piece " << k << " byte " << i;
        break;
      }
  }
}

TEST_F(SimCodecProxiesTest, RefusedSoftwareFramesAreProtocolFaults) {
  ExpectProtocolFaults({"before the log was packed", "a part other than 0 or 1", "sub-command other than 0 or 1"});
  // Three frames are refused with 0xFE and one fault each: part 1 before any packing, part 2 in
  // frame 0x24, and sub-command 7.
  EXPECT_EQ(Tunnel({0x34, 0xFF, 1}, 516)[1], 0xFE);
  EXPECT_EQ(Tunnel({0x24, 0xFF, 2, 10}, 512)[1], 0xFE);
  EXPECT_EQ(Tunnel({0x34, 0xFF, 7}, 3)[1], 0xFE);
  EXPECT_EQ(ProtocolFaults().size(), 3u);
}

TEST_F(SimCodecProxiesTest, ComponentListsAreCheckedAsTheyAreRead) {
  sim::Scenario s;
  std::string error;
  // Passing entries have a name of up to 16 characters, three version numbers of at most 255, and
  // a third field. Entries with 17 characters, two numbers, 256, an empty name, a missing field or
  // a letter fail.
  for (const char* good : {"x264:1.2.3:1", "abcdefghijklmnop:255.0.9:3"})
    EXPECT_TRUE(s.Set("codec.components.net", good, error)) << good << error;
  for (const char* bad : {"abcdefghijklmnopq:1.2.3:1", "x:1.2:1", "x:1.2.256:0", ":1.2.3:0", "x:1.2.3", "x:a.2.3:0"})
    EXPECT_FALSE(s.Set("codec.components.codec", bad, error)) << bad;
  std::string many;
  // 23 entries are more than a list takes.
  for (int i = 0; i < 23; ++i) many += "c:1.1.1:0 ";
  EXPECT_FALSE(s.Set("codec.components.codec", many, error));
  // Each LR size lies from 0 to 512.
  EXPECT_TRUE(s.Set("codec.lr.sizes", "0 512 1", error));
  EXPECT_FALSE(s.Set("codec.lr.sizes", "513", error));
}

TEST_F(SimCodecProxiesTest, ARecordingStartFillsTheProxyTablesOfItsModuleOnce) {
  // Entry 64 ends up with size 3 and entry 65 with size 0 from this list.
  InstallSim("codec.lr.sizes = 3 0\ncodec.mp2.size = 0x11\n");
  sim::HostProxies& px = *Sim().Find<sim::HostProxies>();
  // Channel index 2 records 70 fields, entries 0 to 69, with stamps starting at 65535.
  px.Record(Sim().Find<sim::HostServices>()->Hbuf(), 2, 70, 65535);
  uint8_t status = 0xFF;
  const Bytes lr = Page(2, 0, 64, 64 * 8, status);
  EXPECT_EQ(status, 0);
  // Entry 64: stamp 65535 + 64 wrapped to 63, id 64, size 3, audio (0 << 11) | 64.
  EXPECT_EQ(Bytes(lr.begin(), lr.begin() + 8), (Bytes{0, 63, 64, 0, 0, 3, 0, 64}));
  // Entry 65 has stamp 64, id 65, size 0 and audio 0x0841, that is (1 << 11) | 65.
  EXPECT_EQ(Bytes(lr.begin() + 8, lr.begin() + 16), (Bytes{0, 64, 65, 0, 0, 0, 0x08, 65}));
  EXPECT_EQ(Bytes(lr.begin() + 6 * 8, lr.begin() + 7 * 8), Bytes(8, 0)) << "past the last field";
  const Bytes mp2 = Page(2, 1, 0, 8, status);
  EXPECT_EQ(mp2, (Bytes{0xFF, 0xFF, 0, 0x11, 0, 0, 1, 0x11}));
  EXPECT_EQ(Page(3, 0, 0, 8, status), Bytes(8, 0)) << "another channel index";
  // The page starting at entry 1000 holds zeros from its 24th entry on.
  EXPECT_EQ(Page(2, 0, 1000, 8 * 64, status)[8 * 24], 0) << "past the table's end";

  const sim::PictureMemory& hbuf = Sim().Find<sim::HostServices>()->Hbuf();
  // The LR area starts at burst 0x1800000, with 0x40000 bursts per channel index and 512 per
  // entry; this is entry 64 of index 2.
  const uint32_t lr64 = 0x1800000 + 2 * 0x40000 + 64 * 512;
  EXPECT_EQ(hbuf.Byte(lr64, 0), 0xFF);
  EXPECT_EQ(hbuf.Byte(lr64, 1), 0xD8);
  // With size 3 the data ends in the third burst, at bytes 126 and 127 of burst lr64 + 2.
  EXPECT_EQ(hbuf.Byte(lr64 + 2, 126), 0xFF);
  EXPECT_EQ(hbuf.Byte(lr64 + 2, 127), 0xD9);
  EXPECT_EQ(hbuf.Byte(lr64 + 3, 0), 0) << "size 3: three bursts";
  // 959 = 7 * 128 + 63, so byte 959 of entry 69's audio sits 63 bytes into the eighth burst of
  // slot 68 in the area from 0x1980000.
  EXPECT_EQ(hbuf.Byte(0x1980000 + 68 * 128 + 7, 959 - 7 * 128), sim::HostProxies::Mp2Byte(69, 959));

  ExpectProtocolFaults({"proxy table command with byte 3 = 02"});
  // The command does not know table 2, so the status low nibble goes non-zero.
  Page(2, 2, 0, 0, status);
  EXPECT_NE(status & 0x0F, 0);
}

}  // namespace
