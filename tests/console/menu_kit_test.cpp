// The menu kit: the rows it draws, dispatch from the key table, what follows each action,
// the sleeping wait, the timed refresh, the pending key and the key hook.
#include "console/menu_kit.h"

#include <string>
#include <vector>

#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "fixture.h"
#include "frames.h"

namespace {

// What the hooks and actions of the test menus saw, in order.
struct Trace {
  // Names logged by actions and hooks in the order they ran; the tests compare the whole list.
  std::vector<std::string> events;
  int value = 0;
  // The virtual clock's time, so that a refresh can log when it ran.
  int64_t Now() const { return plat::TheIo().clock->AsVirtual()->NowMs(); }
};

void Log(Trace& t, const std::string& what) { t.events.push_back(what); }
void Inc(Trace& t) {
  ++t.value;
  Log(t, "Inc");
}
void Add(Trace& t, int n) {
  t.value += n;
  Log(t, "Add");
}
void Dec(Trace& t) {
  --t.value;
  Log(t, "Dec");
}
void PrintResult(Trace& t) {
  plat::Scr().Print("result " + std::to_string(t.value));
  Log(t, "PrintResult");
}
// Logs the key that started the running action, which may be any of the entry's keys.
void SayKey(Trace& t) { Log(t, "key " + MenuKeyPressed()); }
// Leaves only once value is above 0, so the same key stays in the menu or ends it, depending on
// earlier keys.
void MaybeLeave(Trace& t) {
  Log(t, "MaybeLeave");
  if (t.value > 0) LeaveMenu();
}

// Entries are searched in order and the first holding the key wins. After an action the menu is
// drawn again unless the entry says kStay or kLeave. The quit entry ends RunMenu, which returns
// the key.
constexpr MenuKey<Trace> kTraceKeys[] = {
    {{"i"}, MENU_CALL(Inc, st)},
    {{"a", "A"}, MENU_CALL(Add, st, 10)},
    {{"i", "I"}, MENU_CALL(Dec, st)},  // "i" never reaches it: the entry above holds it
    {{"p"}, MENU_CALL(PrintResult, st), MenuNext::kStay},
    {{KeyF1, KeyCtrlB}, MENU_CALL(SayKey, st)},
    {{"m"}, MENU_CALL(MaybeLeave, st)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

// A row number of 0 puts the text on the row after the previous one, and a number places it there,
// so " <I> Increment" lands on row 4 and row 3 stays blank. The last row stands at row 7, column
// 30, in colour 10 on 1. In the fourth field each non-blank character marks a column drawn in the
// key colour.
constexpr MenuRow kTraceRows[] = {
    {0, 1, "Trace Menu"},
    {0, 1, "----------"},
    {4, 1, " <I> Increment", " <I>"},
    {0, 1, " <A> Add ten", "  A"},
    {7, 30, "Right", "", 10, 1},
};

// Rows, keys and a head hook that logs each draw; after drawing, the cursor is parked at row 20,
// column 1.
constexpr Menu<Trace> kTraceMenu{
    .rows = kTraceRows,
    .keys = kTraceKeys,
    .head = [](Trace& t) { Log(t, "draw"); },
    .cursorRow = 20,
};

class MenuKitTest : public Q3mTest {
 protected:
  // An empty pending key means none; otherwise RunMenu handles it before reading the keyboard.
  plat::KeyCode Run(const Menu<Trace>& menu, const plat::KeyCode& pending = {}) {
    return RunMenu(menu, trace_, pending);
  }

  Trace trace_;
};

TEST_F(MenuKitTest, RowsFlowOrStandWhereTheySayWithTheirKeyLettersInTheKeyColours) {
  Screen().SetColor(13, 5);  // the clear puts colour 7 on the background back
  EXPECT_THROW(Run(kTraceMenu), plat::KeysExhausted);
  const std::string rows[] = {"Trace Menu", "----------", "", " <I> Increment", " <A> Add ten"};
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(Row(r), rows[r - 1] + std::string(80 - rows[r - 1].size(), ' ')) << r;
  EXPECT_EQ(Text(7, 30, 6), "Right ");
  EXPECT_TRUE(Coloured(7, 30, 5, 10, 1));
  EXPECT_TRUE(Coloured(1, 1, 10, 7, 0));
  EXPECT_TRUE(Coloured(4, 2, 3, 14, 0)) << "<I>";
  EXPECT_TRUE(Coloured(4, 5, 10, 7, 0));
  EXPECT_TRUE(Coloured(5, 2, 1, 7, 0)) << "a blank of the key line leaves the text";
  EXPECT_TRUE(Coloured(5, 3, 1, 14, 0)) << "A";
  EXPECT_TRUE(Coloured(5, 4, 1, 7, 0));
  EXPECT_EQ(Screen().CsrLin(), 20);
  EXPECT_EQ(Screen().Pos(), 1);
  EXPECT_EQ(Screen().Fg(), 7) << "the rows leave the colours as they found them";
  EXPECT_EQ(Screen().Bg(), 0);
}

// kCls clears in the colours in use, 12 on 3, and then runs the head at 1,1. The rows take the
// colours the head set, and the tail runs below the last row at 2,1. With keyBg -1 the key letter
// takes background 2 from the head. kNone clears nothing, so the head runs where the cursor stood.
TEST_F(MenuKitTest, DrawingOrderColoursAndTheClearOfEachKind) {
  static constexpr MenuRow kRows[] = {{0, 1, "row", " K"}};
  constexpr auto head = [](Trace& t) {
    Log(t, "head at " + std::to_string(plat::Scr().CsrLin()) + "," + std::to_string(plat::Scr().Pos()));
    plat::Scr().SetColor(11, 2);
  };
  constexpr auto tail = [](Trace& t) {
    Log(t, "tail at " + std::to_string(plat::Scr().CsrLin()) + "," + std::to_string(plat::Scr().Pos()));
  };
  static constexpr MenuKey<Trace> kKeys[] = {{{"q"}, MENU_QUIT}};
  static constexpr Menu<Trace> kCls{.rows = kRows, .keys = kKeys, .clear = MenuClear::kCls, .head = head, .tail = tail,
                                    .keyBg = -1};
  static constexpr Menu<Trace> kNone{
      .rows = kRows, .keys = kKeys, .clear = MenuClear::kNone, .head = head, .tail = tail};

  Screen().SetColor(12, 3);
  Screen().Put(10, 10, {'#', 7, 0});
  Screen().Locate(3, 4);
  Press({"q"});
  Run(kCls);
  EXPECT_EQ(trace_.events, (std::vector<std::string>{"head at 1,1", "tail at 2,1"}));
  EXPECT_TRUE(Coloured(2, 1, 80, 12, 3)) << "cleared in the colours in use";
  EXPECT_TRUE(Coloured(1, 1, 1, 11, 2)) << "rows in the colours the head left";
  EXPECT_TRUE(Coloured(1, 2, 1, 14, 2)) << "key letter on the background in use";
  EXPECT_EQ(Screen().Fg(), 11);

  trace_.events.clear();
  Screen().Put(10, 10, {'#', 7, 0});
  Screen().Locate(3, 4);
  Press({"q"});
  Run(kNone);
  EXPECT_EQ(trace_.events, (std::vector<std::string>{"head at 3,4", "tail at 2,1"}));
  EXPECT_EQ(Text(10, 10, 1), "#") << "nothing cleared";
}

TEST_F(MenuKitTest, TheFirstEntryThatHoldsTheKeyWinsAndKeysCompareExactly) {
  struct Case {
    std::string key, name;
  } cases[] = {
      {"i", "Inc"}, {"I", "Dec"}, {"a", "Add"}, {"A", "Add"}, {"x", ""}, {"Q", "quit"}, {"\x1b", "quit"},
  };
  // MenuTarget gives the name of the entry a key reaches: "quit" for the quit entry and an empty
  // name for none.
  for (const Case& c : cases) EXPECT_EQ(MenuTarget<Trace>(kTraceKeys, c.key), c.name) << c.key;
  EXPECT_EQ(MenuTarget<Trace>(kTraceKeys, KeyF1), "SayKey");
  EXPECT_EQ(MenuTarget<Trace>(kTraceKeys, KeyF2), "");
  const MenuKey<Trace>* p = MenuFind<Trace>(kTraceKeys, "p");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->next, MenuNext::kStay);

  Press({"i", "I", "I", "a", "A", "x", "q"});
  EXPECT_EQ(Run(kTraceMenu), "q");
  // Keys compare exactly, so "I" reaches Dec while "i" reaches Inc: +1 -1 -1 +10 +10 gives 19.
  EXPECT_EQ(trace_.value, 1 - 1 - 1 + 10 + 10);
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(MenuKitTest, EachEntrySaysWhetherTheMenuIsDrawnAgainStaysOrEnds) {
  // Frames keeps each presented screen, so the test can see what stood while the menu waited.
  Frames& frames = Frames::Install();
  // Redraw after "i" and after "x" (no entry), none after "p": its result stays.
  Press({"i", "p", "x", "p", "Esc", "i"});
  EXPECT_EQ(Run(kTraceMenu), KeyEsc);
  EXPECT_EQ(trace_.events, (std::vector<std::string>{"draw", "Inc", "draw", "PrintResult", "draw", "PrintResult"}));
  EXPECT_EQ(Text(20, 1, 8), "result 1");
  EXPECT_EQ(Keys().Left(), 1u) << "Esc left the menu; the key after it waits";
  EXPECT_TRUE(frames.Shown(20, 1, "result 1", 7, 0)) << "the result stood at the next key";
}

TEST_F(MenuKitTest, AnActionReadsItsKeyAndMayLeaveAtRunTime) {
  // F1 and Ctrl-B reach one entry, which logs the key actually pressed. The first "m" finds value
  // 0 and stays; the second follows "i" and leaves, so Run returns "m" with one key unread.
  Press({"F1", "Ctrl-B", "m", "i", "m", "i"});
  EXPECT_EQ(Run(kTraceMenu), "m");
  EXPECT_EQ(trace_.events,
            (std::vector<std::string>{"draw", "key " + plat::KeyCode(KeyF1), "draw", "key \x02", "draw", "MaybeLeave",
                                      "draw", "Inc", "draw", "MaybeLeave"}));
  EXPECT_EQ(Keys().Left(), 1u);
}

// An action that opens another menu: the inner menu's key and leave request are its own.
void InnerMenu(Trace& t) {
  static constexpr MenuKey<Trace> kInnerKeys[] = {{{"m"}, MENU_CALL(MaybeLeave, st)}, {{"F1"}, MENU_CALL(SayKey, st)}};
  static constexpr Menu<Trace> kInner{.keys = kInnerKeys};
  // Value 1 makes the inner "m" leave. That leaves only the inner menu, and SayKey after it sees
  // the outer key "o" again.
  t.value = 1;
  RunMenu(kInner, t);
  SayKey(t);
}

TEST_F(MenuKitTest, MenusNest) {
  static constexpr MenuKey<Trace> kOuterKeys[] = {{{"o"}, MENU_CALL(InnerMenu, st)}, {{"q"}, MENU_QUIT}};
  static constexpr Menu<Trace> kOuter{.keys = kOuterKeys};
  Press({"o", "m", "q"});
  EXPECT_EQ(Run(kOuter), "q");
  EXPECT_EQ(trace_.events, (std::vector<std::string>{"MaybeLeave", "key o"})) << "the outer menu stayed";
  EXPECT_EQ(MenuKeyPressed(), "") << "no menu runs now";
}

TEST_F(MenuKitTest, AnEntryWithoutKeysTakesEveryOtherKey) {
  // The keyless entry matches any key no earlier entry holds, so "q" must come before it.
  static constexpr MenuKey<Trace> kKeys[] = {
      {{"q"}, MENU_QUIT},
      {{}, MENU_CALL(SayKey, st), MenuNext::kStay},
  };
  static constexpr Menu<Trace> kMenu{.keys = kKeys, .head = [](Trace& t) { Log(t, "draw"); }};
  EXPECT_EQ(MenuTarget<Trace>(kKeys, "z"), "SayKey");
  Press({"z", "F5", "q"});
  Run(kMenu);
  EXPECT_EQ(trace_.events, (std::vector<std::string>{"draw", "key z", "key " + plat::KeyCode(KeyF5)}));
}

TEST_F(MenuKitTest, TheWaitSleepsUntilTheKeyComes) {
  PressAt(5000, "i");
  PressAt(9000, "q");
  Run(kTraceMenu);
  EXPECT_EQ(NowMs(), 9000) << "the clock moved only by the waits";
  EXPECT_EQ(trace_.events, (std::vector<std::string>{"draw", "Inc", "draw"}));
  // With no key to come the wait does not poll: it gives up at once.
  EXPECT_THROW(Run(kTraceMenu), plat::KeysExhausted);
  EXPECT_EQ(NowMs(), 9000);
}

// Writes away from row 20, so the test can check that the cursor is put back.
void Refresh(Trace& t) {
  Log(t, "refresh " + std::to_string(t.Now()));
  plat::Scr().Locate(12, 40);
  plat::Scr().Print("status");
}

TEST_F(MenuKitTest, StatusRowsAreRefreshedBetweenKeysWhileTheMenuSleeps) {
  static constexpr MenuKey<Trace> kKeys[] = {
      {{"i"}, MENU_CALL(Inc, st), MenuNext::kStay},
      {{"q"}, MENU_QUIT},
  };
  static constexpr Menu<Trace> kMonitor{.keys = kKeys,
                                        .head = [](Trace& t) { Log(t, "draw"); },
                                        .cursorRow = 20,
                                        .refresh = Refresh,
                                        .refreshMs = 100};
  Frames& frames = Frames::Install();
  PressAt(250, "i");
  PressAt(330, "q");
  Run(kMonitor);
  // With refreshMs 100 the refresh runs at 0, 100 and 200 while the menu sleeps. The key at 250
  // runs Inc with no redraw, since its entry says kStay, and a refresh follows at once. The q at
  // 330 comes before any further refresh.
  EXPECT_EQ(trace_.events,
            (std::vector<std::string>{"draw", "refresh 0", "refresh 100", "refresh 200", "Inc", "refresh 250"}));
  EXPECT_EQ(NowMs(), 330) << "a key ends the sleep at once";
  ASSERT_FALSE(frames.shots.empty());
  EXPECT_EQ(frames.shots.back().CsrLin(), 20) << "the cursor goes back after each refresh";

  // Without a period the refresh runs once before each wait.
  static constexpr Menu<Trace> kOnce{.keys = kKeys, .refresh = Refresh};
  trace_.events.clear();
  PressAt(1000, "i");
  PressAt(2000, "q");
  Run(kOnce);
  // The clock goes on from 330: the refresh runs before the first wait and again after Inc, at
  // 1000.
  EXPECT_EQ(trace_.events, (std::vector<std::string>{"refresh 330", "Inc", "refresh 1000"}));
}

TEST_F(MenuKitTest, APendingKeyIsDispatchedBeforeTheFirstDrawWithoutTheKeyHook) {
  static constexpr Menu<Trace> kHooked{
      .rows = kTraceRows,
      .keys = kTraceKeys,
      .head = [](Trace& t) { Log(t, "draw"); },
      .afterKey = [](Trace& t) { Log(t, "after " + MenuKeyPressed()); },
  };
  Press({"x", "i", "q"});
  Run(kHooked, "a");
  // The pending "a" runs Add before the first draw and without the afterKey hook. Keys read later
  // call the hook even when, like "x", no entry takes them.
  EXPECT_EQ(trace_.events, (std::vector<std::string>{"Add", "draw", "after x", "draw", "after i", "Inc", "draw",
                                                     "after q"}));

  trace_.events.clear();
  EXPECT_EQ(Run(kHooked, "Q"), "Q") << "a pending quit key leaves before anything is drawn";
  EXPECT_EQ(trace_.events, std::vector<std::string>{});

  Press({"q"});
  Run(kHooked, "z");
  EXPECT_EQ(trace_.events, (std::vector<std::string>{"draw", "after q"})) << "a pending key of no entry does nothing";
}

TEST_F(MenuKitTest, AKeyHandedOnIsDispatchedNextAfterTheDrawAndRefreshWithoutTheKeyHook) {
  // r reads the next key itself with Inkey and hands it on. A handed key runs after the next
  // refresh, or after a draw and refresh when its entry redraws, and never calls afterKey.
  static constexpr MenuKey<Trace> kKeys[] = {
      {{"r"}, "run", [](Trace& t) { Log(t, "run"); MenuHandOn(plat::Inkey()); }, MenuNext::kStay},
      {{"d"}, "redraw", [](Trace& t) { Log(t, "redraw"); MenuHandOn("i"); }},
      {{"i"}, MENU_CALL(Inc, st), MenuNext::kStay},
      {{"l"}, "leave", [](Trace& t) { Log(t, "leave"); MenuHandOn("i"); }, MenuNext::kLeave},
      {{"q"}, MENU_QUIT},
  };
  static constexpr Menu<Trace> kHanding{
      .keys = kKeys,
      .head = [](Trace& t) { Log(t, "draw"); },
      .afterKey = [](Trace& t) { Log(t, "after " + MenuKeyPressed()); },
      .refresh = [](Trace& t) { Log(t, "refresh"); },
  };
  // "r" reads the key typed during its run and hands it on ("i", then "d").
  Press({"r", "i", "r", "d", "q"});
  EXPECT_EQ(Run(kHanding), "q");
  EXPECT_EQ(trace_.events, (std::vector<std::string>{"draw", "refresh", "after r", "run", "refresh", "Inc", "refresh",
                                                     "after r", "run", "refresh", "redraw", "draw",
                                                     "refresh", "Inc", "refresh", "after q"}));
  // Inc ran twice, both times from a handed-on key.
  EXPECT_EQ(trace_.value, 2);
  trace_.events.clear();
  Press({"l"});
  EXPECT_EQ(Run(kHanding), "l") << "a key handed on by an entry that leaves is dropped";
  // The "i" handed on by "l" never ran, so value stays 2 and no key is left.
  EXPECT_EQ(trace_.value, 2);
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(MenuKitTest, AMenuWithoutAStateRuns) {
  static int calls = 0;
  calls = 0;
  // Menu<> runs with MenuNoState, so actions take that type and RunMenu needs no state argument.
  static constexpr MenuKey<> kKeys[] = {{{"c"}, "count", [](MenuNoState&) { ++calls; }}, {{"q"}, MENU_QUIT}};
  static constexpr Menu<> kMenu{.keys = kKeys};
  Press({"c", "c", "q"});
  EXPECT_EQ(RunMenu(kMenu), "q");
  EXPECT_EQ(calls, 2);
}

}  // namespace
