// The simulated serial EEPROMs on the module I2C buses, and the ID EEPROM every module
// carries on bus 1 at 0xA0.
#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "sim/codec_regs.h"
#include "sim/fpga_module.h"
#include "sim/host_cpu.h"
#include "sim/i2c_bus.h"
#include "sim/id_eeprom.h"
#include "sim_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Sizes up to 256 take one address byte and larger ones two; the page is 8 bytes below 8192, 32 at
// exactly 8192 and 64 above. For example, 8191 gives 2 and 8, while 8193 gives 2 and 64.
TEST(I2cEepromTest, TheSizeDecidesTheAddressBytesAndThePage) {
  struct Case {
    int size, addressBytes, page;
  } cases[] = {{128, 1, 8}, {256, 1, 8}, {257, 2, 8}, {4096, 2, 8}, {8191, 2, 8}, {8192, 2, 32}, {8193, 2, 64},
               {65536, 2, 64}};
  for (const Case& c : cases) {
    sim::I2cEeprom e(c.size);
    EXPECT_EQ(e.AddressBytes(), c.addressBytes) << c.size;
    EXPECT_EQ(e.Page(), c.page) << c.size;
    // Cells handed out straight after construction are already erased, so a new device holds 0xFF
    // in every cell.
    EXPECT_EQ(e.Cells(), Bytes(size_t(c.size), 0xFF)) << "blank";
  }
}

TEST(I2cEepromTest, ABlankDeviceReadsErasedOnTheBusUntilWritten) {
  // Read on the bus before anything set or handed out its cells: from the last byte,
  // rolling over to byte 0; a stuck bit shows on blank cells too.
  for (const int size : {256, 32768}) {
    sim::I2cEeprom e(size);
    const uint32_t last = uint32_t(size - 1);
    // The address of the last cell is one byte for 256 and two bytes, high first, for 32768 (0x7F,
    // 0xFF).
    const Bytes address = size <= 256 ? Bytes{uint8_t(last)} : Bytes{uint8_t(last >> 8), uint8_t(last)};
    Bytes two(2);
    // A read of two bytes from the last cell takes the second byte from cell 0 after the counter
    // rolls over.
    ASSERT_EQ(e.Transfer(address, two), sim::I2cEeprom::kDone);
    EXPECT_EQ(two, (Bytes{0xFF, 0xFF})) << size;
    // SetStuckBit(0, 0) holds bit 0 at 0, so erased 0xFF cells read 0xFE.
    e.SetStuckBit(0, 0);
    ASSERT_EQ(e.Transfer(address, two), sim::I2cEeprom::kDone);
    EXPECT_EQ(two, (Bytes{0xFE, 0xFE})) << size;
    // A bit of -1 releases the stuck bit, so the write and the reads after it see the plain cells.
    e.SetStuckBit(-1, 0);
    // A write is the address bytes followed by the data, here a single 0x3C for the last cell.
    Bytes write = address;
    write.push_back(0x3C);
    ASSERT_EQ(e.Transfer(write, {}), sim::I2cEeprom::kDone);
    ASSERT_EQ(e.Transfer(address, two), sim::I2cEeprom::kDone);
    EXPECT_EQ(two, (Bytes{0x3C, 0xFF})) << size;
    // Cell 1 was never written and stays erased.
    EXPECT_EQ(e.At(1), 0xFF) << size;
    // Handed out whole, the cells hold what was written and erased bytes elsewhere.
    Bytes want(size_t(size), 0xFF);
    want[last] = 0x3C;
    EXPECT_EQ(e.Cells(), want) << size;
  }
}

// The expected index is ((offset + i) % size + size) % size, so a negative offset counts back from
// the end. On 256, -2 fills cells 254, 255, 0 and 1. On 8192, 8190 with 5 bytes fills 8190, 8191,
// 0, 1 and 2. On 300, 150 bytes from 200 fill 200..299 and then 0..49.
TEST(I2cEepromTest, LoadedBytesLandFromTheirOffsetOnWrappingAtTheEnd) {
  struct Case {
    int size, offset, count;
  } cases[] = {{256, 0, 10}, {8192, 250, 20}, {8192, 8190, 5}, {300, 200, 150}, {32768, 1000, 3000}, {256, -2, 4}};
  for (const Case& c : cases) {
    sim::I2cEeprom e(c.size);
    Bytes bytes(size_t(c.count)), want(size_t(c.size), 0xFF);
    for (int i = 0; i < c.count; ++i) {
      bytes[size_t(i)] = uint8_t(i * 7 + 1);
      want[size_t(((c.offset + i) % c.size + c.size) % c.size)] = uint8_t(i * 7 + 1);
    }
    e.Load(c.offset, bytes);
    // At wraps its argument the same way, so offset + count (350 on 300 reads cell 50) lands on
    // the first cell past the loaded run.
    for (int a : {c.offset, c.offset + c.count - 1, c.offset + c.count})
      EXPECT_EQ(e.At(a), want[size_t((a % c.size + c.size) % c.size)]) << c.size << " at " << a;
    EXPECT_EQ(e.Cells(), want) << c.size << " from " << c.offset;
  }
}

