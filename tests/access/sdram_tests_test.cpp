// The host board's SDRAM tests against the simulated host processor and its faults.
#include "access/sdram_tests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "frames.h"
#include "access/host_mailbox.h"
#include "platform/random.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"

namespace {

// SetUp installs Frames, which captures each screen that waits for a key. Shown searches those
// captures for a message with the same placement arguments in every test.
class SdramTestsTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
  }
  sim::HostCpu& Host() { return *Sim().Find<sim::HostCpu>(); }
  bool Shown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }

  Frames* frames_ = nullptr;
};

// The fault at 0x1000000 lies exactly at the 16 MB end, outside the range tested. The command byte
// 0x92 stays in byte 0, the acknowledge byte ends at 0, and row 18 remains blank.
TEST_F(SdramTestsTest, TheSimpleTestIsQuietWhenTheMemoryIsGood) {
  // A fault above the 16 MB that the test covers is not found.
  InstallSim("host.sdram.size = 16\nhost.sdram.faults = 1000000:1");
  Screen().Locate(18, 1);
  QmmSdramTest();
  EXPECT_EQ(DprRd8(0), 0x92);
  EXPECT_EQ(DprRd8(kDprAck), 0x00);
  EXPECT_TRUE(frames_->shots.empty()) << "nothing shown, no key awaited";
  EXPECT_EQ(Row(18).find_first_not_of(' '), std::string::npos);
}

TEST_F(SdramTestsTest, TheSimpleTestReportsAFaultWithTheMailboxLineAtOffset16) {
  // Two of the faults, at 0x40 and 0xFFFFFE, lie inside 16 MB. At 0x40 the pattern equals the
  // address, and fault bit 0x80000000 makes 0x40 read back as 0x80000040. The report row shows the
  // address, the written word, the read word and the count 2, all little-endian.
  InstallSim("host.sdram.size = 16\nhost.sdram.faults = FFFFFE:0101, 1000000:1, 40:80000000");
  Screen().Locate(18, 1);
  Screen().Print("SDRAM simple test");
  // F9 dismisses the wait's status line and x dismisses the report, so both key waits are used up.
  Press({"F9", "x"});  // the status line, then the report
  QmmSdramTest();
  EXPECT_TRUE(Shown("Wack ErSta:  92 01 ")) << "the wait's own status line first";
  EXPECT_EQ(Row(19).substr(0, 12), "SDRAM error ") << "on a line of its own";
  // First faulty word 0x40: written 0x00000040, read 0x80000040; two faulty words.
  EXPECT_EQ(Row(20).substr(0, 58), "   0010   40 00 00 00 40 00 00 00 40 00 00 80 02 00 00 00 ");
  EXPECT_EQ(Keys().Left(), 0u);
}

// The faults sit at 0x100, 0xFFFFFC, 0x1000000 and 0xFFFFFFC. Size 16 covers the first two, 17
// adds the third, 0 stands for 256 MB and covers all four, and 1 covers only 0x100.
TEST_F(SdramTestsTest, TheScanTestCountsTheFaultsOfTheSizeItCovers) {
  struct Case {
    int size;
    int32_t errors;
  } cases[] = {{16, 2}, {17, 3}, {0, 4}, {1, 1}};  // size 0: 256 MB
  for (const Case& c : cases) {
    InstallSim("host.sdram.faults = 100:1 FFFFFC:8 1000000:2 FFFFFFC:1");
    frames_->shots.clear();
    Press({"F9"});
    int32_t errors = -1;
    QmmSdramScanTest(c.size, 0x123, errors);
    EXPECT_EQ(errors, c.errors) << c.size;
    // The size goes to mailbox byte 4 and the run number to bytes 8 to 11, little-endian.
    EXPECT_EQ(DprRd8(4), c.size);
    EXPECT_EQ(DprRdLe(8, 4), 0x123u) << "the run number";
    EXPECT_TRUE(Shown("Wack ErSta:  8F 01 ")) << c.size;
    EXPECT_EQ(Keys().Left(), 0u);
  }
}

// The handler returns status 0 while putting 77 into bytes 12 to 15, yet errors comes out 0 and
// nothing is shown.
TEST_F(SdramTestsTest, APassingScanGivesNoErrorsWhateverBytes12To15Hold) {
  Host().On(0x8F, [](sim::Unit& u) {
    u.Poke(12, 4, 77);
    return uint8_t(0);
  });
  int32_t errors = -1;
  QmmSdramScanTest(64, 1, errors);
  EXPECT_EQ(errors, 0);
  EXPECT_TRUE(frames_->shots.empty());
}

// Randomize(-3) is called before drawing the expected seed and again before the test, so the
// routine draws the same four bytes. Of the three faults, 0x10 and 0x3FFFFFC lie below the end
// address 64 MB - 4 and 0x4000000 lies beyond it, giving two errors per pass.
TEST_F(SdramTestsTest, TheLoopTestShowsItsLiveCountersUntilAKeyThenStopsTheBoard) {
  // One pass per 60 reads: the counters change only between two refreshes (6 reads each).
  InstallSim("host.sdram.faults = 10:1 3FFFFFC:2 4000000:4\nhost.sdram.loop_reads = 60\ntrace = t.trc");
  Screen().Locate(10, 1);
  Screen().Print("old screen");
  // Row 4 is parsed as an 8-digit hex test count at column 13 and a 4-digit hex error count at
  // column 43.
  plat::Randomize(-3);
  std::vector<int> seed;
  for (int i = 0; i < 4; ++i) seed.push_back(int(std::floor(plat::Rnd() * 256)));
  plat::Randomize(-3);
  PressAt(10, "x");
  QmmSdramLoopTest(64 * 1024 * 1024 - 4);

  EXPECT_EQ(Row(1).substr(0, 53), "SDRAM test loop started - Press any key to exit loop!");
  EXPECT_EQ(Row(10).find_first_not_of(' '), std::string::npos) << "the screen was cleared";
  const std::string shown = Row(4);
  ASSERT_EQ(shown.substr(0, 13), "Test number: ");
  ASSERT_EQ(shown.substr(21, 22), "     Number of error: ");
  const unsigned long tests = std::stoul(shown.substr(13, 8), nullptr, 16);
  const unsigned long errors = std::stoul(shown.substr(43, 4), nullptr, 16);
  EXPECT_GT(tests, 100ul) << "the counters ran while the screen was refreshed";
  EXPECT_EQ(errors, 2 * tests) << "two faulty words up to the end address, each pass";

  std::vector<std::string> lines = TraceLines("t.trc");
  ASSERT_GE(lines.size(), 2u);
  // The loop ends with a 0 written to handshake byte 1, followed by the simulator's line saying
  // the program stopped loop 8C.
  EXPECT_EQ(lines[lines.size() - 2], "00001 8 W 00") << "the last access: 0 to the handshake byte";
  EXPECT_EQ(lines.back().rfind("# HOST loop 8C stopped by the program", 0), 0u) << lines.back();
  std::vector<int> sent;
  for (uint32_t i = 2; i < 6; ++i) sent.push_back(DprRd8(i));
  EXPECT_EQ(sent, seed) << "four random seed bytes";
  EXPECT_EQ(DprRdLe(6, 4), 64u * 1024 * 1024 - 4);
  EXPECT_EQ(Host().LoopRunning(), -1) << "stopped before the routine returned";
  EXPECT_EQ(DprRd8(kDprAck), 0x00);
  EXPECT_EQ(NowMs(), 10);
  EXPECT_EQ(Keys().Left(), 0u);
}

}  // namespace
