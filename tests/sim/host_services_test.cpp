// The simulated host processor's service commands, seen through raw mailbox accesses:
// how the two forms of 0xA1, 0xA2 and 0x91 are told apart, and what is refused.
#include "sim/host_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "access/window.h"
#include "sim/host_channels.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"

namespace {

class HostServicesTest : public SimTest {
 protected:
  sim::HostServices& Services() { return *Sim().Find<sim::HostServices>(); }
  // Code, pending mark, doorbell; the status left in byte 1.
  int Run(uint8_t code) {
    WinWr8(0, code);
    WinWr8(1, 0x80);
    WinWr8(kDprDoorbell, 0);
    return WinRd8(1);
  }
  void Put(uint32_t off, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) WinWr8(off + uint32_t(i), bytes[i]);
  }
};

TEST_F(HostServicesTest, Code0xA1IsAShellLineOrAStartByWhatItsRequestWrote) {
  ExpectProtocolFaults({"request of command A1 matches none of its forms"});
  // A start of form 0 writes bytes 2 to 12; a shell line its text up to the closing 0.
  const std::vector<uint8_t> start0 = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x02};  // source 0 to module 0
  const std::vector<uint8_t> start3 = {0, 0, 3, 0, 1, 0, 0, 0, 0, 0, 0x02};  // to module 3
  const std::vector<uint8_t> nine = {0, 0, 'e', 'c', 'h', 'o', ' ', '1', '2', '3', '4', 0};
  enum Kind { kShell, kStart, kNeither };
  struct Case {
    std::vector<uint8_t> bytes;  // from byte 2
    Kind kind;
  } cases[] = {
      {{0, 0, 'l', 's', 0}, kShell},
      {{0, 0, 0}, kShell},  // an empty line
      {nine, kShell},       // a text that reaches byte 12
      {start0, kStart},
      {start3, kStart},
      {{5, 0, 'l', 's', 0, 0, 0, 0, 0, 0, 0}, kStart},                     // source 5
      {{0, 1, 'l', 's', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kNeither},  // form 1 stops short of 17
      {{0, 0, 'l', 's'}, kNeither},                                       // no closing 0 written
  };
  for (const Case& c : cases) {
    InstallSim();
    // What an earlier start left must not matter: one with bytes 2 to 22 in place.
    Put(2, {0, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(Run(0xA1), 0);
    Put(2, c.bytes);
    EXPECT_EQ(Run(0xA1), c.kind == kNeither ? sim::HostCpu::kUnknownCommand : 0);
    EXPECT_EQ(Services().ShellLines().size(), c.kind == kShell ? 1u : 0u);
    EXPECT_EQ(Services().CodecStarts().size(), c.kind == kStart ? 2u : 1u);
  }
  // A text without its end mark by byte 253 is no shell line.
  InstallSim();
  Put(2, {0, 0});
  for (uint32_t o = 4; o <= 253; ++o) WinWr8(o, 'x');
  WinWr8(254, 0);
  Run(0xA1);
  EXPECT_TRUE(Services().ShellLines().empty());
}

TEST_F(HostServicesTest, Code0xA2IsADownloadStepOnlyWhenItsRequestWroteTheStep) {
  ExpectProtocolFaults({"request of command A2 matches none of its forms"});
  // A table read of module 0, channel 0, table 0 writes bytes 2 to 5 only.
  sim::HostChannels& ch = *Sim().Find<sim::HostChannels>();
  ch.Table(0).written[0] = 0x5A;
  Put(2, {0, 0, 0, 0});
  EXPECT_EQ(Run(0xA2), 0);
  EXPECT_EQ(WinRd8(256), 0x5A) << "the channel table was read";
  EXPECT_TRUE(Services().Downloads().empty());

  Put(2, {0, 0, 0, 0, 0, 1, 3, 0, 0, 0, 0, 0, 0, 0});  // a data step of 3 bytes starting a stream
  Put(16, {7, 8, 9});
  EXPECT_EQ(Run(0xA2), 0);
  ASSERT_EQ(Services().Downloads().size(), 1u);
  EXPECT_EQ(Services().Downloads()[0].stream, (std::vector<uint8_t>{7, 8, 9}));

  Put(2, {0x13, 0, 0, 0});  // module 3, channel 1: a table read whatever byte 6 holds
  EXPECT_EQ(Run(0xA2), 0);
  Put(2, {0, 0, 0, 0});  // and module 0 too, after the data step left its bytes
  EXPECT_EQ(Run(0xA2), 0);
  EXPECT_EQ(Services().Downloads()[0].stream.size(), 3u);
  EXPECT_FALSE(Services().Downloads()[0].ended);
  Put(2, {0, 0, 0, 0, 0});  // a data step that did not write its count and offsets
  EXPECT_EQ(Run(0xA2), sim::HostCpu::kUnknownCommand);
}

TEST_F(HostServicesTest, DownloadStreams) {
  ExpectProtocolFaults({"download end step without a download"});
  // The end step without an open stream is refused.
  Put(2, {0, 0, 0, 0, 1});
  EXPECT_EQ(Run(0xA2), sim::HostServices::kBadRequest);
  WinWr8(0x1B330, 0x0F), WinWr8(0x1B330, 0);

  // Mode 1 starts a new stream; data at an offset past the end fills the gap with zeros.
  auto step = [this](int mode, std::vector<uint8_t> data, uint32_t target) {
    Put(2, {0, 0, 0, 0, 0, uint8_t(mode), uint8_t(data.size()), 0, 0, 0});  // bytes 2 to 11
    for (uint32_t i = 0; i < 4; ++i) WinWr8(12 + i, uint8_t(target >> (8 * i)));
    Put(16, data);
    return Run(0xA2);
  };
  EXPECT_EQ(step(1, {1, 2}, 0), 0);
  EXPECT_EQ(step(0, {3}, 4), 0);
  EXPECT_EQ(step(1, {9}, 0), 0);
  ASSERT_EQ(Services().Downloads().size(), 2u);
  EXPECT_EQ(Services().Downloads()[0].stream, (std::vector<uint8_t>{1, 2, 0, 0, 3}));
  EXPECT_FALSE(Services().Downloads()[0].ended);
  EXPECT_EQ(Services().Downloads()[1].stream, (std::vector<uint8_t>{9}));
  std::vector<std::vector<uint32_t>> blocks;
  for (const auto& b : Services().Downloads()[0].blocks) blocks.push_back({uint32_t(b.mode), b.count, b.offset});
  EXPECT_EQ(blocks, (std::vector<std::vector<uint32_t>>{{1, 2, 0}, {0, 1, 4}})) << "the blocks as they came";

  // A header too short for its path and script gives empty names.
  Put(2, {0, 0, 0, 0, 1});
  EXPECT_EQ(Run(0xA2), 0);
  EXPECT_TRUE(Services().Downloads()[1].ended);
  EXPECT_EQ(Services().Downloads()[1].path, "");
}

TEST_F(HostServicesTest, TheEndStepIsAcknowledgedWhenTheScriptHasRun) {
  InstallSim("host.linux.script_ms = 2");
  Put(2, {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 7});
  EXPECT_EQ(Run(0xA2), 0) << "a data step answers at once";
  Put(2, {0, 0, 0, 0, 1});
  WinWr8(0, 0xA2);
  WinWr8(1, 0x80);
  WinWr8(kDprDoorbell, 0);
  long reads = 1;
  while (WinRd8(1) & 0xF0) ++reads;
  EXPECT_EQ(reads, 2 * 1120 + 1) << "the pending mark stays for 2 ms of handshake reads";
  EXPECT_TRUE(Services().Downloads()[0].ended);
}

TEST_F(HostServicesTest, BlocksPastTheBulkAreaAreRefusedAndMoveNothing) {
  ExpectProtocolFaults({"runs past the mailbox"});
  struct Case {
    uint8_t code;
    std::vector<uint8_t> params;  // from byte 2
  } cases[] = {
      {0xA5, {254, 0, 0, 0, 0, 0}},                              // 254 bursts written
      {0xA6, {254, 0, 0, 0, 0, 0}},                              // 254 bursts read
      {0x98, {126, 53}},                                         // 6678 table entries
      {0x91, {0, 0, 1, 0, 0, 0, 1, 0, 0xDE, 0x7F, 0, 0, 1, 0}},  // 32734 bytes to send
      {0x91, {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0xDE, 0x7F, 1, 0}},  // 32734 accepted back
      {0xA2, {0, 0, 0, 0, 0, 0, 0xEE, 0x7F, 0, 0, 0, 0, 0, 0}},  // a download step of 32750
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    InstallSim();
    Put(2, c.params);
    WinWr8(256, 0x77);
    EXPECT_EQ(Run(c.code), sim::HostServices::kBadRequest);
    EXPECT_EQ(Services().Hbuf().Byte(0, 0), 0);
    EXPECT_EQ(WinRd8(256), 0x77);
    EXPECT_EQ(Services().CodecDirTable().rows, 0);
    EXPECT_TRUE(Services().UdpRequests().empty());
    EXPECT_TRUE(Services().Downloads().empty());
  }
  // 253 bursts fit.
  InstallSim();
  Put(2, {253, 0, 0, 0, 0, 0});
  EXPECT_EQ(Run(0xA6), 0);
}

TEST_F(HostServicesTest, AStartFormBeyond2IsUnknown) {
  ExpectProtocolFaults({"start A0 of form 3"});
  Put(2, {1, 3});
  EXPECT_EQ(Run(0xA0), sim::HostCpu::kUnknownCommand);
  EXPECT_TRUE(Services().CodecStarts().empty());
}

TEST_F(HostServicesTest, AnUnansweredUdpRequestCostsItsTimeoutAndAPeerCodeIsPassedOn) {
  ExpectProtocolFaults({"request of command 91 matches none of its forms"});  // its old form
  // 5 units of 10 ms, one byte to send.
  Put(2, {0, 0, 4, 3, 2, 1, 0x88, 0x13, 1, 0, 8, 0, 5, 0});
  WinWr8(32, 0xAB);
  const int64_t t0 = NowMs();
  EXPECT_EQ(Run(0x91), 0);
  EXPECT_EQ(NowMs() - t0, 50);
  EXPECT_EQ(WinRd32(16), 0u);
  const sim::UdpRequest& r = Services().UdpRequests().at(0);
  EXPECT_EQ(r.address, 0x01020304u);
  EXPECT_EQ(r.port, 5000);
  EXPECT_EQ(r.datagram, std::vector<uint8_t>{0xAB});

  Put(2, {0, 0, 4, 3, 2, 1, 0x88, 0x13, 0, 0, 8, 0, 5, 0});  // nothing to send: status 1
  EXPECT_EQ(Run(0x91), sim::HostServices::kNothingReceived);
  WinWr8(0x1B330, 0x0F), WinWr8(0x1B330, 0);

  struct Refusing final : sim::UdpPeer {
    int Exchange(sim::Unit&, const sim::UdpRequest&, std::vector<uint8_t>& reply) override {
      reply = {1, 2, 3};
      return -7;
    }
  };
  Services().SetUdpPeer(std::make_unique<Refusing>());
  Put(2, {0, 0, 4, 3, 2, 1, 0x88, 0x13, 1, 0, 8, 0, 5, 0});
  EXPECT_EQ(Run(0x91), 0);
  EXPECT_EQ(int32_t(WinRd32(16)), -7);
  EXPECT_NE(WinRd8(32), 1) << "no reply bytes with an error code";

  // The old form of 0x91 never writes byte 3: unknown here, with or without its flag,
  // whatever a UDP request left in the mailbox.
  const size_t requests = Services().UdpRequests().size();
  WinWr8(2, 0);
  EXPECT_EQ(Run(0x91), sim::HostCpu::kUnknownCommand);
  WinWr8(2, 1);
  for (uint32_t o = 4; o < 64; ++o) WinWr8(o, 0);
  EXPECT_EQ(Run(0x91), sim::HostCpu::kUnknownCommand);
  EXPECT_EQ(Services().UdpRequests().size(), requests);
}

TEST_F(HostServicesTest, TheUdpServiceKeepsTheLastRequestsAndAnswersEachWithItsOwnReply) {
  // Answers a request with its datagram reversed; one that starts with 0xFF gets nothing.
  struct Mirror final : sim::UdpPeer {
    int Exchange(sim::Unit&, const sim::UdpRequest& r, std::vector<uint8_t>& reply) override {
      if (r.datagram.at(0) != 0xFF) reply.assign(r.datagram.rbegin(), r.datagram.rend());
      return 0;
    }
  };
  Services().SetUdpPeer(std::make_unique<Mirror>());
  // Request n sends the three bytes n (low, high) and 7; 1 unit of time-out.
  const auto send = [&](int n, uint8_t first) {
    Put(2, {0, 0, 4, 3, 2, 1, 0x88, 0x13, 3, 0, 8, 0, 1, 0});
    Put(32, {first, uint8_t(n >> 8), 7});
    WinWr32(16, 0xEEEEEEEE);
    return Run(0x91);
  };
  const size_t kept = sim::HostServices::kUdpHistory;
  const int total = int(kept) + 5;
  for (int n = 0; n < total; ++n) ASSERT_EQ(send(n, uint8_t(n)), 0);
  EXPECT_EQ(WinRd32(16), 3u);
  EXPECT_EQ(WinRd8(32), 7);
  EXPECT_EQ(WinRd8(34), uint8_t(total - 1));
  // A request that gets nothing after one that got a reply: nothing, not the old reply.
  ASSERT_EQ(send(total, 0xFF), 0);
  EXPECT_EQ(WinRd32(16), 0u);

  EXPECT_EQ(Services().UdpRequestCount(), total + 1);
  ASSERT_EQ(Services().UdpRequests().size(), kept) << "only the last requests are kept";
  EXPECT_EQ(Services().UdpRequests().front().datagram, (std::vector<uint8_t>{uint8_t(total + 1 - int(kept)),
                                                                            uint8_t((total + 1 - int(kept)) >> 8), 7}));
  EXPECT_EQ(Services().UdpRequests().back().datagram, (std::vector<uint8_t>{0xFF, uint8_t(total >> 8), 7}));
  EXPECT_EQ(Services().UdpRequests().back().address, 0x01020304u);
}

}  // namespace
