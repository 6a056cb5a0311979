// The loop test of the output switch table's DPRAM area, on a healthy audio board and
// on one with a stuck DPRAM bit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/link_phase.h"
#include "audio_path_support.h"

namespace {

class SwoLoopTest : public AudioPathTest {
 protected:
  // A screen tall enough for two iterations' lines, none scrolled away.
  void SetUp() override {
    AudioPathTest::SetUp();
    Screen().SetTextSize(700, 80);
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (int r = 1; r <= Screen().Rows(); ++r) {
      std::string row = Row(r);
      out.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }
};

TEST_F(SwoLoopTest, AHealthyBoardReadsThePatternBack) {
  Press({"Esc"});
  LoopJ3mDprSwo();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Loop Write/Read in J3M Dpr SWO area", "", "Nit: 1 Ner: 0 Tner: 0"}));
  for (int i : {0, 0x90, 255, 256, 695}) EXPECT_EQ(Reg(400 + i), i & 0xFF) << "the pattern stays in the table";
}

TEST_F(SwoLoopTest, AStuckBitListsEveryMismatchAndCountsTheFailedIterations) {
  Install("audio.dpram.stuck0 = 0x80");
  UseSettings();
  Screen().SetTextSize(700, 80);
  Press({"x", "y", "Esc"});  // a pause after the first iteration, Esc after the second
  LoopJ3mDprSwo();
  const std::vector<std::string> lines = Lines();
  std::vector<std::string> errors;
  for (const std::string& l : lines)
    if (l.size() == 11 && l[4] == ':') errors.push_back(l);
  ASSERT_EQ(errors.size(), 2u * 312u) << "every byte with bit 7 set, each iteration";
  EXPECT_EQ(errors[0], "0610: 80-00");
  EXPECT_EQ(errors[16], "0620: 90-10");
  EXPECT_EQ(errors[311], "0847: B7-37");
  EXPECT_EQ(lines[2 + 312], "Nit: 1 Ner: 312 Tner: 1");
  EXPECT_EQ(lines[2 + 312 + 2], "Press any key to continue");
  EXPECT_EQ(lines.back(), "Nit: 2 Ner: 312 Tner: 2");
  EXPECT_EQ(lines.size(), 2u + 313u + 3u + 313u);
}

}  // namespace
