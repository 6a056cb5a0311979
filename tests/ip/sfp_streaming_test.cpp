// The SFP ports of a simulated codec module brought up and looped: the register traffic
// on the wire, the console lines of both message styles, the address resolution's
// retries and the looped streams' packets.
#include "ip/sfp_streaming.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../transceiver/xcvr_support.h"
#include "access/tq27m_xcvr.h"
#include "core_log.h"

namespace {

using RegPairs = std::vector<std::pair<uint32_t, uint32_t>>;

// The bring-up of a port on the wire: core base, stream, node.
RegPairs BringUp(uint32_t b, uint32_t stream, uint32_t node) {
  // Nine writes in order: the stream selector 2 * stream at +0x3C, control values at +0x20 and
  // +0x1C, two node-derived words at +0x18 and +0x00, fixed words at +0x04 and +0x08, and then
  // 0x80 and 0x280 at +0x20; the sums wrap as uint32_t.
  return {{b + 0x3C, 2 * stream},         {b + 0x20, 0x87},       {b + 0x1C, 0x029A},
          {b + 0x18, 0x3E02C000 + node},  {b + 0x00, 0xC0A80000 + node}, {b + 0x04, 0xFFFFFF00},
          {b + 0x08, 0xC0A80001},         {b + 0x20, 0x80},       {b + 0x20, 0x280}};
}
// A stream set up towards a destination on the wire.
RegPairs StreamSetUp(uint32_t b, uint32_t stream, uint32_t destination) {
  // The write at +0x14 carries the stream number, and the cores count it as an address-resolution
  // request, so every retry repeats this same word.
  return {{b + 0x3C, 2 * stream}, {b + 0x20, 0x180}, {b + 0x0C, 0xC222C111}, {b + 0x10, destination}, {b + 0x14, stream}};
}

class SfpStreamingTest : public XcvrTest {
 protected:
  void Start(const std::string& scenario) {
    // Each Start reinstalls the scenario and builds a fresh log, so a case's log holds only its
    // own writes.
    Install(scenario);
    log_ = std::make_unique<CoreLog>(Regs().Space(kXcvrModule), *Mod().cores);
  }
  CoreLog& Log() { return *log_; }
  std::string Line(int row) {
    std::string r = Row(row);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased and "" is returned.
    r.erase(r.find_last_not_of(' ') + 1);
    return r;
  }
  // The good packets each port received during ms of the clock (read beside the
  // mailbox, which would spend bus time).
  std::pair<uint32_t, uint32_t> Received(int ms) {
    sim::HostSpace& space = Regs().Space(kXcvrModule);
    const uint32_t a = space.Read(0x1318, 4), b = space.Read(0x1358, 4);
    // Advance takes thousandths of a millisecond, so 3 ms is 3000.
    Clock().Advance(int64_t(ms) * 1000);
    return {space.Read(0x1318, 4) - a, space.Read(0x1358, 4) - b};
  }
  std::unique_ptr<CoreLog> log_;
};

TEST_F(SfpStreamingTest, BothPortsLoopTheirStreamsToEachOther) {
  Start("");
  Xcvr_StartSfpStreaming();
  EXPECT_EQ(Line(18), "Wait 1 seconds so that SFP2 physical link,... has time to establish !");
  EXPECT_EQ(Line(19), "Wait 1 seconds so that SFP1 physical link,... has time to establish !");
  EXPECT_EQ(Line(20), "SFP2 Streaming ready (ARP cache OK) but not started!");
  EXPECT_EQ(Line(21), "Start Streaming on SFP1!");
  EXPECT_EQ(Line(22), "Start Streaming on SFP2!");
  EXPECT_EQ(Line(23), "");

  RegPairs want = BringUp(0x1340, 3, 2);
  // SFP2 (core 0x1340, stream 3, node 2) is brought up before SFP1 (core 0x1300, stream 4, node
  // 1); each stream then targets the other port's node, 0xC0A80000 + 1 or + 2.
  for (const RegPairs& p : {BringUp(0x1300, 4, 1), StreamSetUp(0x1340, 3, 0xC0A80001), StreamSetUp(0x1300, 4, 0xC0A80002)})
    want.insert(want.end(), p.begin(), p.end());
  // The odd start codes, 9 for SFP1 and 7 for SFP2, come last, in the same order as the start
  // lines are printed.
  want.emplace_back(0x133C, 9);
  want.emplace_back(0x137C, 7);
  EXPECT_EQ(Log().Pairs(), want);
  // Each link has its second between the addresses and the run word.
  std::vector<double> at;
  for (const CoreLog::Entry& w : Log().writes)
    if (w.value == 0x80 || w.value == 0x280) at.push_back(w.ms);
  ASSERT_EQ(at.size(), 4u);
  EXPECT_GE(at[1] - at[0], 1000);
  EXPECT_GE(at[3] - at[2], 1000);
  // The two one-second waits run one after the other, and the whole run takes under 2.1 s.
  EXPECT_LT(NowMs(), 2100);

  // At 100 packets per ms, 3 ms gives 300 on each side.
  EXPECT_EQ(Received(3), std::make_pair(300u, 300u)) << "both cages receive the other's stream";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SfpStreamingTest, ALinkDownOnSfp2LeavesSfp1Started) {
  Start("fpga.ip.down = 3:2");
  Xcvr_StartSfpStreaming();
  EXPECT_EQ(Line(20), "SFP2 Linkstatus error!");
  EXPECT_EQ(Line(21), "Start Streaming on SFP1!");
  EXPECT_EQ(Line(22), "");
  // 0x137C sees only the non-start code 6, twice, while 0x133C ends with SFP1's start code 9.
  EXPECT_EQ(Log().At(0x137C), (std::vector<uint32_t>{6, 6})) << "never the start code";
  EXPECT_EQ(Log().At(0x133C), (std::vector<uint32_t>{8, 8, 9}));
  // A single resolution request is made on SFP2, with no retries once the link is down.
  EXPECT_EQ(Mod().cores->Writes(1, 0x14), 1) << "no retry without link";
  EXPECT_EQ(Received(3), std::make_pair(0u, 0u)) << "SFP2 neither sends nor receives";
}

TEST_F(SfpStreamingTest, AnUnansweredResolutionIsCountedInPlaceTo2048) {
  // A value of -1 leaves every request unanswered, so each port gives up after 2048 requests.
  Start("fpga.ip.arp = -1");
  Xcvr_StartSfpStreaming();
  EXPECT_EQ(Line(18), "Wait 1 seconds so that SFP2 physical link,... has time to establish !");
  EXPECT_EQ(Line(19), "Wait 1 seconds so that SFP1 physical link,... has time to establish !");
  EXPECT_EQ(Line(20), "SFP2 ARP 2048 request unanswered!");
  EXPECT_EQ(Line(21), "SFP2 ARP request error!");
  EXPECT_EQ(Line(22), "SFP1 ARP 2048 request unanswered!");
  EXPECT_EQ(Line(23), "SFP1 ARP request error!");
  EXPECT_EQ(Line(24), "");
  // The first request and 2047 repeats each rewrite the stream number at +0x14.
  EXPECT_EQ(Mod().cores->Writes(1, 0x14), 2048) << "the request and 2047 repeated ones";
  EXPECT_EQ(Mod().cores->Writes(0, 0x14), 2048);
  for (const auto& [address, value] : Log().Pairs()) {
    if (address == 0x1354 || address == 0x1314) {
      // Every request on a port carries the same stream number, 3 on SFP2 and 4 on SFP1; retries
      // never change it.
      EXPECT_EQ(value, address == 0x1354 ? 3u : 4u);
    }
    if (address == 0x133C || address == 0x137C) {
      // The even values are the non-start codes, 6 and 8, seen in the other tests.
      EXPECT_EQ(value % 2, 0u) << "no start code";
    }
  }
}

TEST_F(SfpStreamingTest, TheLastRepeatedRequestMayStillResolve) {
  struct Case {
    const char* scenario;
    std::string retry, outcome;
    SfpStreamOutcome result;
    long requests;
  } cases[] = {
      {"fpga.ip.arp = 2047", "SFP2 ARP 2047 request unanswered!", "Start Streaming on SFP2!", SfpStreamOutcome::Started,
       2048},
      {"fpga.ip.arp = 2048", "SFP2 ARP 2048 request unanswered!", "SFP2 ARP request error!", SfpStreamOutcome::ArpError,
       2048},
      {"fpga.ip.arp = 1", "SFP2 ARP 1 request unanswered!", "Start Streaming on SFP2!", SfpStreamOutcome::Started, 2},
  };
  // "arp = N" answers after N unanswered requests: 2047 resolves on the 2048th and last try, 2048
  // fails at that same count, and 1 resolves on the second try.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Start(c.scenario);
    Screen().Cls();
    // The cursor is put on row 5, yet the Loop style's lines land on rows 20 and 21, and row 5
    // stays blank.
    Screen().Locate(5, 1);
    EXPECT_EQ(Xcvr_SfpStreamStart(SfpPort::Sfp2, 3, int32_t(0xC0A80001), SfpMsgStyle::Loop, SfpStartPolicy::AtOnce),
              c.result);
    EXPECT_EQ(Line(5), "");
    EXPECT_EQ(Line(20), c.retry);
    EXPECT_EQ(Line(21), c.outcome);
    EXPECT_EQ(Mod().cores->Writes(1, 0x14), c.requests);
    // 7 is the start code at 0x137C, and 6 is the code left when the port is not started.
    EXPECT_EQ(Log().At(0x137C).back(), c.result == SfpStreamOutcome::Started ? 7u : 6u);
  }
}

