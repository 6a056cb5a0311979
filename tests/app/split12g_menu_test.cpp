// The "Split 12G" menu: the software loop from the FIFO level to the genlock DAC, the
// FIFO phase select and the hand-set values.
#include "app/split12g_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "genlock_support.h"
#include "settings/global_vars.h"
#include "sim/codec_regs.h"
#include "sim/codec_split_fifo.h"

namespace {

class Split12gTest : public GlkAppTest {
 protected:
  // A unit of the scenario, the codec boards selected from the PC, module 0 selected.
  void Start(const std::string& scenario) {
    Install(scenario);
    G.gModAct = 0xFF;
    G.gNmmPageCache = G.gNmmBrdCache = -1;
    VSelCod(1);
    VSelMod(0);
  }
  sim::CodecSplitFifo& Fifo() { return *Sim().Find<sim::CodecSplitFifo>(); }
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  std::vector<int> DacWrites() { return {Ctl().DacWrites().begin(), Ctl().DacWrites().end()}; }
  // The menu's row 7: level, error, integral and loop output.
  bool LoopRowShowed(const std::string& values) { return Showed(7, 25, values, 14); }
};

TEST_F(Split12gTest, TheLoopSteersTheDacFromTheFifoLevel) {
  Start("codec.split_fifo.level = 530\ngenlock.dac = 2048");
  const int64_t t0 = NowMs();
  Press({"1"});
  PressAt(t0 + 420, "Q");
  Tq27n_Split12GMenu();
  // The DAC found at entry, then one write a pass with the loop on: error 10 each pass,
  // integral 10 k after k passes, output 0.1 k + 1.
  const std::vector<int> writes = DacWrites();
  ASSERT_GE(writes.size(), 12u);
  EXPECT_EQ(writes[0], 2048);
  EXPECT_EQ(writes[1], 2049) << "integral 10, output 1.1";
  for (size_t k = 1; k < writes.size(); ++k) EXPECT_EQ(writes[k], int(k) / 10 + 1 + 2048) << k;
  EXPECT_TRUE(LoopRowShowed("0000530 0000010 000010 000001"));
  EXPECT_TRUE(Showed(11, 25, "1", 14));

  // "0" stops the loop: no more writes; the integral starts again from the DAC.
  Start("codec.split_fifo.level = 400\ngenlock.dac = 2100");
  Press({"0"});
  PressAt(NowMs() + 100, "Esc");
  Tq27n_Split12GMenu();
  EXPECT_EQ(DacWrites(), std::vector<int>{2100});
  EXPECT_TRUE(LoopRowShowed("0000400 -000010 -00010 000000")) << "the error held to -10";
  EXPECT_TRUE(LoopRowShowed("0000400 -000010 005190 -00002"))
      << "integral (2100 - 2048) x 100 - 10; the output recomputed at the stop: -0.1 - 1";
  EXPECT_TRUE(Showed(4, 25, "2100", 14));
  EXPECT_TRUE(Showed(6, 25, "0400", 14));
}

TEST_F(Split12gTest, FifoWritesCarryThePhaseSelect) {
  Start("");
  Regs().SetReg(0, 0x1038, 4, 0x0200);  // phase select 3 at entry
  Press({"P", "2", "Enter", " ", "P", "Enter", "Q"});
  Tq27n_Split12GMenu();
  EXPECT_EQ(Fifo().Writes(0), (std::vector<uint32_t>{0x0200, 0xC200, 0x8200, 0xC100, 0x8100, 0xC100, 0x8100, 0xC100,
                                                    0x8100}));
  EXPECT_TRUE(Showed(9, 25, "2                  0x8100", 14));
  EXPECT_TRUE(Showed(1, 77, "1", 7));
}

TEST_F(Split12gTest, HandSetDacDebugRegisterAndWrites) {
  Start("genlock.dac = 2048");
  // "D" before any "d" rewrites FIFO and DAC unchanged; "d" asks; Left and Right step
  // within 0 to 4095; Ctrl-Left adds 50.
  Press({"D", "d", "4095", "Enter", "Left", "d", "0", "Enter", "Right", "Ctrl-Left", "Q"});
  Tq27n_Split12GMenu();
  EXPECT_EQ(DacWrites(), (std::vector<int>{2048, 2048, 4095, 4095, 0, 0, 50}));
  EXPECT_EQ(Fifo().Writes(0).size(), 8u) << "at entry, after D and after each d";
  EXPECT_TRUE(LoopRowShowed("0000512 0000000 204700 000000")) << "integral (4095 - 2048) x 100";

  Press({"U", "8a", "Enter", "U", "Enter", "W", "1180", "Enter", "deadbeef", "Enter", "W", "1184", "Enter", "Enter",
         "F2", "F9", "Q"});
  Tq27n_Split12GMenu();
  EXPECT_EQ(Regs().Reg(0, 0x1001, 1), 0x8Au);
  EXPECT_TRUE(Showed(14, 25, "0x8A", 14));
  EXPECT_EQ(Regs().Reg(0, 0x1180, 4), 0xDEADBEEFu);
  EXPECT_EQ(Regs().Reg(0, 0x1184, 4), 0u) << "no data, no write";
  EXPECT_TRUE(Showed(1, 77, "2", 7));
  EXPECT_TRUE(Showed(1, 77, "*", 7));
  EXPECT_TRUE(Screen().CursorVisible());
}

}  // namespace
