// The send routine of the UDP command layer: what leaves the host board, and the results
// the callers see.
#include "access/udp_cmd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "access/udp_access.h"
#include "access/udp_blocks.h"
#include "access/udp_bus.h"
#include "access/settings.h"
#include "sim/host_cpu.h"
#include "udp_support.h"

namespace {

class UdpCmdTest : public UdpTest {};

// UdpSend is given a 4-byte request and an 8-byte reply limit, yet the host board receives a
// 64-byte datagram and a 64-byte reply limit; the call still returns 8.
TEST_F(UdpCmdTest, ShortRequestsAndReplyLimitsAreRaisedTo64AndTheHeaderIsFilled) {
  // Filling the first 8 bytes with 0xAA shows which header bytes the send overwrites. Bytes 0 and
  // 1 carry the code (Flags leaves as 0x0009), bytes 2 and 3 become 0, and byte 4 keeps 0xAA.
  for (int i = 0; i < 8; ++i) G.gUdpBuf(i) = 0xAA;
  UdpSetCode(UdpCmd::Flags);
  EXPECT_EQ(UdpSend(4, 8, 200), 8);
  ASSERT_EQ(Sent().size(), 1u);
  const sim::UdpRequest& r = Sent()[0];
  EXPECT_EQ(r.datagram.size(), 64u);
  EXPECT_EQ(Head(r, 5), (std::vector<uint8_t>{0x00, 0x09, 0, 0, 0xAA})) << "bytes 2 and 3 filled, fields kept";
  EXPECT_EQ(r.maxReply, 64);
  EXPECT_EQ(r.address, 0xA9FE0003u) << "preset 1";
  EXPECT_EQ(r.port, 1979);
  // The host is given 10 ms more than the 200 ms asked for.
  EXPECT_EQ(r.timeoutMs, 210);
  // The reply replaced the request: status and the flag word.
  EXPECT_EQ(UdpGetBe(0, 1), 0u);
  // UdpGetBe reads big-endian fields of gUdpBuf: the status byte at 0, then the simulated board's
  // flag word 1 at bytes 4 to 7.
  EXPECT_EQ(UdpGetBe(4, 4), 1u);
}

// With gUdpNoAck set, byte 2 of the datagram is 1, the reply limit is 0, and the send returns 0.
// The flag lasts for this one send only.
TEST_F(UdpCmdTest, ANoAckSendAsksForNothingAndClearsTheFlag) {
  G.gUdpNoAck = 1;
  UdpSetCode(UdpCmd::Version);
  EXPECT_EQ(UdpSend(2, 1280, 200), 0);
  EXPECT_EQ(G.gUdpNoAck, 0);
  ASSERT_EQ(Sent().size(), 1u);
  EXPECT_EQ(Sent()[0].datagram[2], 1);
  EXPECT_EQ(Sent()[0].maxReply, 0);
  EXPECT_FALSE(Anywhere("Service UDP Error")) << "nothing back is no fault here";
  EXPECT_EQ(Board().Datagrams(), 1);

  // The next send asks for its reply again.
  UdpSetCode(UdpCmd::Version);
  // Once the flag is cleared, byte 2 is 0 again and a reply comes back.
  EXPECT_GT(UdpSend(2, 1280, 200), 0);
  EXPECT_EQ(Sent()[1].datagram[2], 0);
}

// With gUdp_PC = 1 no datagram leaves, and each routine gives its own result without the board. A
// read gives back the word the request put at byte 4, and a buffer write gives -2.
TEST_F(UdpCmdTest, WithTheModuleNotBehindTheHostBoardNothingLeaves) {
  G.gUdp_PC = 1;
  G.gUdpNoAck = 1;
  EXPECT_EQ(URd32(0xFF201000), 0x02000001) << "a read returns what byte 4 holds: its own request";
  EXPECT_EQ(G.gUdpNoAck, 0);
  EXPECT_EQ(UWr32(0xFF201000, 5), 0);
  EXPECT_EQ(UChkStatus(UWr8(0, 1)), 0) << "0 passes as success";
  // 400 words are the 1600 bytes passed as the length.
  std::vector<uint32_t> words(400);
  EXPECT_EQ(URdBuf32(0, words, 1600), 0);
  EXPECT_EQ(UWrBuf32(0, words, 1600), -2);
  int err = 0;
  std::vector<int32_t> data(4);
  UI2C(0, 0xA0, 0, 0, err, data);
  EXPECT_EQ(err, 1);
  std::string version = "x";
  UGetVersion(version, 0);
  EXPECT_EQ(version, "");
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(Board().Datagrams(), 0);
}

// The handler for host service 0x91 stores -7 as the service's 32-bit result at offset 16 and
// returns 0. UdpSend returns that -7.
TEST_F(UdpCmdTest, FailuresOfTheHostServiceAreShownUnlessQuiet) {
  Sim().Find<sim::HostCpu>()->On(0x91, [](sim::Unit& u) {
    u.Poke(16, 4, uint32_t(-7));
    return uint8_t(0);
  });
  UdpSetCode(UdpCmd::Version);
  // A key for the error line to wait on.
  Press({"x"});
  EXPECT_EQ(UdpSend(2, 1280, 200), -7);
  EXPECT_TRUE(Shown("Udp_SndCmd - Error: -7"));
  // Clearing the recorded screens lets the quiet send be judged by itself.
  frames_->shots.clear();
  G.gUdpQuiet = 1;
  EXPECT_EQ(UdpSend(2, 1280, 200), -7);
  EXPECT_FALSE(Anywhere("Udp_SndCmd"));
  // A no-ack send keeps the host's failure: its datagram did not go.
  G.gUdpQuiet = 0;
  G.gUdpNoAck = 1;
  Press({"x"});
  EXPECT_EQ(UdpSend(2, 1280, 200), -7);
  EXPECT_TRUE(Shown("Udp_SndCmd - Error: -7"));
}

// UChkStatus gives -1 when the status byte is nonzero and the length is positive. A length of 0
// passes, and a negative length comes back unchanged. With status 0, the length 10 gives 0.
TEST_F(UdpCmdTest, StatusCheck) {
  G.gUdpBuf(0) = 3;
  EXPECT_EQ(UChkStatus(10), -1);
  EXPECT_EQ(UChkStatus(0), 0);
  EXPECT_EQ(UChkStatus(-99), -99);
  G.gUdpBuf(0) = 0;
  EXPECT_EQ(UChkStatus(10), 0);

  // UNoAckIfPeer sets gUdpNoAck to 1 for a gUdpPeerNoAck of 3 and to 0 for 2.
  G.gUdpPeerNoAck = 3;
  UNoAckIfPeer();
  EXPECT_EQ(G.gUdpNoAck, 1);
  G.gUdpPeerNoAck = 2;
  UNoAckIfPeer();
  EXPECT_EQ(G.gUdpNoAck, 0);
}

}  // namespace
