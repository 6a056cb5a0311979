// The DDR check of the codec modules: its screen and keys, the counters it restarts and
// switches off, the faults it shows and the question before it leaves one.
#include "codec_base/ddr_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec_base/tq27n_menus.h"
#include "codec_base_support.h"
#include "console/keycodes.h"
#include "menu_checks.h"
#include "sim/codec_video.h"

namespace {

using Check = sim::CodecVideo::DdrCheck;
using Words = std::vector<uint32_t>;

class ChkDdrTest : public CodecBaseTest {
 protected:
  sim::CodecVideo& Video() { return *Sim().Find<sim::CodecVideo>(); }
  // No "q" is added here, so each test's keys must themselves lead the check to leave.
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    Tq27n_ChkDdr();
    EXPECT_EQ(Keys().Left(), 0u) << "every key was taken";
  }
};

TEST_F(ChkDdrTest, ScreenAndKeys) {
  Run({"q"});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec_base/snapshots/ddr_check.txt"));
  // The space bar restarts the checks, while "x" and F1 reach no handler.
  ExpectKeysReach(ChkDdrMenuKeys(), {{"u", "ChkDdrToggleDdru"},
                                     {"U", "ChkDdrToggleDdru"},
                                     {" ", "ChkDdrRestart"},
                                     {"c", "ChkDdrCalRequest"},
                                     {"C", "ChkDdrCalRequest"},
                                     {"q", "ChkDdrQuit"},
                                     {"Q", "ChkDdrQuit"},
                                     {plat::KeyCode(KeyEsc), "ChkDdrQuit"},
                                     {"x", ""},
                                     {plat::KeyCode(KeyF1), ""}});
  // A healthy unit: "Q" leaves at once, every check switched off, DDRU neither
  // restarted nor read but written 0 all the same.
  for (int m = 0; m < 8; ++m) {
    EXPECT_EQ(Video().DdrCheckWrites(m, Check::kDdrD), (Words{9, 1, 0})) << m;
    EXPECT_EQ(Video().DdrCheckWrites(m, Check::kDdrU), (Words{0})) << m;
    EXPECT_EQ(Video().DdrCheckReads(m, Check::kDdrU), 0) << m;
  }
  // After leaving, module 3's registers at 0x1064 and 0x105C read 0.
  EXPECT_EQ(Regs().Reg(3, 0x1064, 4), 0u);
  EXPECT_EQ(Regs().Reg(3, 0x105C, 4), 0u);
}

TEST_F(ChkDdrTest, AFailedCalibrationShowsInRedAndOnlyAnExactYLeaves) {
  // The mask 0x04 fails module C only, the one at index 2.
  Start("codec.ddr = failed\ncodec.ddr.modules = 0x04");
  Run({"q", "y", "Enter", "Esc", "Y", "Enter"});
  // A failed module shows 80020102 where a calibrated one shows 80020202. Its status is in colour
  // 12, while a good status is in colour 10 and the module name in colour 7.
  EXPECT_EQ(Text(8, 2, 24), "Module C     80020102   ");
  EXPECT_TRUE(Coloured(8, 15, 8, 12, 0));
  EXPECT_TRUE(Coloured(8, 2, 13, 7, 0));
  EXPECT_TRUE(Coloured(7, 15, 8, 10, 0));
  EXPECT_EQ(RowsStarting(" Error Present"),
            (std::vector<std::string>{" Error Present - Sure you want to Quit [N] ?", " Error Present - Sure you want to Quit [N] ? y",
                                      " Error Present - Sure you want to Quit [N] ? Y"}));
  // The whole question is in colour 12.
  EXPECT_TRUE(Coloured(24, 2, 42, 12, 0));
  EXPECT_EQ(Fg(24, 44), 7) << "the answer in colour 7";
  EXPECT_TRUE(Shown("Check DDR:")) << "\"y\" stays: the screen drawn again";
  EXPECT_EQ(Video().DdrCheckWrites(2, Check::kDdrD), (Words{9, 1, 0}));
}

