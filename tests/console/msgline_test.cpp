/*
 * Checks the message-line routines against a scripted keyboard and clock. Each test queues keys,
 * some at set times, calls one routine, and then reads the screen, cursor, colours, clock and
 * remaining keys through the fixture. Frames records every screen shown while a routine waits.
 * This lets LastShown and WasShown see a line that the routine blanks again before it returns.
 * Clock checks are exact: a key pressed at 300 leaves NowMs at 300 when the routine returns. In
 * calls such as MsgLine(mode, row, 5, 15, text), the third argument is the background and the
 * fourth the foreground.
 */
#include "console/msgline.h"

#include "console/settings.h"
#include "console/keycodes.h"
#include "fixture.h"
#include "frames.h"

namespace {

// The hint ErrPauseF9 shows for 1.5 s after any key that is not F9, F10, F11 or Ctrl-R, Home
// included. Its blanks and width matter because WasShown compares it character for character from
// column 2.
const std::string kHint = " <F9> to continue   <F10/F11> to abort   <Ctrl-R> to reset Q3M & continue     ";

}  // namespace

class MsgLineTest : public Q3mTest {
 protected:
  // The base fixture must be set up before Install, because the recorder then collects every
  // screen drawn by the routine under test.
  void SetUp() override {
    Q3mTest::SetUp();
    frames_ = &Frames::Install();
  }
  // The last screen shown before the routine returned.
  const Frames::Shot& LastShown() const { return frames_->shots.back(); }
  // Whether some screen shown held this text at the row from column 2, in the colours.
  bool WasShown(int row, const std::string& text, int fg, int bg) const {
    // Column 2 is where every message line starts; the routines leave column 1 out of the line.
    return frames_->Shown(row, 2, text, fg, bg);
  }

  // Set in SetUp; each test reads the shots it recorded.
  Frames* frames_ = nullptr;
};

// ErrMsg pads the caller's string in place and draws it in 15 on 12. It then waits for a key,
// blanks columns 1 to 79 in the colours it found (14 on 1), and restores colour and cursor. Column
// 80 is not touched.
TEST_F(MsgLineTest, ErrMsgShowsTheLineOnRow24WaitsAndRestores) {
  Screen().SetColor(14, 1);
  Screen().Locate(5, 10);
  Screen().Put(24, 80, {'#', 7, 0});
  PressAt(300, "x");
  std::string text = "WrCod - Bad DPRAM ACK!";
  ErrMsg(text);

  // The line is 78 wide: one leading blank plus the 22-character message take 23 columns, leaving
  // 55 blanks.
  const std::string shown = " WrCod - Bad DPRAM ACK!" + std::string(78 - 23, ' ');
  EXPECT_EQ(text, shown) << "the caller's text holds the padded line";
  const Frames::Shot& during = LastShown();
  EXPECT_EQ(during.RowText(24).substr(1, 78), shown);
  for (int c = 2; c <= 79; ++c) {
    ASSERT_EQ(during.At(24, c).fg, 15) << c;
    ASSERT_EQ(during.At(24, c).bg, 12) << c;
  }
  EXPECT_EQ(during.At(24, 1).bg, 0) << "column 1 is not part of the line";
  EXPECT_EQ(during.CsrLin(), 24);
  // The 23 characters fill columns 2 to 24, column 25 is the blank, and the cursor waits at 26.
  EXPECT_EQ(during.Pos(), 26) << "one blank behind the text";

  EXPECT_EQ(NowMs(), 300) << "waited for the key";
  EXPECT_EQ(Keys().Left(), 0u) << "the key is consumed";
  EXPECT_EQ(Row(24).substr(0, 79), std::string(79, ' '));
  EXPECT_TRUE(Coloured(24, 1, 79, 14, 1)) << "blanked in the colours found";
  EXPECT_EQ(Text(24, 80, 1), "#") << "column 80 is left alone";
  EXPECT_EQ(Screen().Fg(), 14);
  EXPECT_EQ(Screen().Bg(), 1);
  EXPECT_EQ(Screen().CsrLin(), 5);
  EXPECT_EQ(Screen().Pos(), 10);
  EXPECT_EQ(BeepCount(), 0);
}

