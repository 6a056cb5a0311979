// The ZEZ at the far end of the host module's PCIe link: the core's reset and link word
// at 0xFF201050, the reset line at index 28 of the register file, and the test program
// that answers through the shared bytes 0x1F00 + k of the 8 KB DPRAM, on the clock.
#include "sim/zez.h"

#include <gtest/gtest.h>

#include <string>

#include "access/window.h"
#include "platform/io.h"
#include "sim/host_cpu.h"
#include "sim/host_regfile.h"
#include "sim_fixture.h"

namespace {

class ZezTest : public SimTest {
 protected:
  sim::HostSpace& Space() { return Sim().Find<sim::HostCpu>()->Space(); }
  uint32_t Link() { return Space().Read(sim::Zez::kCoreReg, 4); }
  void Core(int value) { Space().Write(sim::Zez::kCoreReg, 1, uint32_t(value)); }
  void Line(int value) {
    PortIdxWr8(0x350, 28);
    PortWr8(0x350, uint8_t(value));
  }
  int LineRead() {
    PortIdxWr8(0x350, 28);
    return PortRd8(0x350);
  }
  void Address(int k) {
    PortIdxWr8(0x354, 0x30);
    PortWr8(0x354, uint8_t(k));
    PortIdxWr8(0x354, 0x31);
    PortWr8(0x354, 0x1F);
    PortIdxWr8(0x354, 0x32);
  }
  int Shared(int k) {
    Address(k);
    return PortRd8(0x354);
  }
  void Command(int value) {
    Address(4);
    PortWr8(0x354, uint8_t(value));
  }
  void Wait(int ms) { plat::SleepFixed(ms); }
};

TEST_F(ZezTest, CoreResetHoldsTheLinkWhichTrainsOnTheClockAfterItsRelease) {
  InstallSim("host.tge1 = 0x00210F04\nhost.tge1.train_ms = 40");
  EXPECT_EQ(Link(), 0x00210F04u);
  Core(1);
  Wait(1000);
  EXPECT_EQ(Link(), 0u) << "held, however long";
  Core(0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Link(), 0u) << "reads do not train it: " << i;
  Wait(39);
  EXPECT_EQ(Link(), 0u);
  Wait(1);
  EXPECT_EQ(Link(), 0x00210F04u);
  EXPECT_EQ(Space().Read(sim::Zez::kCoreReg + 1, 1), 0x0Fu);
  // Held again before it trained: the time starts from the last release.
  Core(1);
  Core(0);
  Wait(30);
  Core(1);
  Core(0);
  Wait(30);
  EXPECT_EQ(Link(), 0u);
  Wait(10);
  EXPECT_EQ(Link(), 0x00210F04u);
  ExpectProtocolFaults({"PCIe core reset register"});
  Space().Write(sim::Zez::kCoreReg, 4, 0);
  Core(2);
  EXPECT_EQ(ProtocolFaults().size(), 2u);
  EXPECT_EQ(Link(), 0x00210F04u) << "a refused write changes nothing";

  // A sound link is up again when the reset key's half second after the release has
  // passed, without a single read in between.
  InstallSim("");
  Core(1);
  Wait(10);
  Core(0);
  Wait(500);
  EXPECT_EQ(Link(), 0x00230F04u);
  // A link that never trains again.
  InstallSim("host.tge1.train_ms = -1");
  EXPECT_EQ(Link(), 0x00230F04u) << "up from power-up";
  Core(1);
  Core(0);
  Wait(60000);
  EXPECT_EQ(Link(), 0u);
}

TEST_F(ZezTest, ResetLineKeepsTwoBitsAndTellsTheType) {
  const std::pair<const char*, int> cases[] = {
      {"", 0x10}, {"zez.type = without_reset", 0}, {"zez = absent", 0}};
  for (const auto& [scenario, typeBit] : cases) {
    InstallSim(scenario);
    Line(0xFF);
    EXPECT_EQ(LineRead(), 3 | typeBit) << scenario;
    Line(0);
    EXPECT_EQ(LineRead(), typeBit) << scenario;
  }
}

TEST_F(ZezTest, BootsLogsInAndAnswersItsCommandsOnTheClock) {
  InstallSim("zez.boot_ms = 2000\nzez.rates = 37:99");
  Command(2);  // not up yet: nobody reads it
  Wait(1999);
  EXPECT_EQ(Shared(0), 0);
  Wait(1);
  EXPECT_EQ(Shared(0), 0x1F);
  Command(8);  // not logged in: the test program is not there to answer
  Wait(1000);
  EXPECT_EQ(Shared(5), 0);
  Command(1);
  Wait(799);
  EXPECT_EQ(Shared(0), 0x1F);
  Wait(1);
  EXPECT_EQ(Shared(0), 0x3F);
  Command(2);
  Wait(999);
  EXPECT_EQ(Shared(1), 0);
  Wait(1);
  EXPECT_EQ(Shared(1), 37);
  EXPECT_EQ(Shared(2), 99);
  Command(4);
  EXPECT_EQ(Shared(1), 0);
  EXPECT_EQ(Shared(2), 0);
  Command(8);
  Wait(100);
  EXPECT_EQ(Shared(5), 3);

  // A reset drops it; released, it boots again.
  Command(2);
  Wait(1000);
  Line(1);
  for (int k : {0, 1, 2}) EXPECT_EQ(Shared(k), 0) << k;
  Line(0);
  Wait(1999);
  EXPECT_EQ(Shared(0), 0);
  Wait(1);
  EXPECT_EQ(Shared(0), 0x1F);
  // So does a held core, whatever the line.
  Core(1);
  EXPECT_EQ(Shared(0), 0);
  Core(0);
  Wait(2000);
  EXPECT_EQ(Shared(0), 0x1F);
}

TEST_F(ZezTest, FaultsOfTheScenario) {
  struct Case {
    const char* scenario;
    int line;  // written to index 28 at the start
    int state, access;
  } cases[] = {
      {"zez = absent", 0, 0, 0},
      {"zez.login = fail", 0, 0x1F, 0},
      {"zez.access = bad", 0, 0x3F, 0},
      {"zez.type = without_reset", 1, 0x3F, 3},  // the line reaches nothing
      {"", 1, 0, 0},
  };
  for (const Case& c : cases) {
    InstallSim(std::string("zez.boot_ms = 100\n") + c.scenario);
    Line(c.line);
    Wait(100);
    Command(1);
    Wait(1000);
    EXPECT_EQ(Shared(0), c.state) << c.scenario;
    Command(8);
    Wait(100);
    EXPECT_EQ(Shared(5), c.access) << c.scenario;
  }
  // Bytes that are no command do nothing.
  InstallSim("zez.boot_ms = 0");
  Wait(1);
  for (int v : {3, 0x10, 0xFF}) Command(v);
  Wait(2000);
  EXPECT_EQ(Shared(0), 0x1F);
}

}  // namespace