TEST_F(SfpStreamingTest, ALinkLostWhileResolvingIsALinkError) {
  Start("fpga.ip.arp = -1");
  // The hook runs on each logged write; when the stream number goes to 0x1354 with five requests
  // counted, SFP2's link drops, so the fourth retry is the last one reported before the link
  // error.
  Log().onWrite = [this](uint32_t address, uint32_t) {
    if (address == 0x1354 && Mod().cores->Writes(1, 0x14) == 5) Mod().cores->SetLink(1, false);
  };
  Screen().Locate(5, 1);
  EXPECT_EQ(Xcvr_SfpStreamStart(SfpPort::Sfp2, 3, int32_t(0xC0A80001), SfpMsgStyle::Loop, SfpStartPolicy::AtOnce),
            SfpStreamOutcome::LinkError);
  EXPECT_EQ(Line(20), "SFP2 ARP 4 request unanswered!");
  EXPECT_EQ(Line(21), "SFP2 Linkstatus error!");
  // Only 6 is written at 0x137C, so the port never receives its start code.
  EXPECT_EQ(Log().At(0x137C), (std::vector<uint32_t>{6}));
}

TEST_F(SfpStreamingTest, AKeyShortensTheWaitItCameInAndStaysUnread) {
  Start("");
  // The key arrives at 1300 ms, during SFP1's wait, which begins after SFP2's full second.
  PressAt(1300, "x");
  Xcvr_StartSfpStreaming();
  std::vector<double> at;
  for (const CoreLog::Entry& w : Log().writes)
    if (w.value == 0x80 || w.value == 0x280) at.push_back(w.ms);
  ASSERT_EQ(at.size(), 4u);
  EXPECT_GE(at[1] - at[0], 1000) << "SFP2's second is whole";
  EXPECT_LT(at[3], 1400) << "SFP1's ends with the key";
  EXPECT_GE(at[3], 1300);
  // The key ends the wait but is not consumed by it.
  EXPECT_TRUE(plat::KeyPending());
  EXPECT_EQ(Line(22), "Start Streaming on SFP2!");
}

