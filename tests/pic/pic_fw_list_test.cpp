// The PIC firmware list: reading its rows from the PIC folder, the check of the folder
// against it, and the update decision for a board.
#include "pic/pic_fw_list.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "settings/global_vars.h"
#include "error_lines.h"
#include "fixture.h"
#include "hex_support.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kA5 = "T05R01C10L03_0105";
constexpr const char* kA7 = "T05R01C10L03_0107";

class PicFwListTest : public Q3mTest {
 protected:
  void SetUp() override {
    Q3mTest::SetUp();
    errors_ = &ErrorLineLog::Install();
  }
  // The PIC folder (its name spelt as given) with the list file's lines.
  void WriteList(const std::vector<std::string>& lines, const std::string& folder = "PIC") {
    fs::create_directories(progDir_ + "/" + folder);
    hextest::WriteFile(progDir_ + "/" + folder + "/" + G.gPicListFin, lines);
  }
  void Touch(const std::string& name) { hextest::WriteFile(progDir_ + "/PIC/" + name, {hextest::kEnd}); }
  std::string Flag(int i) const { return G.gPicFwList(1, i); }
  std::string Key(int i) const { return G.gPicFwList(2, i); }
  std::string Gp(int i) const { return G.gPicFwList(3, i); }
  const std::vector<std::string>& Shown() const { return errors_->shown; }

  ErrorLineLog* errors_ = nullptr;
};

TEST_F(PicFwListTest, RowsTakeTheirFlagKeyAndGpFromTheLayout) {
  WriteList({
      "' a comment",
      "   ' an indented comment",
      "",
      ">  T05R01C10L03_0105   GP1 x  // default build",
      "T05R01C10L03_0107 GP2",
      "t T02R01C10L03_0101",
      "  T05R01",
      "T05R01C10L03_0109 // only a comment",
      "\tT07R01C10L03_0001 tab",
  }, "pic");
  Tulp_PIC_Version();
  ASSERT_EQ(G.gPicFwCount, 6);
  struct Row {
    const char *flag, *key, *gp;
  } rows[] = {
      {">", kA5, "GP1 x"},   {" ", kA7, "GP2"},    {"t", "T02R01C10L03_0101", ""},
      {" ", "T05R01", ""},   {" ", "T05R01C10L03_0109", ""}, {"\t", "T07R01C10L03_0001", "tab"},
  };
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(Flag(i), rows[i - 1].flag) << i;
    EXPECT_EQ(Key(i), rows[i - 1].key) << i;
    EXPECT_EQ(Gp(i), rows[i - 1].gp) << i;
  }
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(fs::current_path(), fs::path(progDir_) / "pic") << "the PIC folder, whatever its case, stays current";
}

