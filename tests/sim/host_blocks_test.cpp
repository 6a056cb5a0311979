// The simulated host processor's module-bus blocks and SDRAM tests, seen through raw
// window accesses.
#include "sim/host_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "access/window.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"

namespace {

class HostBlocksTest : public SimTest {
 protected:
  sim::HostCpu& Host() { return *Sim().Find<sim::HostCpu>(); }
  sim::HostBlocks& Blocks() { return *Sim().Find<sim::HostBlocks>(); }
  // Values go byte by byte, low byte first, as the program's mailbox stores them.
  void Put(uint32_t off, uint32_t value, int count) {
    for (int i = 0; i < count; ++i) WinWr8(off + uint32_t(i), uint8_t(value >> (8 * i)));
  }
  uint32_t Get(uint32_t off, int count) {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) v |= uint32_t(WinRd8(off + uint32_t(i))) << (8 * i);
    return v;
  }
  // The status of the request is then read back from byte 1.
  void Start(uint8_t code) {
    WinWr8(0, code);
    WinWr8(1, 0x80);
    WinWr8(kDprDoorbell, 0);
  }
};

TEST_F(HostBlocksTest, RequestsThatDoNotFitTheMailboxAreRefusedAndMoveNothing) {
  ExpectProtocolFaults({"runs past the mailbox", "first width of 3"});
  struct Case {
    const char* what;
    uint32_t target, width, count;
    uint8_t status;
  } cases[] = {
      {"one range up to 0x7FFC", 0x10, 0, 0x7FF3, 0},
      {"one range into the reset byte", 0x10, 0, 0x7FF4, sim::HostBlocks::kBadRequest},
      {"one range read into the reset byte", 0x50, 0, 0xFFFF, sim::HostBlocks::kBadRequest},
      {"two ranges up to 0x7FFC", 0x32, 4, 0x7FE7, 0},
      {"two ranges into the reset byte", 0x32, 4, 0x7FE8, sim::HostBlocks::kBadRequest},
      {"first range of 3 bytes", 0x30, 3, 1, sim::HostBlocks::kBadRequest},
  };
  for (const Case& c : cases) {
    InstallSim();
    // Targets with bit 0x20 set (0x30, 0x32) take the two-range form; 0x10 and 0x50 take one
    // range.
    Put(2, c.target, 1);
    Put(4, 0x1000, 4);
    Put(8, c.target & 0x20 ? c.width : c.count, 2);  // the one-range count or w
    Put(10, 0xAB, 1);  // the first data byte of one range (the two-range form ignores it)
    Put(12, 0x2000, 4);
    Put(16, c.count, 2);
    Put(18, 0x77777777, 4);
    Start(0x8D);
    EXPECT_EQ(WinRd8(1), c.status) << c.what;
    // A request that went through copies nonzero data bytes to host address 0x1000, so a nonzero
    // byte there shows that something moved.
    const bool moved = Host().Space().Read(0x1000, 1) != 0;
    EXPECT_EQ(moved, c.status == 0) << c.what;
    // A refused request must neither touch the reset byte nor leave the host held in reset.
    EXPECT_EQ(WinRd8(kDprHostReset), 0x00) << c.what;
    EXPECT_FALSE(Host().HeldInReset()) << c.what;
  }
}

