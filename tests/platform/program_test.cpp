#include "fixture.h"
#include "platform/process.h"

class ProgramTest : public Q3mTest {};

TEST_F(ProgramTest, EndProgramReachesTheTestWithItsCode) {
  EXPECT_PROGRAM_END(plat::EndProgram(3), 3);
  EXPECT_PROGRAM_FAILS(plat::EndProgramFailed("Cannot Open Selected Device"), "Cannot Open Selected Device");
  EXPECT_NE(plat::kFailedEnd, 0);
}

TEST_F(ProgramTest, StartedToolsAreRecordedWithTheirArguments) {
  programStatus_ = 7;
  EXPECT_EQ(plat::RunProgram("RuradiruVEDo.exe", {"-a", "x y;rm -rf /"}), 7);
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_[0].program, "RuradiruVEDo.exe");
  EXPECT_EQ(started_[0].args, (std::vector<std::string>{"-a", "x y;rm -rf /"}));
}

TEST(RealProcess, ArgumentsReachTheToolUnchangedAndItsStatusComesBack) {
  // No shell is involved: a semicolon is an ordinary character of the argument.
  EXPECT_EQ(plat::RunProgram("/bin/sh", {"-c", "test \"$0\" = 'a;b' && exit 5", "a;b"}), 5);
  EXPECT_EQ(plat::RunProgram("/nonexistent/tool", {}), -1);
}
