// The multi viewer menu: its lines, the two debug entries and leaving it.
#include "app/multi_viewer_menu.h"

#include "console/keycodes.h"
#include "fixture.h"
#include "frames.h"
#include "menu_checks.h"

namespace {

class MultiViewerMenuTest : public Q3mTest {};

// Neither "x" nor "F1" is an entry, so the menu redraws after each one. When the typed-ahead keys
// run out it throws KeysExhausted, and that throw is the only way this test leaves the menu's
// loop.
TEST_F(MultiViewerMenuTest, ShowsItsEntriesAndRedrawsOnOtherKeys) {
  Frames& frames = Frames::Install();
  Press({"x", "F1"});
  EXPECT_THROW(ShowMultiViewerMenu(), plat::KeysExhausted);
  const char* lines[] = {"Multi Viewer Menu  ", "-------------------", "", " <1>  Debug 1", " <2>  Debug 2"};
  for (int row = 1; row <= 5; ++row) {
    std::string want = lines[row - 1];
    want.resize(80, ' ');
    EXPECT_EQ(Row(row), want) << "row " << row;
  }
  EXPECT_EQ(Screen().CsrLin(), 20);
  EXPECT_EQ(Screen().Pos(), 1);
  // Drawn once, then again after each of the two keys.
  int drawn = 0;
  // A shot counts as a draw when row 4 begins with the Debug 1 entry and the cursor stands on row
  // 20. The first draw plus one redraw for each of the two ignored keys gives 3.
  for (const Frames::Shot& s : frames.shots) drawn += s.RowText(4).rfind(" <1>  Debug 1", 0) == 0 && s.CsrLin() == 20;
  EXPECT_EQ(drawn, 3);
}

TEST_F(MultiViewerMenuTest, DebugEntriesTakeANumberAndQOrEscLeave) {
  for (const char* leave : {"q", "Q", "Esc"}) {
    Frames& frames = Frames::Install();
    // Each debug entry reads a number ended by a carriage return, "12" for the first and "h5" for
    // the second, before the leave key. So the "Value 1" prompt on row 20 must show at least once
    // per entry.
    Press({"1", "12\r", "2", "h5\r", leave});
    ShowMultiViewerMenu();
    EXPECT_EQ(Keys().Left(), 0u) << leave;
    int prompts = 0;
    for (const Frames::Shot& s : frames.shots) prompts += s.RowText(20).rfind("Value 1", 0) == 0;
    EXPECT_GE(prompts, 2) << leave;
  }
}

TEST_F(MultiViewerMenuTest, KeysReachTheirRoutines) {
  ExpectKeysReach(MultiViewerMenuKeys(), {{"1", "InputNum"},
                                          {"2", "InputNum"},
                                          {"3", ""},
                                          {"q", "quit"},
                                          {"Q", "quit"},
                                          {plat::KeyCode(KeyEsc), "quit"}});
}

TEST_F(MultiViewerMenuTest, ScreenSnapshot) {
  // No keys are typed, so the menu draws once and then throws, leaving its screen for the
  // snapshot.
  EXPECT_THROW(ShowMultiViewerMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "app/snapshots/multi_viewer_menu.txt"));
}

}  // namespace
