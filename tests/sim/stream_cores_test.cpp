// The simulated modules' UDP/IP stream cores, and the scenario entries of the codec
// modules' IP path: information memory, stored presets and the traced link bytes.
#include "sim/stream_cores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "sim/codec_regs.h"
#include "sim/fpga_module.h"
#include "sim/id_eeprom.h"
#include "sim_fixture.h"

namespace {

constexpr uint32_t kModBase = 0xFF200000u;  // a module at the host processor's FPGA base
constexpr uint32_t kCore0 = kModBase + 0x1300, kCore1 = kModBase + 0x1340;

struct CoresBench {
  sim::HostSpace space;
  sim::CounterRegs counters{space, kModBase};
  sim::StreamCores cores{space, kModBase, counters, true, 2};
};

TEST(StreamCoresTest, AddressesGoInWhereCountersComeOut) {
  CoresBench b;
  b.counters.Set(0x1310, 7);  // core 0's overflows, where the destination is written
  b.space.Write(kCore0 + 0x00, 4, 0xC0A8000B);
  b.space.Write(kCore0 + 0x10, 4, 0xC0A8000C);
  b.space.Write(kCore0 + 0x18, 4, 0x3E02C00B);
  EXPECT_EQ(b.space.Read(kCore0 + 0x00, 4), 0xC0A8000Bu) << "the own address reads back";
  EXPECT_EQ(b.space.Read(kCore0 + 0x10, 4), 7u);
  EXPECT_EQ(b.space.Read(kCore0 + 0x18, 4), 0u) << "no good packets";
  EXPECT_EQ(b.cores.Written(0, 0x10), 0xC0A8000Cu);
  EXPECT_EQ(b.counters.Writes(0x1310), 0) << "an address write is no counter take-over";

  b.space.Write(kCore0 + 0x24, 4, 130);
  b.space.Write(kCore0 + 0x30, 4, 0x0F0F);
  b.space.Write(kCore0 + 0x24, 4, 131);
  EXPECT_EQ(b.space.Read(kCore0 + 0x30, 4), 0u);
  EXPECT_EQ(b.cores.HashWord(0, 130), 0x0F0Fu);

  b.space.Write(kCore0 + 0x20, 4, 0x480);
  EXPECT_EQ(b.space.Read(kCore0 + 0x20, 4), 0x480u) << "the control word reads back";
  EXPECT_EQ(b.space.Read(kCore0 + 0x10, 4), 0u) << "and with bit 10 cleared the counters";
}

TEST(StreamCoresTest, AResolutionEndsAfterItsRewritesOfTheSameStream) {
  CoresBench b;
  EXPECT_EQ(b.space.Read(kCore1 + 0x3C, 4), 0x01u) << "link up, nothing asked";
  b.space.Write(kCore1 + 0x3C, 4, 6);
  EXPECT_EQ(b.space.Read(kCore1 + 0x3C, 4), 0x01u) << "the stream control is written, not read";
  b.space.Write(kCore1 + 0x14, 4, 3);
  EXPECT_EQ(b.space.Read(kCore1 + 0x3C, 4), 0x11u);
  b.space.Write(kCore1 + 0x14, 4, 0);  // another stream: a new request
  b.space.Write(kCore1 + 0x14, 4, 0);
  EXPECT_EQ(b.space.Read(kCore1 + 0x3C, 1), 0x11u);
  b.space.Write(kCore1 + 0x14, 4, 0);
  EXPECT_EQ(b.space.Read(kCore1 + 0x3C, 1), 0x01u) << "two rewrites of stream 0";
  EXPECT_EQ(b.space.Read(kCore0 + 0x3C, 4), 0x01u) << "the other core asked nothing";

  b.space.Write(kCore1 + 0x14, 4, 3);
  b.space.Write(kCore1 + 0x20, 4, 0x87);
  EXPECT_EQ(b.space.Read(kCore1 + 0x3C, 4), 0x01u) << "configuring drops the request";
  b.cores.SetLink(1, false);
  b.cores.SetArpRewrites(1, sim::StreamCores::kNever);
  b.space.Write(kCore1 + 0x14, 4, 3);
  for (int i = 0; i < 100; ++i) b.space.Write(kCore1 + 0x14, 4, 3);
  EXPECT_EQ(b.space.Read(kCore1 + 0x3C, 4), 0x10u) << "no link, never resolved";
}

class IpPathScenarioTest : public SimTest {
 protected:
  sim::FpgaModules& Fpga() { return *Sim().Find<sim::FpgaModules>(); }
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
};

TEST_F(IpPathScenarioTest, ModulesReportTheirPathAndHoldTheirPresets) {
  InstallSim("fpga.gxb.type = 3\nfpga.gxb.info = 0x14\nfpga.eeprom.presets = 2:1 2:4\nfpga.ip.link = down\n"
             "fpga.ip.arp = 5\nfpga.counters.codec = 2:1318:2A");
  EXPECT_EQ(Fpga().CodecRegsOf(2)->window->Reg(0), 3u);
  EXPECT_EQ(Fpga().CodecRegsOf(7)->window->Reg(1), 0x14u);
  EXPECT_EQ(Regs().Reg(2, 0x1318, 4), 0x2Au) << "a core counter the scenario sets";
  Regs().SetReg(2, 0x1314, 4, 1);
  EXPECT_EQ(Regs().Reg(2, 0x133C, 4), 0x10u) << "link down, request pending";

  std::vector<uint8_t>& cells = Fpga().CodecEeprom(2)->Cells();
  for (auto [lane, preset, at] : {std::tuple{17, 1, 304}, std::tuple{19, 1, 368}, std::tuple{19, 4, 752}}) {
    const std::vector<uint8_t> rec = sim::ShippedGxPreset(2, lane, preset);
    EXPECT_TRUE(std::equal(rec.begin(), rec.end(), cells.begin() + at)) << lane << " " << preset;
    EXPECT_EQ(cells[size_t(at + 12)], lane);
    EXPECT_EQ(cells[size_t(at + 15)], preset);
  }
  EXPECT_EQ(cells[304 + 128], 0xFF) << "preset 2 is not stored";
  EXPECT_EQ(Fpga().CodecEeprom(3)->Cells()[304], 0xFF) << "nor another module's";

  // A record: the sum of bytes 4 to 63, the signature, version 0xDB01, size 64.
  const std::vector<uint8_t> rec = sim::ShippedGxPreset(5, 19, 3);
  uint32_t sum = 0;
  for (size_t i = 4; i < rec.size(); ++i) sum += rec[i];
  EXPECT_EQ(std::vector<uint8_t>(rec.begin(), rec.begin() + 12),
            (std::vector<uint8_t>{uint8_t(sum >> 24), uint8_t(sum >> 16), uint8_t(sum >> 8), uint8_t(sum), 0x1B, 0x51,
                                  0x4F, 0x4C, 0xDB, 0x01, 0x00, 0x40}));
  EXPECT_EQ(rec[13], 0x77) << "12.5G both ways";
  EXPECT_EQ(rec[26], 5) << "the module";
}

// Module 2's two cores as the loop cable joins them: core 0 (0x1300) brought up as
// 192.168.0.1, core 1 (0x1340) as 192.168.0.2, both running with an empty stream hash
// table.
class LoopCableTest : public IpPathScenarioTest {
 protected:
  static constexpr int kModule = 2;
  void Build(const std::string& scenario) {
    InstallSim(scenario);
    for (uint32_t core : {0x1300u, 0x1340u}) {
      Wr(core + 0x20, 0x87);
      Wr(core + 0x00, core == 0x1300 ? 0xC0A80001 : 0xC0A80002);
      Wr(core + 0x20, 0x280);
    }
  }
  sim::StreamCores& Cores() { return *Fpga().CodecRegsOf(kModule)->cores; }
  void Wr(uint32_t offset, uint32_t value, int width = 4) { Regs().Space(kModule).Write(offset, width, value); }
  uint32_t Good(uint32_t core) { return Regs().Space(kModule).Read(core + 0x18, 4); }
  // Sets a stream of the core up towards a destination, resolved at once, and starts it.
  void Stream(uint32_t core, uint32_t stream, uint32_t destination) {
    Wr(core + 0x3C, 2 * stream, 1);
    Wr(core + 0x20, 0x180);
    Wr(core + 0x10, destination);
    Wr(core + 0x14, stream);
    Wr(core + 0x3C, 2 * stream + 1, 1);
  }
  // The packets each core received during ms of the clock.
  std::pair<uint32_t, uint32_t> Received(int ms) {
    const uint32_t a = Good(0x1300), b = Good(0x1340);
    Clock().Advance(int64_t(ms) * 1000);
    return {Good(0x1300) - a, Good(0x1340) - b};
  }
};

TEST_F(LoopCableTest, AStartedStreamReachesTheOtherCageByItsAddress) {
  Build("");
  Stream(0x1300, 4, 0xC0A80002);
  EXPECT_TRUE(Cores().Streaming(0));
  EXPECT_EQ(Received(2), std::make_pair(0u, 200u)) << "one packet each 10 us";
  Stream(0x1340, 3, 0xC0A80001);
  EXPECT_EQ(Received(1), std::make_pair(100u, 100u));
  Wr(0x1360, 0x480);
  EXPECT_EQ(Good(0x1340), 0u) << "cleared, and growing again";
  EXPECT_EQ(Received(1), std::make_pair(100u, 100u));

  // Selecting the stream again stops it; so does a start code of a stream not resolved.
  Wr(0x137C, 6, 1);
  EXPECT_FALSE(Cores().Streaming(1));
  EXPECT_EQ(Received(1), std::make_pair(0u, 100u));
  Wr(0x137C, 9, 1);
  EXPECT_EQ(Received(1), std::make_pair(0u, 100u)) << "stream 4 was never asked on that core";
  // An address of neither core, and a core reconfigured, receive nothing.
  Wr(0x1310, 0xC0A80003);
  EXPECT_EQ(Received(1), std::make_pair(0u, 0u));
  Stream(0x1300, 4, 0xC0A80002);
  Wr(0x1360, 0x87);
  EXPECT_EQ(Received(1), std::make_pair(0u, 0u));
}

TEST_F(LoopCableTest, AGroupPassesOnlyThroughItsFourHashBits) {
  Build("");
  // 239.0.5.1: checksum 5B3CCE44, bits 27 of word 2, 28 of 9, 14 of 22 and 4 of 26.
  const std::pair<uint32_t, uint32_t> bits[] = {{2, 1u << 27}, {9, 1u << 28}, {22, 1u << 14}, {26, 1u << 4}};
  for (auto [word, mask] : bits) {
    Wr(0x1364, 128 + word);
    Wr(0x1370, mask);
  }
  EXPECT_TRUE(Cores().GroupPasses(1, 0xEF000501));
  EXPECT_TRUE(Cores().GroupPasses(1, 0xEF800501)) << "bit 7 of the second octet is not in the MAC address";
  EXPECT_FALSE(Cores().GroupPasses(1, 0xEF000502));
  Stream(0x1300, 4, 0xEF000501);
  EXPECT_EQ(Received(1), std::make_pair(0u, 100u));
  Stream(0x1300, 4, 0xEF000502);
  EXPECT_EQ(Received(1), std::make_pair(0u, 0u));
  // Three of the four bits are not enough; the HPS table (0x8000 up) does not count.
  Stream(0x1300, 4, 0xEF000501);
  Wr(0x1364, 128 + 26);
  Wr(0x1370, 0);
  Wr(0x1364, 0x8000 + 26 * 256);
  Wr(0x1370, 0xFFFFFFFF);
  EXPECT_EQ(Received(1), std::make_pair(0u, 0u));
}

TEST_F(LoopCableTest, ACoreWhoseLinkIsDownSendsAndReceivesNothing) {
  Build("fpga.ip.down = 2:2");
  EXPECT_EQ(Cores().Status(1), 0x00u);
  EXPECT_EQ(Cores().Status(0), 0x01u);
  EXPECT_EQ(Fpga().CodecRegsOf(3)->cores->Status(1), 0x01u) << "another module's SFP2";
  Stream(0x1300, 4, 0xC0A80002);
  Stream(0x1340, 3, 0xC0A80001);
  EXPECT_FALSE(Cores().Streaming(1));
  EXPECT_EQ(Received(1), std::make_pair(0u, 0u));

  // A link lost while streaming ends the stream; it does not resume by itself.
  Build("");
  Stream(0x1300, 4, 0xC0A80002);
  Clock().Advance(1000);
  Cores().SetLink(0, false);
  Cores().SetLink(0, true);
  EXPECT_EQ(Received(1), std::make_pair(0u, 0u));
  EXPECT_EQ(Good(0x1340), 100u) << "the packets before the loss";
}

TEST_F(IpPathScenarioTest, IndirectRegisterWritesAreTraced) {
  InstallSim("trace = ind.trace");
  sim::HostSpace& space = Regs().Space(4);
  space.Write(0x10C0, 4, 61);
  space.Write(0x10C4, 4, 0x71);
  space.Write(0x10C8, 4, 63);
  const std::vector<std::string> lines = TraceLines("ind.trace");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "# FPGA 4 IND 3D = 71"), lines.end());
}

TEST_F(IpPathScenarioTest, BadPresetEntriesAreRefused) {
  for (const char* entry : {"8:1", "2:0", "2:5", "2:", "21"}) {
    std::string why;
    sim::Scenario s;
    EXPECT_FALSE(s.Set("fpga.eeprom.presets", entry, why)) << entry;
  }
  for (const char* entry : {"8:1", "0:0", "0:3", "0:", "0:1:2", "01:1"}) {
    std::string why;
    sim::Scenario s;
    EXPECT_FALSE(s.Set("fpga.ip.down", entry, why)) << entry;
  }
}

}  // namespace
