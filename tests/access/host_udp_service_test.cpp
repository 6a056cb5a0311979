// The host board's UDP service, against the simulated host processor and its UDP peer.
#include "access/host_udp_service.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frames.h"
#include "access/host_mailbox.h"
#include "sim/host_cpu.h"
#include "sim/host_services.h"
#include "sim/udp_peer.h"
#include "sim_fixture.h"

namespace {

// A peer that answers every datagram with its bytes reversed, or with a fixed code.
class EchoPeer final : public sim::UdpPeer {
 public:
  // code_ is what Exchange returns to the simulated host as its result; extra_ is a count of 0xCC
  // bytes appended after the reversed datagram, which lets a test make the peer answer more than
  // the caller allows.
  explicit EchoPeer(int code = 0, size_t extra = 0) : code_(code), extra_(extra) {}
  int Exchange(sim::Unit&, const sim::UdpRequest& r, std::vector<uint8_t>& reply) override {
    // The reply is the datagram reversed, so a request {1, 2, 3, 4, 5, 6} comes back as {6, 5, 4,
    // 3, 2, 1}, and the test can tell the peer's bytes from those it sent.
    reply.assign(r.datagram.rbegin(), r.datagram.rend());
    reply.resize(reply.size() + extra_, 0xCC);
    // A negative code reaches the caller unchanged: with EchoPeer(-5), QmmServUdp returns -5 and
    // leaves the reply buffer alone.
    return code_;
  }

 private:
  int code_;
  size_t extra_;
};

class HostUdpServiceTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
  }
  sim::HostServices& Services() { return *Sim().Find<sim::HostServices>(); }
  bool Shown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }
  // Every Send goes to address 0xC0A80A05 and port 5000, which is 0x1388 in the trace. It sends
  // from request_ and receives into reply_.
  int Send(int nwr, int nrd, int timeout, int quiet) {
    return QmmServUdp(0xC0A80A05, 5000, request_, nwr, reply_, nrd, timeout, quiet);
  }

  Frames* frames_ = nullptr;
  std::vector<uint8_t> request_ = std::vector<uint8_t>(64, 0);
  // The reply buffer starts as 0xEE, so any byte the call did not write still reads 0xEE.
  std::vector<uint8_t> reply_ = std::vector<uint8_t>(64, 0xEE);
};

