// The module-DPRAM register queue: entry groups, send modes, the completion wait and the
// overflow, against the simulated host processor.
#include "access/mdprv_queue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frames.h"
#include "access/host_mailbox.h"
#include "access/settings.h"
#include "sim/host_channels.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"

namespace {

class MDprvQueueTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
    // Two DPRAMs per module, so a DPRAM of -1 yields two groups.
    G.gNmmNbrDpr = 2;
  }
  sim::HostChannels& Channels() { return *Sim().Find<sim::HostChannels>(); }
  sim::HostCpu& Host() { return *Sim().Find<sim::HostCpu>(); }
  // Queue copies the first gMDprvQLen entries of the global queue.
  std::vector<int> Queue() const {
    std::vector<int> q;
    for (int i = 0; i < gMDprvQLen; ++i) q.push_back(G.gMDprvBuf(i));
    return q;
  }
  bool Shown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }

  Frames* frames_ = nullptr;
};

TEST_F(MDprvQueueTest, AnEightBitWriteQueuesFourBytesAndSendsThem) {
  WrMDprv8(0, 5, 1, 0x123, 0x5A);
  EXPECT_EQ(Queue(), (std::vector<int>{0x23, 0x49, 0x81, 0x5A})) << "address word 0x4923, selector bit 2 in bit 7";
  // The command byte 0xA9 sits at 0, the send mode at 2, the entry count little-endian at 4 and 5,
  // and the entries from offset 8.
  EXPECT_EQ(DprRd8(0), 0xA9);
  EXPECT_EQ(DprRd8(2), 0) << "send mode 0";
  EXPECT_EQ(DprRd8(4) | DprRd8(5) << 8, 4);
  EXPECT_EQ(DprRd8(6), 0);
  EXPECT_EQ(DprRd8(8), 0x23);
  EXPECT_EQ(DprRd8(11), 0x5A);
  ASSERT_EQ(Channels().Queues().size(), 1u);
  EXPECT_EQ(Channels().DprReg(5, 1, 0x123), 0x5A);
  EXPECT_EQ(Channels().DprReg(1, 1, 0x123), 0) << "lane 1 with the high bit is module 5 only";
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(MDprvQueueTest, AllModulesAndAllDpramsGiveOneGroupPerDpramWithLaneSeven) {
  InstallSim("codec.modules = 0x0F");
  const std::vector<int32_t> data = {0x11, 0x122};
  // A module of -1 with a DPRAM of -1 gives one group per DPRAM, each of address low, address high
  // with the lane bits, count, then the low byte of each value: 0x122 queues as 0x22.
  WrMDprvDat(-1, -1, 0x10, 2, data);
  EXPECT_EQ(Queue(), (std::vector<int>{0x10, 0x38, 0x02, 0x11, 0x22, 0x10, 0x78, 0x02, 0x11, 0x22}));
  // Sending with mode 1 stores 1 at mailbox byte 2.
  SndMDprvCmd(1);
  EXPECT_EQ(DprRd8(2), 1);
  for (int m = 0; m < 8; ++m)
    for (int d = 0; d < 2; ++d) EXPECT_EQ(Channels().DprReg(m, d, 0x11), m < 4 ? 0x22 : 0) << m << " " << d;

  // Four DPRAMs at most, whatever the mode says; n of 0 appends nothing.
  gMDprvQLen = 0;
  G.gNmmNbrDpr = 6;
  WrMDprvDat(0, -1, 1, 1, data);
  // A DPRAM count of 6 is capped at 4: four groups of 3 + 1 entries make 16.
  EXPECT_EQ(gMDprvQLen, 16);
  WrMDprvDat(0, 2, 1, 0, data);
  EXPECT_EQ(gMDprvQLen, 16);
  WrMDprvDat(0, 6, 1, 1, data);
  // The DPRAM number is reduced so that 6 selects DPRAM 2. Entry 17 is the high-address byte of
  // the group appended at 16.
  EXPECT_EQ(G.gMDprvBuf(17), 0x80) << "DPRAM 6 is DPRAM 2";
}

TEST_F(MDprvQueueTest, ModeFourAppendsWithoutSendingAndOtherModesStartANewQueue) {
  WrMDprv16(0, 0, 0, 40, 1, 2);
  // Mode 0 has sent its queue. Mode 4 below only appends, so the host command count must not move.
  const int sent = Host().CommandsRun();
  WrMDprv16(4, 1, 0, 50, 3, 4);
  EXPECT_EQ(Host().CommandsRun(), sent) << "nothing sent";
  EXPECT_EQ(Queue(), (std::vector<int>{40, 0, 2, 1, 2, 50, 0x08, 2, 3, 4}));

  // Mode 1 restarts the queue: the group left by mode 4 is dropped before the two new groups are
  // queued and sent.
  WrMDprvRegs2(1, 2, 3, 0x1234, 0x0506);
  EXPECT_EQ(Queue(), (std::vector<int>{16, 0xD0, 2, 0x34, 0x12, 6, 0xD0, 2, 0x06, 0x05}));
  EXPECT_EQ(DprRd8(2), 1);
  EXPECT_EQ(Channels().DprReg(2, 3, 16), 0x34);
  // The second pair's value 0x0506 went to registers 6 and 7 little-endian.
  EXPECT_EQ(Channels().DprReg(2, 3, 7), 0x05);
  EXPECT_EQ(Channels().DprReg(1, 0, 50), 0) << "the appended write was cleared away unsent";
}

TEST_F(MDprvQueueTest, RegisterWritersPackTheirRegisters) {
  struct Case {
    const char* name;
    std::function<void()> write;
    std::vector<int> queue;
  } cases[] = {
      {"Regs3",
       [] {
         // gSelMvpOut 3 sets 0x40 in the high byte of the first register, as the queue below
         // shows.
         G.gSelMvpOut = 3;
         WrMDprvRegs3(4, 0, 0, 0x1234, 0x5678, 1, 2, 3, 4, 5);
       },
       {24, 0, 4, 0x34, 0x12 | 0x40, 0x78, 0x56, 30, 0, 2, 1, 2, 0xF0, 3, 3, 3, 4, 5}},
      {"Regs3b", [] { WrMDprvRegs3b(4, 0, 0, 0x0102, 0x0304, 5); }, {12, 0, 2, 2, 1, 0xF8, 3, 2, 4, 3, 28, 0, 1, 5}},
      {"Reg24", [] { WrMDprvReg24(4, 0, 0, 0xFFFF, 0); }, {24, 0, 2, 0xFF, 0xBF}},
      {"Reg24 flag", [] { WrMDprvReg24(4, 0, 0, 0x0001, 3); }, {24, 0, 2, 0x01, 0x40}},
      {"24", [] { WrMDprv24(4, 0, 0, 9, 1, 2, 3); }, {9, 0, 3, 1, 2, 3}},
      {"32", [] { WrMDprv32(4, 0, 0, 2047, 1, 2, 3, 4); }, {0xFF, 0x07, 4, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    gMDprvQLen = 0;
    c.write();
    EXPECT_EQ(Queue(), c.queue) << c.name;
  }
  // WrMDprvRegs3 also keeps its first value in G.gMixEffect.
  EXPECT_EQ(G.gMixEffect, 0x1234);
}

TEST_F(MDprvQueueTest, ModeTwoWaitsForThePreviousQueueBeforeSendingModeThreeAfter) {
  std::vector<int> requests;  // byte 2 of each 0xA9, in order
  int busy = 0;
  // The handler records the mode byte of each request. A mode-2 status request is answered busy
  // (1) for the next `busy` requests, then 0.
  Host().On(0xA9, [&](sim::Unit& u) {
    const int kind = int(u.Peek(2, 1));
    requests.push_back(kind);
    if (kind == 2) u.Poke(2, 1, busy > 0 ? (--busy, 1) : 0);
    return uint8_t(0);
  });
  busy = 2;
  WrMDprv8(2, 0, 0, 1, 1);
  // Mode 2 polls until the earlier queue is done, here two busy answers and one clear, and only
  // then sends with mode 1.
  EXPECT_EQ(requests, (std::vector<int>{2, 2, 2, 1}));
  requests.clear();
  busy = 1;
  WrMDprv8(3, 0, 0, 1, 1);
  // Mode 3 sends first and waits afterwards.
  EXPECT_EQ(requests, (std::vector<int>{1, 2, 2}));
  requests.clear();
  WrMDprv8(1, 0, 0, 1, 1);
  // Mode 1 sends without any wait.
  EXPECT_EQ(requests, (std::vector<int>{1}));
  for (const Frames::Shot& shot : frames_->shots)
    EXPECT_EQ(shot.RowText(24).find_first_not_of(' '), std::string::npos) << "no message: " << shot.RowText(24);
}

TEST_F(MDprvQueueTest, AQueueNeverConfirmedEndsAfter41RequestsWithItsLine) {
  // Busy for 100 requests outlasts kMDprvStatusRequests, so the wait gives up with the time-out
  // line.
  InstallSim("host.mdprv.busy = 100");
  frames_ = &Frames::Install();
  const int64_t t0 = NowMs();
  Press({"x"});
  WrMDprv8(3, 0, 0, 1, 1);
  EXPECT_EQ(Channels().StatusRequests(), kMDprvStatusRequests);
  EXPECT_TRUE(Shown("WrMDprvCmd - Check Cmd Complete TimeOut"));
  // Requests are 1 ms apart, so 41 requests take at least 40 ms.
  EXPECT_GE(NowMs() - t0, kMDprvStatusRequests - 1) << "1 ms between requests";
  EXPECT_TRUE(plat::Inkey().empty()) << "the key answered the line";
}

TEST_F(MDprvQueueTest, AGroupThatDoesNotFitIsLeftOutWithTheOverflowLine) {
  // 585 groups of 7 entries fill 4095 of the 4096 places.
  for (int g = 0; g < 585; ++g) WrMDprv32(4, 0, 0, g, 1, 2, 3, 4);  // 7 entries each
  ASSERT_EQ(gMDprvQLen, 4095);
  EXPECT_TRUE(frames_->shots.empty());
  Press({"x"});
  WrMDprv8(4, 0, 0, 1, 0x77);
  // The line shows where the group would have ended: 4095 + 4 = 4099.
  EXPECT_TRUE(Shown("WrMDprvDat: Too late, Idx overflow! 4099"));
  EXPECT_EQ(gMDprvQLen, 4095) << "nothing of the group went in";

  // The queue stays well-formed: the host takes every write of it.
  SndMDprvCmd(0);
  // Group 584 carried 1 to 4 into registers 584 to 587.
  EXPECT_EQ(Channels().DprReg(0, 0, 584), 1);
  EXPECT_EQ(Channels().DprReg(0, 0, 584 + 3), 4);

  frames_->shots.clear();
  Press({"x"});
  const std::vector<int32_t> many(64, 1);
  WrMDprvDat(0, 0, 0, 64, many);
  // 64 values in one group is refused outright and the queue is left as it was.
  EXPECT_TRUE(Shown("WrMDprvDat - Count out of range: 64"));
  EXPECT_EQ(gMDprvQLen, 4095);
}

TEST_F(MDprvQueueTest, AGroupEndingAtExactly4096EntriesGoesInAndIsSent) {
  // 584 groups of 7 make 4088 entries, and two 4-entry groups then reach 4096 exactly.
  for (int g = 0; g < 584; ++g) WrMDprv32(4, 0, 0, g, 1, 2, 3, 4);  // 4088 entries
  WrMDprv8(4, 0, 0, 1000, 0x11);
  WrMDprv8(4, 0, 0, 1001, 0x22);  // entries 4092 to 4095
  EXPECT_EQ(gMDprvQLen, 4096);
  EXPECT_EQ(G.gMDprvBuf(4095), 0x22);
  EXPECT_TRUE(frames_->shots.empty()) << "a full queue is no overflow";
  SndMDprvCmd(0);
  // The full count of 4096 is written to mailbox offsets 4 and 5.
  EXPECT_EQ(DprRdLe(4, 2), 4096u);
  EXPECT_EQ(Channels().DprReg(0, 0, 1001), 0x22) << "the host took the last group";
  EXPECT_TRUE(frames_->shots.empty());

  Press({"x"});
  WrMDprv8(4, 0, 0, 1002, 0x33);
  // Past a full queue even one group overflows: 4096 + 4 = 4100.
  EXPECT_TRUE(Shown("WrMDprvDat: Too late, Idx overflow! 4100"));
  EXPECT_EQ(gMDprvQLen, 4096);
}

}  // namespace
