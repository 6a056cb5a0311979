// The eye monitor of the simulated transceiver blocks' receive channels: a count started
// by the counter control at the point the registers hold, its finished bit and count
// bytes on the test bus, the lanes' eyes from the scenario, and the host module's link
// status words.
#include <gtest/gtest.h>

#include <string>

#include "sim/codec_regs.h"
#include "sim/fpga_module.h"
#include "sim/host_cpu.h"
#include "sim/scenario.h"
#include "sim_fixture.h"

namespace {

// Every register the fixture touches is an offset from this base, and Word(channel, index) names
// the same registers by offset / 4, so 0x50C is word 0x143, 0x514 is word 0x145 and 0x530 is word
// 0x14C.
constexpr uint32_t kB = 0x20000;  // the block's base in the test's space

class GxEyeTest : public ::testing::Test {
 protected:
  sim::HostSpace space;
  sim::GxBlock gx{space, kB, 0, false};

  // In these tests channel 8 counts lane 4's eye, channel 6 lane 3's and channel 0 lane 0's, while
  // channel 7 transmits and never counts.
  void Select(int channel) { space.Write(kB + 0x1000, 1, uint32_t(channel)); }
  // The monitor on, a point set with the phase code, offset and half, and a count started.
  void Start(int code, int offset, int half) {
    // Only the offset's magnitude goes here, from bit 2 up; for example, offset -31 writes 0x100 |
    // 31 << 2 | 2 = 0x17E.
    space.Write(kB + 0x50C, 4, 0x100 | uint32_t(offset < 0 ? -offset : offset) << 2 | 2);
    // The offset's sign travels on its own: bit 2 is set for offsets of 0 or more, so 5 writes
    // 0x8D and -3 writes 0x89.
    space.Write(kB + 0x510, 4, 0x89 | (offset >= 0 ? 4u : 0u));
    space.Write(kB + 0x514, 4, 0x80 | uint32_t(code));
    // The half goes in bit 3, so half 0 writes 0xC3 and half 1 writes 0xCB.
    space.Write(kB + 0x5A0, 4, 0xC3 | uint32_t(half) << 3);
    // The count starts on the 7 that follows 4 and 6; a lone 7 starts nothing.
    for (uint32_t c : {4u, 6u, 7u}) space.Write(kB + 0x5A4, 4, 0x50 | c);
  }
  // Writing the selection with 0x40 to 0x530 puts that value on the test bus, which is then read
  // at 0x5DC; with width 1 only the low byte comes back.
  uint32_t Bus(uint32_t select, int width = 4) {
    space.Write(kB + 0x530, 4, 0x40 | select);
    return space.Read(kB + 0x5DC, width);
  }
  // The count is 16 bits wide: selection 0x2C gives its high byte and 0x2B its low byte.
  uint32_t Count() { return Bus(0x2C) << 8 | Bus(0x2B); }
};

TEST_F(GxEyeTest, ACountShowsTheErrorsOfItsPointSplitBetweenTheHalves) {
  Select(8);  // lane 4
  gx.SetEye(4, {20, 40, 10, false});
  struct Case {
    int code, offset;  // phase code: 113 is step 1, 49 step 128, 0 step 96
    int step;
  } cases[] = {{64, 0, 33}, {65, 5, 34}, {113, 0, 1}, {49, -3, 128}, {0, 31, 96}, {72, -31, 47}};
  for (const Case& c : cases) {
    // The model's error total for the point is taken before counting, so the two halves' counts
    // must add up to it.
    const uint32_t errors = gx.EyeErrors(4, c.step, c.offset);
    Start(c.code, c.offset, 0);
    const uint32_t first = Count();
    Start(c.code, c.offset, 1);
    EXPECT_EQ(first + Count(), errors) << c.code << " " << c.offset;
    // Worked example: 7 errors split as 4 in the first half and 3 in the second.
    EXPECT_EQ(first, (errors + 1) / 2) << "the first half takes the odd error";
  }
  // Six cases with two halves each make 12 counts.
  EXPECT_EQ(gx.EyeCounts(), 12);
  // The registers keep what was written, the fields and the other bits alike.
  EXPECT_EQ(gx.Word(8, 0x143), 0x100u | 31 << 2 | 2);
  EXPECT_EQ(gx.Word(8, 0x145), 0x80u | 72);
  EXPECT_EQ(gx.Word(8, 0x14C), 0x40u | 0x2B);
}

TEST_F(GxEyeTest, TheEyeIsOpenInsideItsRunAndNarrowsToItsEdges) {
  // The run from step 20 to step 39 makes 20 steps, and at step 29 an offset of 10 is still free
  // of errors while 11 is not.
  gx.SetEye(1, {20, 39, 10, false});  // 20 steps
  EXPECT_EQ(gx.EyeErrors(1, 29, 10), 0u) << "the middle is open to the full opening";
  EXPECT_NE(gx.EyeErrors(1, 29, 11), 0u);
  EXPECT_NE(gx.EyeErrors(1, 29, -11), 0u);
  EXPECT_EQ(gx.EyeErrors(1, 20, 0), 0u) << "the edges are open at the slicer";
  EXPECT_EQ(gx.EyeErrors(1, 39, 0), 0u);
  EXPECT_NE(gx.EyeErrors(1, 20, 2), 0u) << "but narrow";
  EXPECT_NE(gx.EyeErrors(1, 19, 0), 0u);
  EXPECT_NE(gx.EyeErrors(1, 40, 0), 0u);
  EXPECT_LT(gx.EyeErrors(1, 41, 0), gx.EyeErrors(1, 44, 0)) << "more errors farther out";
  // Two halves of at most 0xFFFF each bound the total even far outside the eye.
  EXPECT_LE(gx.EyeErrors(1, 100, 31), 2u * 0xFFFF);
  // A run from 120 to 5 wraps past step 128 to step 1, so steps 128 and 2 lie inside it and step 6
  // lies outside.
  gx.SetEye(2, {120, 5, 4, false});  // round past step 128
  EXPECT_EQ(gx.EyeErrors(2, 128, 0), 0u);
  EXPECT_EQ(gx.EyeErrors(2, 2, 0), 0u);
  EXPECT_NE(gx.EyeErrors(2, 6, 0), 0u);
  gx.SetEye(3, {1, 128, 31, false});
  for (int step : {1, 64, 128}) EXPECT_EQ(gx.EyeErrors(3, step, -31), 0u) << "every step open";
  gx.SetEye(5, {0, 0, 0, true});
  EXPECT_NE(gx.EyeErrors(5, 64, 0), 0u) << "a closed lane";
  // Lane 6 was never set, so it keeps the block's default eye.
  const sim::GxBlock::LaneEye open = gx.Eye(6);
  EXPECT_EQ(gx.EyeErrors(6, (open.first + open.last) / 2, 0), 0u) << "an open eye by default";
}

TEST_F(GxEyeTest, TheFinishedBitComesWithTheSetStatusRead) {
  Select(2);
  for (long polls : {0L, 1L, 3L}) {
    gx.SetEyeDonePolls(polls);
    Start(64, 0, 0);
    // The loop condition makes the first read, so reads starts at 1; a poll setting of 0 or 1 both
    // finish on that read.
    int reads = 1;
    while ((Bus(0x2D) & 2) == 0 && reads < 10) ++reads;
    EXPECT_EQ(reads, std::max(1L, polls)) << polls;
  }
  // With -1 the finished bit never appears, however often it is polled.
  gx.SetEyeDonePolls(-1);
  Start(64, 0, 0);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Bus(0x2D), 0u) << "never finished";
}

