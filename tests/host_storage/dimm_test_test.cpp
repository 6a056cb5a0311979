// The DIMM full-speed memory tests against the simulated memory testers of the host and
// storage boards' modules: the start sequence, the live screen and its keys, the pass and
// fail rule, the quit questions of the entries and the combined entry's view.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "access/tq27m_tables.h"
#include "console/msgline.h"
#include "frames.h"
#include "host_storage/dimm_test_menu.h"
#include "menu_checks.h"
#include "settings/global_vars.h"
#include "sim/dimm_tester.h"
#include "sim/fpga_module.h"
#include "sim_fixture.h"

namespace {

constexpr int kDimmHostSx = 1, kDimmStorageSx = 3;
// The start sequence's wait, after which the screen comes.
constexpr int64_t kDimmStartMs = 2500;

class DimmTestTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
    Start("");
  }
  void Start(const std::string& scenario, bool storage = true) {
    InstallSim(scenario);
    G.gEnQ3M = 3;
    G.gPath1Avail = 1;
    G.gPath3Avail = storage ? 1 : 0;
    G.gModAct = 0;
    TQ27m_SetGxRegMap(kDimmHostSx);  // as the program's start leaves it
    frames_->shots.clear();
  }
  sim::DimmTester& HostTester() { return *Sim().Find<sim::FpgaModules>()->HostRegs()->dimm; }
  sim::DimmTester& StorageTester() { return *Sim().Find<sim::FpgaModules>()->StorageRegs()->dimm; }

  // Keys that arrive ms after the screen of a start made now first shows.
  void KeysAfterStart(int64_t ms, std::initializer_list<std::string> keys) {
    for (const std::string& k : keys) PressAt(NowMs() + kDimmStartMs + ms, k);
  }
  // The last shot of the live screen with the title at row 1 (the screen just before a
  // key).
  const Frames::Shot* LastScreen(const std::string& title) const {
    for (auto it = frames_->shots.rbegin(); it != frames_->shots.rend(); ++it)
      if (it->RowText(1).rfind(title, 0) == 0 && it->RowText(24).rfind(" <H>Q4m <R>L4m", 0) == 0) return &*it;
    return nullptr;
  }
  // How many shots showed the text at row 24, column 2, in the colour.
  int Asked(const std::string& question, int fg) const {
    int n = 0;
    bool before = false;
    for (const Frames::Shot& s : frames_->shots) {
      bool now = s.RowText(24).substr(1, question.size()) == question && s.At(24, 2).fg == fg;
      if (now && !before) ++n;
      before = now;
    }
    return n;
  }
  static std::string At(const Frames::Shot& s, int row, int col, int len) {
    return s.RowText(row).substr(size_t(col - 1), size_t(len));
  }

  Frames* frames_ = nullptr;
};

TEST_F(DimmTestTest, HostStartScreenAndConfirmedQuit) {
  // "y" and an empty line keep the test running; only "Y" leaves.
  KeysAfterStart(1200, {"Q", "y", "Enter"});
  KeysAfterStart(1300, {"Q", "Enter"});
  KeysAfterStart(1400, {"Q", "Y", "Enter"});
  int sx = kDimmHostSx;
  Q4m_DimmTestMenu(sx);
  EXPECT_EQ(Keys().Left(), 0u);

  const Frames::Shot* first = nullptr;
  for (const Frames::Shot& s : frames_->shots)
    if (s.RowText(1).rfind("Init DIMM test Q4m", 0) == 0 && s.RowText(2).rfind("Please wait", 0) == 0) first = &s;
  ASSERT_NE(first, nullptr) << "no \"Init DIMM test Q4m\" and \"Please wait\"";
  const Frames::Shot* screen = LastScreen("Q4M DIMM Test:");
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(MatchesSnapshot(*screen, "host_storage/snapshots/q4m_dimm_test.txt"));
  EXPECT_EQ(Asked("Exit Test - Are you sure [N] ", 14), 3);
  EXPECT_EQ(Beep2Calls(), 0);

  // Offset 0x10, the calibration (its wait ended at the 100th read), the start's own
  // clear-and-run, and the stop written last.
  EXPECT_EQ(HostTester().Offset(), 0x10);
  EXPECT_EQ(HostTester().CalReads(), 100);
  EXPECT_EQ(HostTester().Controls(), (std::vector<uint8_t>{0x00, 0x80, 0xC1, 0xC0, 0xC1, 0xC0, 0x80}));
  EXPECT_FALSE(HostTester().Running());
}

