/*
 * Checks how SetVar_NmmFwOpMode turns the operating-mode global into a twelve-character name and
 * channel counts for both board generations. It also checks the menus that let an operator choose
 * a mode. Tests write the globals in G directly, call the routine and read G back. Frames records
 * the error line that an invalid mode shows for one second. The menu tests type keys ahead and
 * read the drawn rows, KeysReachTheirRoutines inspects the key tables the menus dispatch through,
 * and ScreenSnapshots compares each drawn menu with a stored screen.
 */
#include "console/op_modes.h"

#include <string>

#include "console/settings.h"
#include "console/keycodes.h"
#include "console/op_mode_menus.h"
#include "fixture.h"
#include "frames.h"
#include "menu_checks.h"

namespace {

class OpModesTest : public Q3mTest {
 protected:
  // The recorder must be installed after the base fixture so it catches the error line drawn
  // during SetVar_NmmFwOpMode.
  void SetUp() override {
    Q3mTest::SetUp();
    frames_ = &Frames::Install();
  }
  // The error line is drawn from column 2 in 15 on 12, with one blank on each side of the text.
  bool ErrorShown(const std::string& text) const { return frames_->Shown(24, 2, " " + text + " ", 15, 12); }

  Frames* frames_ = nullptr;
};

TEST_F(OpModesTest, NamesAndCountsOfEveryModeOfBothGenerations) {
  struct Case {
    int enN4M, tdCh, mode;
    int modeAfter;
    const char* name;
    int chPerMod, nbrDpr, chPly;
    // Invalid cases must show the error line and cost exactly one second.
    bool invalid = false;
  } cases[] = {
      // Generation 4; it always works in true dual channel.
      {1, 0, 0, 0, "(0) 1CH-Full", 1, 1, 1},
      {1, 1, 2, 2, "(2) 2CH-Full", 2, 2, 2},
      {1, 0, 7, 7, "(7) 4CH-Full", 4, 4, 4},
      {1, 1, 5, 5, "(5)   ??????", 1, 1, 1, true},
      {1, 1, 1, 1, "(1)   ??????", 1, 1, 1, true},
      {1, 1, -1, -1, "(F)   ??????", 1, 1, 1, true},
      // Generation 3 in true dual channel: 1 and 3 become 2.
      {0, 1, 0, 0, "(0) 1CH-Dufr", 1, 1, 1},
      {0, 1, 1, 2, "(2) 2CH-Full", 2, 2, 2},
      {0, 1, 2, 2, "(2) 2CH-Full", 2, 2, 2},
      {0, 1, 3, 2, "(2) 2CH-Full", 2, 2, 2},
      {0, 1, 4, 4, "(4)   1CH-PP", 1, 1, 1},
      {0, 1, 5, 5, "(5)   4CH-HD", 4, 2, 2},
      {0, 1, 8, 8, "(8)  1CH-Enh", 1, 1, 1},
      {0, 1, 7, 7, "(7)   ??????", 1, 1, 1, true},
      {0, 1, 10, 10, "(A)   ??????", 1, 1, 1, true},
      {0, 1, -1, -1, "(F)   ??????", 1, 1, 1, true},
      {0, 1, 17, 17, "(1)   ??????", 1, 1, 1, true},
      // Generation 3 with another true-dual-channel value than 1: no normalisation, and
      // the modes of the true-dual-channel table.
      {0, 2, 3, 3, "(3)   ??????", 1, 1, 1, true},
      {0, 2, 5, 5, "(5)   4CH-HD", 4, 2, 2},
      // Generation 3 without true dual channel.
      {0, 0, 0, 0, "(0) 1CH-Dufr", 1, 1, 1},
      {0, 0, 1, 1, "(1)  2CH-Lnk", 2, 1, 2},
      {0, 0, 2, 2, "!2! 2CH-Full", 2, 2, 2},
      {0, 0, 3, 3, "!3! 2CH-Lnk+", 1, 1, 1},
      {0, 0, 4, 4, "(4)   1CH-PP", 1, 1, 1},
      {0, 0, 5, 5, "!5!   4CH-HD", 4, 2, 2},
      {0, 0, 8, 8, "!8!  1CH-Enh", 1, 1, 1},
      {0, 0, 6, 6, "(6)   ??????", 1, 1, 1, true},
  };
  for (const Case& c : cases) {
    const std::string where = "gen " + std::to_string(c.enN4M ? 4 : 3) + " tdch " + std::to_string(c.tdCh) +
                              " mode " + std::to_string(c.mode);
    G.gEnN4M = c.enN4M;
    G.gQ3mTDCh = c.tdCh;
    G.gNmmFwOpMode = c.mode;
    // 99 is a value no mode gives, so the test sees that the play count was written.
    G.gNmmChPerModPly = 99;
    frames_->shots.clear();
    const int64_t t0 = NowMs();
    SetVar_NmmFwOpMode();
    EXPECT_EQ(G.gNmmFwOpMode, c.modeAfter) << where;
    EXPECT_EQ(G.gNmmFwOpMode_Name, c.name) << where;
    EXPECT_EQ(G.gNmmFwOpMode_Name.size(), 12u) << where;
    EXPECT_EQ(G.gNmmChPerMod, c.chPerMod) << where;
    EXPECT_EQ(G.gNmmNbrDpr, c.nbrDpr) << where;
    EXPECT_EQ(G.gNmmChPerModPly, c.chPly) << where;
    // Generation 4 forces gQ3mTDCh to 1; generation 3 leaves it as set.
    if (c.enN4M) EXPECT_EQ(G.gQ3mTDCh, 1) << where;
    else EXPECT_EQ(G.gQ3mTDCh, c.tdCh) << where;
    const std::string message = c.enN4M ? "SetVar_N4mFwOpMode: invalid N4mFwOpMode"
                                        : "SetVar_N3mFwOpMode: invalid N3mFwOpMode";
    EXPECT_EQ(ErrorShown(message), c.invalid) << where;
    EXPECT_EQ(NowMs() - t0, c.invalid ? 1000 : 0) << where;
    // Row 24 ends blank whether or not the error line appeared.
    EXPECT_EQ(Row(24), std::string(80, ' ')) << "the line goes again: " << where;
  }
}

// The key at 300 is consumed during the one-second line without shortening it. "b" at 1500 is
// still in the future, so it counts as left while Inkey finds nothing yet.
TEST_F(OpModesTest, AKeyPressedDuringTheInvalidModeLineIsConsumed) {
  G.gEnN4M = 1;
  G.gNmmFwOpMode = 9;
  PressAt(300, "a");
  PressAt(1500, "b");
  SetVar_NmmFwOpMode();
  EXPECT_EQ(NowMs(), 1000) << "a key does not shorten the line";
  EXPECT_EQ(Keys().Left(), 1u);
  EXPECT_EQ(plat::Inkey(), "");
}

// Generation 3 zeroes gXDCamEnable and gSelMvpOut unless gHdMd is 1 or 2 and gRevV is 201;
// generation 4 keeps both.
TEST_F(OpModesTest, Generation3KeepsXdcamAndMultiViewerOnlyInHdOnTheBaseBoard201) {
  struct Case {
    int enN4M, hdMd, revV;
    bool kept;
  } cases[] = {
      {0, 1, 201, true}, {0, 0, 201, false}, {0, 1, 200, false}, {0, 2, 201, true}, {0, 0, 0, false},
      // Generation 4 leaves both alone.
      {1, 0, 0, true},
  };
  for (const Case& c : cases) {
    G.gEnN4M = c.enN4M;
    G.gHdMd = c.hdMd;
    G.gRevV = c.revV;
    G.gNmmFwOpMode = 0;
    G.gXDCamEnable = 3;
    G.gSelMvpOut = 4;
    SetVar_NmmFwOpMode();
    EXPECT_EQ(G.gXDCamEnable, c.kept ? 3 : 0) << c.enN4M << " " << c.hdMd << " " << c.revV;
    EXPECT_EQ(G.gSelMvpOut, c.kept ? 4 : 0) << c.enN4M << " " << c.hdMd << " " << c.revV;
  }
}

// Key 5 is not a mode, so the menu is drawn again and the next key, 2, is taken. Choosing a mode
// also sets gQ3mTDCh to 1. q, Q and Esc leave without a change.
TEST_F(OpModesTest, Generation4MenuShowsTheModesAndTakesOnlyThem) {
  G.gEnN4M = 1;
  G.gQ3mTDCh = 0;
  G.gNmmFwOpMode = 7;
  G.gNmmFwOpMode_Name = "(7) 4CH-Full";
  Press({"5", "2"});
  SelFwOpModeMenu();
  EXPECT_EQ(G.gNmmFwOpMode, 2);
  EXPECT_EQ(G.gQ3mTDCh, 1);
  EXPECT_EQ(Keys().Left(), 0u) << "key 5 showed the menu again";

  EXPECT_EQ(Text(1, 1, 41), "Select N4M Codec Firmware Operating Mode ");
  EXPECT_EQ(Text(2, 1, 42), std::string(41, '-') + " ");
  EXPECT_EQ(Row(3), std::string(80, ' '));
  EXPECT_EQ(Text(4, 1, 24), " Current:  (7) 4CH-Full ");
  // The twelve-character mode name starts at column 12 in 15 on 0.
  EXPECT_TRUE(Coloured(4, 12, 12, 15, 0));
  EXPECT_EQ(Row(5), std::string(80, ' '));
  EXPECT_EQ(Text(6, 1, 25), " <0> Single Channel Mode ");
  EXPECT_EQ(Text(7, 1, 38), " <2> Dual Channel (True Dual Channel) ");
  EXPECT_EQ(Text(8, 1, 38), " <7> Quad Channel (True Quad Channel) ");
  EXPECT_EQ(Row(9), std::string(80, ' '));
  for (int row = 6; row <= 8; ++row) {
    // The "<n>" at columns 2 to 4 is drawn in 14 on 0; the text after it is in 7 on 0.
    EXPECT_TRUE(Coloured(row, 2, 3, 14, 0)) << row;
    EXPECT_TRUE(Coloured(row, 5, 10, 7, 0)) << row;
  }
  EXPECT_EQ(Screen().Fg(), 7);

  for (const char* leave : {"q", "Q", "Esc"}) {
    Press({leave});
    N4m_SelFwOpModeMenu();
    EXPECT_EQ(G.gNmmFwOpMode, 2) << leave;
  }
  G.gQ3mTDCh = 0;
  Press({"7"});
  N4m_SelFwOpModeMenu();
  EXPECT_EQ(G.gNmmFwOpMode, 7);
  EXPECT_EQ(G.gQ3mTDCh, 1);
}

// The generation-3 menu ends on any single key. 7 is no mode, so it leaves at once and 5 stays
// queued for the next call, which takes it. In the table, key 3 chooses mode 3 only when gQ3mTDCh
// is 1, and no key changes gQ3mTDCh.
TEST_F(OpModesTest, Generation3MenuTakesOneKey) {
  G.gEnN4M = 0;
  G.gQ3mTDCh = 1;
  G.gNmmFwOpMode = 0;
  G.gNmmFwOpMode_Name = "(0) 1CH-Dufr";
  Press({"7", "5"});
  SelFwOpModeMenu();
  EXPECT_EQ(G.gNmmFwOpMode, 0) << "an unknown key leaves at once";
  EXPECT_EQ(Keys().Left(), 1u);

  const char* options[] = {
      " <0> Single Channel Mode (Dufr Compatible)",
      " <1> Dual Linked Channel Mode",
      " <2> Dual Channel (True Dual Channel)",
      " <3> Dual Linked Channel Enhanced (In play, get LCODE for Chn2 in DPRAM)",
      " <4> Single Channel Ping Pong (Slow Progressive Mode)",
      " <5> Quad HD mode (True Dual Power)",
      " <8> Single Channel Enhanced (Extended OSD & Jx Support)",
  };
  EXPECT_EQ(Text(1, 1, 41), "Select N3M Codec Firmware Operating Mode ");
  EXPECT_EQ(Text(2, 1, 42), std::string(41, '-') + " ");
  EXPECT_EQ(Text(4, 1, 24), " Current:  (0) 1CH-Dufr ");
  EXPECT_TRUE(Coloured(4, 12, 12, 15, 0));
  for (int i = 0; i < 7; ++i) {
    const std::string o = options[i];
    EXPECT_EQ(Text(6 + i, 1, int(o.size()) + 1), o + " ") << i;
    EXPECT_TRUE(Coloured(6 + i, 2, 3, 14, 0)) << i;
    EXPECT_TRUE(Coloured(6 + i, 5, 3, 7, 0)) << i;
  }
  EXPECT_EQ(Row(13), std::string(80, ' '));

  N3m_SelFwOpModeMenu();
  EXPECT_EQ(G.gNmmFwOpMode, 5);

  struct Case {
    int tdCh;
    const char* key;
    int expected;
  } cases[] = {
      {1, "3", 3}, {0, "3", 5}, {0, "1", 1}, {1, "8", 8}, {0, "q", 5}, {1, "Esc", 5}, {1, "F2", 5},
  };
  for (const Case& c : cases) {
    G.gQ3mTDCh = c.tdCh;
    G.gNmmFwOpMode = 5;
    Press({c.key});
    N3m_SelFwOpModeMenu();
    EXPECT_EQ(G.gNmmFwOpMode, c.expected) << c.tdCh << " " << c.key;
    EXPECT_EQ(G.gQ3mTDCh, c.tdCh);
  }
}

// In the generation-4 table, 1 and F1 beep and keys not listed, such as 5, redraw the menu. In the
// generation-3 table, 6 and 7 beep, and every key, beeping or not, leaves the menu.
TEST_F(OpModesTest, KeysReachTheirRoutines) {
  ExpectKeysReach(N4mOpModeMenuKeys(), {{"0", "PickN4mMode"},
                                        {"2", "PickN4mMode"},
                                        {"7", "PickN4mMode"},
                                        {"q", "quit"},
                                        {"Q", "quit"},
                                        {plat::KeyCode(KeyEsc), "quit"},
                                        {"1", "Beep2"},
                                        {KeyF1, "Beep2"}});
  EXPECT_EQ(MenuFind(N4mOpModeMenuKeys(), "5")->next, MenuNext::kRedraw) << "another key shows the menu again";
  ExpectKeysReach(N3mOpModeMenuKeys(), {{"0", "PickN3mMode"},
                                        {"3", "PickN3mMode"},
                                        {"8", "PickN3mMode"},
                                        {"q", "quit"},
                                        {"6", "Beep2"},
                                        {"7", "Beep2"}});
  for (const char* key : {"1", "q", "7"})
    EXPECT_EQ(MenuFind(N3mOpModeMenuKeys(), key)->next, MenuNext::kLeave) << "one key ends the menu";
}

// With no keys queued, each menu throws plat::KeysExhausted while waiting. The screen then holds
// the drawn menu for comparison with its snapshot file.
TEST_F(OpModesTest, ScreenSnapshots) {
  G.gNmmFwOpMode_Name = "(2) 2CH-TDCh";
  EXPECT_THROW(N4m_SelFwOpModeMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "console/snapshots/n4m_op_mode_menu.txt"));
  EXPECT_THROW(N3m_SelFwOpModeMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "console/snapshots/n3m_op_mode_menu.txt"));
}

}  // namespace
