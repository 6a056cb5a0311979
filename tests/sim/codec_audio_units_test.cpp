// The audio units of the simulated codec modules: the data check against each module's
// good window, the phase detector that the PLL steps move, and the record of the writes.
#include "sim/codec_audio_units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/codec_regs.h"
#include "sim/codec_regs.h"
#include "sim_fixture.h"

namespace {

using Write = sim::CodecAudioUnits::Write;

class CodecAudioUnitsTest : public SimTest {
 protected:
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  sim::CodecAudioUnits& Units() { return *Sim().Find<sim::CodecAudioUnits>(); }
  void Wr(int m, uint32_t reg, int v) { Regs().SetReg(m, reg, 1, uint32_t(v)); }
  int Status(int m) { return int(Regs().Reg(m, 0x1462, 1)); }
  // The data check of the sixteen settings, as one hexadecimal digit each.
  std::string Scan(int m, int mode) {
    std::string out;
    for (int j = 0; j < 16; ++j) {
      Wr(m, 0x1466, mode + j);
      out += "0123456789ABCDEF"[Status(m) & 0xF];
    }
    return out;
  }
};

TEST_F(CodecAudioUnitsTest, TheDataCheckIsGoodInsideEachModulesWindowOnly) {
  InstallSim("codec.zove.window = *:5:9 2:0:0 3:9:5\ncodec.zove.detector = 6");
  EXPECT_EQ(Scan(0, 16), "CCCCC88888CCCCCC");
  EXPECT_EQ(Scan(7, 48), "CCCCC88888CCCCCC") << "bits 3-0 of the setting count";
  EXPECT_EQ(Scan(2, 16), "8CCCCCCCCCCCCCCC");
  EXPECT_EQ(Scan(3, 16), "CCCCCCCCCCCCCCCC") << "a window whose first lies above its last has no good setting";
  EXPECT_EQ(Status(0) >> 4, 6);
  Units().SetWindow(3, 15, 15);
  EXPECT_EQ(Scan(3, 0), "CCCCCCCCCCCCCCC8");
  Wr(0, 0x1462, 0xFF);
  EXPECT_EQ(Status(0) >> 4, 6) << "the status is read only";

  // The codec tunnel reaches it as any module register.
  WrCod(0x1466, 0x17, 4);
  std::string text;
  RdCod(0x1462, text, 4);
  EXPECT_EQ(text, "68");
}

TEST_F(CodecAudioUnitsTest, PllStepsMoveTheDetectorAndOneThenZeroResetsIt) {
  InstallSim("codec.zove.detector = 1");
  struct Step {
    int value, detector;
  } steps[] = {{4, 2}, {4, 3}, {0, 2}, {0, 1}, {0, 0}, {0, 15}, {4, 0}, {4, 1}, {1, 1}, {0, 1},
               {4, 2}, {1, 2}, {4, 3}, {0, 2}, {5, 2}, {0, 1}};
  for (const Step& s : steps) {
    Wr(5, 0x1463, s.value);
    EXPECT_EQ(Units().Detector(5), s.detector) << s.value;
    EXPECT_EQ(Status(5) >> 4, s.detector);
  }
  EXPECT_EQ(Units().Detector(4), 1) << "each module has its own PLL";

  Units().ClearWrites();
  Wr(5, 0x1464, 0x21);
  Wr(5, 0x1465, 7);
  Wr(5, 0x1462, 3);
  Wr(5, 0x1467, 9);
  Regs().SetReg(5, 0x1465, 2, 0x0908);
  EXPECT_EQ(std::vector<Write>(Units().Writes(5).begin(), Units().Writes(5).end()),
            (std::vector<Write>{{0x1464, 0x21}, {0x1465, 7}, {0x1465, 8}, {0x1466, 9}}));
  EXPECT_EQ(Regs().Reg(5, 0x1464, 1), 0x21u) << "the controls read back";
  EXPECT_EQ(Regs().Reg(5, 0x1466, 1), 9u);
  EXPECT_TRUE(Units().Writes(4).empty());
}

}  // namespace
