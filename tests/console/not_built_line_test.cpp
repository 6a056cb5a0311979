// The stand-in of a routine not built yet: its line, its one second, the keys it leaves
// alone and the log of the names.
#include "console/not_built_line.h"

#include <string>
#include <vector>

#include "fixture.h"
#include "frames.h"

namespace {

class NotBuiltTest : public Q3mTest {};

TEST_F(NotBuiltTest, ShowsTheNameOnTheErrorLineForOneSecondThenRestoresIt) {
  Frames& frames = Frames::Install();
  Screen().SetColor(14, 1);
  Screen().Locate(5, 10);
  const int64_t start = NowMs();
  NotBuilt("TestDma");

  ASSERT_FALSE(frames.shots.empty());
  const Frames::Shot& during = frames.shots.back();
  // The shown line is " TestDma - not built yet" padded with blanks and cut to the 78 columns from
  // 2 to 79.
  EXPECT_EQ(during.RowText(24).substr(1, 78), (" TestDma - not built yet" + std::string(78, ' ')).substr(0, 78));
  for (int c = 2; c <= 79; ++c) {
    ASSERT_EQ(during.At(24, c).fg, 15) << c;
    ASSERT_EQ(during.At(24, c).bg, 12) << c;
  }
  // NotBuilt advances the clock by exactly one second and reads no key.
  EXPECT_EQ(NowMs() - start, 1000) << "one second of the clock, no key waited for";
  EXPECT_EQ(Row(24).substr(0, 79), std::string(79, ' '));
  EXPECT_TRUE(Coloured(24, 1, 79, 14, 1)) << "blanked in the colours found";
  EXPECT_EQ(Screen().Fg(), 14);
  EXPECT_EQ(Screen().Bg(), 1);
  EXPECT_EQ(Screen().CsrLin(), 5);
  EXPECT_EQ(Screen().Pos(), 10);
}

// "a" is queued before the call, "b" arrives at +400 during the one-second line, and "c" at +1500
// is still in the future when the call returns at +1000. None of them is taken.
TEST_F(NotBuiltTest, KeysTypedBeforeOrMeanwhileStayForTheCaller) {
  Press({"a"});
  PressAt(NowMs() + 400, "b");
  PressAt(NowMs() + 1500, "c");
  NotBuilt("TestSdti");
  EXPECT_EQ(Keys().Left(), 3u) << "none taken";
  EXPECT_EQ(plat::Inkey(), "a");
  EXPECT_EQ(plat::Inkey(), "b");
  EXPECT_EQ(plat::Inkey(), "") << "c is still to come";
}

// Each call appends its name in call order, repeats included, until ResetNotBuiltCalls empties the
// log.
TEST_F(NotBuiltTest, TheLogKeepsTheNamesInOrderUntilItsReset) {
  EXPECT_EQ(NotBuiltCalls(), std::vector<std::string>{}) << "every test starts with an empty log";
  NotBuilt("TQ27m_TempLogStr");
  NotBuilt("TQ27m_RdTemp");
  NotBuilt("TQ27m_TempLogStr");
  EXPECT_EQ(NotBuiltCalls(), (std::vector<std::string>{"TQ27m_TempLogStr", "TQ27m_RdTemp", "TQ27m_TempLogStr"}));
  ResetNotBuiltCalls();
  EXPECT_EQ(NotBuiltCalls(), std::vector<std::string>{});
}

}  // namespace