TEST_F(DimmTestTest, StuckBitShowsItsLaneAndFails) {
  Start("dimm.host.stuck_bit = 37\n");
  KeysAfterStart(1000, {"Q", "Y", "Enter"});
  int sx = kDimmHostSx;
  Q4m_DimmTestMenu(sx);
  const Frames::Shot* s = LastScreen("Q4M DIMM Test:");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(At(*s, 4, 10, 2), "8A");
  EXPECT_EQ(s->At(4, 10).fg, 10);
  const int count = std::stoi(At(*s, 4, 27, 4), nullptr, 16);
  EXPECT_GT(count, 1);
  EXPECT_EQ(s->At(4, 27).fg, 12);
  // Bit 37 lies in the low half of J1's third counter register: row 10.
  for (int row = 6; row <= 13; ++row) {
    const int bottom = 8 * (row - 6);
    const std::string label = "b" + std::string(bottom + 7 < 10 ? "0" : "") + std::to_string(bottom + 7) + "...b" +
                              std::string(bottom < 10 ? "0" : "") + std::to_string(bottom) + ": ";
    EXPECT_EQ(At(*s, row, 16, 11), label) << row;
    EXPECT_EQ(At(*s, row, 27, 4), row == 10 ? At(*s, 4, 27, 4) : "0000") << row;
    EXPECT_EQ(s->At(row, 27).fg, row == 10 ? 12 : 10) << row;
    EXPECT_EQ(At(*s, row + 9, 27, 4), "0000") << "J5 row " << row + 9;
  }
  EXPECT_EQ(Asked("Error Present - Sure you want to Quit [N] ", 12), 1);
  EXPECT_EQ(Beep2Calls(), 1);
}

TEST_F(DimmTestTest, NoLaneRowsWhileTheCountersAreZero) {
  KeysAfterStart(200, {"Q", "Y", "Enter"});
  int sx = kDimmHostSx;
  Q4m_DimmTestMenu(sx);
  const Frames::Shot* s = LastScreen("Q4M DIMM Test:");
  ASSERT_NE(s, nullptr);
  for (int row : {10, 11, 12, 13, 19, 20, 21, 22}) EXPECT_EQ(At(*s, row, 16, 20), std::string(20, ' ')) << row;
}

TEST_F(DimmTestTest, CalibrationThatNeverEndsFailsSilently) {
  Start("dimm.host.calibration = never\ndimm.storage.calibration = never\n");
  int ok = 1;
  std::string key = "x";
  Q4m_DimmTest(kDimmHostSx, kDimmStart, ok, key);
  EXPECT_EQ(HostTester().CalReads(), 50001);
  EXPECT_EQ(key, "");
  Q4m_DimmTest(kDimmHostSx, kDimmResult, ok, key);
  EXPECT_EQ(ok, 0);
  L4m_DimmTest(kDimmStorageSx, kDimmStart, ok, key);
  EXPECT_EQ(StorageTester().CalReads(), 501);
  ok = 1;
  L4m_DimmTest(kDimmStorageSx, kDimmResult, ok, key);
  EXPECT_EQ(ok, 0);

  PressAt(NowMs() + 100, "Q");
  Q4m_DimmTest(kDimmHostSx, kDimmScreen, ok, key);
  EXPECT_EQ(key, "Q");
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(Text(4, 10, 2), "00");
  EXPECT_EQ(Fg(4, 10), 12);
  EXPECT_EQ(Text(4, 27, 4), "0000");
  EXPECT_EQ(Fg(4, 27), 10);
}

TEST_F(DimmTestTest, ModesOnATestNotStartedStartItFirst) {
  int ok = 7;
  std::string key = "x";
  Q4m_DimmTest(kDimmHostSx, kDimmScreen, ok, key);  // starts, no screen, no key read
  EXPECT_EQ(key, "");
  EXPECT_TRUE(HostTester().Running());
  EXPECT_EQ(HostTester().Controls().size(), 6u);
  // Lower-case keys are returned upper-cased; the test goes on between the calls.
  PressAt(NowMs() + 100, "z");
  Q4m_DimmTest(kDimmHostSx, kDimmScreen, ok, key);
  EXPECT_EQ(key, "Z");
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(HostTester().Controls().size(), 6u);
  Q4m_DimmTest(kDimmHostSx, kDimmStop, ok, key);
  EXPECT_FALSE(HostTester().Running());
  Q4m_DimmTest(kDimmHostSx, kDimmResult, ok, key);  // stopped: starts again
  EXPECT_TRUE(HostTester().Running());
  EXPECT_EQ(HostTester().Controls().size(), 13u);
}

