// The wait for a board's Linux: flushes, version requests, and the ways it ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "access/udp_update.h"
#include "access/settings.h"
#include "sim/udp_peer.h"
#include "udp_support.h"

namespace {

class UdpWaitVersionTest : public UdpTest {
 protected:
  // Version requests and receive-only flushes that went out.
  int Versions() {
    int n = 0;
    for (const sim::UdpRequest& r : Sent()) n += r.datagram.size() > 1 && r.datagram[1] == 0x01;
    return n;
  }
  int Flushes() {
    int n = 0;
    for (const sim::UdpRequest& r : Sent()) n += r.datagram.empty();
    return n;
  }
  bool Status(const std::string& text, int bg) const { return frames_->Shown(24, 3, text, 15, bg); }

  std::string text_;
  int ok_ = -1;
};

TEST_F(UdpWaitVersionTest, TheKernelAnswersAtOnce) {
  UWaitVersion(text_, 10, ok_);
  EXPECT_EQ(ok_, 1);
  EXPECT_EQ(text_, "TQ27L Linux Kernel 4.19.0 - Flags : 00000001");
  ASSERT_EQ(Sent().size(), 2u);
  EXPECT_TRUE(Sent()[0].datagram.empty()) << "the flush comes first";
  EXPECT_EQ(Sent()[0].maxReply, 256);
  EXPECT_EQ(Sent()[0].timeoutMs, 10);
  EXPECT_TRUE(Status("Wait Version on UDP - It 0", 2));
  EXPECT_EQ(Row(24), std::string(80, ' ')) << "the row is cleared";
  EXPECT_EQ(NowMs(), 20) << "10 ms pause, a flush that finds nothing";
}

TEST_F(UdpWaitVersionTest, ABoardThatIsStillStarting) {
  InstallSim("linux.boot_requests = 6");
  UWaitVersion(text_, 10, ok_);
  EXPECT_EQ(ok_, 1);
  EXPECT_EQ(Versions(), 7);
  EXPECT_TRUE(Status("Wait Version on UDP - It 6", 2));
  // Rounds 0 to 5 show half their number, halves to even: 0, 0, 1, 2, 2, 2.
  for (const char* n : {"00", "01", "02"})
    EXPECT_TRUE(Status(std::string("Wait Version on UDP - ") + n + "    Byte Flushed:0", 2)) << n;
  EXPECT_FALSE(Status("Wait Version on UDP - 03", 2));
}

TEST_F(UdpWaitVersionTest, NoKernelIsATimeout) {
  InstallSim("linux.version = U-Boot 2019.04");
  // The key for the time-out line arrives just after 11 rounds of 10 ms pause, a
  // flush that finds nothing and the 1000 ms pause; any earlier it would end the wait.
  const int64_t t0 = NowMs();
  PressAt(t0 + 11 * (10 + 10 + 1000) + 1, "x");
  UWaitVersion(text_, 10, ok_);
  EXPECT_EQ(ok_, 0);
  EXPECT_EQ(text_, "U-Boot 2019.04");
  EXPECT_EQ(Versions(), 11);
  EXPECT_TRUE(Status("Wait Version Timeout!", 12));
  EXPECT_EQ(NowMs() - t0, 11 * (10 + 10 + 1000) + 1);
  EXPECT_EQ(Row(24), std::string(80, ' '));
}

TEST_F(UdpWaitVersionTest, LateRepliesAreFlushedButAreNoSignOfLife) {
  // One late reply: flushed in the next round, then the kernel answers.
  InstallSim("linux.fault = late\nlinux.fault.cmd = 1\nlinux.fault.count = 1");
  UWaitVersion(text_, 10, ok_);
  EXPECT_EQ(ok_, 1);
  EXPECT_EQ(Versions(), 2);
  const std::string flushed = std::to_string(1 + text_.size() + 1);
  EXPECT_TRUE(Status("Some Data Flushed! " + flushed, 12));

  // Every reply late: bytes are flushed each round, but the version never comes.
  InstallSim("linux.fault = late\nlinux.fault.cmd = 1");
  frames_->shots.clear();
  PressAt(NowMs() + 100000, "x");
  UWaitVersion(text_, 2, ok_);
  EXPECT_EQ(ok_, 0);
  EXPECT_EQ(text_, "");
  EXPECT_TRUE(Status("Some Data Flushed! " + std::to_string(2 * 46), 12));
  EXPECT_TRUE(Status("Wait Version Timeout!", 12));
}

TEST_F(UdpWaitVersionTest, AKeyEndsTheWaitQuietly) {
  InstallSim("linux.version = U-Boot");
  PressAt(1500, "x");
  UWaitVersion(text_, 10, ok_);
  EXPECT_EQ(ok_, 0);
  EXPECT_EQ(Versions(), 2) << "the key is seen after the second round's pause";
  EXPECT_EQ(Keys().Left(), 0u) << "the key is taken";
  EXPECT_FALSE(Status("Wait Version Timeout!", 12));
  EXPECT_EQ(Row(24), std::string(80, ' '));
}

// A peer that keeps sending: every receive finds a datagram.
class Chatty final : public sim::UdpPeer {
 public:
  int Exchange(sim::Unit&, const sim::UdpRequest&, std::vector<uint8_t>& reply) override {
    reply.assign(20, 0x55);
    return 0;
  }
};

TEST_F(UdpWaitVersionTest, AFlushThatNeverRunsDryOrAFailedHostIsAnError) {
  Services().SetUdpPeer(std::make_unique<Chatty>());
  Press({"x"});
  UWaitVersion(text_, 10, ok_);
  EXPECT_EQ(ok_, 0);
  EXPECT_EQ(Flushes(), 11);
  EXPECT_EQ(Versions(), 0);
  EXPECT_TRUE(Status("Udp Cmd Error - iRes=20", 12));

  InstallSim("host.cpu = error\nhost.cpu.fault_cmd = 0x91");
  frames_->shots.clear();
  Press({"x", "x"});
  UWaitVersion(text_, 10, ok_);
  EXPECT_EQ(ok_, 0);
  EXPECT_TRUE(Status("Udp Cmd Error - iRes=-99", 12));
}

TEST_F(UdpWaitVersionTest, NoTrafficWhenThePeerIsNotBehindTheHostBoard) {
  G.gUdp_PC = 1;
  PressAt(100000, "x");
  UWaitVersion(text_, 3, ok_);
  EXPECT_EQ(ok_, 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(Status("Wait Version Timeout!", 12));
}

}  // namespace
