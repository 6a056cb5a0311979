// The channel data area, channel tables, output control, interpolation mode and channel
// configuration commands, against the simulated host processor.
#include "access/channel_cmds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frames.h"
#include "access/host_mailbox.h"
#include "access/settings.h"
#include "sim/host_channels.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"

namespace {

// The second argument counts in steps of 16 or 128 and the first is added: 1 × 16 + 3 is 0x13, and
// 1 × 128 + 3 is 0x83.
static_assert(ChanIndex16(3, 1) == 0x13);
static_assert(ChanIndex128(3, 1) == 0x83);

class ChannelCmdsTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
  }
  sim::HostChannels& Channels() { return *Sim().Find<sim::HostChannels>(); }
  sim::HostCpu& Host() { return *Sim().Find<sim::HostCpu>(); }

  Frames* frames_ = nullptr;
};

TEST_F(ChannelCmdsTest, BlockWritesAndReadsMeetInTheModulesDataArea) {
  const std::vector<int32_t> data = {0xA5, 0, 2, 0x1AA, 7, 0xFF};
  // Start index 32 is block 1, offset 0. Element 3, 0x1AA, lands at area address 35 as its low
  // byte.
  WrChBlock(3, 32, data, 6);
  EXPECT_EQ(DprRd8(2), 3);
  EXPECT_EQ(DprRd8(3), 1) << "block";
  EXPECT_EQ(DprRd8(4), 0) << "offset";
  EXPECT_EQ(DprRd8(5), 6) << "count";
  EXPECT_EQ(Channels().ChannelArea(3)[35], 0xAA) << "the element's low byte";

  int value = -1;
  // A single read fetches the whole 32-byte block, address / 32, and picks the byte at address mod
  // 32: 35 is block 1, byte 3.
  RdChBlock(3, 35, value);
  EXPECT_EQ(value, 0xAA);
  EXPECT_EQ(DprRd8(4), 1);

  Channels().ChannelArea(5)[70] = 0x66;
  RdChBlock(5, 70, value);
  EXPECT_EQ(DprRd8(4), 2) << "area address 70 is block 2";
  EXPECT_EQ(value, 0x66) << "its byte 6";

  // A block read fills 32 elements from the start index, no further.
  std::vector<int32_t> out(40, -1);
  // Block 1 of channel 3 goes to out[4] to out[35]. out[4] is area byte 32 (0xA5), out[7] is area
  // byte 35 (0xAA), and out[35] is area byte 63, which was never written.
  RdChBlock32(3, 1, out, 4);
  EXPECT_EQ(out[3], -1);
  EXPECT_EQ(out[4], 0xA5);
  EXPECT_EQ(out[7], 0xAA);
  EXPECT_EQ(out[35], 0);
  EXPECT_EQ(out[36], -1);
  std::vector<int32_t> small(10, -1);
  // With only 10 elements, element 9 still gets area byte 37 (0xFF, the block's sixth byte), and
  // the rest of the block is dropped.
  RdChBlock32(3, 1, small, 4);
  EXPECT_EQ(small[9], 0xFF) << "elements past the array's end are not stored";
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(ChannelCmdsTest, SetCodDprByteStepsTheByteOfEachModuleWithinAByte) {
  Channels().ChannelArea(1)[100] = 0x00;
  Channels().ChannelArea(2)[100] = 0x10;
  // -1 lowers the byte by one on every module in the range, wrapping within the byte: 0x00 becomes
  // 0xFF and 0x10 becomes 0x0F.
  SetCodDprByte(1, 2, 100, -1);
  EXPECT_EQ(Channels().ChannelArea(1)[100], 0xFF);
  EXPECT_EQ(Channels().ChannelArea(2)[100], 0x0F);
  // -2 raises it by one. Module 1 is raised twice, 0xFF to 0x01, and module 2 once, 0x0F to 0x10.
  SetCodDprByte(1, 2, 100, -2);
  SetCodDprByte(1, 1, 100, -2);
  EXPECT_EQ(Channels().ChannelArea(1)[100], 0x01);
  EXPECT_EQ(Channels().ChannelArea(2)[100], 0x10);
  // Any other value is stored as its low byte: 0x1C3 gives 0xC3.
  SetCodDprByte(2, 2, 100, 0x1C3);
  EXPECT_EQ(Channels().ChannelArea(2)[100], 0xC3);
}

TEST_F(ChannelCmdsTest, ABlockCountTheCountByteCannotCarryIsRefused) {
  // The simulation is rebuilt with a trace file, so Frames must be installed again. The trace then
  // shows whether a refused count touched the module at all.
  InstallSim("trace = t.trc");
  frames_ = &Frames::Install();
  std::vector<int32_t> data(300, 1);
  for (int count : {256, -1}) {
    frames_->shots.clear();
    Press({"x"});
    WrChBlock(0, 0, data, count);
    EXPECT_TRUE(frames_->Shown(24, 3, "WrChBlock - Count out of range: " + std::to_string(count), 15, 12));
    EXPECT_TRUE(TraceAccesses("t.trc").empty()) << count;
  }
  // 255, the largest count a byte holds, is accepted and fills area bytes 0 to 254.
  WrChBlock(0, 0, data, 255);
  EXPECT_EQ(Channels().ChannelArea(0)[254], 1);
}

// The configuration bytes are read from block 31 of the area of module G.gMod0, and the VANC byte
// from area byte 11. The two ext values show how extLC, lpMd and addInc follow from it. Byte 2 is
// not among the values checked.
TEST_F(ChannelCmdsTest, RdCodCfgRegsTakesTheConfigurationBytesOfTheFirstModule) {
  struct Case {
    int ext;
    int extLC, lpMd, addInc;
  } cases[] = {{0x25, 1, 5, 0x4000}, {0x05, 0, 3, 0x1000}};
  G.gMod0 = 2;
  for (const Case& c : cases) {
    auto& area = Channels().ChannelArea(2);
    area[31 * 32 + 0] = uint8_t(c.ext);
    area[31 * 32 + 1] = 0x11;
    area[31 * 32 + 2] = 0x99;
    area[31 * 32 + 3] = 0x33;
    area[11] = 0x19;
    RdCodCfgRegs();
    EXPECT_EQ(G.gCodExtReg, c.ext);
    EXPECT_EQ(G.gCodMpgReg, 0x11);
    EXPECT_EQ(G.gCod3E3Reg, 0x33);
    EXPECT_EQ(G.gCodExtLC, c.extLC);
    EXPECT_EQ(G.gCodLpMd, c.lpMd);
    EXPECT_EQ(G.gCodAddInc, c.addInc);
    EXPECT_EQ(G.gCodVancReg, 0x19);
  }
}

TEST_F(ChannelCmdsTest, AChannelTableWrittenReadsBackWithTheCodecsSecondPart) {
  // Each entry is 8 elements, so 512 elements are entries 0x40 to 0x7F. Byte 2 carries
  // ChanIndex16(2, 1), 0x12, and byte 4 carries the first entry.
  std::vector<int32_t> table(512);
  for (int i = 0; i < 512; ++i) table[size_t(i)] = 0x300 + i * 7;
  WrChTable(2, 1, 0x40, table);  // entries 64 to 127
  EXPECT_EQ(DprRd8(2), 0x12);
  EXPECT_EQ(DprRd8(3), 0);
  EXPECT_EQ(DprRd8(4), 0x40);
  EXPECT_EQ(DprRd8(5), 0);

  auto& second = Channels().Table(0x12).second;
  for (size_t i = 0; i < second.size(); ++i) second[i] = uint8_t(0xF0 ^ i);
  // The bulk bytes are preset to 0xEE, so a read that took rest from the mailbox instead of the
  // table's second part would fail.
  for (uint32_t i = 256; i < 1024; ++i) DprWr8(i, 0xEE);  // stale bulk bytes

  std::vector<int32_t> first(512, -1), rest(256, -1);
  RdChTable(2, 1, 0x40, first, rest);
  for (int i = 0; i < 512; ++i) ASSERT_EQ(first[size_t(i)], table[size_t(i)] & 0xFF) << i;
  for (int i = 0; i < 256; ++i) ASSERT_EQ(rest[size_t(i)], 0xF0 ^ i) << i;  // entries 64 on: bytes 256 on

  // A read from entry 65 overlaps by 63 entries; another channel is another table.
  RdChTable(2, 1, 0x41, first, rest);
  // first[0] is entry 65, the second entry written, so it is table[8].
  EXPECT_EQ(first[0], table[8] & 0xFF);
  EXPECT_EQ(first[62 * 8 + 7], table[511] & 0xFF);
  EXPECT_EQ(first[63 * 8], 0) << "entry 128 was not written";
  // A second argument of 0 makes index 0x02, a table never written, which reads 0.
  RdChTable(2, 0, 0x40, first, rest);
  EXPECT_EQ(first[5], 0);
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(ChannelCmdsTest, OutputControlGoesHighByteFirst) {
  // Byte 2 is the channel and byte 3 is 2. The value follows high byte first, 0x12 then 0x34; a
  // channel never set reads -1 in the simulation.
  SetOutCtrl(3, 0x1234);
  EXPECT_EQ(DprRd8(2), 3);
  EXPECT_EQ(DprRd8(3), 2);
  EXPECT_EQ(DprRd8(4), 0x12);
  EXPECT_EQ(DprRd8(5), 0x34);
  EXPECT_EQ(Channels().OutCtrl(3), 0x1234);
  EXPECT_EQ(Channels().OutCtrl(2), -1);

  SetInterpMode(5);
  EXPECT_EQ(DprRd8(2), 5);
  EXPECT_EQ(Channels().InterpMode(), 5);
}

TEST_F(ChannelCmdsTest, ChannelConfigurationAddsTwoToTheLineFlagInSdAndFlagsChannels) {
  G.gHdMd = 0;
  // In SD (gHdMd 0), line flag 1 goes as 3; in HD it goes unchanged, as the next call shows.
  CodChCfg(1, 1);
  EXPECT_EQ(DprRd8(2), 1);
  EXPECT_EQ(DprRd8(3), 3);
  EXPECT_EQ(DprRd8(4), 0);
  EXPECT_EQ(DprRd8(5), 0);
  EXPECT_FALSE(Channels().LastChCfg().extended);

  G.gHdMd = 1;
  CodChCfg(0, 1);
  EXPECT_EQ(DprRd8(3), 1);

  // v = (line × 64) AND 0x7F, OR 1 for field-rate flag 0; bit 7 for channels whose
  // flag has bit 0 clear.
  const std::vector<int32_t> flags = {1, 0, 3, 2, 1, 1, 0, 0};
  CodChCfgEx(0, 1, flags);
  const auto& cfg = Channels().LastChCfg();
  EXPECT_TRUE(cfg.extended);
  // Both plain calls and the extended one count as configurations: three in all.
  EXPECT_EQ(Channels().ChCfgCount(), 3);
  const uint8_t expect[] = {0x41, 0xC1, 0x41, 0xC1, 0x41, 0x41, 0xC1, 0xC1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(cfg.bytes[size_t(4 + i)], expect[i]) << i;

  G.gHdMd = 0;
  CodChCfgEx(1, 2, flags);
  // In SD, line flag 2 goes as 4. Field-rate flag 1 adds no bit 0, so only bit 7 can remain in a
  // channel byte.
  EXPECT_EQ(DprRd8(3), 4);
  EXPECT_EQ(DprRd8(6), 0x00) << "line flag 2 × 64 leaves no bit under 0x7F";
  EXPECT_EQ(DprRd8(7), 0x80);
}

}  // namespace
