// The host and storage boards' own devices on their modules' I2C buses: the host board's
// real-time clock, the buses' busy and absent faults, and the storage board's devices by
// control board and disk hardware.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/fpga_module.h"
#include "sim/host_cpu.h"
#include "sim/i2c_bus.h"
#include "sim_fixture.h"

namespace {

// Reaches the two buses directly, without the host program in between, so each transfer's status
// can be checked on its own.
class BoardI2cTest : public SimTest {
 protected:
  sim::I2cBus& HostBus() { return Sim().Find<sim::HostCpu>()->I2c(); }
  sim::I2cBus& StorageBus() { return Sim().Find<sim::FpgaModules>()->StorageI2c(); }
  // Registers 2 to 8 of the clock.
  std::vector<uint8_t> ClockRegs() {
    // Writing the single byte 0x02 sets the register pointer, and seven bytes are then read, so
    // index 0 of the result is register 2.
    std::vector<uint8_t> read(7);
    EXPECT_EQ(HostBus().Transfer(0, 0xA2, std::vector<uint8_t>{0x02}, read), sim::I2cBus::kDone);
    return read;
  }
};

TEST_F(BoardI2cTest, TheClockCountsInBcdFromWhatIsWritten) {
  // The PC's clock starts at Thursday 1 January 2026, 12:00:00.
  EXPECT_EQ(ClockRegs(), (std::vector<uint8_t>{0x00, 0x00, 0x12, 0x01, 0x04, 0x01, 0x26}));
  EXPECT_EQ(HostBus().Transfer(0, 0xA2, std::vector<uint8_t>{0x02, 0x30, 0x59, 0x23, 0x31, 0x00, 0x12, 0x27}, {}),
            sim::I2cBus::kDone);
  // Every written byte reads back as written except index 4, which reads 0x05 where 0x00 was
  // written.
  EXPECT_EQ(ClockRegs(), (std::vector<uint8_t>{0x30, 0x59, 0x23, 0x31, 0x05, 0x12, 0x27}));
  // The advance carries every field over: the seconds go from 0x30 to 0x01 and the year from 0x27
  // to 0x28, each in BCD.
  Clock().Advance(31000000);
  EXPECT_EQ(ClockRegs(), (std::vector<uint8_t>{0x01, 0x00, 0x00, 0x01, 0x06, 0x01, 0x28}));
  // One register alone: the minutes; the rest runs on.
  EXPECT_EQ(HostBus().Transfer(0, 0xA2, std::vector<uint8_t>{0x03, 0x45}, {}), sim::I2cBus::kDone);
  EXPECT_EQ(ClockRegs(), (std::vector<uint8_t>{0x01, 0x45, 0x00, 0x01, 0x06, 0x01, 0x28}));

  // No real date: refused, recorded, nothing set.
  ExpectProtocolFaults({"no real date and time"});
  // The three bytes written from register 5 make no real date. The transfer still completes, a
  // protocol fault is logged, and register 5 keeps 0x01.
  EXPECT_EQ(HostBus().Transfer(0, 0xA2, std::vector<uint8_t>{0x05, 0x30, 0x00, 0x02}, {}), sim::I2cBus::kDone);
  EXPECT_EQ(ClockRegs()[3], 0x01);
}

TEST_F(BoardI2cTest, TheClockStartsAtItsOffsetAndAStoppedOneHolds) {
  InstallSim("host.rtc.offset = -3661");
  EXPECT_EQ(ClockRegs(), (std::vector<uint8_t>{0x59, 0x58, 0x10, 0x01, 0x04, 0x01, 0x26}));
  // A stopped clock holds its seconds through clock advances but still takes what is written to
  // it.
  InstallSim("host.rtc = stopped");
  Clock().Advance(5000000);
  EXPECT_EQ(ClockRegs()[0], 0x00);
  EXPECT_EQ(HostBus().Transfer(0, 0xA2, std::vector<uint8_t>{0x02, 0x10}, {}), sim::I2cBus::kDone);
  Clock().Advance(5000000);
  EXPECT_EQ(ClockRegs()[0], 0x10) << "written, and still held";
}

TEST_F(BoardI2cTest, BusFaultsOfTheHostBoard) {
  // Busy on bus 1 answers kBusy for every address there, including 0xA0, which is also listed as
  // absent. On bus 0 only 0xA2 fails to acknowledge.
  InstallSim("host.i2c.busy = 1\nhost.i2c.absent = 0:A2 1:A0");
  std::vector<uint8_t> none;
  EXPECT_EQ(HostBus().Transfer(1, 0xA4, none, {}), sim::I2cBus::kBusy);
  EXPECT_EQ(HostBus().Transfer(1, 0x50, none, {}), sim::I2cBus::kBusy);
  EXPECT_EQ(HostBus().Transfer(0, 0xA2, none, {}), sim::I2cBus::kNoAck);
  EXPECT_EQ(HostBus().Transfer(0, 0xA0, none, {}), sim::I2cBus::kDone);
  EXPECT_EQ(HostBus().Transfer(0, 0x30, none, {}), sim::I2cBus::kDone);
  InstallSim("host.i2c.absent = 1:A0");
  EXPECT_EQ(HostBus().Transfer(1, 0xA0, none, {}), sim::I2cBus::kNoAck) << "the module ID EEPROM too";
  EXPECT_EQ(HostBus().Transfer(1, 0xA6, none, {}), sim::I2cBus::kDone);
}

TEST_F(BoardI2cTest, TheStorageBoardsDevicesFollowItsBoardAndDisks) {
  const struct {
    const char* scenario;
    std::vector<int> bus0;
  } cases[] = {
      {"", {0x32, 0x40, 0x42, 0x44, 0x4C, 0x90, 0x92}},
      {"storage.disk_support = hdd", {0x32, 0x4C, 0x4E}},
      {"storage.disk_support = none", {0x32, 0x4C}},
      {"storage.board = prototype\nstorage.disk_support = none\nstorage.ve410 = 0:30", {0x30}},
  };
  for (const auto& c : cases) {
    InstallSim(c.scenario);
    std::vector<int> found;
    // Probes every even address on bus 0 with an empty write and keeps those that complete, in
    // rising order.
    for (int a = 0; a < 256; a += 2)
      if (StorageBus().Transfer(0, a, std::vector<uint8_t>{}, {}) == sim::I2cBus::kDone) found.push_back(a);
    EXPECT_EQ(found, c.bus0) << c.scenario;
    EXPECT_EQ(StorageBus().Transfer(1, 0xA4, std::vector<uint8_t>{}, {}), sim::I2cBus::kDone) << "the SPD EEPROM";
  }
  // The pack's devices keep their register bytes.
  EXPECT_EQ(StorageBus().Transfer(0, 0x90, std::vector<uint8_t>{0x02, 0x2B}, {}), sim::I2cBus::kNoAck);
  // The prototype case leaves 0x90 unanswered. Back on the default board, a byte written to
  // register 2 reads back after a write that only sets the pointer.
  InstallSim("");
  std::vector<uint8_t> read(1);
  StorageBus().Transfer(0, 0x90, std::vector<uint8_t>{0x02, 0x2B}, {});
  StorageBus().Transfer(0, 0x90, std::vector<uint8_t>{0x02}, read);
  EXPECT_EQ(read[0], 0x2B);
}

}  // namespace
