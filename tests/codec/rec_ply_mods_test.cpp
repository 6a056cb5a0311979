// Record and play lists, masks, channel op modes and the operating-mode word.
#include "codec/rec_ply_mods.h"

#include <gtest/gtest.h>

#include <string>

#include "frames.h"
#include "settings/global_vars.h"
#include "base/text.h"
#include "fixture.h"

namespace {

class RecPlyModsTest : public Q3mTest {
 protected:
  void SetUp() override {
    Q3mTest::SetUp();
    frames_ = &Frames::Install();
  }
  bool ErrorShown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }
  Frames* frames_ = nullptr;
};

// The record module is the first digit of its list and the play module the last; an empty list
// gives 0, and each mask sets bit n for each digit n.
struct ParseCase {
  const char* recc;
  const char* key;
  const char* rec;
  const char* ply;
  int recMod, plyMod, recMask, plyMask;
};

// Keys 3 and 4 record on the first h modules and play the rest in reverse; 5 and 6 play the first
// h and record the rest in reverse. Here h is half the count, rounded to even.
TEST_F(RecPlyModsTest, KeysSplitTheActiveListIntoRecordAndPlayLists) {
  const ParseCase cases[] = {
      {"3210", "A", "3", "210", 3, 0, 0x08, 0x07},
      {"3210", "P", "3", "210", 3, 0, 0x08, 0x07},
      {"3210", "1", "3", "210", 3, 0, 0x08, 0x07},
      {"3210", "B", "0", "321", 0, 1, 0x01, 0x0E},
      {"3210", "0", "3210", "", 3, 0, 0x0F, 0x00},
      {"3210", "2", "3210", "3210", 3, 0, 0x0F, 0x0F},
      {"3210", "3", "32", "01", 3, 1, 0x0C, 0x03},
      {"3210", "6", "01", "32", 0, 2, 0x03, 0x0C},
      {"7", "3", "", "7", 0, 7, 0x00, 0x80},       // h = 0
      {"531", "4", "53", "1", 5, 1, 0x28, 0x02},   // h = 2 (1.5 to the even 2)
      {"76543", "5", "345", "76", 3, 6, 0x38, 0xC0},  // h = 2 (2.5 to the even 2)
      {"6543210", "3", "6543", "012", 6, 2, 0x78, 0x07},  // h = 4 (3.5 to 4)
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(std::string(c.recc) + " key " + c.key);
    G.gRecc = c.recc;
    // The preset values show that every output is written.
    std::string rec = "x", ply = "y";
    int recMod = -1, plyMod = -1, recMask = -1, plyMask = -1;
    ParseRecPlyMods(c.key, rec, ply, recMod, plyMod, recMask, plyMask);
    EXPECT_EQ(rec, c.rec);
    EXPECT_EQ(ply, c.ply);
    EXPECT_EQ(recMod, c.recMod);
    EXPECT_EQ(plyMod, c.plyMod);
    EXPECT_EQ(recMask, c.recMask);
    EXPECT_EQ(plyMask, c.plyMask);
  }
}

// A key outside the table ignores gRecc and keeps the caller's lists. The rest is derived from
// them: "12" gives module 1 and mask 0x06, and "45" gives module 5 and mask 0x30.
TEST_F(RecPlyModsTest, AnotherKeyKeepsTheListsAndRebuildsMasksAndModulesFromThem) {
  G.gRecc = "3210";
  std::string rec = "12", ply = "45";
  int recMod = -1, plyMod = -1, recMask = -1, plyMask = -1;
  ParseRecPlyMods("Z", rec, ply, recMod, plyMod, recMask, plyMask);
  EXPECT_EQ(rec, "12");
  EXPECT_EQ(ply, "45");
  EXPECT_EQ(recMod, 1);
  EXPECT_EQ(plyMod, 5);
  EXPECT_EQ(recMask, 0x06);
  EXPECT_EQ(plyMask, 0x30);
}

// Bits run from module 7 down to module 0, with a dash for each module outside gMod0 to gMod1.
// With 2 to 7, 0x84 gives 100001 for modules 7 to 2 and dashes for 1 and 0.
TEST_F(RecPlyModsTest, MaskTextShowsModulesOutsideTheRangeAsDashesAndTheStatusLineGoesOnRowOne) {
  G.gMod0 = 0, G.gMod1 = 3;
  EXPECT_EQ(RecPlyMaskText(0x01, 0x0E), "R:----0001  P:----1110");
  G.gMod0 = 2, G.gMod1 = 7;
  EXPECT_EQ(RecPlyMaskText(0xFF, 0x84), "R:111111--  P:100001--");

  // The cursor starts on row 5, so the check shows that the status goes to row 1 anyway.
  Screen().Locate(5, 5);
  std::string title = "<3> REC";
  ShowRecPlyStatus(title, 40, 0x04, 0x80);
  // The title is changed in place: three blanks and the mask text are appended, and it is printed
  // at the column in colour 10, padded through column 79.
  EXPECT_EQ(title, "<3> REC   R:000001--  P:100000--");
  EXPECT_EQ(Text(1, 40, 40), title + std::string(40 - title.size(), ' '));
  EXPECT_EQ(Fg(1, 40), 10);
  EXPECT_EQ(Text(1, 80, 1), " ") << "80 minus the column characters: column 80 stays";
  EXPECT_EQ(Screen().Fg(), 7);

  std::string longTitle(60, 'x');
  ShowRecPlyStatus(longTitle, 60, 0, 0);
  EXPECT_EQ(Text(1, 60, 20), std::string(20, 'x')) << "cut to 80 - 60 characters";
}

