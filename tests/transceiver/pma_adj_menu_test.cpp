// The PMA adjust and eye screen on the simulated unit: its screen, its keys, the start
// arguments, the grid's cursor and scroll, value entry and steps, eye runs and eye-box
// runs, the board keys and what is kept from one call to the next.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "access/tq27m_pma.h"
#include "eye_support.h"
#include "menu_checks.h"
#include "platform/paths.h"
#include "settings/global_vars.h"
#include "transceiver/eye_draw.h"
#include "transceiver/link_menus.h"

namespace {

// Reads the frames recorded while the screen ran; each call in these tests ends on Q or returns at
// once.
class PmaAdjMenuTest : public EyeTest {
 protected:
  // The last screen shown before the screen was left.
  const Frames::Shot& Last() const { return frames_->shots.back(); }
  // Whether some screen shown held the text at the place.
  bool Showed(int row, int col, const std::string& text) const {
    // Scans every recorded frame, not only the last, so text shown only for a while, such as a
    // prompt, is found; col is 1-based.
    for (const Frames::Shot& s : frames_->shots)
      if (s.RowText(row).substr(size_t(col - 1), text.size()) == text) return true;
    return false;
  }
  // Eye position p on row 25 of the last screen: its mark, lane and module or board.
  std::string Position(int p) const { return Last().RowText(25).substr(size_t(20 * p + 2), 14); }
  int Param(int Sx, int lane, int number) {
    // -99 stays if Rd_Emphasis leaves the value unset, so a read that sets nothing does not pass
    // for a real value.
    int v = -99;
    Rd_Emphasis(Sx, lane, number, v);
    return v;
  }
};

TEST_F(PmaAdjMenuTest, ScreenSnapshotAndKeys) {
  Press({"Q"});
  // With the last argument 1 the board keys are allowed; a later test passes 0 to forbid them.
  TQ27m_PmaAdjMenu(-1, -1, -1, 1);
  EXPECT_TRUE(MatchesSnapshot(Last(), "transceiver/snapshots/pma_adj_menu.txt"));
  EXPECT_FALSE(Screen().Graphics()) << "the text console again";
  // "X", "5" and F9 reach no handler.
  ExpectKeysReach(PmaAdjMenuKeys(), {{"?", "PmaHelp"},
                                     {"1", "PmaEyePosKey"},
                                     {"4", "PmaEyePosKey"},
                                     {"*", "PmaEyePosKey"},
                                     {"&", "PmaEyePosKey"},
                                     {"l", "PmaLoopKey"},
                                     {"L", "PmaLoopKey"},
                                     {"V", "PmaBoardKey"},
                                     {"h", "PmaBoardKey"},
                                     {"P", "PmaBoardKey"},
                                     {"r", "PmaBoardKey"},
                                     {"S", "PmaSelectEyes"},
                                     {KeyF1, "PmaModuleKey"},
                                     {KeyF8, "PmaModuleKey"},
                                     {"z", "PmaClear"},
                                     {KeyLeft, "PmaMove"},
                                     {KeyPgDn, "PmaMove"},
                                     {KeyEnter, "PmaEnter"},
                                     {"+", "PmaStep"},
                                     {"-", "PmaStep"},
                                     {"e", "PmaEyeRun"},
                                     {"K", "PmaEyeBoxRun"},
                                     {"y", "PmaAutoBoxKey"},
                                     {"q", "quit"},
                                     {KeyEsc, "quit"},
                                     {"X", "none"},
                                     {"5", "none"},
                                     {KeyF9, "none"}});
}

TEST_F(PmaAdjMenuTest, TheStartArgumentsPlaceLanesOnTheEyePositions) {
  Press({"Q"});
  TQ27m_PmaAdjMenu(1, 5, 1, 0);
  const Frames::Shot& s = Last();
  // Positions 0 to 3 take rows 1 to 4 (L4M1, L4M2, SDT1, SDT2); 0 and 1 are chosen.
  EXPECT_EQ(Position(0), "# LCH=01 MOD=h");
  EXPECT_EQ(Position(1), "# LCH=02 MOD=h");
  EXPECT_EQ(Position(2), "  LCH=03 MOD=h");
  EXPECT_EQ(Position(3), "  LCH=04 MOD=h");
  // The # mark of a chosen position takes colour 14.
  EXPECT_EQ(s.At(25, 3).fg, 14);
  EXPECT_EQ(s.RowText(2).substr(1, 8), "SGM   00");
  EXPECT_EQ(s.RowText(3).substr(1, 8), "L4M1  01");
  EXPECT_EQ(s.RowText(5).substr(72, 3), "Q4M");
  EXPECT_EQ(s.RowText(2).substr(72, 1), "&");
  EXPECT_EQ(s.RowText(8).substr(65, 10), "A:00000000") << "the host's link status words";
}

TEST_F(PmaAdjMenuTest, TheCursorStaysInTheGridAndScrollsIt) {
  // Home, Left and Up cannot take the cursor off the first cell.
  Press({"Home", "Left", "Up", "Q"});
  TQ27m_PmaAdjMenu(-1, -1, -1, 1);
  EXPECT_EQ(Last().RowText(1).substr(11, 3), "PO1");
  EXPECT_EQ(Last().At(2, 12).fg, 10) << "the cursor on the first cell";
  frames_->shots.clear();
  Press({"End", "Q"});
  TQ27m_PmaAdjMenu(-1, -1, -1, 1);
  EXPECT_EQ(Last().RowText(1).substr(11, 35), "VOD DCG ACG VGA TRM HiR BwE SLR BwO") << "scrolled to offset 4";
  // The cursor cell takes colour 10, the cell before it 14.
  EXPECT_EQ(Last().At(2, 44).fg, 10);
  EXPECT_EQ(Last().At(2, 40).fg, 14);
  frames_->shots.clear();
  Press({"PgDn", "Q"});
  TQ27m_PmaAdjMenu(-1, -1, -1, 1);
  // PgDn brings the last row to the bottom, scrolling the first rows off, so row 2 now shows MIX1.
  EXPECT_EQ(Last().RowText(15).substr(1, 8), "Nlk7  14") << "the last of 20 rows at the bottom";
  EXPECT_EQ(Last().RowText(2).substr(1, 8), "MIX1  01");
  EXPECT_EQ(Last().At(15, 12).fg, 10) << "a new call starts at the first cell";
}

TEST_F(PmaAdjMenuTest, EnterAndStepsWriteTheCursorsCell) {
  const int Sx = 0x0000, lane = 18;  // codec module 0 from the PC; row PGM2
  // The cell starts at -5, so the 0 below can only come from the empty entry.
  TQ27m_Wr_Emphasis(Sx, lane, 0, -5);
  // Down to PGM2; Enter on an empty line writes 0, and two + steps make 2; Right twice to
  // parameter 2, -7.6 entered, then one - step.
  Press({"Down", "Enter", "Enter", "+", "+", "Right", "Right", "Enter", "-7.6", "Enter", "-", "Q"});
  TQ27m_PmaAdjMenu(-1, -1, -1, 1);
  EXPECT_EQ(Param(Sx, lane, 0), 2) << "an empty line wrote 0, then two steps";
  EXPECT_EQ(Param(Sx, lane, 2), -9) << "-7.6 rounds to -8, then one step down";
  // The prompt shows at row 15, column 66 while a value is entered.
  EXPECT_TRUE(Showed(15, 66, "Val? "));
  EXPECT_TRUE(Showed(3, 20, "-08")) << "the cell shown after the entry";
  EXPECT_EQ(Last().RowText(3).substr(19, 3), "-09");
  EXPECT_EQ(Last().At(3, 20).fg, 10);
  EXPECT_EQ(Last().RowText(15).substr(65, 15), std::string(15, ' ')) << "the prompt area cleared";
}

TEST_F(PmaAdjMenuTest, AKeyDuringAnEyeRunIsDroppedDuringAnEyeBoxRunExecuted) {
  // L arrives during the eye run of E and is dropped, so the loop stays OFF.
  Press({"E", "L", "Q"});
  TQ27m_PmaAdjMenu(-1, -1, -1, 1);
  EXPECT_EQ(Last().RowText(4).substr(72, 3), "OFF") << "L was dropped";
  EXPECT_EQ(Screen().Graphics(), false);
  // More than 128 eye counts on codec module 0: the key did not cut the scan of position 1 short.
  EXPECT_GT(Fpga().CodecGx(0)->EyeCounts(), 128) << "a full scan of position 1";

  frames_->shots.clear();
  // During an eye-box run the L is read and turns the loop on.
  Press({"K", "L", "Q"});
  TQ27m_PmaAdjMenu(-1, -1, -1, 1);
  EXPECT_EQ(Last().RowText(4).substr(72, 3), "ON ") << "L was executed";
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(PmaAdjMenuTest, WithTheLoopOnEyeRunsRepeatUntilAKeyKeepingEachSweep) {
  Install("fpga.eyes = Q:3:30-70:12 Q:4:closed");
  // The host board, positions 0 and 1 on lanes 3 and 4 (rows 3 and 4).
  const long before = Fpga().HostGx()->EyeCounts();
  Press({"L", "E"});
  // The x at 2 s ends the looping run without being executed; Q a millisecond later leaves the
  // screen.
  PressAt(NowMs() + 2000, "x");  // ends the run, dropped
  PressAt(NowMs() + 2001, "Q");
  TQ27m_PmaAdjMenu(1, 5, 3, 1);
  EXPECT_GT((Fpga().HostGx()->EyeCounts() - before) / 2, 2 * 2 * 128) << "more than one sweep";
  // EyeKept2x holds what the sweeps kept per position: lane 4's closed eye keeps 3, the unchosen
  // position 2 keeps 0.
  EXPECT_EQ(EyeKept2x(0, 32, 0), 0) << "lane 3's middle is open";
  EXPECT_EQ(EyeKept2x(1, 32, 0), 3) << "lane 4 is closed: 1023 errors";
  EXPECT_EQ(EyeKept2x(2, 32, 0), 0) << "position 2 was not chosen";
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(PmaAdjMenuTest, BoardKeysModulesAndTheKeptChoices) {
  Press({"H", "Z", "Q"});
  // A nonzero status word in the third slot of 64 bytes, the one row 10 labels C.
  Host().Space().Write(0xFF201404 + 64 * 2, 4, 0x1234ABCD);
  // Last argument 0 forbids the board keys: H is ignored, NPC stays, and Z writes nothing.
  TQ27m_PmaAdjMenu(-1, -1, -1, 0);
  EXPECT_EQ(Last().RowText(5).substr(72, 3), "NPC") << "board keys forbidden";
  EXPECT_EQ(Host().Space().Read(0xFF201404 + 64 * 2, 4), 0x1234ABCDu) << "Z on another path writes nothing";

  frames_->shots.clear();
  Press({"H", "Q"});
  // With 1, H selects the Q4M board, and row 10 shows the status word written above.
  TQ27m_PmaAdjMenu(-1, -1, -1, 1);
  EXPECT_EQ(Last().RowText(5).substr(72, 3), "Q4M");
  EXPECT_EQ(Last().RowText(10).substr(65, 10), "C:1234ABCD");
  frames_->shots.clear();
  Press({"Z", "Q"});
  TQ27m_PmaAdjMenu(-1, -1, -1, 1);
  // The board chosen by H is kept for the next call.
  EXPECT_EQ(Last().RowText(5).substr(72, 3), "Q4M") << "the board is kept";
  EXPECT_EQ(Host().Space().Read(0xFF201404 + 64 * 2, 4), 0u) << "Z clears the status words";

  // Modules: F3 takes module 2; an absent module changes nothing.
  Install("codec.modules = 0x35");
  G.gModAct = 0x35;
  frames_->shots.clear();
  // P selects the PC's path; F3 takes module 2, shown as C; F2 names absent module 1 and changes
  // nothing.
  Press({"P", "F3", "F2", "Q"});
  TQ27m_PmaAdjMenu(-1, -1, -1, 1);
  EXPECT_EQ(Last().RowText(1).substr(72, 1), "C");
  EXPECT_EQ(Last().RowText(5).substr(72, 3), "NPC");
  EXPECT_EQ(G.gNmmBrdCache, 0) << "the codec boards released on leaving the PC's path";
  frames_->shots.clear();
  Press({"Q"});
  // 0x0302 names module 3, absent, so the next present module, 4, is taken and shown as E.
  TQ27m_PmaAdjMenu(0x0302, -1, -1, 1);
  EXPECT_EQ(Last().RowText(1).substr(72, 1), "E") << "module 3 is absent: the next present one";
  EXPECT_EQ(Last().RowText(5).substr(72, 3), "N4M");
}

TEST_F(PmaAdjMenuTest, SelectingEyesTakesTheCursorsRowsAsFarAsTheTableGoes) {
  // The storage board's 12 rows: all four on the second-to-last row take two.
  Press({"R", "1", "S", "*", "PgDn", "Up", "S", "Q"});
  TQ27m_PmaAdjMenu(-1, -1, -1, 1);
  EXPECT_EQ(Position(0), "# LCH=22 MOD=r");
  EXPECT_EQ(Position(1), "# LCH=23 MOD=r");
  EXPECT_EQ(Position(2), "# LCH=00 MOD=A") << "as at the start";
  EXPECT_EQ(Position(3), "# LCH=00 MOD=A");
  frames_->shots.clear();
  // 2 picks position 1 alone; Down moves the cursor to row 01, and S takes that row while position
  // 0 loses its mark.
  Press({"2", "Down", "S", "Q"});
  TQ27m_PmaAdjMenu(-1, -1, -1, 1);
  EXPECT_EQ(Position(1), "# LCH=01 MOD=r") << "one position: the cursor's row";
  EXPECT_EQ(Position(0), "  LCH=22 MOD=r");
}

TEST(PmaAdjHelp, TheShippedHelpFitsTheScreensWidth) {
  // The help file shipped with the sources, read in binary so that CR LF endings are handled
  // below.
  std::ifstream in(std::string(Q3M_TESTS_DIR) + "/../src/transceiver/SubA10_PMA_Adj.hlp", std::ios::binary);
  ASSERT_TRUE(in);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // A trailing CR from a CR LF ending does not count toward the 80 columns.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_LE(line.size(), 80u) << "line " << number << ": " << line;
  }
  // More than ten lines, so an empty file does not pass.
  EXPECT_GT(number, 10);
}

TEST_F(PmaAdjMenuTest, HelpShowsItsFileAndComesBackToTheWholeScreen) {
  ASSERT_TRUE(plat::WriteLines("SubA10_PMA_Adj.hlp", {"Adjust help line"}));
  Press({"?", "Esc", "Q"});
  TQ27m_PmaAdjMenu(-1, -1, -1, 1);
  bool title = false, help = false;
  // The help may span several frames, so every frame and every row is searched.
  for (const Frames::Shot& sh : frames_->shots)
    for (int r = 1; r <= 25; ++r) {
      title = title || sh.RowText(r).find("File: SubA10_PMA_Adj.hlp") != std::string::npos;
      help = help || sh.RowText(r).find("Adjust help line") != std::string::npos;
    }
  EXPECT_TRUE(title);
  EXPECT_TRUE(help);
  // After Esc the grid and the board area are drawn again.
  EXPECT_EQ(Last().RowText(2).substr(1, 8), "PGM1  20") << "the screen drawn again";
  EXPECT_EQ(Last().RowText(12).substr(51, 11), "<H> Q4M    ");
}

TEST_F(PmaAdjMenuTest, WithoutAnyBoardPathTheScreenReturnsAtOnce) {
  G.gModAct = 0;
  // No codec module and no board path, so the screen has nothing to show.
  G.gPath1Avail = G.gPath2Avail = G.gPath3Avail = 0;
  TQ27m_PmaAdjMenu(-1, -1, -1, 1);
  EXPECT_FALSE(Screen().Graphics());
  // It returns before drawing any frame or switching to graphics.
  EXPECT_TRUE(frames_->shots.empty());
}

}  // namespace
