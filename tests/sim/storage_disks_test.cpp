// The storage board's disks and 12-disk pack as the simulated unit holds them: the
// scenario keys that place them, the disks' PHY records and transfers, and the pack's
// fan controller, temperature sensor and expanders as a bus master meets them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim/board_memory.h"
#include "sim/disk_pack.h"
#include "sim/fpga_module.h"
#include "sim/sas_disks.h"
#include "sim/scenario.h"
#include "sim_fixture.h"

namespace {

// Each bad line goes to a fresh Scenario, so one refusal can't hide another.
TEST(StorageDiskKeys, BadEntriesAreRefused) {
  for (const char* line : {"storage.disks = 3:7", "storage.disks = 10:B", "storage.disks = 3:C",
                           "storage.pack.fans = 5:100", "storage.pack.fans = 1:15301", "storage.pack.fans = 1:x",
                           "storage.pack.temp = 25.3", "storage.pack.temp = 128", "storage.pack.temp = 1 2",
                           "storage.pack.present = 13", "storage.jumper = 0F", "storage.disk.fault = slow"}) {
    sim::Scenario s;
    std::string error;
    EXPECT_FALSE(s.ParseText(line, "t", error)) << line;
  }
  sim::Scenario s;
  std::string error;
  // The accepted edges: slot F, fan 4 at 15300 (fan 5 and 15301 are refused), temperature -128
  // (128 is refused), and present = none.
  EXPECT_TRUE(s.ParseText("storage.disks = 0:8 F:b\nstorage.pack.fans = 4:15300, 1:0\nstorage.pack.temp = -128\n"
                          "storage.pack.present = none\nstorage.jumper = 00.FF\n",
                          "t", error))
      << error;
}

TEST(StorageDisks, RecordsFollowTheSlotsAndTransfersRoundTrip) {
  sim::Scenario s;
  std::string error;
  ASSERT_TRUE(s.ParseText("storage.disks = 0:8 3:A", "t", error));
  sim::SasDisks disks(s);
  // Key 0x1000005 is group 1 PHY 5, which the record places in slot 0, the slot given the 8 in
  // "0:8"; that 8 shows again in byte 28.
  const auto rec = disks.Record(0x1000005);  // slot 0: group 1 PHY 5
  ASSERT_TRUE(rec.has_value());
  EXPECT_EQ(std::vector<uint8_t>(rec->begin() + 16, rec->begin() + 24),
            (std::vector<uint8_t>{0x50, 0x0A, 0x0B, 0x0C, 0, 0, 0, 0}));
  EXPECT_EQ((*rec)[28], 8);
  EXPECT_EQ((*rec)[29], 0x20);
  // Byte 23 holds the slot number 3 of the disk behind key 6.
  EXPECT_EQ((*disks.Record(6))[23], 3) << "slot 3: group 0 PHY 6";
  EXPECT_FALSE(disks.Record(0).has_value()) << "slot 12 has no disk";
  // A 0 for slot 3 removes its disk, and its record goes with it.
  disks.SetDisk(3, 0);
  EXPECT_FALSE(disks.Record(6).has_value()) << "taken out";

  sim::BoardMemory ddr;
  for (uint32_t a = 0; a < 5000; ++a) ddr.Write(0x100 + a, 1, a * 7);
  // Bit 31 of the count copies from memory to the disks: 5000 bytes, so disk byte 4999 holds 4999
  // * 7 truncated to a byte, and the byte after it is 0.
  EXPECT_TRUE(disks.Transfer(ddr, 0x100, 0x80000000u | 5000));
  EXPECT_EQ(disks.DiskBytes(4999, 2), (std::vector<uint8_t>{uint8_t(4999 * 7), 0}));
  // Without bit 31 the copy runs from the disks back into memory: 4097 bytes from disk byte 0, so
  // the byte at 0x10000 + 4097 stays 0.
  EXPECT_TRUE(disks.Transfer(ddr, 0x10000, 4096 + 1));
  for (uint32_t a : {0u, 4095u, 4096u}) EXPECT_EQ(ddr.Read(0x10000 + a, 1), uint8_t(a * 7)) << a;
  EXPECT_EQ(ddr.Read(0x10000 + 4097, 1), 0u) << "only the count";
}

// Devices of the storage board's 12-disk pack, reached over the storage I2C bus; ReadReg sends the
// register number and then reads one byte, expecting kDone, while WriteReg sends the register and
// value and ignores the result.
class PackDevicesTest : public SimTest {
 protected:
  sim::I2cBus& Bus() { return Sim().Find<sim::FpgaModules>()->StorageI2c(); }
  uint8_t ReadReg(int address, uint8_t reg) {
    std::vector<uint8_t> read(1);
    EXPECT_EQ(Bus().Transfer(0, address, std::vector<uint8_t>{reg}, read), sim::I2cBus::kDone);
    return read[0];
  }
  void WriteReg(int address, uint8_t reg, uint8_t value) {
    Bus().Transfer(0, address, std::vector<uint8_t>{reg, value}, {});
  }
};

// With fan 4 set to 600, register 2 reads 0x0B at first; each case writes registers 2, 0 and 6 and
// then reads the tach at 0x0C, while register 0x12 stays 10.
TEST_F(PackDevicesTest, FanSpeedsFollowTheMode) {
  InstallSim("storage.pack.fans = 4:600");
  EXPECT_EQ(ReadReg(0x90, 0x02), 0x0B);
  const struct {
    uint8_t config, speed, dac, tach;
  } cases[] = {{0x0B, 0, 0, 217}, {0x1B, 0, 0, 0}, {0x2B, 191, 0, 42}, {0x3B, 0, 4, 3}, {0x3B, 0, 255, 212}};
  for (const auto& c : cases) {
    WriteReg(0x90, 0x02, c.config);
    WriteReg(0x90, 0x00, c.speed);
    WriteReg(0x90, 0x06, c.dac);
    EXPECT_EQ(ReadReg(0x90, 0x0C), c.tach) << int(c.config);
    EXPECT_EQ(ReadReg(0x90, 0x12), 10) << "fixed";
  }
  ExpectProtocolFaults({"register 4 addressed"});
  WriteReg(0x90, 0x04, 1);
}

TEST_F(PackDevicesTest, TemperatureAndExpanderPins) {
  InstallSim("storage.pack.temp = -0.5\nstorage.pack.present = 2");
  std::vector<uint8_t> t(2);
  // -0.5 as a 16-bit two's complement value with 8 fraction bits is 0xFF80, read high byte first.
  Bus().Transfer(0, 0x92, std::vector<uint8_t>{0x00}, t);
  EXPECT_EQ(t, (std::vector<uint8_t>{0xFF, 0x80}));
  // Expander 0x42: disk 2's presence pin is bit 3 of port 0, low while it is in; the
  // others float high; the outputs read their latch.
  std::vector<uint8_t> in(2);
  Bus().Transfer(0, 0x42, std::vector<uint8_t>{0x00}, in);
  EXPECT_EQ(in, (std::vector<uint8_t>{0xF7, 0xFF}));
  WriteReg(0x42, 0x04, 0xFF);  // port 0 inverted
  // These writes go to two registers in a row, starting at 6 and then at 2, as the two-byte read
  // from 0 gets both ports.
  Bus().Transfer(0, 0x42, std::vector<uint8_t>{0x06, 0x00, 0x00}, {});
  Bus().Transfer(0, 0x42, std::vector<uint8_t>{0x02, 0xFF, 0x00}, {});
  // Port 0 inverted turns its all-ones pins into 0x00; port 1 reads the 0x00 latched for it.
  Bus().Transfer(0, 0x42, std::vector<uint8_t>{0x00}, in);
  EXPECT_EQ(in, (std::vector<uint8_t>{0x00, 0x00}));
  sim::DiskPack& pack = *Sim().Find<sim::FpgaModules>()->Pack();
  EXPECT_FALSE(pack.ActivityLit(2)) << "port 0 high: every LED lights on a low pin";
  EXPECT_TRUE(pack.FaultLit(3)) << "port 1 low";
  EXPECT_TRUE(pack.ActivityLit(sim::DiskPack::kExtra));
  ExpectProtocolFaults({"register 8 written"});
  // Register 8 of the expander at 0x40 is not writable: the write is a protocol fault.
  WriteReg(0x40, 0x08, 0);
}

}  // namespace
