// The link screen between the base-board FPGAs and the modules: its screen, which routine
// each key reaches, the counts of both ends, the generators written after every module's
// turn once a key asked for it, answers taken as typed, and the selection given back.
#include "codec_base/c4_link_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec_base/tq27n_menus.h"
#include "codec_base_support.h"
#include "console/keycodes.h"
#include "menu_checks.h"
#include "sim/codec_base_boards.h"
#include "sim/codec_c4_links.h"

namespace {

class C4LinkTest : public CodecBaseTest {
 protected:
  // The screen with the side flag until "q" arrives after ms of the clock.
  void RunFor(int ms, int side, std::initializer_list<std::string> keys = {}) {
    Press(keys);
    PressAt(NowMs() + ms, "q");
    Tq27n_C4LinkMenu(side);
  }
  sim::CodecBaseBoards& Bases() { return *Sim().Find<sim::CodecBaseBoards>(); }
  sim::CodecC4Links& Links() { return *Sim().Find<sim::CodecC4Links>(); }
  // The counts shown for module m at the C4 end (row m + 5) or the module end (m + 16).
  std::string C4Row(int m) const { return Trimmed(Text(m + 5, 15, 34)); }
  std::string ModRow(int m) const { return Trimmed(Text(m + 16, 15, 34)); }
};

TEST_F(C4LinkTest, ScreenAndKeys) {
  Start("codec.c4link.counts = 2:5:0:1 6:FF:3:0\ncodec.modules = 0xEF");
  RunFor(1000, 1);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec_base/snapshots/c4_link_menu.txt"));
  ExpectKeysReach(C4LinkMenuKeys(), {{"r", "C4Ask"},
                                     {"S", "C4Ask"},
                                     {"p", "C4Ask"},
                                     {"A", "C4Ask"},
                                     {" ", "C4Refresh"},
                                     {"q", "quit"},
                                     {"Q", "quit"},
                                     {plat::KeyCode(KeyEsc), "quit"},
                                     {"x", ""},
                                     {plat::KeyCode(KeyF1), ""}});
}

TEST_F(C4LinkTest, CountsOfBothEndsAndTheOkFlag) {
  Start("codec.c4link.counts = 2:5:0:1 6:FF:3:0\ncodec.modules = 0xEF");
  RunFor(1000, 1);
  EXPECT_EQ(C4Row(0), " 1    000     000     000       1");
  EXPECT_EQ(C4Row(2), " 3    005     000     001       0") << "not OK while fatal errors count";
  EXPECT_EQ(ModRow(2), " 3    005     000     001");
  EXPECT_EQ(C4Row(6), " 7    255     003     000       1");
  EXPECT_EQ(C4Row(4), "") << "module 5 is not fitted";
  EXPECT_EQ(ModRow(4), "");
  EXPECT_EQ(Fg(7, 21), 14);
  EXPECT_EQ(Fg(7, 16), 15);

  // Without the side flag the module end is neither read nor shown.
  RunFor(1000, 0);
  EXPECT_EQ(C4Row(2), " 3    005     000     001       0");
  EXPECT_EQ(ModRow(2), " 3");
}

TEST_F(C4LinkTest, TheGeneratorsAreWrittenAfterEveryTurnOnceAKeyAskedForIt) {
  // "R" 3 and "P" 1: rate 3 and pattern 1 (single errors) at the C4 end of every module,
  // so each turn of a module adds 3 to every module end's single count. Leave when
  // module 1 shows 45: the seven others show the turns before it, 3 apart.
  log_->watch = [this, typed = false](const plat::Screen& s) mutable {
    if (!typed && s.RowText(16).substr(20, 3) == "045") {
      Keys().Type("q");
      typed = true;
    }
  };
  Press({"R", "3", "Enter", "P", "1", "Enter"});
  int side = 1;
  Tq27n_C4LinkMenu(side);
  const char* const shown[] = {"045", "024", "027", "030", "033", "036", "039", "042"};
  for (int m = 0; m < 8; ++m) {
    EXPECT_EQ(ModRow(m), " " + std::to_string(m + 1) + "    " + shown[m] + "     000     000") << m;
    EXPECT_EQ(C4Row(m), " " + std::to_string(m + 1) + "    000     000     000       1") << m;
    EXPECT_EQ(Bases().Written(m / 4 + 1, 0x10 + 4 * (m % 4)), 3) << m;
    EXPECT_EQ(Bases().Written(m / 4 + 1, 0x11 + 4 * (m % 4)), 1) << m;
    EXPECT_EQ(Bases().Written(m / 4 + 1, 0x12 + 4 * (m % 4)), 0) << m;
  }
  EXPECT_EQ(Text(5, 55, 2), "03");
  EXPECT_EQ(Text(5, 71, 3), "001");

  // The module end's generator: rate 2, pattern 5 (single and fatal) into the C4 ends.
  Start("");
  RunFor(1000, 1, {"S", "2", "Enter", "A", "5", "Enter"});
  EXPECT_GT(Links().C4Counts(3)[0], 0);
  EXPECT_EQ(Links().C4Counts(3)[0] % 2, 0);
  EXPECT_EQ(Links().C4Counts(3)[1], 0);
  EXPECT_EQ(Links().C4Counts(3)[2], Links().C4Counts(3)[0]);
  EXPECT_EQ(Regs().Reg(3, 0x1100, 4), uint32_t(Links().ModuleCounts(3)[0])) << "reads the module end's counts";
  EXPECT_EQ(Text(16, 55, 2), "02");
  EXPECT_EQ(Text(16, 71, 3), "005");
  // Without the side flag only the C4 ends are written.
  Start("");
  RunFor(200, 0, {"S", "2", "Enter", "A", "5", "Enter"});
  EXPECT_EQ(Links().C4Counts(3)[0], 0);

  // Nothing is written before a key asks for it; the blank asks too.
  Start("");
  RunFor(1000, 1);
  EXPECT_EQ(Bases().Written(1, 0x10), 0);
  Bases().SetReg(1, 0x10, 9);
  RunFor(200, 1, {" "});
  EXPECT_EQ(Bases().Written(1, 0x10), 0);
}

TEST_F(C4LinkTest, AnswersAreTakenAsTypedAndTheSelectionIsGivenBack) {
  VSelMod(5);
  RunFor(1000, 1, {"r", "40", "Enter", "p", "1234", "Enter"});
  EXPECT_EQ(Bases().Written(1, 0x10), 40);
  EXPECT_EQ(Bases().Written(2, 0x1C), 40);
  EXPECT_EQ(Bases().Written(1, 0x11), 0x34);
  EXPECT_EQ(Bases().Written(1, 0x12), 0x12);
  EXPECT_EQ(Text(5, 55, 2), "40");
  EXPECT_EQ(Text(5, 71, 3), "234");
  EXPECT_EQ(G.nMod, 5) << "the module selected at entry";

  VSelMod(kVSelAll);
  Press({"R", "Enter", "Esc"});
  int side = 1;
  Tq27n_C4LinkMenu(side);
  EXPECT_EQ(G.nMod, kVSelAll);
  EXPECT_EQ(Text(5, 55, 2), "00") << "an empty answer keeps the rate";
}

}  // namespace
