#include <stdexcept>
#include <thread>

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

// A fault of the program itself ends as an internal error, with its own code and line.
TEST_F(ProgramTest, AnEscapedExceptionEndsAsAnInternalError) {
  struct Case {
    std::exception_ptr escaped;
    const char* why;
  } cases[] = {
      {std::make_exception_ptr(std::out_of_range("basic_string::substr")), "internal error: basic_string::substr"},
      {std::make_exception_ptr(42), "internal error: unknown exception"},
      {nullptr, "internal error: unknown exception"},
  };
  for (const Case& c : cases) {
    try {
      plat::EndForException(c.escaped);
      ADD_FAILURE() << "the program did not end";
    } catch (const plat::ProgramEnded& ended) {
      EXPECT_EQ(ended.code, plat::kInternalErrorEnd);
      EXPECT_EQ(ended.why, c.why);
    }
  }
  EXPECT_NE(plat::kInternalErrorEnd, plat::kFailedEnd);
  EXPECT_NE(plat::kInternalErrorEnd, 0);
}

// Once installed, an exception that escapes anywhere (here: out of a thread, where no
// one can catch it) ends the process with code 2 and the line on standard error.
TEST(ProgramDeathTest, AnExceptionEscapingAThreadEndsWithCodeTwo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        plat::SetEndHandler({});
        plat::EndEscapedExceptions();
        std::thread([] { throw std::runtime_error("no such entry"); }).join();
      },
      ::testing::ExitedWithCode(2), "q3m: internal error: no such entry\n");
}