TEST_F(PicFwListTest, AMissingListOrTooManyRowsAreReported) {
  G.gPicFwCount = 3;
  Press({"x"});
  Tulp_PIC_Version();
  EXPECT_EQ(G.gPicFwCount, 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Tulp_PIC_Version: \\PIC\\N4mTulp_Pic.dat File not found!"});

  // The list lies in the program folder, not in a PIC folder: not found either.
  hextest::WriteFile(progDir_ + "/N4mTulp_Pic.dat", {kA5});
  Press({"x"});
  Tulp_PIC_Version();
  EXPECT_EQ(G.gPicFwCount, 0);

  std::vector<std::string> lines(201, kA5);
  lines[200] = kA7;
  G.gPicListFin = "N4mTulp_Pic_Tst.dat";
  WriteList(lines);
  Press({"x"});
  Tulp_PIC_Version();
  EXPECT_EQ(G.gPicFwCount, 200);
  EXPECT_EQ(Key(200), kA5);
  EXPECT_EQ(Shown().back(), "Tulp_PIC_Version: too much line in N4mTulp_Pic_Tst.dat file!");
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(PicFwListTest, TheDecisionFollowsTheModeAndTheListedVersions) {
  WriteList({std::string(">") + kA5 + " A", kA7 + std::string(" B"), "T02R01C10L03_0200", "T02R01C10L03_0201"});
  Tulp_PIC_Version();
  struct Case {
    int mode;
    std::string board;
    int sta;
    const char* gp;
    int upd;
    std::string next;
  } cases[] = {
      // The default build 0105 in mode 1, the highest 0107 in modes 0 and 2.
      {1, kA5, 2, "A", 0, kA5},
      {1, kA7, 2, "B", 1, kA5},
      {0, kA5, 2, "A", 1, kA7},
      {2, kA5, 2, "A", 1, kA7},
      {0, kA7, 2, "B", 0, kA7},
      // A board on 0109, not listed.
      {0, "T05R01C10L03_0109", 1, "", -1, kA7},
      {2, "T05R01C10L03_0109", 1, "", 1, kA7},
      {1, "T05R01C10L03_0109", 1, "", 1, kA5},
      // Keys compare without regard to case.
      {2, "t05r01c10l03_0107", 2, "B", 0, kA7},
      // Without a ">" row mode 1 takes the highest version too.
      {1, "T02R01C10L03_0200", 2, "", 1, "T02R01C10L03_0201"},
      // A configuration that is not listed, and the key of no board.
      {0, "T04R01C10L03_0105", 0, "", -1, ""},
      {1, "T04R01C10L03_0105", 0, "", 0, ""},
      {2, "T04R01C10L03_0105", 0, "", 0, ""},
      {2, "T**R**C**L**_****", 0, "", 0, ""},
  };
  for (const Case& c : cases) {
    int sta = 9, upd = 9;
    std::string gp = "x", next = "x";
    PicUpdDecide(c.mode, c.board, sta, gp, upd, next);
    EXPECT_EQ(sta, c.sta) << c.mode << " " << c.board;
    EXPECT_EQ(gp, c.gp) << c.mode << " " << c.board;
    EXPECT_EQ(upd, c.upd) << c.mode << " " << c.board;
    EXPECT_EQ(next, c.next) << c.mode << " " << c.board;
  }
  EXPECT_EQ(UpdModeName(1), "Default        ");
  EXPECT_EQ(UpdModeName(2), "Latest Released");
  EXPECT_EQ(UpdModeName(0), "Latest         ");
  EXPECT_EQ(UpdModeName(7), "Latest         ");
  EXPECT_EQ(FwVersionOf("T05_01A7"), 0x01A7);
  EXPECT_EQ(FwVersionOf("T05_0G12"), 0);
  EXPECT_EQ(FwVersionOf("7"), 7);
}

// Two rows of one configuration with equal versions: the first one is the build chosen.
TEST_F(PicFwListTest, OfTwoEqualVersionsTheFirstRowIsChosen) {
  constexpr const char* kFirst = "T03R01C10L03_0110";
  constexpr const char* kSecond = "T03R01C10L03-0110";
  WriteList({"T03R01C10L03_0101", kFirst + std::string(" one"), kSecond + std::string(" two")});
  Tulp_PIC_Version();
  struct Case {
    int mode;
    std::string board;
    int sta, upd;
  } cases[] = {
      {2, kSecond, 2, 1},  // the board runs the second: it gets the first
      {0, kSecond, 2, 1},
      {1, kSecond, 2, 1},  // no ">" row: as the highest version
      {2, kFirst, 2, 0},
      {0, "T03R01C10L03_0101", 2, 1},
  };
  for (const Case& c : cases) {
    int sta = 9, upd = 9;
    std::string gp, next;
    PicUpdDecide(c.mode, c.board, sta, gp, upd, next);
    EXPECT_EQ(sta, c.sta) << c.mode << " " << c.board;
    EXPECT_EQ(upd, c.upd) << c.mode << " " << c.board;
    EXPECT_EQ(next, kFirst) << c.mode << " " << c.board;
  }
}

TEST_F(PicFwListTest, CheckListsMissingAndUnusedFilesAndWaitsOnlyThen) {
  WriteList({std::string(">") + kA5, kA7});
  Tulp_PIC_Version();
  Touch(std::string(kA5) + ".hex");
  Touch("t05r01c10l03_0107.hex");
  Touch("T05R01C10L03_0099.HEX");
  Touch("notes.txt");
  Press({"x"});
  ChkPicFwFiles();
  EXPECT_EQ(Row(1).substr(0, 23), "Check PIC Firmware code");
  EXPECT_EQ(Fg(1, 1), 15);
  EXPECT_EQ(Row(2).substr(0, 24), std::string(24, '-'));
  // The file of the 0107 build is found whatever its case, but a lower-case name is no
  // listed key.
  EXPECT_EQ(Row(4), std::string(80, ' '));
  EXPECT_EQ(Row(5).substr(0, 41), " T05R01C10L03_0099.hex -> File not used! ");
  EXPECT_EQ(Row(6).substr(0, 40), " t05r01c10l03_0107.hex -> File not used!");
  EXPECT_EQ(Fg(5, 2), 14);
  EXPECT_EQ(Keys().Left(), 0u);

  fs::remove(progDir_ + "/PIC/" + kA5 + ".hex");
  fs::remove(progDir_ + "/PIC/T05R01C10L03_0099.HEX");
  fs::remove(progDir_ + "/PIC/t05r01c10l03_0107.hex");
  Touch(std::string(kA7) + ".hex");
  Press({"x"});
  ChkPicFwFiles();
  EXPECT_EQ(Row(4).substr(0, 41), " T05R01C10L03_0105.hex -> File not found!");
  EXPECT_EQ(Keys().Left(), 0u);

  Touch(std::string(kA5) + ".hex");
  Press({"x"});
  ChkPicFwFiles();
  EXPECT_EQ(Row(4) + Row(5), std::string(160, ' ')) << "nothing to report";
  EXPECT_EQ(Keys().Left(), 1u) << "no wait";
}

}  // namespace
