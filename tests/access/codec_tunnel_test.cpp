// The codec tunnel: what goes into the host mailbox, how long the host processor is
// waited for, and what comes back.
#include "access/codec_tunnel.h"

#include <gtest/gtest.h>

#include <vector>

#include "access/codec_regs.h"
#include "access/host_mailbox.h"
#include "codec_support.h"
#include "access/settings.h"

namespace {

using Bytes = std::vector<uint8_t>;

class CodecTunnelTest : public CodecTest {};

// With G.gEnN4M at 0, WrCod sends exactly one mailbox command whose frame carries the address as
// two little-endian bytes (34 12) followed by the value. The head's fifth byte, 7, matches the
// frame length, and its third byte is the last argument, 3.
TEST_F(CodecTunnelTest, WrCodOnN3mSendsATwoByteAddress) {
  G.gEnN4M = 0;
  WrCod(0x1234, 0x5A, 3);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].head, (Bytes{0x74, 0x80, 3, 2, 7, 0, 2, 0}));
  EXPECT_EQ(sent_[0].frame, (Bytes{0x0A, 0x00, 0x01, 0x00, 0x34, 0x12, 0x5A}));
  // The written byte then reads back from the simulated register of unit 3 at 0x1234, and
  // frames_->shots stays empty.
  EXPECT_EQ(Regs().Reg(3, 0x1234, 1), 0x5Au);
  EXPECT_TRUE(frames_->shots.empty());
}

// With gEnN4M at 1 the address takes four bytes (34 12 00 00), so both the frame and the head's
// length byte grow to 9. Only 0x5A, the low byte of 0x15A, is sent.
TEST_F(CodecTunnelTest, WrCodOnN4mSendsAFourByteAddress) {
  G.gEnN4M = 1;
  WrCod(0x1234, 0x15A, 0);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].head, (Bytes{0x74, 0x80, 0, 2, 9, 0, 2, 0}));
  EXPECT_EQ(sent_[0].frame, (Bytes{0x0A, 0x00, 0x01, 0x00, 0x34, 0x12, 0x00, 0x00, 0x5A}))
      << "the low byte of the value";
}

// The reply is copied over the start of the caller's frame: the ack at kCodAck reads 0 and element
// 6 gets the register byte 0xC3. Element 20 lies past the reply and keeps 0x777. CodTunnelXferB
// does the same into an 8-byte vector, replacing only byte 6.
TEST_F(CodecTunnelTest, TheReplyFrameComesBackIntoTheCallersArray) {
  Regs().SetReg(1, 0x40, 1, 0xC3);
  CodCmdFrame f;
  CodFrameReg(f, CodOp::RdReg8, 0x40, 4);
  f[20] = 0x777;  // beyond the reply: untouched
  CodTunnelXfer(1, 8, 7, f);
  EXPECT_EQ(f[kCodAck], 0);
  EXPECT_EQ(f[6], 0xC3);
  EXPECT_EQ(f[20], 0x777);

  std::vector<uint8_t> b = {11, 0, 1, 0, 0x40, 0, 0, 0};
  CodTunnelXferB(1, 8, 7, b);
  EXPECT_EQ(b, (Bytes{11, 0, 1, 0, 0x40, 0, 0xC3, 0}));
}

// Host type 0 waits 500 ms for a silent processor, while types 1 and 3 wait 300 ms, each within 2
// ms. Only types 1 and 3 show the error status 74, so an F9 is queued only for them, and the queue
// is empty after every round.
TEST_F(CodecTunnelTest, TheWaitFollowsTheHostType) {
  // A silent processor shows how long was waited; an error status whether it was looked at.
  struct Case {
    int hostType;
    const char* timeout;
    bool statusShown;
  } cases[] = {{0, "Timo 500mS ", false}, {1, "Timo 300mS ", true}, {3, "Timo 300mS ", true}};
  for (const Case& c : cases) {
    Install("host.cpu = silent");
    G.gEnQ3M = c.hostType;
    frames_->shots.clear();
    Press({"F9"});
    const int64_t t0 = NowMs();
    std::string text;
    RdCod(0x10, text, 0);
    EXPECT_TRUE(Shown(c.timeout)) << c.hostType;
    EXPECT_NEAR(double(NowMs() - t0), c.hostType >= 1 ? 300.0 : 500.0, 2.0) << c.hostType;

    Install("host.cpu = error\nhost.cpu.fault_cmd = 0x74");
    G.gEnQ3M = c.hostType;
    frames_->shots.clear();
    if (c.statusShown) Press({"F9"});
    RdCod(0x10, text, 0);
    EXPECT_EQ(Shown("Wack ErSta:  74 "), c.statusShown) << c.hostType;
    EXPECT_EQ(Keys().Left(), 0u);
  }
}

// With gEnQ3M at -1 no command runs, and the frame keeps the request: 0x123456 is still in
// elements 4 to 7 and the ack is 0.
TEST_F(CodecTunnelTest, WithoutAHostBoardTheRequestIsReadBack) {
  G.gEnQ3M = -1;
  CodCmdFrame f;
  CodFrameReg(f, CodOp::RdReg8, 0x123456, 4);
  CodTunnelXfer(2, 8, 8, f);
  EXPECT_EQ(Host().CommandsRun(), 0) << "no doorbell";
  EXPECT_EQ(CodFrameGet(f, 4, 4), 0x123456u);
  EXPECT_EQ(f[kCodAck], 0);
}

// Counts of 40 on a 3-element frame are cut to 3 both ways, so the stale 0xEE at mailbox offset 11
// stays behind the frame. Counts of -5 and -1 become 0, which the simulator reports as the
// expected empty-frame fault.
TEST_F(CodecTunnelTest, CountsStayInsideTheCallersFrame) {
  ExpectProtocolFaults({"an empty frame"});  // the negative counts below
  std::vector<int32_t> small = {CodOp::Status, 0, 0};
  DprWr8(8 + 3, 0xEE);  // stale mailbox byte behind the frame
  CodTunnelXfer(0, 40, 40, small);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].Out(), 3);
  EXPECT_EQ(sent_[0].Back(), 3);
  EXPECT_EQ(small[kCodAck], 0);
  CodTunnelXfer(0, -5, -1, small);
  EXPECT_EQ(sent_[1].Out(), 0);
  EXPECT_EQ(sent_[1].Back(), 0);
}

}  // namespace