// The test time at row 1, column 68 of a shot, in seconds.
int DimmTestSeconds(const Frames::Shot& s) {
  const std::string t = s.RowText(1).substr(67, 11);  // "dd hh:mm:ss"
  return std::stoi(t.substr(0, 2)) * 86400 + std::stoi(t.substr(3, 2)) * 3600 + std::stoi(t.substr(6, 2)) * 60 +
         std::stoi(t.substr(9, 2));
}

TEST_F(DimmTestTest, CalibrationKeepsTheTimeAndSpaceRestartsIt) {
  Start("dimm.host.stuck_bit = 0\n");
  // C at 5 s; the counters restart and the time goes on.
  KeysAfterStart(5000, {"c"});
  KeysAfterStart(5400, {"Q"});
  int ok = 0;
  std::string key;
  Q4m_DimmTest(kDimmHostSx, kDimmStart, ok, key);
  Q4m_DimmTest(kDimmHostSx, kDimmScreen, ok, key);
  ASSERT_EQ(key, "Q");
  const Frames::Shot* s = LastScreen("Q4M DIMM Test:");
  ASSERT_NE(s, nullptr);
  EXPECT_GE(DimmTestSeconds(*s), 5);
  EXPECT_LT(std::stoi(At(*s, 4, 27, 4), nullptr, 16), 12);
  EXPECT_TRUE(frames_->Shown(24, 44, "<Cal Done>", 10, 0));
  const size_t controls = HostTester().Controls().size();
  EXPECT_EQ(std::vector<uint8_t>(HostTester().Controls().end() - 4, HostTester().Controls().end()),
            (std::vector<uint8_t>{0x00, 0x80, 0xC1, 0xC0}));

  // Space: the counters and the time restart.
  PressAt(NowMs() + 3000, " ");
  PressAt(NowMs() + 3200, "Q");
  frames_->shots.clear();
  Q4m_DimmTest(kDimmHostSx, kDimmScreen, ok, key);
  const Frames::Shot* before = nullptr;
  for (const Frames::Shot& shot : frames_->shots)
    if (!before && shot.RowText(1).rfind("Q4M DIMM Test:", 0) == 0) before = &shot;
  ASSERT_NE(before, nullptr);
  EXPECT_GE(DimmTestSeconds(*before), 5);
  EXPECT_TRUE(frames_->Shown(1, 68, "00 00:00:00", 10, 0));
  s = LastScreen("Q4M DIMM Test:");
  ASSERT_NE(s, nullptr);
  EXPECT_LE(DimmTestSeconds(*s), 1);
  EXPECT_EQ(HostTester().Controls().size(), controls + 2);
  EXPECT_LT(std::stoi(At(*s, 4, 27, 4), nullptr, 16), 8);
}

TEST_F(DimmTestTest, OffsetKeyWritesTheByte) {
  KeysAfterStart(100, {"d", "2", "6", "1", "Enter", "Q"});
  int ok = 0;
  std::string key;
  Q4m_DimmTest(kDimmHostSx, kDimmStart, ok, key);
  Q4m_DimmTest(kDimmHostSx, kDimmScreen, ok, key);
  EXPECT_EQ(key, "Q");
  EXPECT_EQ(HostTester().Offset(), 261 & 0xFF);
  EXPECT_TRUE(HostTester().Running());
}

