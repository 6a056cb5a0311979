// The simulated audio player, as the host processor's space reaches it: commands only
// while processor 0 runs, the pending status for its reads, the processed counter in
// both views, and pages kept per target.
#include "sim/nios_player.h"

#include <gtest/gtest.h>

#include "sim/host_cpu.h"
#include "sim_fixture.h"

namespace {

class NiosPlayerTest : public SimTest {
 protected:
  // Looks the host processor up in the current unit on each call, so after InstallSim replaces the
  // unit it reaches the new one.
  sim::HostSpace& Space() { return Sim().Find<sim::HostCpu>()->Space(); }
  sim::NiosPlayer& Player() { return *Sim().Find<sim::NiosPlayer>(); }
  static constexpr uint32_t kWin = sim::NiosPlayer::kWindow;
};

TEST_F(NiosPlayerTest, CommandsAnswerOnlyWhileProcessorZeroRuns) {
  // With answer_reads = 2, once a command is taken the status byte stays 0xFF for two reads and
  // the third read gives 0. The version set here shows as 0x070809 in the low three bytes read at
  // offset 0x1B02.
  InstallSim("nios.answer_reads = 2\nnios.version = 09.08.07");
  Space().Write(sim::NiosPlayer::kWinSel, 4, 0x71);
  // The status byte is marked 0xFF before command 2 goes to offset 0x1B00; with the run control
  // not yet written, no read clears it.
  Space().Write(kWin + 0x1B01, 1, 0xFF);
  Space().Write(kWin + 0x1B00, 1, 2);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Space().Read(kWin + 0x1B01, 1), 0xFFu) << "stopped";

  // Run control 2 leaves processor 0 stopped, so the command is still unanswered; writing 1 is
  // what lets it answer.
  Space().Write(sim::NiosPlayer::kRunCtl, 4, 2);
  Space().Write(kWin + 0x1B00, 1, 2);
  EXPECT_EQ(Space().Read(kWin + 0x1B01, 1), 0xFFu) << "only processor 1 runs";
  Space().Write(sim::NiosPlayer::kRunCtl, 4, 1);
  Space().Write(kWin + 0x1B00, 1, 2);
  EXPECT_EQ(Space().Read(kWin + 0x1B01, 1), 0xFFu);
  EXPECT_EQ(Space().Read(kWin + 0x1B01, 1), 0xFFu);
  EXPECT_EQ(Space().Read(kWin + 0x1B01, 1), 0u);
  EXPECT_EQ(Space().Read(kWin + 0x1B02, 4) & 0xFFFFFF, 0x070809u);

  // Another page of the window is plain memory.
  Space().Write(sim::NiosPlayer::kWinSel, 4, 0x61);
  // Page(1, 7) still holds the 2 written before the switch, so the 1 written here under 0x61 went
  // to a page of its own.
  Space().Write(kWin + 0x1B00, 1, 1);
  EXPECT_EQ(Space().Read(kWin + 0x1B00, 1), 1u);
  EXPECT_EQ(Player().Page(1, 7)[0x1B00], 2);
}

TEST_F(NiosPlayerTest, PostsCountInBothViewsOfTheProcessedCounter) {
  InstallSim("nios.process_reads = 1");
  Space().Write(sim::NiosPlayer::kRunCtl, 4, 1);
  Space().Write(sim::NiosPlayer::kWinSel, 4, 0x71);
  // Each pass posts at 0x1BA2 and reads the counter at 0x1BA4, alternately four and one byte wide;
  // 300 passes 255, so the one-byte view wraps to 300 & 0xFF = 44.
  for (int i = 0; i < 300; ++i) {
    Space().Write(kWin + 0x1BA2, 1, uint32_t(i & 1));
    Space().Read(kWin + 0x1BA4, i % 2 ? 1 : 4);
  }
  EXPECT_EQ(Space().Read(kWin + 0x1BA4, 4), 300u);
  EXPECT_EQ(Space().Read(kWin + 0x1BA4, 1), 300u & 0xFF);
  EXPECT_EQ(Player().Posts().size(), 300u);
  EXPECT_EQ(Player().Posts()[1].index, 1);

  // With process_reads = -1 the counter stays 0 however often it is read; the new unit needs its
  // run control and window select written again.
  InstallSim("nios.process_reads = -1");
  Space().Write(sim::NiosPlayer::kRunCtl, 4, 1);
  Space().Write(sim::NiosPlayer::kWinSel, 4, 0x71);
  Space().Write(kWin + 0x1BA2, 1, 0);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Space().Read(kWin + 0x1BA4, 4), 0u);
}

}  // namespace
