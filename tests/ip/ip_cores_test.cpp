// The stream cores brought up and their streams started against the simulated modules'
// cores, and dotted addresses read.
#include "ip/ip_cores.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../fpga_module/eeprom_support.h"
#include "access/tq27m_tables.h"
#include "sim/stream_cores.h"

namespace {

// Codec module whose cores are watched; Cores() defaults to it.
constexpr int kCoreModule = 3;
// The module number sits in the high byte: module 3 gives 0x300, and a node or tunnel selector
// goes in the low bits.
constexpr int kSx = kCoreModule << 8;  // codec module 3 from the PC
// Base of the first core; the second core sits 0x40 above, at 0x1340.
constexpr int kCore1 = 0x1300;

// Logs the writes to a module's two cores, in order, and hands them on to the cores.
class CoreSpy final : public sim::SpaceDevice {
 public:
  // Attaching over 0x1300 to 0x137F routes every access to both cores through the spy before the
  // cores see it.
  CoreSpy(sim::HostSpace& space, sim::StreamCores& cores) : cores_(cores) { space.Attach(0x1300, 0x137F, *this); }
  uint32_t Read(uint32_t a, int w) override { return cores_.Read(a, w); }
  void Write(uint32_t a, int w, uint32_t v) override {
    writes.emplace_back(a, v);
    cores_.Write(a, w, v);
  }
  std::vector<std::pair<uint32_t, uint32_t>> writes;