TEST_F(SfpStreamingTest, TheSingleStyleAsksAndWaitsForAKey) {
  struct Case {
    const char* scenario;
    std::vector<std::string> keys;
    std::vector<std::string> lines;  // rows 19 on
    SfpStreamOutcome result;
  } cases[] = {
      {"", {"y", "Enter", "a"}, {"Start Streaming (Y/N)y", "Start Streaming!"}, SfpStreamOutcome::Started},
      {"", {"n", "Enter", "a"},
       {"Start Streaming (Y/N)n", "Streaming ready (ARP cache OK) but not started!"},
       SfpStreamOutcome::Ready},
      {"fpga.ip.arp = 2",
       {"Y", "Enter", "a"},
       {"ARP 2 request unanswered!", "Start Streaming (Y/N)Y", "Start Streaming!"},
       SfpStreamOutcome::Started},
      {"fpga.ip.down = 3:1", {"a"}, {"Linkstatus error!"}, SfpStreamOutcome::LinkError},
  };
  for (const Case& c : cases) {
    // Two cases share an empty scenario, so the first key tells them apart.
    SCOPED_TRACE(c.scenario + std::string(" ") + c.keys[0]);
    Start(c.scenario);
    Screen().Cls();
    Xcvr_SfpStreamPrepare(SfpPort::Sfp1, 4);
    Screen().Locate(18, 1);
    // The prompt fills row 18, so the resolution's lines begin on row 19.
    Screen().PrintLine("Destination Node number? 2");
    // Each case queues its answer, then Enter, then a closing key; the link-error case queues only
    // the closing key, since no question is asked.
    for (const std::string& k : c.keys) Press({k});
    EXPECT_EQ(Xcvr_SfpStreamResolve(SfpPort::Sfp1, 4, SfpNodeAddress(2), SfpMsgStyle::Single, SfpStartPolicy::Ask),
              c.result);
    EXPECT_EQ(Keys().Left(), 0u) << "the closing key was waited for";
    for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(Line(19 + int(i)), c.lines[i]);
    EXPECT_EQ(Line(19 + int(c.lines.size())), "");
    const std::vector<uint32_t> starts = Log().At(0x133C);
    // On SFP1, 9 at 0x133C is the start code and 8 is the code left when it is not started.
    EXPECT_EQ(starts.back(), c.result == SfpStreamOutcome::Started ? 9u : 8u);
    // SfpNodeAddress(2), 0xC0A80000 + 2, is written as SFP1's destination at +0x10 of core 0 in
    // every case.
    EXPECT_EQ(Mod().cores->Written(0, 0x10), 0xC0A80002u);
  }
}

