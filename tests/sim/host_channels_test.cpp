// The simulated host processor's channel commands, seen through raw mailbox accesses:
// what it refuses, and the two forms of 0xA2.
#include "sim/host_channels.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "access/window.h"
#include "sim/host_cpu.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

namespace {

class HostChannelsTest : public SimTest {
 protected:
  sim::HostChannels& Channels() { return *Sim().Find<sim::HostChannels>(); }
  // Parameter bytes (offset, value), code, pending mark, doorbell; the status.
  uint8_t Run(uint8_t code, std::initializer_list<std::pair<uint32_t, uint8_t>> bytes) {
    for (auto [off, v] : bytes) WinWr8(off, v);
    WinWr8(0, code);
    WinWr8(1, 0x80);
    WinWr8(kDprDoorbell, 0);
    return WinRd8(1);
  }
};

TEST_F(HostChannelsTest, ABrokenQueueIsRefusedWholeAndAGoodOneCarriedOut) {
  // A good group for register 5, then a group whose count runs past the queue.
  const uint8_t broken = Run(
      0xA9, {{2, 0}, {4, 9}, {5, 0}, {8, 5}, {9, 0}, {10, 1}, {11, 0x42}, {12, 6}, {13, 0}, {14, 3}, {15, 1}, {16, 2}});
  EXPECT_EQ(broken, sim::HostChannels::kBadRequest);
  EXPECT_EQ(Channels().DprReg(0, 0, 5), 0) << "nothing of it was carried out";
  WinWr8(kDprErrAckByte, 0x0F);
  WinWr8(kDprErrAckByte, 0);

  // Past register 2047, and a lane field of 4.
  EXPECT_EQ(Run(0xA9, {{4, 5}, {8, 0xFF}, {9, 0x07}, {10, 2}}), sim::HostChannels::kBadRequest);
  EXPECT_EQ(Run(0xA9, {{4, 4}, {8, 0x00}, {9, 0x20}, {10, 1}}), sim::HostChannels::kBadRequest);

  EXPECT_EQ(Run(0xA9, {{4, 4}, {8, 5}, {9, 0}, {10, 1}, {11, 0x42}}), 0);
  EXPECT_EQ(Channels().DprReg(0, 0, 5), 0x42);
  ASSERT_EQ(Channels().Queues().size(), 1u);
  EXPECT_EQ(Run(0xA9, {{2, 3}}), sim::HostCpu::kUnknownCommand);
}

TEST_F(HostChannelsTest, BlocksOfModulesNotFittedOrPastTheAreaAreRefused) {
  InstallSim("codec.modules = 0x01");
  EXPECT_EQ(Run(0x55, {{2, 1}, {4, 0}}), sim::HostChannels::kNoModule);
  EXPECT_EQ(Run(0x52, {{2, 8}, {3, 0}, {4, 0}, {5, 1}}), sim::HostChannels::kNoModule);
  // Block 255, offset 31, two bytes: one past the end.
  EXPECT_EQ(Run(0x52, {{2, 0}, {3, 255}, {4, 31}, {5, 2}, {16, 7}, {17, 8}}), sim::HostChannels::kBadRequest);
  EXPECT_EQ(Channels().ChannelArea(0)[8191], 0);
  EXPECT_EQ(Run(0x52, {{2, 0}, {3, 255}, {4, 31}, {5, 1}, {16, 7}}), 0);
  EXPECT_EQ(Channels().ChannelArea(0)[8191], 7);
}

TEST_F(HostChannelsTest, Code0xA2IsATableReadWhenItsRequestLeavesByte6Alone) {
  Channels().Table(0x12, 3).written[0] = 0x5C;
  EXPECT_EQ(Run(0xA2, {{2, 0x12}, {3, 0}, {4, 3}, {5, 0}}), 0);
  EXPECT_EQ(WinRd8(256), 0x5C);
  // Module 0, channel 0, table 0 after a command that left 1 at byte 6: what the
  // earlier command wrote does not make it a download's end step.
  Channels().Table(0, 0).written[0] = 0x77;
  Run(0xA7, {{2, 0}, {6, 1}});
  EXPECT_EQ(Run(0xA2, {{2, 0}, {3, 0}, {4, 0}, {5, 0}}), 0);
  EXPECT_EQ(WinRd8(256), 0x77);
  // The same bytes with byte 6 written are the end step (refused: no download open).
  WinWr8(256, 0xEE);
  EXPECT_EQ(Run(0xA2, {{2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 1}}), sim::HostServices::kBadRequest);
  EXPECT_EQ(WinRd8(256), 0xEE) << "no table was read";
}

TEST_F(HostChannelsTest, RecordTablesReadZerosPastWhatWasWrittenAndKnowOnlyTwoDirections) {
  EXPECT_EQ(Run(0xB6, {{2, 0x81}, {3, 1}, {4, 2}, {5, 1}, {256, 0xAB}}), 0);
  for (uint32_t i = 256; i < 300; ++i) WinWr8(i, 0xEE);
  EXPECT_EQ(Run(0xB6, {{3, 0}, {5, 2}}), 0);
  EXPECT_EQ(WinRd8(256), 0xAB);
  EXPECT_EQ(WinRd8(256 + 16), 0);
  EXPECT_EQ(Run(0xB6, {{3, 2}}), sim::HostCpu::kUnknownCommand);
}

}  // namespace