// Values missing from each table keep the caller's inputs, and selector 0 also keeps the step, as
// the 7 in its row shows.
TEST_F(RecPlyModsTest, ChannelOpModesAndAddressSelectorsFollowTheirTablesAndKeepTheRest) {
  struct Case {
    int selector, mode, start, step, limit, first, link;
  } cases[] = {
      {0, -1, 0x40000, 7, 0x400000, 1, -1},
      {1, 0, 0x40000, 0x20000, 0x100000, 0, 0},
      {2, 3, 0x100000, 0x80000, 0x400000, 3, 0},
      {3, 4, 5, 7, 9, 0, 1},
      {-1, 5, 5, 7, 9, 2, 1},
      {9, 6, 5, 7, 9, 0, 2},
      {9, 7, 5, 7, 9, 1, 2},
      {9, 8, 5, 7, 9, 0, 1},
      {9, 9, 5, 7, 9, 11, 12},
      {9, -2, 5, 7, 9, 11, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("selector " + std::to_string(c.selector) + " mode " + std::to_string(c.mode));
    int start = 5, step = 7, limit = 9, first = 11, link = 12;
    ChanOpModeParams(c.selector, c.mode, start, step, limit, first, link);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(step, c.step);
    EXPECT_EQ(limit, c.limit);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(link, c.link);
  }
}

// When disabled, the mode is kept and the row blanked. When enabled, the row's prompt reads a
// number and the next row is blanked over 79 columns; the '#' fill shows this.
TEST_F(RecPlyModsTest, TheChannelOpModeIsAskedOnlyWhenEnabledAndTheNextRowIsBlanked) {
  int mode = 42;
  AskChanOpMode(10, 0, mode);
  EXPECT_EQ(mode, 42);
  EXPECT_EQ(Row(10), std::string(80, ' '));

  Screen().Locate(11, 1);
  Screen().Print(std::string(79, '#'));
  Press({"-1", "Enter"});
  AskChanOpMode(10, 1, mode);
  EXPECT_EQ(mode, -1);
  EXPECT_EQ(RTrim(Row(10)), "Op Mode (-1=Ch10 0=Ch0..3=Ch3 4=Ch01 5=Ch23 6=Ch02 7=Ch13 8=Ch01-Ch10)? -1");
  EXPECT_EQ(Text(11, 1, 79), std::string(79, ' '));
}

// In every row the word holds 0x20 and adds the value times 2, 0x01 for the flag, 0x08 for
// gCodExtLC and 0x80 for gSlowDecMode, with 0x40 in mode 1 only. For example, mode 2 gives 0x20 +
// 6 + 0x08 + 0x80 = 0xAE.
TEST_F(RecPlyModsTest, TheOperatingModeWordCarriesFlagsSettingsAndTheLinkedBit) {
  struct Case {
    int fwMode, flag, value, extLc, slow, subMode, word;
  } cases[] = {
      {0, 0, 1, 0, 0, 0, 0x22},
      {1, 1, 0, 0, 0, 1, 0x61},
      {2, 0, 3, 1, 1, 2, 0xAE},
      {4, 0, 1, 0, 0, 0, 0x22},
      {5, 1, 1, 1, 0, 3, 0x2B},
      {7, 0, 0, 0, 1, 4, 0xA0},
      {8, 0, 1, 0, 0, 0, 0x22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.fwMode));
    G.gCodExtLC = c.extLc;
    G.gSlowDecMode = c.slow;
    int subMode = -5, word = -5;
    GenN3MOpMode(c.fwMode, c.flag, c.value, subMode, word);
    EXPECT_EQ(subMode, c.subMode);
    EXPECT_EQ(word, c.word);
  }
  EXPECT_TRUE(frames_->shots.empty());
}

// The word is still built: 0x20 + 2 + 0x01 + 0x08 + 0x80 = 0xAB.
TEST_F(RecPlyModsTest, AnUnknownOperatingModeIsShownAwaitsAKeyAndKeepsTheSubMode) {
  for (int mode : {3, 6, 9}) {
    SCOPED_TRACE(mode);
    frames_->shots.clear();
    G.gCodExtLC = 1;
    G.gSlowDecMode = 1;
    int subMode = 77, word = 0;
    Press({"x"});
    GenN3MOpMode(mode, 1, 1, subMode, word);
    EXPECT_TRUE(ErrorShown("GenN3MOpMode - Unknown N3mFwOpMode"));
    EXPECT_EQ(Keys().Left(), 0u);
    EXPECT_EQ(subMode, 77);
    EXPECT_EQ(word, 0xAB) << "built with the linked bit 0";
  }
}

}  // namespace