TEST(I2cEepromTest, AWriteRunningPastItsPageEndWrapsToThePageStart) {
  sim::I2cEeprom big(8192);
  Bytes w{0x01, 0xC8};
  for (int i = 0; i < 40; ++i) w.push_back(uint8_t(i));
  Bytes none;
  EXPECT_EQ(big.Transfer(w, none), sim::I2cEeprom::kDone);
  // Page 0x1C0..0x1DF: bytes 0-23 from 0x1C8 on, bytes 24-39 from the page's start on,
  // over bytes 0-7.
  for (int i = 8; i < 24; ++i) EXPECT_EQ(big.Cells()[size_t(0x1C8 + i)], i) << i;
  for (int i = 24; i < 40; ++i) EXPECT_EQ(big.Cells()[size_t(0x1C0 + i - 24)], i) << i;
  EXPECT_EQ(big.Cells()[0x1E0], 0xFF) << "the next page is not reached";
  // One transfer counts as one write cycle, however far its data wraps.
  EXPECT_EQ(big.WriteCycles(), 1);

  // With the 8-byte page of 256, data 1-3 fill cells 5-7 and data 4-10 wrap to cells 0-6. Cells 5
  // and 6 end as 9 and 10, cell 7 keeps 3 and cell 8 stays erased.
  sim::I2cEeprom small(256);
  EXPECT_EQ(small.Transfer(Bytes{0x05, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, none), sim::I2cEeprom::kDone);
  EXPECT_EQ((Bytes(small.Cells().begin(), small.Cells().begin() + 9)), (Bytes{4, 5, 6, 7, 8, 9, 10, 3, 0xFF}));
}

TEST(I2cEepromTest, AfterAWriteItRefusesItsAddressForItsBusyProbes) {
  sim::I2cEeprom e(8192);
  // After each write, the next two transfers of any kind are refused.
  e.SetBusyProbes(2);
  Bytes none, one(1);
  ASSERT_EQ(e.Transfer(Bytes{0x00, 0x10, 0x5A}, none), sim::I2cEeprom::kDone);
  EXPECT_TRUE(e.Busy());
  EXPECT_EQ(e.Transfer(none, none), sim::I2cEeprom::kNoAck);
  // This refused read is the second of the two busy transfers.
  EXPECT_EQ(e.Transfer(Bytes{0x00, 0x10}, one), sim::I2cEeprom::kNoAck) << "a read is refused as well";
  EXPECT_EQ(e.Transfer(none, none), sim::I2cEeprom::kDone);
  EXPECT_EQ(e.Refused(), 2);
  // Probes counts the transfers at 520 and 522, which write and read nothing; the refused read is
  // not among them.
  EXPECT_EQ(e.Probes(), 2) << "address-only transfers, answered or not";
  EXPECT_EQ(e.Transfer(Bytes{0x00, 0x10}, one), sim::I2cEeprom::kDone) << "setting the address writes nothing";
  EXPECT_EQ(one[0], 0x5A);
  EXPECT_FALSE(e.Busy());

  // A busy count of -1 never runs out: the write below leaves the device refusing all 5000 probes.
  e.SetBusyProbes(-1);
  e.Transfer(Bytes{0x00, 0x11, 0x00}, none);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(e.Transfer(none, none), sim::I2cEeprom::kNoAck);
  // The second write counts as a cycle even though its busy time never ends.
  EXPECT_EQ(e.WriteCycles(), 2);
}

TEST(I2cEepromTest, ReadsFollowTheCounterAndRollOverAtTheEnd) {
  sim::I2cEeprom small(256);
  // Cell i holds i, so each byte read shows the address it came from.
  std::iota(small.Cells().begin(), small.Cells().end(), 0);
  Bytes four(4), two(2), none;
  small.Transfer(Bytes{0xFE}, four);
  EXPECT_EQ(four, (Bytes{0xFE, 0xFF, 0x00, 0x01}));
  small.Transfer(none, two);
  EXPECT_EQ(two, (Bytes{0x02, 0x03})) << "a read without an address goes on from the counter";

  sim::I2cEeprom big(8192);
  big.Cells()[8191] = 0x11;
  big.Cells()[0] = 0x22;
  // The device needs two address bytes; 0x3FFF masked to the 13 bits of 8192 cells gives 8191, and
  // the read rolls over to cell 0.
  big.Transfer(Bytes{0x3F, 0xFF}, two);
  EXPECT_EQ(two, (Bytes{0x11, 0x22})) << "address bits beyond the size wrap";
  // The previous read left the counter at 1, and cells 1 and 2 are erased.
  big.Transfer(Bytes{0x00}, two);
  EXPECT_EQ(two, (Bytes{0xFF, 0xFF})) << "half an address sets nothing";
}

TEST(I2cEepromTest, AStuckBitReadsAtItsLevel) {
  sim::I2cEeprom e(256);
  Bytes none, two(2);
  e.Transfer(Bytes{0x00, 0x0F, 0xF0}, none);
  // Bit 2 held at 1 leaves 0x0F as it is and shows 0xF0 as 0xF4.
  e.SetStuckBit(2, 1);
  e.Transfer(Bytes{0x00}, two);
  EXPECT_EQ(two, (Bytes{0x0F, 0xF4}));
  // The new stuck bit replaces the old one: bit 2 of 0xF0 reads plain again, and bit 3 held at 0
  // turns 0x0F into 0x07.
  e.SetStuckBit(3, 0);
  e.Transfer(Bytes{0x00}, two);
  EXPECT_EQ(two, (Bytes{0x07, 0xF0}));
  EXPECT_EQ(e.Cells()[0], 0x0F) << "the cells keep what was written";
}

TEST(I2cEepromTest, TheBusLogKeepsEachTransferWhileAskedTo) {
  sim::I2cBus bus;
  // PlaceEeprom returns the placed device, so one busy probe follows each of its writes.
  bus.PlaceEeprom(1, 0xA0, 256).SetBusyProbes(1);
  Bytes none, one(1);
  bus.Transfer(1, 0xA0, Bytes{0x00}, none);
  EXPECT_TRUE(bus.Log().empty()) << "no log unless asked";
  bus.KeepLog(true);
  // This write is logged and starts the single busy probe.
  bus.Transfer(1, 0xA0, Bytes{0x10, 0x42}, none);
  // The probe is logged with the address as given and refused, which uses up the busy probe.
  bus.Transfer(1, 0xA1, none, none);
  // The read after the busy probe is answered and gets the byte just written.
  bus.Transfer(1, 0xA0, Bytes{0x10}, one);
  bus.Transfer(2, 0xA0, none, none);
  ASSERT_EQ(bus.Log().size(), 4u);
  EXPECT_EQ(bus.Log()[0].written, (Bytes{0x10, 0x42}));
  EXPECT_EQ(bus.Log()[1].status, sim::I2cBus::kNoAck) << "busy";
  EXPECT_EQ(bus.Log()[1].address, 0xA1);
  EXPECT_EQ(bus.Log()[2].readCount, 1u);
  EXPECT_EQ(bus.Log()[2].status, sim::I2cBus::kDone);
  EXPECT_EQ(bus.Log()[3].bus, 2);
  EXPECT_EQ(bus.Log()[3].status, sim::I2cBus::kNoAck) << "nothing on bus 2";
  EXPECT_EQ(one[0], 0x42);
  EXPECT_EQ(bus.Registers(1, 0xA0), nullptr) << "no register device";
}

class IdEepromFitTest : public SimTest {
 protected:
  sim::FpgaModules& Fpga() { return *Sim().Find<sim::FpgaModules>(); }
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  sim::HostCpu& Host() { return *Sim().Find<sim::HostCpu>(); }
  // Be reads n bytes at at, high byte first.
  static uint32_t Be(const Bytes& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | b[at + size_t(i)];
    return v;
  }
};

// Codec module n carries serial 100 + n, and its suffixes start at 0x1C000 + (10 + n) * 8.
TEST_F(IdEepromFitTest, EveryModuleShipsWithTheRecordOfItsProduct) {
  struct Case {
    sim::I2cEeprom* e;
    int product, size, serial;
    uint32_t firstSuffix;
  } cases[] = {
      {Fpga().HostEeprom(), 2, 228, 100, 0x5C000 + 14 * 28},
      {Fpga().StorageEeprom(), 3, 96, 100, 0x94000 + 10 * 6},
      {Fpga().CodecEeprom(0), 1, 108, 100, 0x1C000 + 10 * 8},
      {Fpga().CodecEeprom(7), 1, 108, 107, 0x1C000 + 17 * 8},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.e, nullptr);
    const Bytes& b = c.e->Cells();
    ASSERT_EQ(b.size(), 8192u);
    // Bytes 4-7 hold the same value on every module.
    EXPECT_EQ(Be(b, 4, 4), 0x1B514F4Cu);
    EXPECT_EQ(Be(b, 8, 2), 1u);
    EXPECT_EQ(Be(b, 10, 2), uint32_t(c.size));
    EXPECT_EQ(b[44], c.product);
    EXPECT_EQ(Be(b, 45, 3), uint32_t(c.serial));
    EXPECT_EQ(Be(b, 60, 3), 0x029A3Eu);
    EXPECT_EQ(Be(b, 63, 3), c.firstSuffix) << c.product;
    // Six-byte entries start at byte 60, each a fixed three-byte prefix and a rising suffix. A
    // size of 228 gives 28 entries, 96 gives 6 and 108 gives 8, matching the multipliers in
    // firstSuffix.
    const int macs = (c.size - 60) / 6;
    EXPECT_EQ(Be(b, 60 + 6 * size_t(macs - 1) + 3, 3), c.firstSuffix + uint32_t(macs - 1));
    uint32_t sum = 0;
    // The sum starts at byte 4, so the checksum field in bytes 0-3 is left out of its own sum.
    for (int i = 4; i < c.size; ++i) sum += b[size_t(i)];
    EXPECT_EQ(Be(b, 0, 4), sum);
    EXPECT_EQ(b[size_t(c.size)], 0xFF) << "blank behind the record";
  }
  Bytes none;
  // Regs().I2c(3) is codec module 3's bus set; an address-only probe is answered on bus 1 at 0xA0
  // but not on bus 0.
  EXPECT_EQ(Regs().I2c(3).Transfer(1, 0xA0, none, none), sim::I2cBus::kDone) << "on the module's bus 1 at 0xA0";
  EXPECT_NE(Regs().I2c(3).Transfer(0, 0xA0, none, none), sim::I2cBus::kDone);
}

