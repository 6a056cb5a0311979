// The "N4M Base Glk" menu: what it shows of the genlock, and what its keys set up.
#include "app/genlock_std_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "app/genlock_regs.h"
#include "genlock_support.h"
#include "settings/global_vars.h"
#include "sim/codec_base_boards.h"
#include "sim/codec_regs.h"
#include "sim/codec_video.h"

namespace {

class GenlockStdMenuTest : public GlkAppTest {
 protected:
  // The codec boards selected from the PC with the modules of the mask present.
  void Modules(int mask) {
    G.gModAct = mask;
    G.gNmmPageCache = G.gNmmBrdCache = -1;
    VSelCod(1);
  }
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
};

TEST_F(GenlockStdMenuTest, ShowsTheReferenceItsLockTheDacAndTheOutputStandard) {
  Install("genlock.dac = 1234");
  Press({"Esc"});
  N4mGlk_StdMenu();
  EXPECT_TRUE(Showed(1, 1, "N4M Base Glk", 7));
  EXPECT_TRUE(Showed(4, 1, "         Glk Input.....:", 7));
  EXPECT_TRUE(Showed(4, 30, "625i 50.00 ", 10));
  EXPECT_TRUE(Showed(5, 30, "11", 10));
  EXPECT_TRUE(Showed(6, 30, "1", 10));
  EXPECT_TRUE(Showed(7, 30, "00000000", 10));
  EXPECT_TRUE(Showed(8, 30, "1234", 14));
  EXPECT_TRUE(Showed(10, 30, "625i 50.00 ", 14));
  EXPECT_TRUE(Showed(11, 30, "0", 14));
  EXPECT_TRUE(Showed(12, 30, "OFF   ", 14));
  EXPECT_TRUE(Showed(13, 30, "10G ", 14));
  EXPECT_TRUE(Showed(14, 30, "???         ", 14)) << "the test loop state unknown before a set-up";
  EXPECT_EQ(Row(1), std::string(80, ' ')) << "left on a cleared screen";
  EXPECT_EQ(G.gOutNewStd, 1) << "Esc copies the output standard";
  EXPECT_EQ(G.gStd, 3);

  // A missing reference, an unlocked output and a raised flag in light red.
  Install("genlock.ref = none");
  Ctl().RaiseFlags(0x02);
  G.gSfpTestLoop = 0;
  Press({"Q"});
  N4mGlk_StdMenu();
  EXPECT_TRUE(Showed(4, 30, "No Signal  ", 12));
  EXPECT_TRUE(Showed(5, 30, "00", 12));
  EXPECT_TRUE(Showed(6, 30, "0", 12));
  EXPECT_TRUE(Showed(7, 30, "00000010", 12));
  EXPECT_TRUE(Showed(14, 30, "Off         ", 14));
}

TEST_F(GenlockStdMenuTest, KeysSetTheOutputStandardUp) {
  ExpectProtocolFaults({"output standard code 8"});  // the digit 8 the operator may type
  struct Case {
    int startWord;
    std::vector<std::string> keys;
    int word, flags, phase;
  } cases[] = {
      {1, {"3", "Enter"}, 3, 0x80, 0},
      {1, {"c", "Enter"}, 0xC, 0x80, 0},      // every hexadecimal digit, either case
      {0x1F1, {"7", "Enter"}, 0x1F7, 0x80, 0},  // the upper bits stay
      {1, {"l", "Enter"}, 1, 0xC0, 8640},      // one-line delay of 625i
      {1, {"S", "Enter"}, 1, 0xA0, 0},
      {1, {"U", "Enter"}, 0x11, 0x80, 0},
      {1, {"U", "U", "Enter"}, 0x31, 0x80, 0},
      {1, {"U", "U", "U", "Enter"}, 0x01, 0x80, 0},
      {0x21, {"U", "Enter"}, 0x21, 0x80, 0},   // UltraHD mode 2 stays
      {1, {"8", " ", "Enter"}, 8, 0x80, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.front());
    Install("");
    Glk_WrOutStd(1, 0, 0, c.startWord);
    for (const std::string& k : c.keys) Press({k});
    N4mGlk_StdMenu();
    EXPECT_EQ(OutWord(), c.word);
    EXPECT_EQ(OutFlags(), c.flags);
    EXPECT_EQ(Ctl().Phase(), c.phase);
    EXPECT_EQ(Ctl().Mode(), (c.word & 1) ? 0x33 : 0x32) << "the whole set-up ran";
    EXPECT_EQ(G.gOutNewStd, 0) << "Enter leaves without copying";
  }
  EXPECT_TRUE(Showed(10, 30, "???????????", 14)) << "code 8 has no name";
}

TEST_F(GenlockStdMenuTest, WithoutAValidStandardItStaysAndOffers1080pWithDelay) {
  Glk_WrOutStd(0, 0, 0, 3);
  Press({"Esc", "Q", "Enter"});
  N4mGlk_StdMenu();
  EXPECT_TRUE(Showed(10, 30, "X           ", 14));
  EXPECT_TRUE(Showed(14, 30, "???", 14));
  EXPECT_EQ(OutWord(), 6);
  EXPECT_EQ(OutFlags(), 0xC0);
  EXPECT_EQ(Ctl().Phase(), 2002);
}

TEST_F(GenlockStdMenuTest, ModuleKeysTestLoopStopAndReInitG) {
  Modules(0x03);
  Press({"F2", "T", "U", "Esc"});
  N4mGlk_StdMenu();
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Regs().Reg(m, 0x1006, 1), m < 2 ? 0xA2u : 0u) << m;
  EXPECT_EQ(G.gSfpTestLoop, -2);
  EXPECT_TRUE(Showed(14, 30, "Stop Request", 14));
  // The monitoring loop ended on module 7, which selected module 0 in its place.
  EXPECT_EQ(Regs().Reg(0, 0x1804, 1), 0x11u) << "the UltraHD word to the module selected last";
  Press({"F5", "Esc"});
  N4mGlk_StdMenu();
  EXPECT_EQ(Regs().Reg(0, 0x1006, 1), 0u);