TEST_F(GxEyeTest, NothingCountsWithTheMonitorOffOrOnATransmitChannel) {
  gx.SetEye(3, {0, 0, 0, true});
  Select(6);
  // With the monitor off, even the full start sequence counts nothing.
  space.Write(kB + 0x50C, 4, 0);  // mode 0
  for (uint32_t c : {4u, 6u, 7u}) space.Write(kB + 0x5A4, 4, c);
  EXPECT_EQ(Bus(0x2D), 0u);
  EXPECT_EQ(gx.EyeCounts(), 0);
  Start(64, 0, 0);
  EXPECT_EQ(gx.EyeCounts(), 1);
  space.Write(kB + 0x5A4, 4, 7);
  EXPECT_EQ(gx.EyeCounts(), 1) << "7 again without 4 and 6 starts nothing";
  Select(7);
  Start(64, 0, 0);
  EXPECT_EQ(gx.EyeCounts(), 1) << "channel 7 transmits";
  // On a transmit channel 0x5DC holds whatever was written to it.
  space.Write(kB + 0x5DC, 4, 0x5A);
  EXPECT_EQ(Bus(0x2B), 0x5Au) << "a plain register there";
  Select(6);
  EXPECT_EQ(Bus(0x11), 0u) << "another test bus selection is the plain register";
}

