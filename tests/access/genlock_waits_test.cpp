// Waits on the genlock board's vertical counter, against the simulated board in 625i:
// a line is 64 us, field 0 has 313 lines (20032 us), a frame 40000 us, and count c of a
// field begins 256 c us into it.
#include "access/genlock_waits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "access/settings.h"
#include "platform/screen.h"
#include "sim/genlock.h"
#include "sim_fixture.h"

namespace {

constexpr int64_t kField1Us = 313 * 64;
constexpr int64_t kFrameUs = 40000;
constexpr int64_t kCountUs = 4 * 64;

class GenlockWaitsTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Start("");
  }
  // A fresh board: its counter starts at line 0 of field 0 now.
  void Start(const std::string& scenario) {
    InstallSim("genlock.std = 625i\n" + scenario);
    t0_ = Clock().NowUs();
  }
  // Time since the counter started.
  int64_t Us() { return Clock().NowUs() - t0_; }
  static int64_t At(int frame, int field, int count) {
    return frame * kFrameUs + field * kField1Us + count * kCountUs;
  }
  // Moves the clock to the first microsecond of a count.
  void RunTo(int frame, int field, int count) { Clock().Advance(At(frame, field, count) - Us()); }
  int Vcnt() { return Sim().Find<sim::Genlock>()->Register(1); }

  int64_t t0_ = 0;
};

// The moment a wait returned: the read that first showed the count, at most one pause and
// a read (893 ns of bus time) after the count's start.
#define EXPECT_RETURNED_AT(us)                    \
  do {                                            \
    EXPECT_GE(Us(), (us));                        \
    EXPECT_LE(Us(), (us) + kGlkPollPauseUs + 1);  \
  } while (0)

TEST_F(GenlockWaitsTest, WaitVcntReturnsJustAfterTheCounterPassesTheCount) {
  struct Case {
    int field, count, n;       // where it is called, the count awaited
    int endField, endCount;    // where it returns
    int64_t endUs;
  } cases[] = {
      {0, 5, 10, 0, 11, At(0, 0, 11)},   // before n: in the same field
      {0, 10, 10, 0, 11, At(0, 0, 11)},  // at n: not yet past it
      {0, 50, 10, 1, 11, At(0, 1, 11)},  // past n: in the next field
      {1, 50, 10, 0, 11, At(1, 0, 11)},  // ... which may be the next frame's field 0
      {0, 0, 0, 0, 1, At(0, 0, 1)},
      // Field 1 has a line less and never passes 77: past n, the wait runs through it
      // into the next frame's field 0.
      {0, 78, 77, 0, 78, At(1, 0, 78)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("field " + std::to_string(c.field) + " count " + std::to_string(c.count) + " n " +
                 std::to_string(c.n));
    Start("");
    RunTo(0, c.field, c.count);
    int field = -1;
    EXPECT_EQ(Glk_WaitVcnt(c.n, field), kGlkWaitDone);
    EXPECT_EQ(field, c.endField);
    EXPECT_EQ(Vcnt(), c.endField << 7 | c.endCount);
    EXPECT_RETURNED_AT(c.endUs);
  }
}

TEST_F(GenlockWaitsTest, WaitVcntSelectsTheCounterOnceThenOnlyReads) {
  Start("trace = t.trc");
  RunTo(0, 0, 9);
  Glk_WaitVcntAny(10);
  auto lines = TraceAccesses("t.trc");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "1B301 8 W 01");
  for (size_t i = 1; i < lines.size(); ++i) ASSERT_EQ(lines[i].substr(0, 10), "1B300 8 R ") << lines[i];
}