TEST_F(HostUdpServiceTest, TheRequestGoesOutAndTheReplyComesBack) {
  InstallSim("trace = t.trc");
  Services().SetUdpPeer(std::make_unique<EchoPeer>());
  for (int i = 0; i < 6; ++i) request_[size_t(i)] = uint8_t(i + 1);
  // The result is the number of reply bytes copied: six echoed bytes, which is under the limit of
  // 20.
  EXPECT_EQ(Send(6, 20, 500, 0), 6);
  EXPECT_EQ(std::vector<uint8_t>(reply_.begin(), reply_.begin() + 7),
            (std::vector<uint8_t>{6, 5, 4, 3, 2, 1, 0xEE}));
  ASSERT_EQ(Services().UdpRequests().size(), 1u);
  const sim::UdpRequest& r = Services().UdpRequests()[0];
  EXPECT_EQ(r.address, 0xC0A80A05u);
  EXPECT_EQ(r.port, 5000);
  EXPECT_EQ(r.datagram, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(r.maxReply, 20);
  // The peer does not see the 500 passed in but 510, because the time-out crosses the mailbox in
  // 10 ms units: 0x33 (51) units in the trace below.
  EXPECT_EQ(r.timeoutMs, 510);
  auto lines = TraceAccesses("t.trc");
  ASSERT_GE(lines.size(), 6u);
  // Each header field is written once, in order: status 0 at 2, the 32-bit address at 4, port at
  // 8, nwr 6 at 0xA, nrd 0x14 (20) at 0xC, and time-out 0x33 units at 0xE.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
            (std::vector<std::string>{"00002 16 W 0000", "00004 32 W C0A80A05", "00008 16 W 1388",
                                      "0000A 16 W 0006", "0000C 16 W 0014", "0000E 16 W 0033"}))
      << "one store per field";
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(HostUdpServiceTest, TheTimeoutTravelsInUnitsOf10MsAndTheWaitIsTwiceItPlus2) {
  struct Case {
    int timeout, units, waitMs;
  } cases[] = {{200, 21, 402}, {0, 1, 100}, {1, 1, 4}, {6, 2, 14}, {16, 2, 34}, {11, 2, 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeout);
    // The host never answers the command, so every case runs its whole wait and returns -99.
    InstallSim("host.cpu = silent");
    frames_->shots.clear();
    Press({"F9", "x"});
    const int64_t t0 = NowMs();
    EXPECT_EQ(Send(4, 10, c.timeout, 0), -99);
    // The mailbox's 16-bit time-out field at offset 14 holds the units. A time-out of 0 still
    // travels as 1 unit and waits 100 ms rather than 2.
    EXPECT_EQ(DprRdLe(14, 2), uint32_t(c.units));
    EXPECT_TRUE(Shown("Timo " + std::to_string(c.waitMs) + "mS "));
    // The simulated clock moves by exactly the wait, e.g. 2 × 16 + 2 = 34 ms for a time-out of 16.
    EXPECT_EQ(NowMs() - t0, c.waitMs);
    EXPECT_TRUE(Shown("Service UDP Error due to Qmm Cmd Execute error QmmCmdAck=0x80 iRes=0"))
        << "the pending mark is not a result";
  }
}

TEST_F(HostUdpServiceTest, NothingReceived) {
  // The default peer answers nothing: the host waits its time-out.
  int64_t t0 = NowMs();
  // With nwr 0 the call only receives, so host status 1 (nothing received) yields 0 and shows
  // nothing.
  EXPECT_EQ(Send(0, 64, 200, 0), 0) << "receive-only: status 1 is no error";
  EXPECT_EQ(DprRd8(1), 1);
  // 200 ms travels as 21 units, and the host waits 21 × 10 = 210 ms.
  EXPECT_EQ(NowMs() - t0, 210);
  EXPECT_TRUE(frames_->shots.empty());

  Press({"x"});
  EXPECT_EQ(Send(10, 64, 0, 0), 0);
  // A datagram that was sent and got no answer shows this line but still returns 0. The quiet flag
  // of 1 below suppresses the line.
  EXPECT_TRUE(Shown("Service UDP Error QmmCmdAck=0x0 iRes=0"));
  frames_->shots.clear();
  EXPECT_EQ(Send(10, 64, 0, 1), 0);
  EXPECT_TRUE(frames_->shots.empty()) << "quiet";
  EXPECT_EQ(reply_[0], 0xEE);
}

TEST_F(HostUdpServiceTest, HostStatusesAndErrorCodes) {
  // Status 1 for a datagram that was sent is an execute error.
  Sim().Find<sim::HostCpu>()->On(0x91, [](sim::Unit& u) {
    u.Poke(16, 4, 0xFFFFFFF0);
    return uint8_t(1);
  });
  Press({"x"});
  EXPECT_EQ(Send(10, 20, 100, 0), -99);
  EXPECT_TRUE(Shown("Service UDP Error due to Qmm Cmd Execute error QmmCmdAck=0x1 iRes=FFFFFFF0"));
  frames_->shots.clear();
  EXPECT_EQ(Send(10, 20, 100, 1), -99);
  EXPECT_TRUE(frames_->shots.empty()) << "quiet";
  // The same status after a receive-only call is no error.
  EXPECT_EQ(Send(0, 20, 100, 0), 0);

  // A negative code of the host is the result, without a message.
  InstallSim();
  Services().SetUdpPeer(std::make_unique<EchoPeer>(-5));
  EXPECT_EQ(Send(10, 20, 100, 0), -5);
  EXPECT_TRUE(frames_->shots.empty());
  EXPECT_EQ(reply_[0], 0xEE);
}

TEST_F(HostUdpServiceTest, NoMoreReplyBytesAreCopiedThanAskedFor) {
  // The simulated host cuts the reply to the limit ...
  Services().SetUdpPeer(std::make_unique<EchoPeer>(0, 30));
  request_[0] = 0x42;
  // The peer answers 1 + 30 bytes and the limit is 10, so 10 bytes arrive: 0x42, then nine 0xCC.
  // Byte 10 keeps its 0xEE.
  EXPECT_EQ(Send(1, 10, 100, 0), 10);
  EXPECT_EQ(reply_[0], 0x42);
  EXPECT_EQ(reply_[9], 0xCC);
  EXPECT_EQ(reply_[10], 0xEE);

  // ... and a host that does not is not followed past it.
  Sim().Find<sim::HostCpu>()->On(0x91, [](sim::Unit& u) {
    // This host ignores the limit: it stores 50 bytes from offset 32 and a count of 50 at offset
    // 16. The caller still copies only nrd bytes.
    for (uint32_t i = 0; i < 50; ++i) u.Poke(32 + i, 1, 0x11);
    u.Poke(16, 4, 50);
    return uint8_t(0);
  });
  reply_.assign(64, 0xEE);
  EXPECT_EQ(Send(1, 8, 100, 0), 8);
  EXPECT_EQ(reply_[7], 0x11);
  EXPECT_EQ(reply_[8], 0xEE);
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(HostUdpServiceTest, CountsThatDoNotFitTheMailboxOrTheirArraysAreRefused) {
  // The limit is 0x7FFD - 32 bytes of data, from mailbox offset 32 up to 0x7FFC, so the first case
  // is one byte too many.
  std::vector<uint8_t> big(0x8000);
  struct Case {
    size_t requestSize;
    int nwr, nrd;
    int count;  // the one named
  } cases[] = {
      {big.size(), 0x7FFD - 32 + 1, 0, 0x7FFD - 32 + 1},
      {64, 65, 0, 65},    // more than the request holds
      {64, 0, 65, 65},    // more than the reply holds
      {64, -1, 0, -1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    const std::string trace = "u" + std::to_string(n++) + ".trc";
    InstallSim("trace = " + trace);
    frames_->shots.clear();
    std::vector<uint8_t> request(c.requestSize);
    Press({"x"});
    // The quiet flag of 1 does not hide a count error.
    EXPECT_EQ(QmmServUdp(1, 2, request, c.nwr, reply_, c.nrd, 100, 1), -99);
    EXPECT_TRUE(Shown("QmmServUdp - Count out of range: " + std::to_string(c.count))) << "shown even when quiet";
    // A refused count never touches the mailbox, so the trace stays empty.
    EXPECT_TRUE(TraceAccesses(trace).empty());
  }
  // The largest request that fits goes out.
  InstallSim();
  // Exactly the limit is accepted and the whole datagram reaches the peer.
  EXPECT_EQ(QmmServUdp(1, 2, big, 0x7FFD - 32, reply_, 0, 0, 1), 0);
  ASSERT_EQ(Services().UdpRequests().size(), 1u);
  EXPECT_EQ(Services().UdpRequests()[0].datagram.size(), size_t(0x7FFD - 32));
}

}  // namespace
