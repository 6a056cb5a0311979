// The genlock block's control side: the detected reference and its lock, the DAC, the
// line interrupt and its flag, the latch of the counter's low bits; and the codec
// modules' 12G split FIFO register.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/window.h"
#include "sim/codec_regs.h"
#include "sim/codec_split_fifo.h"
#include "sim/genlock.h"
#include "sim_fixture.h"

namespace {

class GlkControlTest : public SimTest {
 protected:
  sim::Genlock& Glk() { return *Sim().Find<sim::Genlock>(); }
  sim::GlkControl& Ctl() { return Glk().Control(); }
  void Wr(int index, int value) {
    PortIdxWr8(0x300, uint8_t(index));
    PortWr8(0x300, uint8_t(value));
  }
  int Rd(int index) {
    PortIdxWr8(0x300, uint8_t(index));
    return PortRd8(0x300);
  }
  // Advances the clock to the start of a line of field 0 of the first frame (625i: 64 us
  // a line), counted from the unit's start.
  void ToLine(int64_t t0, int line) { Clock().Advance(t0 + line * 64 - Clock().NowUs()); }
};

TEST_F(GlkControlTest, TheReferenceAndItsLockShowInRegisters2And3And0x12) {
  struct Case {
    const char* scenario;
    int reg2, reg3, detected;
  } cases[] = {
      {"", 0x30, 0x41, 0x39},                                    // 625i, locked
      {"genlock.std = 1080p50", 0x30, 0x41, 0x3F},               // follows the output
      {"genlock.ref = none", 0x00, 0x40, 0x00},                  // no signal
      {"genlock.ref = 1080i59\ngenlock.lock = unlocked", 0x10, 0x40, 0x0A},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    InstallSim(c.scenario);
    // The board comes up set up: index 3 reads its standard register with the lock bit.
    EXPECT_EQ(Rd(3), c.reg3);
    Wr(2, 0x80);  // a phase write does not change what index 2 reads
    Wr(3, 0x24);  // the standard register reads back beside the lock bit
    EXPECT_EQ(Rd(2), c.reg2);
    EXPECT_EQ(Rd(3), 0x24 | (c.reg3 & 1));
    EXPECT_EQ(Rd(0x12), c.detected);
  }
  // The mode's enable bits 7-6 show in the detected reference; the rest is kept apart.
  InstallSim();
  Wr(0x12, 0x73);
  EXPECT_EQ(Rd(0x12), 0x79);
  EXPECT_EQ(Ctl().Mode(), 0x73);
  Ctl().SetReference(-1);
  EXPECT_EQ(Rd(0x12), 0x40);
}

TEST_F(GlkControlTest, TheDacReadsBackAndEachLowByteWriteCompletesOneWrite) {
  InstallSim("genlock.dac = 1500");
  EXPECT_EQ(Rd(0x11) * 256 + Rd(0x10), 1500);
  Wr(0x11, 0x0A);
  EXPECT_EQ(Ctl().Dac(), 0x0ADC) << "the high byte acts at once";
  Wr(0x10, 0x01);
  Wr(0x11, 0x08);
  Wr(0x10, 0x00);
  EXPECT_EQ(Rd(0x11) * 256 + Rd(0x10), 0x800);
  EXPECT_EQ(std::vector<uint16_t>(Ctl().DacWrites().begin(), Ctl().DacWrites().end()),
            (std::vector<uint16_t>{0x0A01, 0x0800}));
}

TEST_F(GlkControlTest, TheLineInterruptRaisesBit0OncePerFieldWhileEnabled) {
  InstallSim("genlock.read_ns = 0");
  const int64_t t0 = Clock().NowUs();
  Wr(4, 0);
  Wr(5, 50);  // line 100
  EXPECT_EQ(Ctl().LineInt(), 100);
  ToLine(t0, 150);
  EXPECT_EQ(Rd(0x14), 0) << "not enabled";
  Wr(0x13, 1);
  EXPECT_EQ(Rd(0x14), 0) << "a line passed before the enable is not owed";
  ToLine(t0, 313 + 99);  // field 1, line 99
  EXPECT_EQ(Rd(0x14), 0);
  ToLine(t0, 313 + 100);
  EXPECT_EQ(Rd(0x14), 1);
  ToLine(t0, 313 + 200);
  EXPECT_EQ(Rd(0x14), 1) << "held until reset";
  Wr(0x14, 0x01);
  EXPECT_EQ(Rd(0x14), 0);
  ToLine(t0, 625 + 100);  // the next frame's field 0
  EXPECT_EQ(Rd(0x14), 1);
  // Other flags are reset by the bits written, and only by those.
  Ctl().RaiseFlags(0x84);
  Wr(0x14, 0x05);
  EXPECT_EQ(Rd(0x14), 0x80);
  Wr(0x14, 0xFF);
  EXPECT_EQ(Rd(0x14), 0);

  // In a field of more than 512 lines the counter reaches its top line 511 once.
  InstallSim("genlock.std = 1080i50\ngenlock.read_ns = 0");
  const int64_t t1 = Clock().NowUs();
  Wr(4, 1);
  Wr(5, 0xFF);
  Wr(0x13, 1);
  Wr(0x14, 0xFF);
  // Lines of 35.6 us: line 511 of field 0 at 18.2 ms, of field 1 at 38.2 ms.
  Clock().Advance(t1 + 19000 - Clock().NowUs());
  EXPECT_EQ(Rd(0x14), 1);
  Wr(0x14, 0xFF);
  Clock().Advance(t1 + 39000 - Clock().NowUs());
  EXPECT_EQ(Rd(0x14), 1);
  Wr(0x14, 0xFF);
  Clock().Advance(t1 + 41100 - Clock().NowUs());  // the next frame, line 30
  EXPECT_EQ(Rd(0x14), 0);
}

TEST_F(GlkControlTest, ReadingRegister1LatchesTheLowBitsRegister0Gives) {
  InstallSim("genlock.read_ns = 0");
  const int64_t t0 = Clock().NowUs();
  Clock().Advance(t0 + 7 * 64 + 60 - Clock().NowUs());  // the end of line 7
  EXPECT_EQ(Rd(1), 1);
  Clock().Advance(10);  // line 8: the count becomes 2, the low bits 0
  EXPECT_EQ(Rd(0), 3) << "line 7, as register 1 saw it";
  EXPECT_EQ(Rd(0), 0) << "the latch serves one read";
}

TEST_F(GlkControlTest, PhaseStandardAndPhaseGeneratorKeepWhatIsWritten) {
  InstallSim();
  Wr(2, 0x80 | 0x52);
  Wr(1, 0x64);
  Wr(0, 0x30);
  Wr(3, 0x41);
  for (int i = 0; i < 5; ++i) Wr(0x15 + i, 0x11 * (i + 1));
  EXPECT_EQ(Ctl().Phase(), 0x526430);
  EXPECT_EQ(Ctl().StdReg(), 0x41);
  EXPECT_EQ(Ctl().PhGenOffset(), 0x332211);
  EXPECT_EQ(Ctl().PhGenPeriod(), 0x5544);
  EXPECT_EQ(Rd(0x17), 0x33);
}

TEST_F(GlkControlTest, TheSplitFifoShowsItsLevelAboveWhatTheProgramWrites) {
  InstallSim("codec.split_fifo.level = 530");
  auto& regs = *Sim().Find<sim::CodecRegs>();
  auto& fifo = *Sim().Find<sim::CodecSplitFifo>();
  EXPECT_EQ(regs.Reg(2, 0x1038, 4), 530u << 16);
  regs.SetReg(2, 0x1038, 4, 0xFFFFC100u);
  EXPECT_EQ(regs.Reg(2, 0x1038, 4), 530u << 16 | 0xC100) << "the level is read only";
  EXPECT_EQ(regs.Reg(2, 0x1039, 1), 0xC1u);
  fifo.SetLevel(2, 0x3FF);
  EXPECT_EQ(regs.Reg(2, 0x103A, 2), 0x3FFu);
  EXPECT_EQ(regs.Reg(3, 0x1038, 4), 530u << 16) << "each module its own";
  regs.SetReg(2, 0x1038, 4, 0x8100);
  EXPECT_EQ(fifo.Writes(2), (std::vector<uint32_t>{0xFFFFC100u, 0x8100}));
  EXPECT_TRUE(fifo.Writes(3).empty());
  EXPECT_EQ(regs.Reg(2, 0x103C, 4), 0u) << "the next register is plain";
}

}  // namespace