TEST_F(DimmTestTest, MissingSpdLeavesItsFieldsEmpty) {
  Start("dimm.spd = J1\n");
  KeysAfterStart(100, {"Q"});
  int ok = 0;
  std::string key;
  Q4m_DimmTest(kDimmHostSx, kDimmStart, ok, key);
  Q4m_DimmTest(kDimmHostSx, kDimmScreen, ok, key);
  EXPECT_EQ(ok, 1);
  const std::vector<uint8_t> spd = sim::DimmTester::SpdImage(0);
  EXPECT_EQ(Text(6, 54, 15), "80 2C 0F 15 24 ");
  EXPECT_EQ(Text(7, 54, 12), "1E 5C 3A 90 ");
  EXPECT_EQ(Text(8, 54, 18), std::string(spd.begin() + 128, spd.begin() + 146));
  EXPECT_EQ(Fg(8, 54), 14);
  for (int row = 15; row <= 18; ++row) EXPECT_EQ(Text(row, 54, 20), std::string(20, ' ')) << row;
}

TEST_F(DimmTestTest, StorageScreenShowsItsVersionsAndRunningValue) {
  KeysAfterStart(100, {"Q"});
  int ok = 0;
  std::string key;
  L4m_DimmTest(kDimmStorageSx, kDimmStart, ok, key);
  L4m_DimmTest(kDimmStorageSx, kDimmScreen, ok, key);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(Text(1, 1, 14), "L4M DIMM Test:");
  EXPECT_EQ(Text(1, 19, 22), "RBF:9A110005  9A410007");
  EXPECT_EQ(Text(1, 44, 9), "SN_TQ27L:");
  EXPECT_EQ(Text(4, 10, 2), "82");
  EXPECT_EQ(Text(6, 1, 11), " J6 SODIMM ");
  EXPECT_EQ(Text(7, 54, 12), "1E 5E 3A B2 ");
  EXPECT_EQ(StorageTester().Offset(), 0x10);
  EXPECT_EQ(Row(15), std::string(80, ' '));
  // The second version word as the module holds it.
  Start("storage.regs = 2FF8:12345678\n");
  KeysAfterStart(100, {"Q"});
  L4m_DimmTest(kDimmStorageSx, kDimmStart, ok, key);
  L4m_DimmTest(kDimmStorageSx, kDimmScreen, ok, key);
  EXPECT_EQ(Text(1, 23, 18), "9A110005  12345678");
}

