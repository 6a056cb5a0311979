/*
 * Exercises the plat input and output layer against the fixture's virtual clock and scripted keys:
 * sleeps that a key ends or does not, the record of keys taken, the timer and time text,
 * microsecond pauses, the KeysExhausted throw when no key can come, when a presenter is asked to
 * draw, how often KeyCheck looks at the keyboard, and line input with echo. Keys queued by Press
 * or PressAt stay queued through every wait and are consumed only by Inkey or the input routines.
 */
#include "platform/io.h"

#include <memory>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/clock.h"
#include "platform/random.h"

class IoTest : public Q3mTest {};

// The key arriving at 200 ms ends the 1500 ms sleep there and is still the next key read.
TEST_F(IoTest, SleepThatKeysEndReturnsAtTheKeyAndLeavesItQueued) {
  PressAt(200, "a");
  plat::SleepKey(1500);
  EXPECT_EQ(NowMs(), 200);
  EXPECT_EQ(plat::Inkey(), "a");
  EXPECT_EQ(plat::Inkey(), "");
}

TEST_F(IoTest, SleepThatKeysDoNotShortenLastsItsTime) {
  PressAt(200, "a");
  plat::SleepFixed(1500);
  EXPECT_EQ(NowMs(), 1500);
  EXPECT_EQ(plat::Inkey(), "a");
}

TEST_F(IoTest, SleepWithAKeyAlreadyWaitingReturnsAtOnce) {
  Press({"F9"});
  plat::SleepKey(1000);
  EXPECT_EQ(NowMs(), 0);
  // F9 reads back as extended key 0x43.
  EXPECT_EQ(plat::Inkey(), plat::ExtKey(0x43));
}

// KeysTakenSince(mark) lists the keys taken after the count stood at mark; of the 20 keys 'a' to
// 't', 'a' to 'd' drop out of the 16 kept.
TEST_F(IoTest, KeysTakenSinceAMarkAreKeptInOrderTheLast16) {
  const uint64_t start = plat::KeysTaken();
  EXPECT_TRUE(plat::KeysTakenSince(start).empty());
  Press({"a", "F9"});
  plat::SleepKey(10);  // a wait leaves the keys queued: nothing taken
  EXPECT_TRUE(plat::KeysTakenSince(start).empty());
  EXPECT_EQ(plat::Inkey(), "a");
  EXPECT_EQ(plat::Inkey(), plat::ExtKey(0x43));
  EXPECT_EQ(plat::Inkey(), "");  // no key: nothing counted
  EXPECT_EQ(plat::KeysTaken(), start + 2);
  EXPECT_EQ(plat::KeysTakenSince(start), (std::vector<plat::KeyCode>{"a", plat::ExtKey(0x43)}));
  EXPECT_EQ(plat::KeysTakenSince(start + 1), std::vector<plat::KeyCode>{plat::ExtKey(0x43)});
  EXPECT_TRUE(plat::KeysTakenSince(start + 2).empty());
  // Of a long run only the last 16 are kept.
  const uint64_t mark = plat::KeysTaken();
  for (char c = 'a'; c <= 't'; ++c) Press({std::string(1, c)});
  for (int i = 0; i < 20; ++i) plat::Inkey();
  const std::vector<plat::KeyCode> kept = plat::KeysTakenSince(mark);
  ASSERT_EQ(kept.size(), 16u);
  EXPECT_EQ(kept.front(), "e");
  EXPECT_EQ(kept.back(), "t");
}

TEST_F(IoTest, TimerAndDateFollowTheVirtualClock) {
  double t0 = plat::Timer();
  plat::SleepFixed(2500);
  // Timer is in seconds, so a 2500 ms sleep moves it by 2.5, and the time text moves by two whole
  // seconds.
  EXPECT_DOUBLE_EQ(plat::Timer() - t0, 2.5);
  EXPECT_EQ(plat::DateText(), "01-01-2026");
  EXPECT_EQ(plat::TimeText(), "12:00:02");
}

TEST_F(IoTest, MicrosecondSleepsLastTheirTime) {
  PressAt(0, "a");
  plat::SleepUs(70);
  // A zero pause adds nothing, so the clock stands at 70 us.
  plat::SleepUs(0);
  EXPECT_EQ(Clock().NowUs(), 70);
  EXPECT_EQ(plat::Inkey(), "a") << "a pause leaves the keys queued";
  // The real clock sleeps (a fraction of a millisecond) at least as asked.
  plat::RealClock real;
  const double t0 = real.Seconds();
  real.SleepUs(300);
  EXPECT_GE(real.Seconds() - t0, 300e-6);
}

// With no keys scripted, the sleep throws KeysExhausted instead of looping forever.
TEST_F(IoTest, WaitingForeverWithoutKeysFailsInsteadOfHanging) {
  EXPECT_THROW(
      for (;;) {
        if (!plat::Inkey().empty()) break;
        plat::SleepKey(10);
      },
      plat::KeysExhausted);
}

TEST_F(IoTest, WaitForKeySleepsUntilTheKeyArrivesAndLeavesItQueued) {
  PressAt(7000, "a");
  plat::WaitForKey();
  EXPECT_EQ(NowMs(), 7000);
  EXPECT_EQ(plat::Inkey(), "a");
  EXPECT_THROW(plat::WaitForKey(), plat::KeysExhausted) << "no key will ever come";
}

// A presenter that counts its frames and, like a terminal, wants polls to present at
// most every 30 ms.
class SlowPresenter final : public plat::Presenter {
 public:
  explicit SlowPresenter(int& frames) : frames_(frames) {}
  // Counts frames through the reference, so the test sees them after the presenter is handed over.
  void Present(const plat::Screen&) override { ++frames_; }
  int PollPresentMs() const override { return 30; }