TEST_F(GxEyeTest, ByteReadsOfTheTestBusSeeTheLowByte) {
  Select(0);
  gx.SetEye(0, {0, 0, 0, true});
  Start(64, 9, 0);
  // Code 64 is step 33 in the first test's table, and half 0 takes the rounded-up half of the
  // errors.
  const uint32_t count = (gx.EyeErrors(0, 33, 9) + 1) / 2;
  EXPECT_EQ(Bus(0x2B, 1), count & 0xFF);
  EXPECT_EQ(space.Read(kB + 0x5DD, 1), 0u);
}

class LaneEyesTest : public SimTest {};

TEST_F(LaneEyesTest, TheScenarioGivesEachModuleItsLanesEyesAndTheHostItsStatusWords) {
  // Each eye entry reads module:lane:first-last:opening, or module:lane:closed. Q is the host
  // module, L the storage module and a digit a codec module. The link status is up to six hex
  // words.
  sim::Unit& unit = InstallSim(
      "fpga.eyes = Q:6:20-81:12 L:2:closed 3:20:100-10:31\nfpga.eye.done_polls = -1\n"
      "fpga.link.status = 11 2200 0 ABCDEF01");
  auto& fpga = *unit.Find<sim::FpgaModules>();
  EXPECT_EQ(fpga.HostGx()->Eye(6).first, 20);
  EXPECT_EQ(fpga.HostGx()->Eye(6).opening, 12);
  EXPECT_TRUE(fpga.StorageGx()->Eye(2).closed);
  EXPECT_EQ(fpga.CodecGx(3)->Eye(20).last, 10);
  EXPECT_EQ(fpga.CodecGx(2)->Eye(20).first, sim::GxBlock::kOpenFirst) << "other modules keep the open eye";
  sim::HostSpace& host = unit.Find<sim::HostCpu>()->Space();
  // The four given words come first and the rest read 0; the words lie 64 bytes apart from
  // 0xFF201404.
  const uint32_t words[] = {0x11, 0x2200, 0, 0xABCDEF01, 0, 0};
  for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(host.Read(0xFF201404 + 64 * k, 4), words[k]) << k;
  host.Write(0xFF201404, 4, 0);
  EXPECT_EQ(host.Read(0xFF201404, 4), 0u) << "a plain register";

  std::string error;
  // Each line breaks one rule the good lines keep: an opening is missing, module 8, lane 32, first
  // step 0, last step 129, opening 32, a state other than closed, seven status words, or a word of
  // nine hex digits.
  for (const char* bad : {"fpga.eyes = Q:6:20-81", "fpga.eyes = 8:1:1-5:3", "fpga.eyes = 1:32:1-5:3",
                          "fpga.eyes = 1:1:0-5:3", "fpga.eyes = 1:1:1-129:3", "fpga.eyes = 1:1:1-5:32",
                          "fpga.eyes = 1:1:open", "fpga.link.status = 1 2 3 4 5 6 7",
                          "fpga.link.status = 123456789"}) {
    sim::Scenario s;
    EXPECT_FALSE(s.ParseText(bad, "t", error)) << bad;
  }
}

}  // namespace
