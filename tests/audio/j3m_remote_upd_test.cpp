// The audio board's remote update menu and its PLL phase screen, against the simulated
// unit.
#include "audio/j3m_remote_upd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "menu_checks.h"
#include "platform/paths.h"
#include "screen_log.h"
#include "settings/global_vars.h"
#include "sim/audio_board.h"
#include "sim/host_audio.h"
#include "sim_fixture.h"

namespace {

// Fixture for the remote update menu: queued keys drive the menu, and the screen log and the
// simulated board record what it did.
class RemoteUpdTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    log_ = &ScreenLog::Install();
    // Points the routines at the simulated board's window, after the base fixture has set up the
    // unit.
    G.gCodVidCtlBase = int32_t(sim::AudioBoard::kWindow);
  }
  sim::AudioBoard& Board() { return *Sim().Find<sim::AudioBoard>(); }
  const sim::HostAudio::ChModes& Modes() { return Sim().Find<sim::HostAudio>()->Modes(); }
  // Queues the keys, runs the menu until it returns, and gives back the reload flag it set.
  int Run(std::initializer_list<std::string> keys) {
    Press(keys);
    int reload = 0;
    ShowJ3mRemoteUpdMenu(reload);
    return reload;
  }
  // The values written to an audio register of the PLL controls, in order.
  std::vector<int> Written(int reg) {
    std::vector<int> out;
    for (const auto& w : Board().PllWrites())
      if (w.reg == reg) out.push_back(w.value);
    return out;
  }

  // Set up in SetUp; tests hook its watch to inspect every screen as it is presented.
  ScreenLog* log_ = nullptr;
};

TEST_F(RemoteUpdTest, TheMenuAndWhereItsKeysLead) {
  Run({"q"});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "audio/snapshots/j3m_remote_upd_menu.txt"));
  // Each key and the handler it reaches; "x" reaches none.
  ExpectKeysReach(ShowJ3mRemoteUpdMenuKeys(), {{"V", "ShowJ3mVersionMgr"},
                                               {"v", "ShowJ3mVersionMgr"},
                                               {"D", "RemoteUpdMap"},
                                               {"U", "ShowEpcsDump"},
                                               {"u", "ShowEpcsDump"},
                                               {"f", "RemoteUpdDwlFpga"},
                                               {"F", "RemoteUpdDwlFpgaLoop"},
                                               {"k", "RemoteUpdVerFpga"},
                                               {"K", "RemoteUpdVerFpgaLoop"},
                                               {"c", "RemoteUpdDwlUc"},
                                               {"C", "RemoteUpdDwlUcLoop"},
                                               {"y", "RemoteUpdVerUc"},
                                               {"Y", "RemoteUpdVerUcLoop"},
                                               {"p", "AdjJ3mPllPhase"},
                                               {"M", "RemoteUpdMdrPhase"},
                                               {"s", "SaveJ3mFullFlash"},
                                               {"L", "LoadJ3mFullFlash"},
                                               {"e", "EraseJ3mFlashSlot"},
                                               {"T", "RepeatJ3mFlashRead"},
                                               {"r", "RemoteUpdRunMode"},
                                               {"Q", "RemoteUpdQuit"},
                                               {"q", "RemoteUpdQuit"},
                                               {"x", ""}});
}

TEST_F(RemoteUpdTest, TheImageFolderIsCurrentForDownloadsAndTheOldOneComesBack) {
  const std::string images = root_ + "/m/FOLBERN OWB/J3M/JTAG_Programmer/epcs_files";
  std::filesystem::create_directories(images);
  // Drive M is mapped onto the host folder under root_, so the menu's image folder exists as a
  // real directory.
  plat::SetDriveRoot('M', root_ + "/m");
  const std::string before = plat::CurDir();
  std::vector<std::string> inMenu, atVerify;
  // Records the current folder every time the menu's title row or the verify screen is presented.
  log_->watch = [&](const plat::Screen& s) {
    if (s.RowText(1).starts_with("  Remote Update ")) inMenu.push_back(plat::CurDir());
    if (s.RowText(1).starts_with("Verify FPGA with Flash")) atVerify.push_back(plat::CurDir());
  };
  // S leaves the program's folder current; the run mode's frame wait takes the z.
  Run({"S", "z", "Esc", "k", "q", "D", "3", "Enter", "R", "0", "Enter", "z", "q"});
  ASSERT_FALSE(inMenu.empty());
  // The first menu screen already has the image folder current.
  EXPECT_EQ(plat::HostPath(inMenu.front()), images) << "at entry";
  ASSERT_FALSE(atVerify.empty());
  // After "S" left another folder current, the verify screen still finds the image folder current
  // again.
  EXPECT_EQ(plat::HostPath(atVerify.back()), images) << "again before the verify";
  EXPECT_EQ(plat::CurDir(), before) << "restored on leaving";
  // "D 3 Enter" selected map 3, the only map the board saw.
  EXPECT_EQ(Board().Maps(), std::vector<int>{3});
  EXPECT_EQ(Modes().mode, 0xC1) << "run mode 1 on leaving";
  EXPECT_EQ(Modes().firstMask, 0xFF);
  EXPECT_EQ(Modes().secondMask, 0xFF);
  EXPECT_TRUE(log_->Errors().empty());
}

