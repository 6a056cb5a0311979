// The host processor, the unit control bytes and the genlock board ID.
#include <gtest/gtest.h>

#include <string>

#include "access/window.h"
#include "sim/genlock.h"
#include "sim/host_cpu.h"
#include "sim/unit_control.h"
#include "sim_fixture.h"

namespace {

class BoardsTest : public SimTest {
 protected:
  // Command code, pending mark, doorbell; returns the handshake byte right after.
  uint8_t Command(uint8_t code) {
    // Byte 1 is the handshake: it keeps the 0x80 mark while no answer has come, and the host
    // processor overwrites it with 0x00 or a status code.
    WinWr8(0, code);
    WinWr8(1, 0x80);
    WinWr8(kDprDoorbell, 0);
    return WinRd8(1);
  }
  sim::HostCpu& Host() { return *Sim().Find<sim::HostCpu>(); }
};

TEST_F(BoardsTest, TheVersionCommandAnswersBeforeTheDoorbellWriteReturns) {
  // The version and date fields come back as bytes 2 to 6, two digits per byte: 02.07 gives 0x02,
  // 0x07 and 23-11-30 gives 0x23, 0x11, 0x30.
  InstallSim("host.uc.version = 02.07\nhost.uc.date = 23-11-30");
  EXPECT_EQ(Command(0x01), 0x00);
  EXPECT_EQ(WinRd8(2), 0x02);
  EXPECT_EQ(WinRd8(3), 0x07);
  EXPECT_EQ(WinRd8(4), 0x23);
  EXPECT_EQ(WinRd8(5), 0x11);
  EXPECT_EQ(WinRd8(6), 0x30);
  EXPECT_EQ(Host().CommandsRun(), 1);
  // Only a write of 0 rings.
  ExpectProtocolFaults({"doorbell written 01", "unknown command 77"});
  // A doorbell write of 1 runs nothing, so the 0x80 mark survives and one protocol fault is
  // logged.
  WinWr8(1, 0x80);
  WinWr8(kDprDoorbell, 1);
  EXPECT_EQ(WinRd8(1), 0x80);
  EXPECT_EQ(Command(0x77), sim::HostCpu::kUnknownCommand) << "an unknown code is answered with an error";
  EXPECT_EQ(ProtocolFaults(), (std::vector<std::string>{"host processor: doorbell written 01, not 0",
                                                        "host processor: unknown command 77"}));
}

TEST_F(BoardsTest, FaultsOfTheHostProcessor) {
  InstallSim("host.cpu = silent");
  EXPECT_EQ(Command(0x01), 0x80) << "a silent processor never answers";
  EXPECT_EQ(WinRd8(2), 0x00);

  // The status value is returned in the handshake byte, and the error stays pending until the
  // acknowledge byte is written nonzero and then zero.
  InstallSim("host.cpu = error\nhost.cpu.status = 5");
  EXPECT_EQ(Command(0x01), 0x05);
  EXPECT_TRUE(Host().ErrorPending());
  WinWr8(kDprErrAckByte, 0x0F);
  WinWr8(kDprErrAckByte, 0x00);
  EXPECT_FALSE(Host().ErrorPending());
  EXPECT_EQ(Host().ErrorAcks(), 1);

  // With fault_cmd set, only command 0x74 is answered with 0x03.
  InstallSim("host.cpu = error\nhost.cpu.fault_cmd = 0x74");
  EXPECT_EQ(Command(0x01), 0x00) << "only the named command fails";
  EXPECT_EQ(Command(0x74), 0x03);
}

TEST_F(BoardsTest, AProcessorHeldInResetIgnoresTheDoorbellUntilReleased) {
  // A doorbell rung during reset is dropped, not queued, so only the command after release is
  // counted.
  WinWr8(kDprHostReset, 1);
  EXPECT_EQ(Command(0x01), 0x80);
  WinWr8(kDprHostReset, 0);
  EXPECT_EQ(Command(0x01), 0x00);
  EXPECT_EQ(Host().CommandsRun(), 1);
}

TEST_F(BoardsTest, UnitControlBytes) {
  // The fault expectation is set before the write to the read-only flag byte.
  ExpectProtocolFaults({"to the read-only host flag byte"});
  InstallSim("host.flags = 0xAB");
  auto& ctl = *Sim().Find<sim::UnitControl>();
  EXPECT_EQ(WinRd8(kHostFlagsByte), 0xAB);
  WinWr8(kHostFlagsByte, 0x00);
  EXPECT_EQ(WinRd8(kHostFlagsByte), 0xAB) << "the flag byte is read-only";

  WinWr8(kUnitResetByte, 0xFF);
  EXPECT_TRUE(ctl.UnitInReset());
  WinWr8(kUnitResetByte, 0x00);
  EXPECT_FALSE(ctl.UnitInReset());
  EXPECT_EQ(WinRd8(kUnitResetByte), 0x00);

  WinWr8(kModPowerByte, 3);
  EXPECT_EQ(ctl.ModulePower(), 3);
  EXPECT_EQ(WinRd8(kModPowerByte), 3);
}

TEST_F(BoardsTest, TheGenlockBoardIdOrFloatingPorts) {
  ExpectProtocolFaults({"to the read-only ID byte"});
  InstallSim("genlock.id = 0xD3");
  EXPECT_EQ(PortRd8(0x303), 0xD3);
  PortWr8(0x303, 0x00);
  EXPECT_EQ(PortRd8(0x303), 0xD3);
  PortIdxWr8(0x300, 0x01);
  EXPECT_EQ(PortIdxRd8(0x300), 0x01);

  // With no genlock board, port 0x303 and indexed port 0x300 float at 0xFF, also through the
  // 32-bit window read at kLegacyIoBase + 0x300.
  InstallSim("genlock = absent");
  PortIdxWr8(0x300, 0x01);
  EXPECT_EQ(PortRd8(0x303), 0xFF);
  EXPECT_EQ(PortIdxRd8(0x300), 0xFF);
  EXPECT_EQ(WinRd32(kLegacyIoBase + 0x300), 0xFFFFFFFFu);
  EXPECT_EQ(PortRd8(0x306), 0x00) << "the next port is not the genlock's";
}

}  // namespace
