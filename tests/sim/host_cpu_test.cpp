// The simulated host processor: loops, the slow answer, bus time, host space, I2C
// devices and board registers, seen through raw window accesses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "access/window.h"
#include "sim/fpga_module.h"
#include "sim/host_cpu.h"
#include "sim/sdi_boards.h"
#include "sim_fixture.h"

namespace {

class HostCpuTest : public SimTest {
 protected:
  sim::HostCpu& Host() { return *Sim().Find<sim::HostCpu>(); }
  // Parameters (address at 2), code, pending mark, doorbell.
  void Start(uint8_t code, uint32_t address) {
    for (uint32_t i = 0; i < 4; ++i) WinWr8(2 + i, uint8_t(address >> (8 * i)));
    WinWr8(0, code);
    WinWr8(1, 0x80);
    WinWr8(kDprDoorbell, 0);
  }
};

TEST_F(HostCpuTest, AReadLoopRefreshesItsValueUntilTheProgramWritesZeroToByte1) {
  Host().Space().Write(0xFF200040, 1, 0x11);
  Start(0x89, 0xFF200040);
  EXPECT_EQ(Host().LoopRunning(), 0x89);
  EXPECT_EQ(WinRd8(1), 0x80) << "a loop is never done";
  EXPECT_EQ(WinRd8(6), 0x11);
  Host().Space().Write(0xFF200040, 1, 0x22);
  EXPECT_EQ(WinRd8(6), 0x22);
  WinWr8(1, 0);
  EXPECT_EQ(Host().LoopRunning(), -1);
  Host().Space().Write(0xFF200040, 1, 0x33);
  EXPECT_EQ(WinRd8(6), 0x22) << "stopped";
}

TEST_F(HostCpuTest, WriteLoopsRepeatAndAResetOrTheNextCommandEndsALoop) {
  ExpectProtocolFaults({"while loop command 8B runs"});  // the next command ends a loop, but should not have to
  WinWr16(6, 0xBEEF);
  Start(0x84, 0x500);
  EXPECT_EQ(Host().Space().Read(0x500, 2), 0xBEEFu);
  Host().Space().Write(0x500, 2, 0);
  WinRd8(1);
  EXPECT_EQ(Host().Space().Read(0x500, 2), 0xBEEFu) << "written again";
  WinWr8(kDprHostReset, 1);
  EXPECT_EQ(Host().LoopRunning(), -1);
  WinWr8(kDprHostReset, 0);

  Start(0x8B, 0x500);
  Start(0x86, 0x500);
  EXPECT_EQ(Host().LoopRunning(), -1);
  EXPECT_EQ(WinRd8(1), 0x00);
}

TEST_F(HostCpuTest, HostSpaceKeepsAWordAcrossItsStorageBlocksAndThe4GbWrap) {
  for (uint32_t address : {0x10FEu, 0xFFFFFFFEu}) {
    WinWr32(6, 0xA1B2C3D4);
    Start(0x82, address);
    WinWr32(6, 0);
    Start(0x88, address);
    EXPECT_EQ(WinRd32(6), 0xA1B2C3D4u) << std::hex << address;
  }
  EXPECT_EQ(Host().Space().Read(0x1100, 2), 0xA1B2u);
  EXPECT_EQ(Host().Space().Read(0, 2), 0xA1B2u) << "the upper half wrapped to address 0";
  EXPECT_EQ(Host().Space().Read(0x10FC, 2), 0u);
}

// The host FPGA answers the single accesses to its own registers itself; its memory, the
// loops and every other command stay with the processor.
TEST_F(HostCpuTest, TheHostFpgaAnswersItsOwnRegistersWhateverTheProcessorDoes) {
  for (const char* scenario :
       {"host.cpu = silent", "host.cpu = unbooted", "host.cpu.start_ms = 3000", "host.cpu.busy_reads = 9", "held"}) {
    SCOPED_TRACE(scenario);
    InstallSim(std::string(scenario) == "held" ? "" : scenario);
    if (std::string(scenario) == "held") WinWr8(kDprHostReset, 1);
    Host().Space().Write(0xFF201004, 4, 0x15062021);
    Start(0x88, 0xFF201004);
    EXPECT_EQ(WinRd8(1), 0x00);
    EXPECT_EQ(WinRd32(6), 0x15062021u);
    WinWr16(6, 0xBEEF);
    Start(0x81, 0xFF200010);
    EXPECT_EQ(WinRd8(1), 0x00);
    EXPECT_EQ(Host().Space().Read(0xFF200010, 2), 0xBEEFu);
    EXPECT_EQ(Host().FpgaAccesses(), 2);
    // Just below the FPGA: the processor's memory, which does not answer (yet).
    Start(0x86, 0xFF1FFFFF);
    EXPECT_NE(WinRd8(1) & 0xF0, 0) << "memory is the processor's";
    Start(0x01, 0);
    EXPECT_NE(WinRd8(1) & 0xF0, 0);
    if (std::string(scenario) != "host.cpu.busy_reads = 9") {
      Start(0x89, 0xFF200010);
      EXPECT_EQ(Host().LoopRunning(), -1) << "loops are the processor's";
    }
  }
  // An injected error status marks the FPGA's answer of the command it names.
  InstallSim("host.cpu = error\nhost.cpu.fault_cmd = 0x88\nhost.cpu.status = 6");
  Start(0x88, 0xFF201004);
  EXPECT_EQ(WinRd8(1), 0x06);
  EXPECT_TRUE(Host().ErrorPending());
  Start(0x86, 0xFF201004);
  EXPECT_EQ(WinRd8(1), 0x00);
}

TEST_F(HostCpuTest, ASlowAnswerKeepsThePendingMarkForItsReads) {
  InstallSim("host.cpu.busy_reads = 3\nhost.cpu = error\nhost.cpu.status = 4");
  Start(0x01, 0);
  std::vector<int> seen;
  for (int i = 0; i < 5; ++i) seen.push_back(WinRd8(1));
  EXPECT_EQ(seen, (std::vector<int>{0x80, 0x80, 0x80, 0x04, 0x04}));
  EXPECT_TRUE(Host().ErrorPending());
  EXPECT_EQ(WinRd8(2), 0x00) << "reads of other bytes do not count";

  Start(0x01, 0);
  WinWr8(kDprHostReset, 1);
  WinWr8(kDprHostReset, 0);
  EXPECT_EQ(WinRd8(1), 0x80) << "the reset dropped the answer";
  EXPECT_EQ(WinRd8(1), 0x80);
  EXPECT_EQ(WinRd8(1), 0x80);
}

TEST_F(HostCpuTest, ALateProcessorAnswersOnlyOnceStartedAndAgainAfterAReset) {
  InstallSim("host.cpu.start_ms = 3000");
  Start(0x01, 0);
  EXPECT_EQ(WinRd8(1), 0x80) << "still starting";
  Clock().Advance(2999000);
  Start(0x01, 0);
  EXPECT_EQ(WinRd8(1), 0x80);
  Clock().Advance(1000);
  Start(0x01, 0);
  EXPECT_EQ(WinRd8(1), 0x00);
  // Held and released: it starts again; a release of a running processor is no restart.
  WinWr8(kDprHostReset, 1);
  WinWr8(kDprHostReset, 0);
  Clock().Advance(2000000);
  WinWr8(kDprHostReset, 0);
  Clock().Advance(999000);
  Start(0x01, 0);
  EXPECT_EQ(WinRd8(1), 0x80);
  Clock().Advance(1000);
  Start(0x01, 0);
  EXPECT_EQ(WinRd8(1), 0x00);
}

TEST_F(HostCpuTest, HandshakeReadsTakeBusTimeUnderTheVirtualClock) {
  for (int i = 0; i < 1120; ++i) WinRd8(1);
  EXPECT_EQ(Clock().NowUs(), 1000) << "560 pairs: one millisecond";
  for (int i = 0; i < 1000; ++i) WinRd8(0x20);
  WinWr8(1, 0);
  EXPECT_EQ(Clock().NowUs(), 1000) << "other bytes and writes are free";

  InstallSim("host.cpu.read_ns = 0");
  for (int i = 0; i < 1000; ++i) WinRd8(1);
  EXPECT_EQ(Clock().NowUs(), 1000);
  InstallSim("host.cpu.read_ns = 2500");
  for (int i = 0; i < 3; ++i) WinRd8(1);
  EXPECT_EQ(Clock().NowUs(), 1007) << "fractions carry over";
  WinRd8(1);
  EXPECT_EQ(Clock().NowUs(), 1010);
}

TEST_F(HostCpuTest, TheScenarioPlacesI2cDevices) {
  InstallSim("host.i2c = 1:A0, 0:31");
  EXPECT_NE(Host().I2c().Registers(1, 0xA1), nullptr);
  EXPECT_NE(Host().I2c().Registers(0, 0x30), nullptr);
  EXPECT_EQ(Host().I2c().Registers(1, 0x30), nullptr);

  // A probe: nothing written, nothing read.
  Start(0x90, 0xA0 | 1 << 8);  // address 0xA0, bus 1
  EXPECT_EQ(WinRd8(1), 0x00);
  Start(0x90, 0xA2 | 1 << 8);
  EXPECT_EQ(WinRd8(1), 0x02);
}

TEST_F(HostCpuTest, BoardRegistersAndTheirUnknownSubCommand) {
  ExpectProtocolFaults({"command E1 with byte 2 = 02"});
  WinWr8(16, 0x77);
  Start(0xE1, 0x0901);  // write register 9
  EXPECT_EQ(WinRd8(1), 0x00);
  EXPECT_EQ(Host().BoardRegs()[9], 0x77);
  WinWr8(16, 0);
  Start(0xE1, 0x0900);  // read it
  EXPECT_EQ(WinRd8(16), 0x77);
  Start(0xE1, 0x0902);
  EXPECT_EQ(WinRd8(1), sim::HostCpu::kUnknownCommand);
}

TEST_F(HostCpuTest, ARequestIsWhatWasWrittenSinceThePreviousDoorbellAndPicksItsForm) {
  ExpectProtocolFaults({"request of command D5 matches none of its forms"});
  // Code 0xD5 with two forms: bytes 2 and 3 written, or byte 2 alone; nothing else matches.
  std::vector<std::string> seen;
  Host().OnForm(
      0xD5, [](const sim::HostCpu& c, sim::Unit&) { return c.WroteAll(2, 3); },
      [&](sim::Unit&) { return seen.push_back("two"), uint8_t(0); });
  Host().OnForm(
      0xD5, [](const sim::HostCpu& c, sim::Unit&) { return c.Wrote(2) && !c.WroteAny(3, 0x7FFC); },
      [&](sim::Unit&) { return seen.push_back("one"), uint8_t(0); });
  auto ring = [] {
    WinWr8(0, 0xD5);
    WinWr8(1, 0x80);
    WinWr8(kDprDoorbell, 0);
    return WinRd8(1);
  };
  WinWr16(2, 0x0101);
  EXPECT_EQ(ring(), 0);
  WinWr8(2, 1);  // byte 3 still holds what the previous request wrote
  EXPECT_EQ(ring(), 0);
  WinWr8(0x7FFC, 1);  // only the last request byte
  EXPECT_EQ(ring(), sim::HostCpu::kUnknownCommand);
  EXPECT_EQ(seen, (std::vector<std::string>{"two", "one"}));
  EXPECT_EQ(Host().Runs(0xD5), 3);

  // Teaching the code a command of its own replaces its forms.
  Host().On(0xD5, [](sim::Unit&) { return uint8_t(0); });
  WinWr16(2, 0x0101);
  EXPECT_EQ(ring(), 0);
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace

namespace {

// The link's retimers: on the host board module's bus 0 at 0x30 and the storage board
// module's at 0x32 unless the scenario puts another device there or moves them, and every
// retimer's channels reading the scenario's status values, also those behind the SDI I/O
// board PICs.
TEST_F(HostCpuTest, TheLinkRetimersSitOnTheModuleBusesWithTheScenariosReadings) {
  const struct {
    const char* scenario;
    bool host30, host32, storage32;
    int heo, ctle;
  } cases[] = {
      {"", true, false, true, 0x2C, 0x41},
      {"host.i2c = 0:30\nhost.ve410 = 0:30 0:32\nstorage.ve410 = 1:30\nve410.heo = 0x11\nve410.ctle = 0x7F", false,
       true, false, 0x11, 0x7F},
  };
  for (const auto& c : cases) {
    InstallSim(c.scenario);
    sim::I2cBus& host = Host().I2c();
    sim::I2cBus& storage = Sim().Find<sim::FpgaModules>()->StorageI2c();
    EXPECT_EQ(host.Retimer(0, 0x30) != nullptr, c.host30) << c.scenario;
    EXPECT_EQ(host.Registers(0, 0x30) != nullptr, !c.host30) << "host.i2c keeps its device";
    EXPECT_EQ(host.Retimer(0, 0x32) != nullptr, c.host32) << c.scenario;
    EXPECT_EQ(storage.Retimer(0, 0x32) != nullptr, c.storage32) << c.scenario;
    // A retimer at 0x32 of either bus answers with the scenario's readings.
    sim::I2cBus& bus = c.host32 ? host : storage;
    ASSERT_NE(bus.Retimer(0, 0x32), nullptr);
    std::vector<uint8_t> read(2);
    EXPECT_EQ(bus.Transfer(0, 0x32, std::vector<uint8_t>{0xFF, 0x07}, {}), sim::I2cBus::kDone);
    EXPECT_EQ(bus.Transfer(0, 0x32, std::vector<uint8_t>{0x02}, read), sim::I2cBus::kDone);
    EXPECT_EQ(read[1], c.ctle) << "channel 3's CTLE";
    EXPECT_EQ(bus.Transfer(0, 0x32, std::vector<uint8_t>{0x27}, read), sim::I2cBus::kDone);
    EXPECT_EQ(read[0], c.heo);
    EXPECT_EQ(Sim().Find<sim::SdiIoBoards>()->Pic(0).I2c().Retimer(0, 0x30)->Reg(1, 0x03), c.ctle);
  }
}

}  // namespace