// With drive M left unmapped the image folder is missing, and the menu runs without an error line.
TEST_F(RemoteUpdTest, AMissingImageFolderIsNotReported) {
  const std::string before = plat::CurDir();
  Run({"q"});
  EXPECT_EQ(plat::CurDir(), before);
  EXPECT_EQ(Modes().mode, 0xC1) << "even when nothing else was done";
  EXPECT_TRUE(log_->Errors().empty());
}

TEST_F(RemoteUpdTest, ARunModeTypedAtTheTopOfTheRangeSendsItsLowByte) {
  std::vector<int> modes;
  log_->watch = [&](const plat::Screen&) {
    // Records each distinct mode the host audio holds while screens are presented.
    if (modes.empty() || modes.back() != Modes().mode) modes.push_back(Modes().mode);
  };
  // Q after the frame the mode command waits, which takes keys typed ahead.
  PressAt(NowMs() + 200, "q");
  Run({"r", "2147483647", "Enter"});
  log_->watch = nullptr;
  // 0xC0 + 0x7FFFFFFF in 32 bits, its low byte; then the mode the menu leaves.
  EXPECT_NE(std::find(modes.begin(), modes.end(), 0xBF), modes.end());
  EXPECT_EQ(Modes().mode, 0xC1);
}

TEST_F(RemoteUpdTest, AfterTheLinkPhaseScreenTheMenuIsTextAgain) {
  // Sets the globals so that "m" opens the link phase screen, whose 37 rows the watch detects.
  G.gEnQ3M = 3;
  G.g50Hz = 1;
  G.gZove_ABuf_Nfld = 1;
  G.gANchZ = 192;
  G.gZove_lnk_Mode = 1;
  G.gEnN4M = 1;
  G.gNCodV = 8;
  bool meters = false;
  // True once any presented screen has 37 rows.
  log_->watch = [&](const plat::Screen& s) { meters = meters || s.Rows() == 37; };
  Run({"m", "Q", "q"});
  EXPECT_TRUE(meters) << "the link phase screen ran";
  // Leaving the link phase screen brings back a 25 by 80 text screen with no picture and the menu
  // title.
  EXPECT_EQ(Screen().Rows(), 25);
  EXPECT_EQ(Screen().Cols(), 80);
  EXPECT_FALSE(Screen().ShowsPicture());
  EXPECT_EQ(Text(1, 1, 16), "  Remote Update ");
}

TEST_F(RemoteUpdTest, ThePllPhaseKeysStepTheChannelsPll) {
  // All keys are queued before the call; the routine reads them in turn until Q.
  Press({"+", "-", "C", "c", "C", "c", "C", "c", "C", "c", "+", "-"});
  for (int i = 0; i < 8; ++i) Press({"C"});
  Press({"x", "Q"});
  AdjJ3mPllPhase();
  // Register 0x2D is written only once, however many keys follow.
  EXPECT_EQ(Written(0x2D), std::vector<int>{4}) << "once at the start";
  // Four writes for the four + and - presses: C and c change the channel without writing register
  // 0x2A.
  EXPECT_EQ(Written(0x2A), (std::vector<int>{0x38, 0x28, 0x30, 0x30}));
  EXPECT_EQ(Text(1, 1, 44), "Adjust PLL Phase  <C> <+> <-> <Q>      Ch:00");
  // The + and - presses in the first session cancel out, leaving the phase count at 0.
  EXPECT_EQ(Text(1, 54, 5), " 0   ") << "the phase count back at 0";
  EXPECT_EQ(Screen().CsrLin(), 2) << "the line ended";

  // A fresh call starts again; its two C presses show channel 2 and its two + presses a phase
  // count of 2.
  Board().ClearPllWrites();
  Press({"C", "C", "+", "+", "Esc"});
  AdjJ3mPllPhase();
  EXPECT_EQ(Written(0x2A), (std::vector<int>{0x3A, 0x3A}));
  EXPECT_EQ(Text(1, 44, 1), "2");
  EXPECT_EQ(Text(1, 54, 5), " 2   ");
}

}  // namespace
