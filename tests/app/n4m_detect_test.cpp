// Detection of the simulated codec base boards and modules: presence rules by RBF
// version, the active range, the common mailbox port, the fatal RBF check and the
// results when no module answers.
#include "app/n4m_detect.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/global_vars.h"
#include "app/module_range.h"
#include "base/numtext.h"
#include "error_lines.h"
#include "sim/codec_base_boards.h"
#include "sim/codec_module_pics.h"
#include "sim_fixture.h"

namespace {

class N4mDetectTest : public SimTest {
 protected:
  // The PIC entry a module's status answer gives: "BBbb/AAaa.PS".
  std::string PicEntry(int m) {
    const auto record = Sim().Find<sim::CodecModulePics>()->Pic(m).StatusRecord();
    auto h = [&](size_t i) { return Hex(record[i], 2); };
    return h(15) + h(16) + "/" + h(17) + h(18) + "." + h(14);
  }
};

TEST_F(N4mDetectTest, OneBaseBoardWithFourModules) {
  InstallSim(
      "codec.base1.ide = 0xC0\ncodec.base1.rbf = 0x12\ncodec.base2.id = 0xFF\n"
      "codec.modules = 0x0F");
  G.gPath0Avail = 0;
  EXPECT_EQ(G.gN4mModFound, 0);
  N4m_Detect();
  EXPECT_EQ(G.gN4mModFound, 1) << "the SDI I/O board walks take the modules' boards from now on";
  EXPECT_EQ(G.gBaseId(1), 0xD0);
  EXPECT_EQ(G.gBaseIde(1), 0xC0);
  EXPECT_EQ(G.gBaseRbf(1), 0x12);
  EXPECT_EQ(G.gBaseId(2), 0xFF);
  EXPECT_EQ(G.gModAct, 0x0F);
  EXPECT_EQ(G.gModValidMask, 0x0F);
  EXPECT_EQ(G.gMod0, 0);
  EXPECT_EQ(G.gMod1, 3);
  EXPECT_EQ(G.gNCodV, 4);
  EXPECT_EQ(G.gPath0Avail, 1);
  EXPECT_EQ(G.gRevV, 0xD0);
  EXPECT_EQ(G.gRevVTxt, "D0C012.FFFFFF");
  EXPECT_EQ(G.gNmmDefPort, 0x31E);
  for (int u = 1; u <= 4; ++u) {
    EXPECT_EQ(G.gModPicVer(1, u), PicEntry(u - 1)) << u;
    EXPECT_EQ(G.gModPicVer(2, u), "------------") << u;
  }
  EXPECT_EQ(G.gModPsuVer(0), Sim().Find<sim::CodecModulePics>()->Pic(0).StatusRecord()[14]);
  EXPECT_EQ(G.gModPsuVer(4), 0);

  for (int qy : {0, 1}) {
    G.gQyMd = qy;
    int mode = 0;
    SelModuleConf(mode);
    EXPECT_EQ(G.gRecc, qy ? "3210" : "0123");
    EXPECT_EQ(G.gNCodVa, 4);
  }
}

TEST_F(N4mDetectTest, TheActiveRangeIsTheFirstUnbrokenRun) {
  InstallSim("codec.modules = 0x17");
  N4m_Detect();
  EXPECT_EQ(G.gModAct, 0x17);
  EXPECT_EQ(G.gMod0, 0);
  EXPECT_EQ(G.gMod1, 2);
  EXPECT_EQ(G.gNCodV, 3);

  InstallSim("codec.modules = 0xFC");
  N4m_Detect();
  EXPECT_EQ(G.gMod0, 2);
  EXPECT_EQ(G.gMod1, 7);
  EXPECT_EQ(G.gNCodV, 6);
}

// A fitted module whose microcontroller does not answer is left out; a module whose
// microcontroller answers but that its board does not report fitted is left out too.
TEST_F(N4mDetectTest, PresentMeansFittedAndAnswering) {
  InstallSim("codec.modules = 0xFF\npic.tq27n = 0xFB");
  N4m_Detect();
  EXPECT_EQ(G.gModPicOkMask, 0xFB);
  EXPECT_EQ(G.gModAct, 0xFB);
  EXPECT_EQ(G.gModPicVer(1, 3), "------------");
  EXPECT_EQ(G.gMod1, 1);
  EXPECT_EQ(G.gNCodV, 2);

  // Board 2 says only positions 0 and 1 are fitted, though all four answer.
  InstallSim("codec.modules = 0xFF\ncodec.base2.ide = 0x40");
  N4m_Detect();
  EXPECT_EQ(G.gModAct, 0x3F);
}

TEST_F(N4mDetectTest, OldRbfVersionsOfALoneBoard) {
  struct Case {
    int rbf, ide, port, act;
  } cases[] = {
      {10, 0x00, 0x310, 0x03},  // two modules, mailbox on the board's own port
      {10, 0x80, 0x310, 0x0F},  // four modules
      {11, 0x00, 0x31E, 0x03},  // still the old presence rule, the common port stays
      {11, 0x80, 0x31E, 0x0F},
  };
  for (const Case& c : cases) {
    InstallSim("codec.base2.id = 0xFF\ncodec.modules = 0x0F\ncodec.base1.rbf = " + std::to_string(c.rbf) +
               "\ncodec.base1.ide = " + std::to_string(c.ide));
    G.gNmmDefPort = 0x31E;
    N4m_Detect();
    EXPECT_EQ(G.gNmmDefPort, c.port) << c.rbf << " " << c.ide;
    EXPECT_EQ(G.gModAct, c.act) << c.rbf << " " << c.ide;
  }
}

TEST_F(N4mDetectTest, BothBoardsNeedRbfTwelve) {
  struct Case {
    int rbf1, rbf2;
    std::string shown;
  } cases[] = {
      {0x12, 0x0B, "N4M Base #2  RBF version not supported: 0B"},
      {0x0A, 0x12, "N4M Base #1  RBF version not supported: 0A"},
  };
  for (const Case& c : cases) {
    InstallSim("codec.base1.rbf = " + std::to_string(c.rbf1) + "\ncodec.base2.rbf = " + std::to_string(c.rbf2));
    ErrorLineLog& log = ErrorLineLog::Install();
    Press({"x"});
    EXPECT_PROGRAM_FAILS(N4m_Detect(), c.shown);
    EXPECT_EQ(log.shown, std::vector<std::string>{c.shown});
  }
}

TEST_F(N4mDetectTest, NoModuleAnswering) {
  // The path flag keeps whatever it held before, set or not.
  for (int before : {1, 0}) {
    InstallSim("pic.tq27n = 0");
    G.gPath0Avail = before;
    G.gN4mModFound = before;
    G.gModAct = 0xFF;
    N4m_Detect();
    EXPECT_EQ(G.gModAct, 0);
    EXPECT_EQ(G.gN4mModFound, before) << "found once, never cleared";
    EXPECT_EQ(G.gModValidMask, 0);
    EXPECT_EQ(G.gMod0, 1);
    EXPECT_EQ(G.gMod1, 0);
    EXPECT_EQ(G.gNCodV, 0);
    EXPECT_EQ(G.gPath0Avail, before);
    for (int b = 1; b <= 2; ++b)
      for (int u = 1; u <= 4; ++u) EXPECT_EQ(G.gModPicVer(b, u), "------------");
  }
}

TEST_F(N4mDetectTest, ReleasesTheMicrocontrollersOfFittedBoardsOnly) {
  InstallSim("codec.base2.id = 0xFF\ncodec.modules = 0x0F");
  N4m_Detect();
  auto& pics = *Sim().Find<sim::CodecModulePics>();
  const auto& boards = *Sim().Find<sim::CodecBaseBoards>();
  for (int m = 0; m < 4; ++m) EXPECT_EQ(pics.Ctl(m), 2) << m;
  EXPECT_EQ(boards.Written(1, 0), 3);
  EXPECT_EQ(boards.Written(1, 5), 1);
  EXPECT_EQ(boards.Written(2, 0), 0);
  EXPECT_EQ(boards.Written(2, 5), 0);
}

}  // namespace