TEST_F(IdEepromFitTest, TheScenarioMakesThemBlankOrLeavesThemOut) {
  // A busy count of -1 makes every write leave its device refusing from then on.
  InstallSim("fpga.eeprom = blank\nfpga.eeprom.busy_probes = -1");
  sim::I2cEeprom* e = Fpga().CodecEeprom(5);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Cells(), Bytes(8192, 0xFF));
  Bytes none, one(1);
  Regs().I2c(5).Transfer(1, 0xA0, Bytes{0x00, 0x00, 0x00}, none);
  EXPECT_NE(Regs().I2c(5).Transfer(1, 0xA0, none, none), sim::I2cBus::kDone) << "never leaves its write cycle";
  // The host's bus reaches HostEeprom, whose blank cell 0 reads 0xFF before any write.
  Host().I2c().Transfer(1, 0xA0, Bytes{0x00, 0x00}, one);
  EXPECT_EQ(one[0], 0xFF);
  Host().I2c().Transfer(1, 0xA0, Bytes{0x00, 0x00, 0x00}, none);
  one[0] = 0xEE;
  Host().I2c().Transfer(1, 0xA0, Bytes{0x00, 0x00}, one);
  EXPECT_EQ(one[0], 0xEE) << "still busy: nothing read";
  // The write still landed, even though the device never answers again.
  EXPECT_EQ(Fpga().HostEeprom()->Cells()[0], 0x00);

  // Each InstallSim starts over; with 0 busy probes the read right after the write is answered,
  // and bit 4 held at 1 turns the written 0 into 0x10.
  InstallSim("fpga.eeprom.stuck_bit = 4\nfpga.eeprom.stuck_level = 1\nfpga.eeprom.busy_probes = 0");
  Host().I2c().Transfer(1, 0xA0, Bytes{0x00, 0x00, 0x00}, none);
  Host().I2c().Transfer(1, 0xA0, Bytes{0x00, 0x00}, one);
  EXPECT_EQ(one[0], 0x10) << "bit 4 stuck at 1; and no busy probes";
  // Without stuck_level the bit is held at 0, so 0x13 reads 0x03.
  InstallSim("fpga.eeprom.stuck_bit = 4");
  Fpga().HostEeprom()->Cells()[0] = 0x13;
  Host().I2c().Transfer(1, 0xA0, Bytes{0x00, 0x00}, one);
  EXPECT_EQ(one[0], 0x03) << "stuck at 0";
  Host().I2c().Transfer(1, 0xA0, Bytes{0x00, 0x00, 0x00}, none);
  EXPECT_NE(Host().I2c().Transfer(1, 0xA0, none, none), sim::I2cBus::kDone) << "busy for 3 probes by default";

  // With the EEPROMs absent, no accessor returns a device and probes at 0xA0 go unanswered.
  InstallSim("fpga.eeprom = absent");
  EXPECT_EQ(Fpga().HostEeprom(), nullptr);
  EXPECT_EQ(Fpga().StorageEeprom(), nullptr);
  EXPECT_EQ(Fpga().CodecEeprom(0), nullptr);
  EXPECT_NE(Regs().I2c(0).Transfer(1, 0xA0, none, none), sim::I2cBus::kDone);
}

