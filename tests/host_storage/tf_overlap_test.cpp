// The storage main menu's preset 4 under the transfer runs and checks: its own steps make
// its buffers overlap, and the checks fail as that layout implies (the simulated unit is
// not bent to make them pass).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "l4m_support.h"

namespace {

// Preset 4 under its own steps: data buffers of 7112 blocks 4096 KB apart, host areas of
// 64008 KB 16384 KB apart. What the layout implies, block by block:
// - storage, each ID: row r >= 4096 of buffer k lands on row r - 4096 of buffer k + 1, so
//   rows 0 to 3015 of buffers 1 to 9 (parity included) hold other blocks: 9 x 3016;
// - rebuild: rows below 3016 are rebuilt from such rows; the areas of sources 0 to 3 are
//   written in the order 1, 3, 2, 0, each over the first 3016 rows of the next one:
//   3016 bad rows in areas 0, 2 and 3, 2 x 3016 in area 1;
// - host: blocks of rows below 3016 came from such buffers (8 of 9 for ID 1, whose skipped
//   buffer is rebuilt, all 9 for ID 3, whose skipped buffer 0 is rebuilt from them), and
//   ID 3's area, written after ID 1's, covers ID 1's blocks from 32768 on.
class L4mPresetFourTest : public L4mTfTest {};

TEST_F(L4mPresetFourTest, TheOverlappingLayoutFailsTheChecksAsItImplies) {
  TfParams p = Preset(4);
  Q4mL4m_TfSend(p);
  EXPECT_EQ(Reg(kStorageSx, kTfRxFlags), 0xFu) << "every transfer came whole";
  int count = 0;
  Press({"Esc"});
  L4m_ChkTf(kStorageSx, p.n1KB, p.n, p.nPlus, 0, p.BufStep1KB, p.FillParam, p.verbose, count);
  EXPECT_EQ(count, 9 * 3016);
  EXPECT_TRUE(ShownIn("V:1023"));
  L4mQ4m_TfReturn(p);
  for (int i = 0; i < 4 + 1 + 1 + 1; ++i) Press({"Esc"});  // four lists and a message, one and one
  L4m_ChkRebuildRun(p);
  EXPECT_EQ(p.errors, 5 * 3016);
  Q4m_ChkRxBuf(p);
  EXPECT_EQ(p.errors, (8 * 3016 + (64008 - 32768)) + 9 * 3016);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Verify Rebuild data Failed! Ner:15080",
                                                "Check Q4M Rcv Buffer failed!  Tner=82512"}));
  ExpectEndFlagsGreenAgainstTen();  // both came back whole all the same
  EXPECT_EQ(Keys().Left(), 0u);
}

}  // namespace