TEST_F(HostBlocksTest, TheLoopTestCountsPassesAndErrorsBetweenTheProgramsReads) {
  // With two reads per pass, each group of Get(10, 4) and Get(14, 2) spans six reads, or three
  // passes. The faults at 0 and 0x7FFC lie inside the tested range ending at 0x7FFC, and the fault
  // at 0x8000 lies outside it, so each pass adds 2 errors. The first error read thus sees 2
  // passes, or 4 errors.
  InstallSim("host.sdram.loop_reads = 2\nhost.sdram.faults = 0:1 7FFC:FF 8000:1");
  Put(6, 0x7FFC, 4);
  Start(0x8C);
  std::vector<uint32_t> tests, errors;
  for (int i = 0; i < 6; ++i) {
    tests.push_back(Get(10, 4));  // four reads
    errors.push_back(Get(14, 2));  // two reads
  }
  // Reads 1 to 4 see passes 0, 0, 1, 1 (byte 10 is read first), reads 5 and 6 see 2.
  EXPECT_EQ(tests, (std::vector<uint32_t>{0, 3, 6, 9, 12, 15}));
  EXPECT_EQ(errors, (std::vector<uint32_t>{4, 10, 16, 22, 28, 34})) << "two faulty words up to the end";
  WinWr8(1, 0);
  EXPECT_EQ(Get(10, 4), 17u) << "stopped: the count of the last read stays";

  // The error count holds at its 16-bit limit; the test number goes on.
  InstallSim("host.sdram.loop_reads = 1\nhost.sdram.faults = 0:1 4:1 8:1");
  // Three faulty words per pass reach 0xFFFF after 21845 passes, which is 0x5555, so 22000
  // one-read passes carry the error count to its limit while the test number keeps going.
  Put(6, 0xFFFFFFFC, 4);
  Start(0x8C);
  for (int i = 0; i < 22000; ++i) WinRd8(1);
  EXPECT_GT(Get(10, 4), 0x5555u);
  EXPECT_EQ(Get(14, 2), 0xFFFFu);
}

TEST_F(HostBlocksTest, FaultsAreWordsWithTheirBits) {
  // Both entries name the word at 0x100, so they merge into one entry whose bits are 0x80 | 0x01.
  InstallSim("host.sdram.faults = 103:1, 100:80");
  ASSERT_EQ(Blocks().Faults().size(), 1u);
  EXPECT_EQ(Blocks().Faults()[0].address, 0x100u);
  EXPECT_EQ(Blocks().Faults()[0].bits, 0x81u);
  // FaultsUpTo counts the faulty words at addresses up to and including its argument.
  EXPECT_EQ(Blocks().FaultsUpTo(0xFF), 0u);
  EXPECT_EQ(Blocks().FaultsUpTo(0x100), 1u);
}

TEST_F(HostBlocksTest, TheScanAndSimpleTestsPassOnGoodMemory) {
  // A nonzero value is placed in the error count first, so the test's 0 shows that the scan wrote
  // it.
  Put(12, 0x12345678, 4);
  Put(4, 0, 1);
  Start(0x8F);
  EXPECT_EQ(WinRd8(1), 0x00);
  EXPECT_EQ(Get(12, 4), 0u) << "no errors";
  Start(0x92);
  EXPECT_EQ(WinRd8(1), 0x00);
}

TEST_F(HostBlocksTest, FaultyBitsReadBackInvertedThroughHostSpaceReadsOfTheSdram) {
  // A size of 16 puts the last word at 0xFFFFFC, which leaves the fault at 0x1000000 outside the
  // SDRAM.
  InstallSim("host.sdram.size = 16\nhost.sdram.faults = 100:80000001 FFFFFC:100 1000000:1");
  sim::HostSpace& space = Host().Space();
  space.Write(0x100, 4, 0x12345678);
  // 0x12345678 with bits 0x80000001 flipped gives 0x92345679.
  EXPECT_EQ(space.Read(0x100, 4), 0x92345679u);
  EXPECT_EQ(space.Read(0x103, 1), 0x92u);
  EXPECT_EQ(space.Read(0x102, 2), 0x9234u);
  // Bytes 0xFE and 0xFF read 0, and bytes 0x100 and 0x101 read 0x79 and 0x56 once flipped.
  EXPECT_EQ(space.Read(0xFE, 4), 0x56790000u) << "an access across the word";
  EXPECT_EQ(space.Plain(0x100, 4), 0x12345678u) << "kept as written";
  // That word was never written, so it reads as 0 with its fault bit 0x100 flipped.
  EXPECT_EQ(space.Read(0xFFFFFC, 4), 0x100u) << "the last word of the SDRAM";
  EXPECT_EQ(space.Read(0x1000000, 4), 0u) << "above the SDRAM";
  // A sound word beside a faulty one (the words above hold the pattern generator's
  // registers).
  EXPECT_EQ(space.Read(0xF8, 4), 0u);
}

}  // namespace