TEST_F(IdEepromFitTest, ARegisterDevicePlacedThereTakesItsPlace) {
  // A register device on codec 2's bus 1 at 0xA0, and one on the host's bus 1, replace the ID
  // EEPROMs there; codec 1 keeps its EEPROM.
  InstallSim("codec.i2c = 2:1:A0\nhost.i2c = 1:A0");
  EXPECT_EQ(Fpga().CodecEeprom(2), nullptr);
  EXPECT_NE(Regs().I2c(2).Registers(1, 0xA0), nullptr);
  EXPECT_EQ(Fpga().HostEeprom(), nullptr);
  EXPECT_NE(Fpga().CodecEeprom(1), nullptr);
}

TEST_F(IdEepromFitTest, ImageFilesFillSingleModulesAndABadOneRefusesTheUnit) {
  std::ofstream(progDir_ + "/m3.bin", std::ios::binary) << "\x01\x02\x03";
  std::ofstream(progDir_ + "/big.bin", std::ios::binary) << std::string(8193, 'x');
  std::ofstream(progDir_ + "/full.bin", std::ios::binary) << std::string(8192, 'y');
  InstallSim("fpga.eeprom = absent\nfpga.eeprom.images = 3:m3.bin Q:full.bin");
  EXPECT_EQ(Sim().Refusal(), "");
  ASSERT_NE(Fpga().CodecEeprom(3), nullptr) << "an image fits the EEPROM";
  Bytes want(8192, 0xFF);
  want[0] = 1, want[1] = 2, want[2] = 3;
  EXPECT_EQ(Fpga().CodecEeprom(3)->Cells(), want);
  EXPECT_EQ(Fpga().HostEeprom()->Cells(), Bytes(8192, 'y'));
  EXPECT_EQ(Fpga().CodecEeprom(2), nullptr);

  InstallSim("fpga.eeprom.images = L:big.bin");
  // One byte over 8192 refuses the whole unit with this message.
  EXPECT_EQ(Sim().Refusal(), "EEPROM image longer than 8192 bytes: big.bin");
  InstallSim("fpga.eeprom.images = 0:none.bin");
  EXPECT_EQ(Sim().Refusal(), "EEPROM image file not found: none.bin");
}

TEST_F(IdEepromFitTest, TheSingleBenchHasOneIdEeprom) {
  // The single wiring has one device behind every accessor, so a write on the host's bus shows in
  // codec 0's cells.
  InstallSim("fpga.wiring = single");
  sim::I2cEeprom* one = Fpga().CodecEeprom(0);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(Fpga().HostEeprom(), one);
  EXPECT_EQ(Fpga().StorageEeprom(), one);
  EXPECT_EQ(Fpga().CodecEeprom(6), one);
  Bytes none;
  Host().I2c().Transfer(1, 0xA0, Bytes{0x00, 0x01, 0x77}, none);
  EXPECT_EQ(one->Cells()[1], 0x77);
  EXPECT_EQ(one->Cells()[44], 1) << "codec module 0's record";
}

}  // namespace