 private:
  sim::StreamCores& cores_;
};

class IpCoresTest : public EepromTest {
 protected:
  void SetUp() override {
    EepromTest::SetUp();
    // Register map 0 is chosen again after every Install so each scenario runs with the same map.
    TQ27m_SetGxRegMap(0);
  }
  void Install(const std::string& scenario) {
    EepromTest::Install(scenario);
    TQ27m_SetGxRegMap(0);
  }
  sim::StreamCores& Cores(int module = kCoreModule) { return *Fpga().CodecRegsOf(module)->cores; }
  // Each call builds a fresh spy with an empty log, replacing the last, so take it after the
  // Install it should watch.
  CoreSpy& Spy() {
    spy_ = std::make_unique<CoreSpy>(Sim().Find<sim::CodecRegs>()->Space(kCoreModule), Cores());
    return *spy_;
  }
  std::unique_ptr<CoreSpy> spy_;
};

TEST_F(IpCoresTest, DottedAddressesAndTheirSyntaxErrors) {
  // An empty octet counts as zero: "1..2.3" gives 01 00 02 03.
  const std::pair<const char*, uint32_t> good[] = {
      {"1..2.3", 0x01000203}, {"192.168.0.11", 0xC0A8000B}, {"255.255.255.0", 0xFFFFFF00}, {"0.0.0.0", 0}};
  for (const auto& [text, want] : good) {
    int32_t v = -1;
    Udp_Str2IP(text, v);
    EXPECT_EQ(uint32_t(v), want) << text;
  }
  EXPECT_TRUE(Errors().empty());
  // An octet over 255, a sign or fewer than four octets is refused: the value becomes 0, and one
  // error line takes one key.
  for (const char* text : {"10.0.0.256", "-1.2.3.4", "192.168.0"}) {
    errors_->shown.clear();
    KeysFor(1);
    int32_t v = 77;
    Udp_Str2IP(text, v);
    EXPECT_EQ(v, 0) << text;
    EXPECT_EQ(Errors(), std::vector<std::string>{std::string("Udp_Str2IP - Syntax error: ") + text});
  }
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(IpCoresTest, ANodeIsBroughtUpInTheCoreOfItsBase) {
  CoreSpy& spy = Spy();
  // Base 0x1340 addresses the second core, so node 2 lands as 0xC0A80002 at 0x1340, and the first
  // core is never written.
  TQ27m_IpCoreIni(kSx | 2, kCore1 + 0x40, 2);  // through the host board's codec tunnel
  std::vector<std::pair<uint32_t, uint32_t>> want = {{0x137C, 0},          {0x1360, 0x87},       {0x135C, 0x029A},
                                                     {0x1358, 0x3E02C002}, {0x1340, 0xC0A80002}, {0x1344, 0xFFFFFF00},
                                                     {0x1348, 0xC0A80001}};
  // Then 32 hash entries, indices 128 to 159, each written as all ones.
  for (uint32_t i = 0; i < 32; ++i) {
    want.emplace_back(0x1364, 128 + i);
    want.emplace_back(0x1370, 0xFFFFFFFF);
  }
  want.emplace_back(0x1360, 0x80);
  want.emplace_back(0x1360, 0x280);
  EXPECT_EQ(spy.writes, want);
  EXPECT_EQ(Cores().HashWord(1, 159), 0xFFFFFFFFu);
  EXPECT_EQ(Cores().Written(0, 0x00), 0u) << "core 1 is left alone";
  EXPECT_TRUE(Errors().empty());

  // The node number is a whole 32-bit addend: it reaches into the third octet.
  TQ27m_IpCoreIni(kSx, kCore1, 0x7F03);
  EXPECT_EQ(Cores().Written(0, 0x00), 0xC0A87F03u);
  EXPECT_EQ(Cores().Written(0, 0x18), 0x3E033F03u);
}

TEST_F(IpCoresTest, AStreamIsSetUpTowardsItsNode) {
  struct Case {
    int n, multicast;
    uint32_t destination;
  } cases[] = {{0x7F03, 0, 0xC0A87F03}, {0x7F03, 1, 0xEFFF7F03}, {5, 2, 0xC0A80005}};
  for (const Case& c : cases) {
    Install("");
    CoreSpy& spy = Spy();
    Udp_StaStream(kSx, kCore1, 4, c.n, c.multicast, 0);
    const std::vector<std::pair<uint32_t, uint32_t>> want = {
        {0x133C, 8}, {0x1320, 0x180}, {0x130C, 0xC222C111}, {0x1310, c.destination}, {0x1314, 4}};
    EXPECT_EQ(spy.writes, want) << c.multicast << ": ready at once, no retry";
    EXPECT_TRUE(Errors().empty());
  }
}

TEST_F(IpCoresTest, TheAddressResolutionIsWaitedFor) {
  const std::string link = "Sx=0300 Udp_StaStream - BasAdd:1300 - Linkstatus error!";
  const std::string arp = "Sx=0300 Udp_StaStream - BasAdd:1300 - ARP request error!";
  struct Case {
    const char* scenario;
    int quiet;
    long streamWrites;
    std::string error;
  } cases[] = {
      {"fpga.ip.arp = 0", 0, 1, ""},
      {"fpga.ip.link = down\nfpga.ip.arp = -1", 0, 1, link},  // bit 4 set as well
      {"fpga.ip.arp = 2048", 0, 2049, ""},                     // ready on the last rewrite
      {"fpga.ip.arp = 2049", 0, 2049, arp},
      {"fpga.ip.arp = -1", 1, 2049, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Install(c.scenario);
    // A key only when an error message is expected, so every case ends with no keys left.
    if (!c.error.empty()) KeysFor(1);
    Udp_StaStream(kSx, kCore1, 1, 2, 0, c.quiet);
    EXPECT_EQ(Cores().Writes(0, 0x14), c.streamWrites);
    EXPECT_EQ(Errors(), c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    EXPECT_EQ(Keys().Left(), 0u);
  }
}

TEST_F(IpCoresTest, TheLinkSetUpVariantKeepsTheCoreRunningAndRewritesItsStream) {
  Install("fpga.ip.arp = 3");
  TQ27m_IpCoreIni(kSx, kCore1, 11);
  CoreSpy& spy = Spy();
  // Set-up 0 with a port word of its own; the arp of 3 is met by rewriting stream 5.
  Udp_StaStream2(kSx, kCore1, 5, int32_t(0xC0A8000C), 0x12345678, 0, 0);
  EXPECT_TRUE(Errors().empty()) << "resolved by writing stream 5 again";
  ASSERT_GE(spy.writes.size(), 3u);
  const std::vector<std::pair<uint32_t, uint32_t>> head(spy.writes.begin(), spy.writes.begin() + 3);
  EXPECT_EQ(head,
            (std::vector<std::pair<uint32_t, uint32_t>>{{0x130C, 0x12345678}, {0x1310, 0xC0A8000C}, {0x1314, 5}}));
  // Past the first three writes, only the stream word is repeated.
  for (size_t i = 3; i < spy.writes.size(); ++i) EXPECT_EQ(spy.writes[i], std::make_pair(0x1314u, 5u));
  EXPECT_EQ(Cores().Written(0, 0x20), 0x280u) << "no stream set-up word without setup 1";

  Udp_StaStream2(kSx, kCore1, 5, int32_t(0xC0A8000C), kIpPortPair, 1, 0);
  EXPECT_EQ(Cores().Written(0, 0x20), 0x180u);
  // Set-up 1 writes the set-up word at 0x20 but not the word at 0x3C, which keeps only the
  // initialisation's write.
  EXPECT_EQ(Cores().Writes(0, 0x3C), 1) << "only the initialisation's";
}

}  // namespace