  Glk_WrOutStd(1, 0, 1, 7);
  Press({"G", "x", "Esc"});
  N4mGlk_StdMenu();
  EXPECT_EQ(G.gStdExt, 0x95);
  EXPECT_EQ(G.gN4mStartFeat & 0x80, 0x80);
  // "G" sets up every module's generator for the standard read back.
  // ... after the clock configuration of both base boards.
  const auto& boards = *Sim().Find<sim::CodecBaseBoards>();
  for (int b = 1; b <= 2; ++b) EXPECT_EQ(boards.Written(b, 9) | boards.Written(b, 10) << 8, 0x881B) << b;
  auto& video = *Sim().Find<sim::CodecVideo>();
  for (int m = 0; m < 2; ++m) {
    ASSERT_EQ(video.Starts(m).size(), 1u) << m;
    EXPECT_EQ(video.Starts(m)[0].standard, 7) << m;
  }
}

TEST_F(GenlockStdMenuTest, TheStatusPanelShowsTheReferenceBehindItsLabels) {
  Install("genlock.ref = none");
  Glk_DisInStat(3, 5, 1);
  EXPECT_EQ(Text(3, 5, 24), "Glk Input...:No Signal  ");
  EXPECT_EQ(Fg(3, 5), 15);
  EXPECT_EQ(Fg(3, 18), 12);
  EXPECT_EQ(Text(6, 5, 21), "IntFlag.....:00000000");
  EXPECT_EQ(Fg(6, 18), 10);
  // Without labels only the texts are drawn, behind where the labels stand.
  Install("");
  Screen().Cls();
  Glk_DisInStat(3, 5, 0);
  EXPECT_EQ(Text(3, 5, 13), std::string(13, ' '));
  EXPECT_EQ(Text(3, 18, 11), "625i 50.00 ");
  EXPECT_EQ(Text(4, 18, 2), "11");
  EXPECT_EQ(Fg(4, 18), 10);
}

}  // namespace