TEST_F(MsgLineTest, ErrMsgNeverRings) {
  // The raw pointer is kept before the move so the test can still read the bell count; the
  // presenter slot owns the object afterwards.
  auto bells = std::make_unique<plat::HeadlessPresenter>();
  plat::HeadlessPresenter* headless = bells.get();
  plat::TheIo().presenter = std::move(bells);
  Press({"a", "b"});
  ErrMsg("one");
  G.gBeepOn = 1;
  Beep2();
  EXPECT_EQ(headless->Bells(), 0);
  EXPECT_EQ(BeepCount(), 0);
}

// The cursor column is the text length plus 4, capped at 80. For example, length 0 gives 2 + 1
// leading blank + 1 trailing blank = 4, and length 77 would give 81, so it stays at 80. Whatever
// the length, the caller's text comes back 78 long with a leading blank.
TEST_F(MsgLineTest, CursorStandsOneBlankBehindShortTexts) {
  struct Case {
    size_t len;
    int col;
  } cases[] = {{0, 4}, {1, 5}, {74, 78}, {75, 79}, {76, 80}, {77, 80}, {90, 80}};
  for (const Case& c : cases) {
    Screen().Locate(1, 1);
    std::string text(c.len, 'a');
    MsgLine(kMsgShow, 12, 5, 15, text);
    EXPECT_EQ(Screen().CsrLin(), 12) << c.len;
    EXPECT_EQ(Screen().Pos(), c.col) << c.len;
    EXPECT_EQ(text.size(), 78u) << c.len;
    EXPECT_EQ(text[0], ' ') << c.len;
  }
}

// The 80 digits are cut to their first 77 behind the leading blank, so 78 characters reach both
// the string and the screen. An empty string becomes 78 blanks, coloured 15 on 2 from column 2.
TEST_F(MsgLineTest, LongTextsShowTheirFirst77Characters) {
  std::string text;
  for (int i = 0; i < 80; ++i) text.push_back(char('0' + i % 10));
  const std::string original = text;
  MsgLine(kMsgShow, 3, 2, 15, text);
  EXPECT_EQ(text, " " + original.substr(0, 77));
  EXPECT_EQ(Text(3, 2, 78), text);
  std::string empty;
  MsgLine(kMsgShow, 4, 2, 15, empty);
  EXPECT_EQ(empty, std::string(78, ' '));
  EXPECT_TRUE(Coloured(4, 2, 78, 15, 2));
}

// kMsgSaveShow keeps one saved colour and cursor per row, and a second save replaces the first.
// kMsgClear therefore returns to what the first call left: 15 on 5, and cursor column 5 + 4 = 9
// for "first".
TEST_F(MsgLineTest, SecondSaveOnARowOverwritesTheFirst) {
  Screen().SetColor(7, 0);
  Screen().Locate(2, 2);
  MsgLine(kMsgSaveShow, 10, 5, 15, "first");   // saves 7 on 0 at (2, 2)
  MsgLine(kMsgSaveShow, 10, 1, 14, "second");  // saves what the first left: 15 on 5 at (10, 9)
  MsgLine(kMsgClear, 10, 0, 0, "");
  EXPECT_EQ(Screen().Fg(), 15);
  EXPECT_EQ(Screen().Bg(), 5);
  EXPECT_EQ(Screen().CsrLin(), 10);
  EXPECT_EQ(Screen().Pos(), 9);
  EXPECT_TRUE(Coloured(10, 1, 79, 15, 5));
}

// MsgLineShow restores colour and cursor but leaves the text and its 15 on 2 colouring on row 24.
TEST_F(MsgLineTest, RestoreWithoutBlankingLeavesTheLine) {
  Screen().SetColor(10, 0);
  Screen().Locate(7, 30);
  MsgLineShow(24, 2, 15, "kept");
  EXPECT_EQ(Text(24, 2, 5), " kept");
  EXPECT_TRUE(Coloured(24, 2, 78, 15, 2));
  EXPECT_EQ(Screen().Fg(), 10);
  EXPECT_EQ(Screen().CsrLin(), 7);
  EXPECT_EQ(Screen().Pos(), 30);
}