TEST_F(DimmTestTest, CombinedEntryShowsAndQuitsBothBoards) {
  Start("dimm.storage.stuck_bit = 3\n");
  // R shows the storage board, H the host again; a refused quit moves the view to the
  // failing storage board.
  KeysAfterStart(100, {"R"});
  KeysAfterStart(200, {"H"});
  KeysAfterStart(300, {"Q", "n", "Enter"});
  KeysAfterStart(400, {"Q", "Y", "Enter"});
  int h = kDimmHostSx, s = kDimmStorageSx;
  Q4mL4m_DimmTestMenu(h, s);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(Asked("L4M not OK - Sure you want to Quit [N] ", 12), 2);
  EXPECT_EQ(Beep2Calls(), 2);
  // The screens in order: host, storage, host, then the storage board after the refusal.
  std::vector<std::string> titles;
  for (const Frames::Shot& shot : frames_->shots) {
    const std::string t = shot.RowText(1).substr(0, 14);
    if ((t == "Q4M DIMM Test:" || t == "L4M DIMM Test:") && (titles.empty() || titles.back() != t)) titles.push_back(t);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Q4M DIMM Test:", "L4M DIMM Test:", "Q4M DIMM Test:", "L4M DIMM Test:"}));
  const Frames::Shot* l4m = LastScreen("L4M DIMM Test:");
  ASSERT_NE(l4m, nullptr);
  EXPECT_EQ(At(*l4m, 1, 23, 18), "9A110005  9A410007");
  // b03 is in the low half of the first counter register.
  EXPECT_EQ(At(*l4m, 6, 16, 11), "b07...b00: ");
  EXPECT_EQ(l4m->At(6, 27).fg, 12);
  EXPECT_FALSE(HostTester().Running());
  EXPECT_FALSE(StorageTester().Running());
  EXPECT_EQ(HostTester().Controls().back(), 0x80);
  EXPECT_EQ(StorageTester().Controls().back(), 0x80);
}

TEST_F(DimmTestTest, CombinedEntryWithoutAStorageBoard) {
  Start("", false);
  KeysAfterStart(100, {"R"});
  KeysAfterStart(200, {"Q", "Y", "Enter"});
  int h = kDimmHostSx, s = kDimmStorageSx;
  Q4mL4m_DimmTestMenu(h, s);
  EXPECT_EQ(Asked("Exit Test - Are you sure [N] ", 14), 1);
  EXPECT_EQ(LastScreen("L4M DIMM Test:"), nullptr);
  EXPECT_TRUE(StorageTester().Controls().empty());
  EXPECT_EQ(HostTester().Controls().back(), 0x80);
}

TEST_F(DimmTestTest, HostFailureWhileStorageShownMovesToTheHost) {
  Start("dimm.host.address_line = 2\n");
  KeysAfterStart(100, {"R"});
  KeysAfterStart(200, {"Q", "Enter"});
  KeysAfterStart(300, {"Q", "Y", "Enter"});
  int h = kDimmHostSx, s = kDimmStorageSx;
  Q4mL4m_DimmTestMenu(h, s);
  EXPECT_EQ(Asked("Q4M not OK - Sure you want to Quit [N] ", 12), 2);
  // Every lane half of both slots counts.
  const Frames::Shot* q4m = LastScreen("Q4M DIMM Test:");
  ASSERT_NE(q4m, nullptr);
  EXPECT_TRUE(frames_->shots.back().RowText(1).rfind("Q4M DIMM Test:", 0) == 0);
  for (int row : {6, 13, 15, 22}) EXPECT_EQ(q4m->At(row, 27).fg, 12) << row;
}

TEST_F(DimmTestTest, SfpKeyOpensTheSfpStatusOnlyWithModules) {
  KeysAfterStart(100, {"S"});
  KeysAfterStart(200, {"Q", "Y", "Enter"});
  int sx = kDimmHostSx;
  Q4m_DimmTestMenu(sx);
  EXPECT_EQ(Keys().Left(), 0u);
  for (const Frames::Shot& s : frames_->shots) EXPECT_NE(s.RowText(1).rfind("SFP Status N4m", 0), 0u);

  // With codec modules it opens (with no SDI I/O board behind the module, its error
  // line waits for a key).
  Start("");
  G.gModAct = 1;
  G.gEnN4M = 1;
  G.gPath2Avail = 1;
  KeysAfterStart(100, {"S"});
  EXPECT_THROW(Q4m_DimmTestMenu(sx), plat::KeysExhausted);
  EXPECT_TRUE(std::any_of(frames_->shots.begin(), frames_->shots.end(),
                          [](const Frames::Shot& s) { return s.RowText(1).rfind("SFP Status N4m", 0) == 0; }));
}

TEST_F(DimmTestTest, ScreenKeys) {
  ExpectKeysReach(DimmScreenKeys(), {{"d", "DimmOffsetKey"},
                                     {"D", "DimmOffsetKey"},
                                     {" ", "DimmRestartKey"},
                                     {"c", "DimmCalKey"},
                                     {"C", "DimmCalKey"},
                                     {"Q", "quit"},
                                     {"z", "quit"},
                                     {"\x1b", "quit"}});
}

TEST_F(DimmTestTest, OlderHostScreen) {
  // No errors: Q leaves at once; C says the calibration came back.
  PressAt(NowMs() + 100, "C");
  PressAt(NowMs() + 1000, "Q");
  Q4m_DimmTestV1(kDimmHostSx);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_TRUE(frames_->Shown(4, 44, "Calibration OK", 10, 0));
  EXPECT_EQ(Row(24).substr(0, 79), " < >Reset Error Cnt   <C>DDR Calibration Request   <D>OfsR/W   <Q>Quit   V1.03 ");
  EXPECT_FALSE(HostTester().Running());

  // Errors: only "Y" leaves; a calibration that never ends says nothing.
  Start("dimm.host.stuck_bit = 70\ndimm.host.calibration = never\n");
  PressAt(NowMs() + 100, "c");
  PressAt(NowMs() + 1000, "q");
  PressAt(NowMs() + 1000, "N");
  PressAt(NowMs() + 1000, "Enter");
  PressAt(NowMs() + 1100, "Q");
  PressAt(NowMs() + 1100, "Y");
  PressAt(NowMs() + 1100, "Enter");
  Q4m_DimmTestV1(kDimmHostSx);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_FALSE(frames_->Shown(4, 44, "Calibration OK", 10, 0));
  EXPECT_EQ(Asked("Error Present - Sure you want to Quit [N] ", 12), 2);
  EXPECT_EQ(HostTester().CalReads(), 100001);
}

}  // namespace
