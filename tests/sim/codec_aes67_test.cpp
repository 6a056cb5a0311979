// The AES67 blocks of the simulated codec modules: reads that differ from writes, the
// time stamps that run at 48 kHz while streams are on, the delay steps, and the
// addresses a generation-3 module leaves to other devices.
#include "sim/codec_aes67.h"

#include <gtest/gtest.h>

#include "sim/codec_regs.h"
#include "sim_fixture.h"

namespace {

class CodecAes67Test : public SimTest {
 protected:
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  sim::CodecAes67& Aes() { return *Sim().Find<sim::CodecAes67>(); }
  void Wr(uint32_t reg, uint32_t v, int m = 2) { Regs().SetReg(m, reg, 4, v); }
  uint32_t Rd(uint32_t reg, int m = 2) { return Regs().Reg(m, reg, 4); }
  void Ms(int ms) { Clock().Advance(int64_t(ms) * 1000); }
};

TEST_F(CodecAes67Test, StampsRunWhileStreamsAreOn) {
  InstallSim();
  Wr(0x1580, 2);
  Wr(0x1584, 0x10411);
  EXPECT_EQ(Rd(0x1584), 0u) << "a read gives the stamp, not the control";
  Ms(10);
  EXPECT_EQ(Rd(0x1584), 480u);
  Wr(0x158C, 1000);
  Ms(1);
  EXPECT_EQ(Rd(0x1584), 1048u) << "runs on from the new stamp";
  Wr(0x1584, 0);
  Ms(5);
  EXPECT_EQ(Rd(0x1584), 1048u) << "stands once no stream transmits";
  EXPECT_EQ(Aes().TxStamp(2), 1048u);
  EXPECT_EQ(Rd(0x1584, 3), 0u) << "each module its own";

  // Reception: stream 9 on; the selected stream's write stamp and the read stamp.
  Wr(0x15C0, 9);
  Wr(0x15C4, 0x52);
  Ms(2);
  EXPECT_EQ(Rd(0x15E4), 96u);
  Wr(0x15E8, 9);
  EXPECT_EQ(Rd(0x15E8), 96u);
  Wr(0x15EC, 5);
  EXPECT_EQ(Rd(0x15F0), 0u) << "the write stamp less the default delay of 96";
  Wr(0x15E8, 1);
  EXPECT_EQ(Rd(0x15E8), 0u) << "a stream that does not receive";
  Wr(0x15C4, 0x0F);
  Ms(2);
  EXPECT_EQ(Rd(0x15E4), 96u);
  EXPECT_EQ(Regs().Space(2).Plain(0x15C4, 4), 0x0Fu) << "every write is kept";
}

TEST_F(CodecAes67Test, DelayStepsMoveTheSelectedAudioTheOtherWay) {
  InstallSim("codec.aes67.delay = 100");
  Wr(0x15EC, 63);
  EXPECT_EQ(Rd(0x15EC), 100u << 16 | 100u);
  Wr(0x15E0, 0x7E8);  // -24
  EXPECT_EQ(Rd(0x15EC), 124u << 16 | 124u);
  Wr(0x15E0, 0x18);
  Wr(0x15E0, 0x18);
  EXPECT_EQ(Aes().Delay(2, 63), 76);
  Wr(0x15E0, 0x7FF);  // -1
  EXPECT_EQ(Aes().Delay(2, 63), 77);
  Wr(0x15E0, 0x3FF);
  EXPECT_EQ(Aes().Delay(2, 63), 0) << "no delay below 0";
  for (int i = 0; i < 100; ++i) Wr(0x15E0, 0x400);  // -1024 each
  EXPECT_EQ(Aes().Delay(2, 63), 0x7FF) << "nor above 11 bits";
  EXPECT_EQ(Aes().Delay(2, 62), 100);
}

TEST_F(CodecAes67Test, AGenerationThreeModuleLeavesItsOwnAddresses) {
  InstallSim("codec.generation = 3");
  Wr(0x15EC, 1);
  Regs().SetReg(2, 0x15E0, 1, 0xE8);
  EXPECT_EQ(Aes().Delay(2, 1), 96) << "0x15E0 is not the delay step here";
  EXPECT_EQ(Regs().Reg(2, 0x15E0, 1), 0u) << "but the codec table memory's data (table 0, row 0)";
  Wr(0x15E4, 7);
  EXPECT_EQ(Rd(0x15E4), 7u);
  // (0x15C0 is FPGA-E's control value there: it reads its bus error count.)
  Wr(0x15C4, 3);
  EXPECT_EQ(Rd(0x15C4), 3u);
  EXPECT_EQ(Rd(0x15EC), 96u << 16 | 96u) << "the block answers elsewhere";
}

}  // namespace