// Rows 26 and -1 have no saved-state slot, so even kMsgClear throws before touching the screen.
TEST_F(MsgLineTest, RowsWithoutASlotAreAFault) {
  EXPECT_THROW(MsgLine(kMsgSaveShow, 26, 5, 15, "x"), std::out_of_range);
  EXPECT_THROW(MsgLine(kMsgClear, -1, 5, 15, "x"), std::out_of_range);
}

// A Home typed ahead ends the program while ErrMsg waits. The screen is cleared and the colours
// are reset to 7 on gBkColor.
TEST_F(MsgLineTest, HomeAtAnErrorLineEndsTheProgramEvenWhenTypedAhead) {
  Screen().SetColor(14, 1);
  Press({"Home"});
  EXPECT_PROGRAM_END(ErrMsg("WrCod - Bad DPRAM ACK!"), 0);
  EXPECT_EQ(Row(24), std::string(80, ' ')) << "the screen is cleared";
  EXPECT_EQ(Screen().Fg(), 7);
  EXPECT_EQ(Screen().Bg(), G.gBkColor);
}

// Outside ErrMsg, Home is an ordinary key. MsgLineWait returns it, still waits the full 700 ms,
// and leaves "a" queued.
TEST_F(MsgLineTest, HomeBeforeATimedMessageIsJustAKey) {
  Press({"Home", "a"});
  plat::KeyCode key = "junk";
  MsgLineWait(24, 5, 15, "timed", key, 700);
  EXPECT_EQ(key, KeyHome);
  EXPECT_EQ(NowMs(), 700);
  EXPECT_EQ(Keys().Left(), 1u);
}

// With no key the result is empty after 500 ms. Keys at 600 and 700 both fall inside the next
// pause, which runs from 500 to 1500. Only the first is returned, and "b" stays for the next read.
TEST_F(MsgLineTest, TimedMessageLastsItsTimeAndTakesTheFirstKey) {
  plat::KeyCode key = "junk";
  MsgLineWait(24, 5, 15, "nothing pressed", key, 500);
  EXPECT_EQ(key, "");
  EXPECT_EQ(NowMs(), 500);
  PressAt(600, "a");
  PressAt(700, "b");
  MsgLineWait(24, 5, 15, "keys pressed", key, 1000);
  EXPECT_EQ(key, "a");
  EXPECT_EQ(NowMs(), 1500) << "keys do not shorten the pause";
  EXPECT_EQ(plat::Inkey(), "b");
  EXPECT_TRUE(WasShown(24, " keys pressed ", 15, 5));
  EXPECT_EQ(Row(24).substr(0, 79), std::string(79, ' '));
}

// Each of the five keys before F9 shows kHint for 1.5 s and then the message again, so the clock
// ends at 5 × 1500 = 7500. F9 ends the pause with the row blanked and the cursor restored.
TEST_F(MsgLineTest, ErrPauseF9AnswersOtherKeysWithTheHint) {
  Screen().Locate(3, 3);
  Press({"a", "Esc", "F1", "Home", "Enter", "F9"});
  std::string text = "WaitDprAck - Timo 300";
  plat::KeyCode key;
  ErrPauseF9(24, 12, 15, text, key);
  EXPECT_EQ(key, KeyF9);
  EXPECT_EQ(NowMs(), 5 * 1500) << "1.5 s for each of the five other keys";
  EXPECT_TRUE(WasShown(24, kHint, 15, 12));
  EXPECT_TRUE(WasShown(24, text, 15, 12)) << "the message comes back after the hint";
  EXPECT_EQ(Screen().CsrLin(), 3);
  EXPECT_EQ(Screen().Pos(), 3);
  EXPECT_EQ(Row(24).substr(0, 79), std::string(79, ' '));
}

// "x" at 0 starts a 1.5 s hint. Ctrl-R pressed at 100 does not cut the hint short; after it,
// Ctrl-R is returned as its key code with the clock at 1500.
TEST_F(MsgLineTest, ErrPauseF9HintStaysItsTimeWhateverIsPressed) {
  PressAt(0, "x");
  PressAt(100, "Ctrl-R");
  plat::KeyCode key;
  ErrPauseF9(24, 12, 15, "msg", key);
  EXPECT_EQ(key, "\x12");
  EXPECT_EQ(NowMs(), 1500);
}