TEST_F(SfpStreamingTest, NodesAndDestinationsAreWrappingSums) {
  Start("");
  Xcvr_SfpPortUp(SfpPort::Sfp1, 0x7FFFFFFF, 0);
  // 0xC0A80000 + 0x7FFFFFFF = 0x140A7FFFF, which wraps to 0x40A7FFFF; 0x3E02C000 + 0x7FFFFFFF
  // wraps to 0xBE02BFFF.
  EXPECT_EQ(Mod().cores->Written(0, 0x00), 0x40A7FFFFu);
  EXPECT_EQ(Mod().cores->Written(0, 0x18), 0xBE02BFFFu);
  Xcvr_SfpPortUp(SfpPort::Sfp2, 0x7F03, 0);
  EXPECT_EQ(Mod().cores->Written(1, 0x00), 0xC0A87F03u);
  // Group addresses count up from 0xEFFF0000 and node addresses from 0xC0A80000; node -1 wraps
  // below that base to 0xC0A7FFFF.
  EXPECT_EQ(uint32_t(SfpGroupAddress(2)), 0xEFFF0002u);
  EXPECT_EQ(uint32_t(SfpNodeAddress(-1)), 0xC0A7FFFFu);
}

// The loop with multicast destinations, as the SDI-to-IP menu's loop key runs it after
// its own bring-ups: each stream reaches the other cage through its open hash table.
TEST_F(SfpStreamingTest, TheLoopStreamsTakeTheirDestinationsFromTheCaller) {
  Start("");
  Screen().Locate(18, 1);
  Xcvr_SfpPortUp(SfpPort::Sfp2, 2, 1);
  Xcvr_SfpPortUp(SfpPort::Sfp1, 1, 1);
  // Thirty-two index and data pairs at +0x24 and +0x30 per core, the same pattern TQ27m_WrHashTab
  // uses unshifted, set every hash word to all ones so that any group passes.
  for (uint32_t core : {0x1300u, 0x1340u})
    for (uint32_t i = 0; i < 32; ++i) {
      Xcvr_WrDW(int32_t(core + 0x24), 128 + i);
      Xcvr_WrDW(int32_t(core + 0x30), 0xFFFFFFFF);
    }
  // SFP2 streams to group 1 and SFP1 to group 2, each written at +0x10 of its core.
  Xcvr_SfpLoopStreams(SfpGroupAddress(1), SfpGroupAddress(2));
  EXPECT_EQ(Mod().cores->Written(1, 0x10), 0xEFFF0001u);
  EXPECT_EQ(Mod().cores->Written(0, 0x10), 0xEFFF0002u);
  EXPECT_EQ(Line(22), "Start Streaming on SFP2!");
  // 1 ms gives 100 packets on each side, the same rate as the unicast loop.
  EXPECT_EQ(Received(1), std::make_pair(100u, 100u));
}

}  // namespace
