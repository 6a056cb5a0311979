// The DDR check counters and the mix tables of the simulated codec modules, as the
// module registers show them.
#include <gtest/gtest.h>

#include <vector>

#include "sim/codec_mix.h"
#include "sim/codec_regs.h"
#include "sim/codec_video.h"
#include "sim_fixture.h"

namespace {

using Check = sim::CodecVideo::DdrCheck;

class CodecDdrMixTest : public SimTest {
 protected:
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  sim::CodecVideo& Video() { return *Sim().Find<sim::CodecVideo>(); }
  sim::CodecMix& Mix() { return *Sim().Find<sim::CodecMix>(); }
  uint32_t Rd(int m, uint32_t reg) { return Regs().Reg(m, reg, 4); }
  void Wr(int m, uint32_t reg, uint32_t v) { Regs().SetReg(m, reg, 4, v); }
};

TEST_F(CodecDdrMixTest, ARunningCheckCountsItsErrorsPerReadAndAStoppedOneHoldsThem) {
  InstallSim("codec.ddr.check_errors = 1:D:3 2:U:10");
  // Every check finds nothing until it runs.
  EXPECT_EQ(Rd(1, 0x1064), 0u);
  Wr(1, 0x1064, 9);
  Wr(1, 0x1064, 1);
  EXPECT_EQ(Rd(1, 0x1064), 3u);
  EXPECT_EQ(Rd(1, 0x1064), 6u);
  EXPECT_EQ(Regs().Reg(1, 0x1064, 1), 9u) << "a read of its first byte counts too";
  EXPECT_EQ(Regs().Reg(1, 0x1065, 1), 0u) << "the other bytes are the count's";
  Wr(1, 0x1064, 0);
  EXPECT_EQ(Rd(1, 0x1064), 9u) << "stopped: the count holds";
  EXPECT_EQ(Rd(1, 0x1064), 9u);
  Wr(1, 0x1064, 1);
  EXPECT_EQ(Rd(1, 0x1064), 12u) << "started again without a clear: it goes on";
  Wr(1, 0x1064, 9);
  Wr(1, 0x1064, 1);
  EXPECT_EQ(Rd(1, 0x1064), 3u) << "cleared and started";
  EXPECT_EQ(Video().DdrCheckWrites(1, Check::kDdrD), (std::vector<uint32_t>{9, 1, 0, 1, 9, 1}));
  EXPECT_EQ(Video().DdrCheckCount(1, Check::kDdrD), 3u);

  // The scenario names the check and the module: DDRU of module 2 only.
  for (int m : {1, 2}) {
    Wr(m, 0x105C, 9);
    Wr(m, 0x105C, 1);
  }
  EXPECT_EQ(Rd(1, 0x105C), 0u);
  EXPECT_EQ(Rd(2, 0x105C), 0x10u);
  Wr(2, 0x1064, 9);
  Wr(2, 0x1064, 1);
  EXPECT_EQ(Rd(2, 0x1064), 0u);
  EXPECT_EQ(Video().DdrCheckReads(2, Check::kDdrU), 1);
  EXPECT_EQ(Video().DdrCheckReads(0, Check::kDdrU), 0);
}

TEST_F(CodecDdrMixTest, TheMixTableLoadsThroughItsIndexAndTheBlockKeepsItsWords) {
  // Channel 2 of module 5: block 0x20C0 + 2 x 0x800.
  const uint32_t m = 0x20C0 + 0x1000;
  Wr(5, m + 4, 0x80 + 7);
  Wr(5, m, 0x123);
  Wr(5, m + 4, 0x80 + 63);
  Wr(5, m, 0x200);
  Wr(5, m + 4, 7);  // without the load bit the data is not taken
  Wr(5, m, 0x555);
  EXPECT_EQ(Mix().MixTable(5, 2)[7], 0x123u);
  EXPECT_EQ(Mix().MixTable(5, 2)[63], 0x200u);
  EXPECT_EQ(Mix().Loads(5, 2), 2);
  EXPECT_EQ(Rd(5, m + 4), 7u);
  EXPECT_EQ(Rd(5, m), 0x555u) << "both read back what was written";
  EXPECT_EQ(Mix().MixTable(5, 1)[7], 0u) << "each channel has its table";
  EXPECT_EQ(Mix().MixTable(4, 2)[7], 0u) << "each module has its own";
  for (uint32_t reg : {0x08u, 0x2Cu, 0x30u, 0x34u}) {
    Wr(5, m + reg, 0x44C64384u + reg);
    EXPECT_EQ(Rd(5, m + reg), 0x44C64384u + reg) << reg;
  }
}

}  // namespace