// The "b" costs one 1.5 s hint before F10 ends the program and clears the screen. F11 ends it the
// same way.
TEST_F(MsgLineTest, ErrPauseF9EndsTheProgramOnF10AndF11) {
  plat::KeyCode key;
  Press({"b", "F10"});
  EXPECT_PROGRAM_END(ErrPauseF9(24, 12, 15, "msg", key), 0);
  EXPECT_EQ(Row(24), std::string(80, ' '));
  EXPECT_EQ(NowMs(), 1500);
  Press({"F11"});
  EXPECT_PROGRAM_END(ErrPauseF9(24, 12, 15, "msg", key), 0);
}

// PauseIfKey watches for a key for half a second. An Esc found within that time ends the call at
// once and is consumed.
TEST_F(MsgLineTest, PauseIfKeySwallowsEscWithoutPausing) {
  PressAt(200, "Esc");
  PauseIfKey();
  EXPECT_EQ(NowMs(), 200);
  EXPECT_EQ(Keys().Left(), 0u);
}

// With no key the call takes exactly 500 ms. In the second call, "a" at 600 falls inside the half
// second and holds the pause until "b" arrives at 5000; both keys are consumed.
TEST_F(MsgLineTest, PauseIfKeyHoldsOnOtherKeysUntilAFurtherKey) {
  PauseIfKey();
  EXPECT_EQ(NowMs(), 500) << "nothing pressed: half a second";
  PressAt(600, "a");
  PressAt(5000, "b");
  PauseIfKey();
  EXPECT_EQ(NowMs(), 5000);
  EXPECT_EQ(Keys().Left(), 0u);
}

// WaitKey blocks until the F3 at 250 and returns it. WaitAnyKey consumes "a" and "b", leaving "c".
// FlushKeys empties the queue.
TEST_F(MsgLineTest, KeyWaits) {
  PressAt(250, "F3");
  EXPECT_EQ(WaitKey(), KeyF3);
  EXPECT_GE(NowMs(), 250);

  Press({"a", "b", "c"});
  WaitAnyKey();
  EXPECT_EQ(plat::Inkey(), "c") << "WaitAnyKey takes one key and discards the next";

  Press({"a", "b"});
  FlushKeys();
  EXPECT_EQ(Keys().Left(), 0u);
}

// Starting at row 3, the prompt lands on row 4 and the cursor ends at row 6, column 1. The key is
// consumed.
TEST_F(MsgLineTest, PressAnyKeyPrintsItsLinesAndTakesAKey) {
  Screen().Locate(3, 5);
  Press({"q"});
  PressAnyKey();
  EXPECT_EQ(Text(4, 1, 25), "Press any key to continue") << "row 3 ended by the empty line";
  EXPECT_EQ(Screen().CsrLin(), 6);
  EXPECT_EQ(Screen().Pos(), 1);
  EXPECT_EQ(Keys().Left(), 0u);
}

// With no key PressAnyKeyT sleeps the full 2000 ms. A key arriving at 2100 ends the second wait
// 100 ms in, and the key is left queued for the caller.
TEST_F(MsgLineTest, PressAnyKeyTSleepsAndLeavesTheKey) {
  Screen().Locate(1, 1);
  PressAnyKeyT(2000);
  EXPECT_EQ(NowMs(), 2000);
  EXPECT_EQ(Text(2, 1, 25), "Press any key to continue");
  PressAt(2100, "k");
  PressAnyKeyT(2000);
  EXPECT_EQ(NowMs(), 2100);
  EXPECT_EQ(plat::Inkey(), "k");
}

// ClearLine blanks columns 1 to 79 in the current colours (7 on 4), keeps column 80, and leaves
// the cursor at the start of the row.
TEST_F(MsgLineTest, ClearLineBlanks79ColumnsInTheCurrentColours) {
  Screen().Locate(9, 1);
  Screen().Print(std::string(80, 'x'));
  Screen().SetColor(7, 4);
  ClearLine(9);
  EXPECT_EQ(Row(9), std::string(79, ' ') + "x");
  EXPECT_TRUE(Coloured(9, 1, 79, 7, 4));
  EXPECT_EQ(Screen().CsrLin(), 9);
  EXPECT_EQ(Screen().Pos(), 1);
}
