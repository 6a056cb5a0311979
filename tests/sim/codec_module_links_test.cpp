// What the codec modules answer besides their plain registers, seen from the models'
// own side: the link error counters and generators, the indirect byte port, and the
// encoder statistics in module 0's channel data area.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "access/channel_cmds.h"
#include "sim/codec_base_boards.h"
#include "sim/codec_c4_links.h"
#include "sim/codec_hps_dpr.h"
#include "sim/codec_mailbox.h"
#include "sim/codec_regs.h"
#include "sim/genlock.h"
#include "sim_fixture.h"

namespace {

class CodecModuleSimTest : public SimTest {
 protected:
  sim::CodecBaseBoards& Bases() { return *Sim().Find<sim::CodecBaseBoards>(); }
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  sim::CodecC4Links& Links() { return *Sim().Find<sim::CodecC4Links>(); }
  // Module 0's channel data area, as the host reads it.
  std::array<int32_t, 1024> Area() {
    std::array<int32_t, 1024> a{};
    for (int block = 0; block < 32; ++block) RdChBlock32(0, block, a, block * 32);
    return a;
  }
};

TEST_F(CodecModuleSimTest, GeneratorsCountAtTheOtherEndAndStopAt255) {
  InstallSim("codec.c4link.counts = 5:1:2:0");
  // Module 5: board 2, position 1. Rate 200, pattern 3: single and double errors.
  Bases().SetReg(2, 0x14, 200);
  Bases().SetReg(2, 0x15, 3);
  EXPECT_EQ(Links().ModuleCounts(5), (sim::CodecC4Links::Counts{1, 2, 0})) << "not before the high byte";
  Bases().SetReg(2, 0x16, 0);
  EXPECT_EQ(Links().ModuleCounts(5), (sim::CodecC4Links::Counts{201, 202, 0}));
  Bases().SetReg(2, 0x16, 0);
  EXPECT_EQ(Regs().Reg(5, 0x1100, 4), 0x0000FFFFu) << "255 at most";
  EXPECT_EQ(Links().C4Counts(5), (sim::CodecC4Links::Counts{1, 2, 0}));
  EXPECT_EQ(Bases().Reg(2, 0x17), 1);

  // The module end: pattern 4 (fatal) at rate 7 into the C4 end; the OK flag drops.
  Regs().SetReg(5, 0x1100, 4, 4u << 16 | 7);
  EXPECT_EQ(Bases().Reg(2, 0x14), 1);
  EXPECT_EQ(Bases().Reg(2, 0x16), 7);
  EXPECT_EQ(Bases().Reg(2, 0x17), 0);
  // A rate or a pattern of 0 injects nothing.
  Regs().SetReg(5, 0x1100, 4, 4u << 16);
  Regs().SetReg(5, 0x1100, 4, 9);
  EXPECT_EQ(Bases().Reg(2, 0x16), 7);
  EXPECT_EQ(Bases().Reg(1, 0x16), 0) << "board 1's position 1 is module 1";
}

TEST_F(CodecModuleSimTest, TheIndirectPortWritesOnTheStrobesRisingEdge) {
  InstallSim("");
  sim::CodecHpsDpr& hps = *Sim().Find<sim::CodecHpsDpr>();
  sim::CodecMailbox& mbx = *Sim().Find<sim::CodecMailbox>();
  auto word = [](int address, int data, int strobe) {
    return uint32_t(address & 0xFF) | uint32_t(address >> 8 & 0xFF) << 8 | uint32_t(data) << 16 | uint32_t(strobe) << 24;
  };
  // The own memory reads 0 before anything was written to it.
  Regs().SetReg(4, 0x2E004, 4, word(0x0105, 0xAB, 0));
  EXPECT_EQ(Regs().Reg(4, 0x2E00C, 1), 0u);
  EXPECT_EQ(hps.Own(4, 0x105), 0);
  Regs().SetReg(4, 0x2E004, 4, word(0x0105, 0xAB, 2));
  EXPECT_EQ(hps.Own(4, 0x105), 0xAB);
  Regs().SetReg(4, 0x2E004, 4, word(0x0106, 0xCD, 2));
  EXPECT_EQ(hps.Own(4, 0x106), 0) << "the strobe stayed 2: no new write";
  Regs().SetReg(4, 0x2E004, 4, word(0x2007, 0x11, 0));
  Regs().SetReg(4, 0x2E004, 4, word(0x2007, 0x11, 1));
  EXPECT_EQ(mbx.DprByte(4, 7), 0x11) << "the address bits above 8 KB are not decoded";
  EXPECT_EQ(Regs().Reg(4, 0x2E008, 4), 0x11u);
  EXPECT_EQ(Regs().Reg(4, 0x2E004, 4), word(0x2007, 0x11, 1)) << "the word keeps what was written";
  Regs().SetReg(4, 0x2E004, 2, 0x0105);
  EXPECT_EQ(Regs().Reg(4, 0x2E00C, 1), 0xABu);
  EXPECT_EQ(mbx.DprByte(3, 7), 0) << "each module its own";
}

TEST_F(CodecModuleSimTest, EncoderStatisticsFollowTheFieldsUntilTheFieldCounterTakesOver) {
  InstallSim("codec.n4mstat.skip = 4\ncodec.n4mstat.size = 0x12345");
  sim::Genlock& glk = *Sim().Find<sim::Genlock>();
  Clock().Advance(200000);  // ten fields
  std::array<int32_t, 1024> a = Area();
  const int64_t f = glk.Fields();
  uint32_t tc = 0;
  for (int k = 0; k < 4; ++k) tc = tc << 8 | uint32_t(a[size_t(0x3B4 + k)]);
  EXPECT_EQ(tc, uint32_t(f + f / 4));
  EXPECT_EQ(a[0x302], f & 0xFF);
  EXPECT_EQ(a[0x301], 64);
  EXPECT_EQ(a[0x303], 0);
  EXPECT_EQ(a[0x304] | a[0x305] << 8 | a[0x306] << 16 | a[0x307] << 24, 0x12345);
  EXPECT_EQ(a[0x3E4] | a[0x3E5] << 8, 0x5000);
  EXPECT_EQ(a[0x0C] | a[0x0D] << 8, 0x4000);

  Regs().SetReg(0, 0x1C06, 2, 0x80C0);
  WrChBlock(0, 0x300, std::array<int32_t, 4>{9, 8, 7, 6}, 4);
  Clock().Advance(40000);
  a = Area();
  EXPECT_EQ(a[0x300], 9);
  EXPECT_EQ(a[0x301], 8);
  EXPECT_EQ(a[0x302], 7);
  EXPECT_EQ(a[0x303], 6);
  EXPECT_EQ(a[0x3B7], (glk.Fields() + glk.Fields() / 4) & 0xFF) << "the time code goes on";
}

}  // namespace