TEST_F(ChkDdrTest, ErrorCountsShowInRedAndABlankStartsThemAgain) {
  Start("codec.ddr.check_errors = 1:D:3");
  // Passes: restart (3), 6, 9, restart (3); then the fault asks before leaving.
  Run({"x", "x", " ", "q", "Y", "Enter"});
  EXPECT_EQ(RowsStarting(" Module B"),
            (std::vector<std::string>{" Module B     80020202   00000003", " Module B     80020202   00000006",
                                      " Module B     80020202   00000009"}));
  // Module B's count of 3 is in colour 12, while module C's zero count is in colour 10.
  EXPECT_EQ(Text(7, 26, 8), "00000003");
  EXPECT_TRUE(Coloured(7, 26, 8, 12, 0));
  EXPECT_EQ(Text(8, 26, 8), "00000000");
  EXPECT_TRUE(Coloured(8, 26, 8, 10, 0));
  // The DDRD writes 9 and 1 appear twice, once at entry and once for the blank, followed by 0 on
  // leaving. There are four reads, one for each pass.
  EXPECT_EQ(Video().DdrCheckWrites(1, Check::kDdrD), (Words{9, 1, 9, 1, 0}));
  EXPECT_EQ(Video().DdrCheckReads(1, Check::kDdrD), 4);
}

TEST_F(ChkDdrTest, UAddsTheDdruColumnAndRestartsBothChecks) {
  Start("codec.ddr.check_errors = 6:U:1");
  // "u", "U", "u" turn DDRU on, off and on again, so it ends watched with the value 1 on row 17.
  Run({"u", "U", "u", "q", "Y", "Enter"});
  EXPECT_EQ(Trimmed(Row(4)), " Module       CalStatus  ErrCnt_DDRD   ErrCnt_DDRU");
  EXPECT_EQ(Trimmed(Row(17)), " <U> Enable Chk DDRU  1");
  // Module G's DDRU count is at column 40, beside its DDRD count.
  EXPECT_EQ(Text(12, 40, 8), "00000001");
  EXPECT_TRUE(Coloured(12, 40, 8, 12, 0));
  EXPECT_EQ(Text(11, 40, 8), "00000000");
  EXPECT_TRUE(Shown(" <U> Enable Chk DDRU  0")) << "and off again in between";
  EXPECT_EQ(RowsStarting(" Module G"),
            (std::vector<std::string>{" Module G     80020202   00000000", " Module G     80020202   00000000      00000001"}));
  // DDRD restarted at entry and after each "U", DDRU only while it is watched.
  EXPECT_EQ(Video().DdrCheckWrites(6, Check::kDdrD), (Words{9, 1, 9, 1, 9, 1, 9, 1, 0}));
  EXPECT_EQ(Video().DdrCheckWrites(6, Check::kDdrU), (Words{9, 1, 9, 1, 0}));
}

TEST_F(ChkDdrTest, CAsksEveryModuleForACalibration) {
  Start("codec.ddr = cold");
  Run({"c", "q"});
  // "c" sends exactly one calibration request to each of the eight modules.
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Video().DdrRequests(m), 1) << m;
  EXPECT_EQ(Text(13, 15, 8), "80020202") << "calibrated: \"Q\" leaves without asking";
  EXPECT_TRUE(RowsStarting(" Error Present").empty());
}

TEST_F(ChkDdrTest, AbsentModulesHaveNoRow) {
  // The mask 0x21 keeps only modules A and F. Rows 7 to 10 stay blank, and module B gets no
  // writes.
  Start("codec.modules = 0x21");
  Run({"q"});
  EXPECT_EQ(Trimmed(Row(6)), " Module A     80020202   00000000");
  EXPECT_EQ(Trimmed(Row(7)), "");
  EXPECT_EQ(Trimmed(Row(11)), " Module F     80020202   00000000");
  EXPECT_TRUE(Video().DdrCheckWrites(1, Check::kDdrD).empty());
}

}  // namespace