TEST_F(GenlockWaitsTest, WaitVcntFldEndsInTheAskedField) {
  struct Case {
    int field, count, f;
    int64_t endUs;
  } cases[] = {
      {0, 50, 0, At(1, 0, 11)},  // past 10 in field 0: through field 1 to the next field 0
      {0, 5, 0, At(0, 0, 11)},
      {0, 5, 1, At(0, 1, 11)},   // field 0 first, then once more
      {1, 5, 1, At(0, 1, 11)},
      {1, 50, 1, At(1, 1, 11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("field " + std::to_string(c.field) + " count " + std::to_string(c.count) + " f " +
                 std::to_string(c.f));
    Start("");
    RunTo(0, c.field, c.count);
    EXPECT_EQ(Glk_WaitVcntFld(c.f, 10), kGlkWaitDone);
    EXPECT_EQ(Vcnt(), c.f << 7 | 11);
    EXPECT_RETURNED_AT(c.endUs);
  }
}

TEST_F(GenlockWaitsTest, FrameAndFieldWaitsCountFramesAndFields) {
  struct Case {
    const char* what;
    std::function<int()> wait;
    int startCount;
    int64_t endUs;
  } cases[] = {
      {"3 frames", [] { return Glk_WaitNFrm(3); }, 0, At(2, 0, 11)},
      {"1 frame from count 50", [] { return Glk_WaitNFrm(1); }, 50, At(1, 0, 11)},
      {"3 fields", [] { return Glk_WaitNFld(3); }, 0, At(1, 0, 11)},
      {"2 fields from count 50", [] { return Glk_WaitNFld(2); }, 50, At(1, 0, 11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start("");
    RunTo(0, 0, c.startCount);
    EXPECT_EQ(c.wait(), 0);
    EXPECT_RETURNED_AT(c.endUs);
  }
}

// A wait spends its time pausing, not reading: a frame wait reads the counter at most once
// per kGlkPollPauseUs. In the fastest standard (1080p at 60 Hz, a count of 59.3 us) the pauses still
// see every count, so a wait ends in the count just past n, from any point of a count and
// also after a wrap.
TEST_F(GenlockWaitsTest, CounterWaitsPauseBetweenReadsAndMissNoCount) {
  Start("trace = t.trc");
  RunTo(0, 0, 50);
  EXPECT_EQ(Glk_WaitNFrm(1), 0);
  EXPECT_RETURNED_AT(At(1, 0, 11));
  EXPECT_EQ(Vcnt(), 11);
  // The select writes of the two counter waits, their first reads, one read per pause.
  EXPECT_LE(TraceAccesses("t.trc").size(), size_t(4 + (At(1, 0, 11) - At(0, 0, 50)) / kGlkPollPauseUs));

  const int64_t lineNs = 1001LL * 1000000000 / (60000 * 1125);  // 14830 ns
  struct Case {
    int64_t fromUs;
    int n;
  } cases[] = {{600, 10}, {700, 10}, {5000, 100}, {9000, 0}};  // the last two wrap
  Start("genlock.std = 1080p59");
  const auto frameStartUs = [](int64_t frame) { return (frame * 1001000000 + 59999) / 60000; };
  int64_t frame = 1;
  for (Case c : cases) {
    for (int64_t into = 0; into < 60; into += 5) {  // across one count
      SCOPED_TRACE("from " + std::to_string(c.fromUs + into) + " us, n " + std::to_string(c.n));
      const int64_t fromUs = c.fromUs + into;
      const int64_t frameUs = frameStartUs(frame);
      Clock().Advance(frameUs + fromUs - Us());
      int field = -1;
      ASSERT_EQ(Glk_WaitVcnt(c.n, field), kGlkWaitDone);
      EXPECT_EQ(Vcnt(), c.n + 1);
      EXPECT_EQ(field, 0);
      // From above n it waits for the next frame.
      const bool wraps = fromUs * 1000 / lineNs / 4 > c.n;
      EXPECT_EQ(Us() > frameStartUs(frame + 1), wraps);
      frame += 2;
    }
  }
}

TEST_F(GenlockWaitsTest, NoFramesTouchesNeitherTheBoardNorTheKeyboard) {
  Start("trace = t.trc");
  Press({"a"});
  EXPECT_EQ(Glk_WaitNFrm(0), 0);
  EXPECT_EQ(Glk_WaitNFld(0), 0);
  EXPECT_EQ(Glk_WaitNFrmDot(0), 0);
  EXPECT_TRUE(TraceAccesses("t.trc").empty());
  EXPECT_EQ(Us(), 0);
  EXPECT_EQ(Keys().Left(), 1u);
  // The trace does see a wait that runs.
  Keys().Read();
  EXPECT_EQ(Glk_WaitNFrm(1), 0);
  EXPECT_FALSE(TraceAccesses("t.trc").empty());
}

TEST_F(GenlockWaitsTest, DotsEveryTwentyFourFramesAtTheCursor) {
  for (auto [frames, dots] : {std::pair{23, ""}, std::pair{24, "."}, std::pair{50, ".."}}) {
    SCOPED_TRACE(frames);
    Start("");
    plat::Scr().Cls();
    plat::Scr().Locate(5, 10);
    plat::Scr().Print("x");
    EXPECT_EQ(Glk_WaitNFrmDot(frames), 0);
    // A 1 ms pause before each frame; from the second frame on the pause ends past
    // count 10, so every frame is a whole one.
    EXPECT_RETURNED_AT(At(frames - 1, 0, 11));
    EXPECT_EQ(Text(5, 10, 4), "x" + std::string(dots) + std::string(3 - std::string(dots).size(), ' '));
    EXPECT_EQ(plat::Scr().CsrLin(), 5) << "no line break";
    EXPECT_EQ(plat::Scr().Pos(), 11 + int(std::string(dots).size()));
  }
}

TEST_F(GenlockWaitsTest, AKeyArrivingDuringAFrameWaitEndsItAfterThatFrameOrField) {
  // The key arrives at 130 ms, in frame 3 (field 0 until 120000 + 20032 us).
  struct Case {
    const char* what;
    std::function<int()> wait;
    int64_t endUs;
  } cases[] = {
      {"frames", [] { return Glk_WaitNFrm(100); }, At(4, 0, 11)},
      {"fields", [] { return Glk_WaitNFld(100); }, At(3, 1, 11)},
      {"frames with dots", [] { return Glk_WaitNFrmDot(100); }, At(4, 0, 11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start("");
    PressAt(Clock().NowMs() + 130, "a");
    EXPECT_EQ(c.wait(), -1);
    EXPECT_EQ(Keys().Left(), 0u) << "the key is taken";
    EXPECT_RETURNED_AT(c.endUs);
  }
}

TEST_F(GenlockWaitsTest, AKeyTypedAheadEndsAFrameWaitAfterItsFirstFrame) {
  Press({"a"});
  EXPECT_EQ(Glk_WaitNFrm(5), -1);
  EXPECT_RETURNED_AT(At(0, 0, 11));
  EXPECT_EQ(Keys().Left(), 0u);

  // A counter wait runs its course with a key waiting, and leaves it for the caller.
  Start("");
  Press({"b"});
  EXPECT_EQ(Glk_WaitVcntAny(50), kGlkWaitDone);
  EXPECT_RETURNED_AT(At(0, 0, 51));
  EXPECT_EQ(Keys().Left(), 1u);
}

TEST_F(GenlockWaitsTest, ACounterWaitIgnoresAKeyThatArrivesAndLeavesItQueued) {
  const int64_t limitUs = int64_t(kGlkWaitLimitS * 1e6);
  struct Case {
    const char* scn;
    int result;
    int64_t endUs;  // from the start of the wait
  } cases[] = {
      // Past count 10 of field 0: to count 11 of field 1, 10 ms on.
      {"", kGlkWaitDone, At(0, 1, 11) - At(0, 0, 50)},
      {"genlock.counter = stopped", kGlkWaitNoCounter, limitUs},
      {"genlock = absent", kGlkWaitNoCounter, limitUs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scn);
    Start(c.scn);
    RunTo(0, 0, 50);
    PressAt(Clock().NowMs() + 5, "a");
    const int64_t from = Us();
    int field = 0;
    EXPECT_EQ(Glk_WaitVcnt(10, field), c.result);
    EXPECT_NEAR(double(Us() - from), double(c.endUs), 100.0);
    EXPECT_EQ(Keys().Left(), 1u);
    Keys().Read();
  }
}

TEST_F(GenlockWaitsTest, EveryWaitEndsWithinItsBoundWhenTheCounterDoesNotMove) {
  struct Wait {
    const char* what;
    std::function<int()> wait;
    int result;
  } waits[] = {
      {"Glk_WaitVcnt", [] { int f = 0; return Glk_WaitVcnt(10, f); }, kGlkWaitNoCounter},
      {"Glk_WaitVcnt past the count", [] { int f = 0; return Glk_WaitVcnt(0, f); }, kGlkWaitNoCounter},
      {"Glk_WaitVcntFld", [] { return Glk_WaitVcntFld(1, 10); }, kGlkWaitNoCounter},
      {"Glk_WaitVcntAny", [] { return Glk_WaitVcntAny(50); }, kGlkWaitNoCounter},
      {"Glk_WaitNFrm", [] { return Glk_WaitNFrm(50); }, -1},
      {"Glk_WaitNFld", [] { return Glk_WaitNFld(50); }, -1},
      {"Glk_WaitNFrmDot", [] { return Glk_WaitNFrmDot(50); }, -1},
  };
  const int64_t limitUs = int64_t(kGlkWaitLimitS * 1e6);
  for (const char* scn : {"genlock.counter = stopped", "genlock = absent"}) {
    for (const Wait& w : waits) {
      SCOPED_TRACE(std::string(scn) + ": " + w.what);
      Start(scn);
      plat::Scr().Cls();
      EXPECT_EQ(w.wait(), w.result);
      // The bound, checked before every read, plus the dot wait's 1 ms pause.
      EXPECT_GE(Us(), limitUs);
      EXPECT_LE(Us(), limitUs + 1000 + kGlkPollPauseUs + 1);
      EXPECT_EQ(plat::Scr().Pos(), 1) << "nothing printed";
    }
  }
}

TEST_F(GenlockWaitsTest, RdStdTakesTheStandardFlags) {
  struct Case {
    const char* std;
    int g50Hz, gn1125, gHdGl, gHdMd, gStd;
  } cases[] = {
      {"625i", 1, 0, 0, 0, 1},      {"525i", 0, 0, 0, 0, 0},      {"1080i50", 1, 0, 1, 1, 9},
      {"1080i59", 0, 0, 1, 1, 8},   {"720p50", 1, 1, 1, 1, 11},   {"720p59", 0, 1, 1, 1, 10},
      {"1080p50", 1, 0, 1, 1, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.std);
    Start(std::string("genlock.std = ") + c.std);
    G.gStd = G.g50Hz = G.gn1125 = G.gHdGl = G.gHdMd = -1;
    Glk_RdStd();
    EXPECT_EQ(G.g50Hz, c.g50Hz);
    EXPECT_EQ(G.gn1125, c.gn1125);
    EXPECT_EQ(G.gHdGl, c.gHdGl);
    EXPECT_EQ(G.gHdMd, c.gHdMd);
    EXPECT_EQ(G.gStd, c.gStd);
  }
  // Without a board the flags read 0xFF: SD (bit 6), 50 Hz, 720 lines, tri-level.
  Start("genlock = absent");
  Glk_RdStd();
  EXPECT_EQ(G.gStd, 3);
}

}  // namespace
