/*
 * Runs TerminalKeys over a pipe and writes bytes into its write end as typed keys. The tests check
 * that WaitFor blocks for its full time when no key comes and returns early when one arrives. They
 * also check that a lone Esc is delivered only once its wait is over, and that Read gives decoded
 * keys in order and then an empty string.
 */
#include "platform/terminal_key_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using SteadyClock = std::chrono::steady_clock;

int ElapsedMs(SteadyClock::time_point since) {
  return int(std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - since).count());
}

// TerminalKeys on a pipe in place of the terminal.
class TerminalKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe(fds_), 0);
    keys_ = std::make_unique<plat::TerminalKeys>(fds_[0]);
  }
  void TearDown() override {
    // The key source is destroyed before the read end it was built on is closed.
    keys_.reset();
    close(fds_[0]);
    // The closed-input test has already closed the write end and set it to -1.
    if (fds_[1] >= 0) close(fds_[1]);
  }
  void Type(std::string_view bytes) { ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), ssize_t(bytes.size())); }

  int fds_[2] = {-1, -1};
  std::unique_ptr<plat::TerminalKeys> keys_;
};

TEST_F(TerminalKeysTest, WaitWithoutKeysLastsItsTime) {
  const auto start = SteadyClock::now();
  EXPECT_FALSE(keys_->WaitFor(80));
  EXPECT_GE(ElapsedMs(start), 80);
  EXPECT_EQ(keys_->Read(), "");
}

TEST_F(TerminalKeysTest, KeyEndsTheWaitEarlyAndStaysQueued) {
  std::thread typist([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    Type("\x1b[6;5~");
  });
  const auto start = SteadyClock::now();
  // The typist writes Ctrl-PgDn after 30 ms; the 2000 ms bound shows WaitFor returned on the key
  // rather than after its 5000 ms.
  EXPECT_TRUE(keys_->WaitFor(5000));
  typist.join();
  EXPECT_LT(ElapsedMs(start), 2000);
  EXPECT_TRUE(keys_->Pending());
  EXPECT_EQ(keys_->Read(), plat::ExtKey(0x76));
  EXPECT_EQ(keys_->Read(), "");
}

TEST_F(TerminalKeysTest, LoneEscArrivesDuringTheWait) {
  Type("\x1b");
  EXPECT_FALSE(keys_->Pending());  // it might still begin a sequence
  const auto start = SteadyClock::now();
  EXPECT_TRUE(keys_->WaitFor(5000));
  EXPECT_LT(ElapsedMs(start), 2000);
  EXPECT_EQ(keys_->Read(), "\x1b");
}

TEST_F(TerminalKeysTest, TypedAheadKeysComeInOrder) {
  Type("a\x1b[Ab");
  EXPECT_EQ(keys_->Read(), "a");
  EXPECT_EQ(keys_->Read(), plat::ExtKey(0x48));
  EXPECT_TRUE(keys_->IsHeld(0x48));
  EXPECT_EQ(keys_->Read(), "b");
}

TEST_F(TerminalKeysTest, ClosedInputNeitherEndsWaitsEarlyNorGivesKeys) {
  close(fds_[1]);
  fds_[1] = -1;
  const auto start = SteadyClock::now();
  EXPECT_FALSE(keys_->WaitFor(80));
  EXPECT_GE(ElapsedMs(start), 80);
  EXPECT_EQ(keys_->Read(), "");
}

}  // namespace