 private:
  int& frames_;
};

// The first change is presented at once; later polls present only once the 30 ms interval has
// passed and something changed. The clock advances in microseconds.
TEST_F(IoTest, PollsPresentAtMostEveryIntervalAndWaitsAlwaysPresentFirst) {
  int frames = 0;
  plat::TheIo().presenter = std::make_unique<SlowPresenter>(frames);
  auto change = [n = 0]() mutable { plat::Scr().Print(std::to_string(n++)); };
  change();
  plat::KeyPending();
  EXPECT_EQ(frames, 1) << "the first change shows at once";
  for (int i = 0; i < 100; ++i) {
    change();
    plat::KeyPending();
    plat::Inkey();
  }
  EXPECT_EQ(frames, 1) << "no time has passed";
  Clock().Advance(29999);
  change();
  plat::Inkey();
  EXPECT_EQ(frames, 1);
  Clock().Advance(1);
  plat::Inkey();
  EXPECT_EQ(frames, 2) << "30 ms on";
  plat::Inkey();
  EXPECT_EQ(frames, 2) << "nothing changed";
  // Every wait shows the screen as it is first.
  for (auto wait : {+[] { plat::SleepKey(1); }, +[] { plat::SleepFixed(1); }, +[] { plat::Present(); }}) {
    change();
    const int before = frames;
    wait();
    EXPECT_EQ(frames, before + 1);
  }
  change();
  Press({"x"});
  plat::WaitForKey();
  // The three waits and WaitForKey each present once: 2 + 3 + 1 = 6.
  EXPECT_EQ(frames, 6);
}

// Passes the keys on and counts how often the keyboard is looked at.
class CountingKeys final : public plat::KeySource {
 public:
  explicit CountingKeys(std::unique_ptr<plat::KeySource> keys) : keys_(std::move(keys)) {}
  // Read and Pending are counted as looks; WaitFor and IsHeld pass through uncounted.
  plat::KeyCode Read() override { return ++looks, keys_->Read(); }
  bool Pending() override { return ++looks, keys_->Pending(); }
  bool WaitFor(int ms) override { return keys_->WaitFor(ms); }
  bool IsHeld(int scan) override { return keys_->IsHeld(scan); }
  long looks = 0;

 private:
  std::unique_ptr<plat::KeySource> keys_;
};

TEST_F(IoTest, AKeyCheckOfALoopLooksAtTheKeyboardRarelyButFindsAKeySoon) {
  auto counting = std::make_unique<CountingKeys>(std::move(plat::TheIo().keys));
  CountingKeys& keys = *counting;
  plat::TheIo().keys = std::move(counting);
  struct Case {
    const char* what;
    int64_t keyAtUs;  // when the key arrives, from the start of the loop
    long typedAtPass;  // or the pass before which it is typed (the clock standing)
    int64_t stepUs;   // clock time of one pass of the loop
    long foundBy;     // the pass by which the key must be found
  } cases[] = {
      {"a key already waiting: the first pass", 0, 0, 10, 1},
      {"within the look interval of the key", 20000, 0, 10, 2000 + plat::KeyCheck::kLookMs * 100 + 16},
      {"a clock that does not move: the most passes", 0, 10, 0, 10 + plat::KeyCheck::kMostCalls},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // PressAt takes milliseconds, so the microsecond time is divided by 1000.
    if (c.typedAtPass == 0) PressAt((Clock().NowUs() + c.keyAtUs) / 1000, "x");
    keys.looks = 0;
    plat::KeyCheck check;
    long pass = 0;
    bool hit = false;
    // The pass cap ends the loop if the key is never found, so the test fails instead of hanging.
    while (!hit && pass < 100000) {
      ++pass;
      if (pass == c.typedAtPass) Press({"x"});
      Clock().Advance(c.stepUs);
      hit = check.Hit();
    }
    EXPECT_TRUE(hit);
    EXPECT_LE(pass, c.foundBy);
    EXPECT_LE(keys.looks, 2 + pass / 400) << "a look per 5 ms of passes of 10 us at most, not one per pass";
    EXPECT_EQ(plat::Inkey(), "") << "the key was taken";
  }
}

// Backspace removes the x, and the comma ends the value at "123" although "9" is still echoed. The
// cursor goes to column 1 of the next row.
TEST_F(IoTest, InputEchoesEndsAtTheFirstCommaAndHandlesBackspace) {
  Press({"1", "2", "x", "Backspace", "3", ",", "9", "Enter"});
  plat::Scr().Locate(5, 1);
  std::string got = plat::Input("Value");
  EXPECT_EQ(got, "123");
  EXPECT_EQ(Row(5).substr(0, 14), "Value? 123,9  ");
  EXPECT_EQ(Screen().CsrLin(), 6);
  EXPECT_EQ(Screen().Pos(), 1);
}

TEST_F(IoTest, LineInputIgnoresExtendedKeys) {
  Press({"F1", "a", "Left", "Enter"});
  // F1 and Left are dropped, leaving only "a".
  EXPECT_EQ(plat::LineInput(""), "a");
}

// The same seed repeats the same sequence, a different seed gives a different first value, and
// every value lies in [0, 1).
TEST(Random, SequenceDependsOnlyOnTheSeed) {
  plat::Randomize(-10);
  double a = plat::Rnd(), b = plat::Rnd();
  plat::Randomize(12345);
  double other = plat::Rnd();
  plat::Randomize(-10);
  EXPECT_EQ(plat::Rnd(), a);
  EXPECT_EQ(plat::Rnd(), b);
  EXPECT_NE(other, a);
  for (int i = 0; i < 1000; ++i) {
    double r = plat::Rnd();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
}
