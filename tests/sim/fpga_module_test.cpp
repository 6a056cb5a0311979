// The simulated FPGA modules: the transceiver block and the SPI flash as devices of a
// module's register space, and how the roads are wired to the modules.
#include "sim/fpga_module.h"

#include <gtest/gtest.h>

#include <ios>
#include <vector>

#include "sim/codec_regs.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(GxBlockTest, EachChannelKeepsItsOwnLaneWords) {
  sim::HostSpace space;
  // The block starts at 0x1000000. Its byte at offset 0x1000 selects the channel, and word w of
  // the selected channel sits at 4 x w.
  sim::GxBlock gx(space, 0x1000000, 0, false);
  const uint32_t b = 0x1000000;
  space.Write(b + 0x1000, 1, 7);
  space.Write(b + 4 * 0x105, 4, 0x43);
  space.Write(b + 0x1000, 1, 6);
  // Channel 6 has not been written, so its word 0x105 reads 0 while channel 7 keeps 0x43.
  EXPECT_EQ(space.Read(b + 4 * 0x105, 4), 0u) << "channel 6 has words of its own";
  space.Write(b + 4 * 0x105, 2, 0x1234);
  space.Write(b + 0x1000, 1, 7);
  EXPECT_EQ(space.Read(b + 4 * 0x105, 4), 0x43u);
  EXPECT_EQ(gx.Word(6, 0x105), 0x1234u);
  EXPECT_EQ(gx.Word(7, 0x105), 0x43u);
  gx.SetWord(6, 0x106, 0x99);
  space.Write(b + 0x1000, 1, 6);
  EXPECT_EQ(space.Read(b + 4 * 0x106, 1), 0x99u);
  // Offset 0x800 lies past the lane words and reads as a plain register.
  EXPECT_EQ(space.Read(b + 0x800, 4), 0u) << "past the window: plain registers";
}

TEST(GxBlockTest, ByteReadsOfTheSelectRegisterShowBusyAfterEachWrite) {
  sim::HostSpace space;
  sim::GxBlock gx(space, 0, 2, false);
  space.Write(0x1000, 1, 0x41);
  // With no other write yet, a byte read masks bit 6 out of the written 0x41, so the channel's own
  // bit 6 is not taken for busy.
  EXPECT_EQ(space.Read(0x1000, 1), 0x01u) << "bit 6 of the channel is not the busy flag";
  // Any other write to the block sets busy. The next two byte reads show bit 6 set, and the third
  // shows it clear.
  space.Write(0x0010, 4, 1);
  EXPECT_EQ(space.Read(0x1000, 1), 0x41u);
  EXPECT_EQ(space.Read(0x1000, 1), 0x41u);
  EXPECT_EQ(space.Read(0x1000, 1), 0x01u) << "free after two busy reads";
  EXPECT_EQ(space.Read(0x1000, 4), 0x41u) << "a wide read sees the register as written";
  // CfgReads counts only the four byte reads, not the wide one.
  EXPECT_EQ(gx.CfgReads(), 4);
  gx.SetStuck(true);
  // A stuck block keeps bit 6 set on every byte read.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(space.Read(0x1000, 1) & 0x40, 0x40u);
}

TEST(GxBlockTest, OnlyAByteWriteSelectsTheChannel) {
  sim::HostSpace space;
  sim::GxBlock gx(space, 0, 0, false);
  space.Write(0x1000, 1, 5);
  // The 4-byte and 2-byte writes leave channel 5 selected and are counted in WideCfgWrites, while
  // the register reads back the last value written, 9.
  space.Write(0x1000, 4, 7);
  space.Write(0x1000, 2, 9);
  EXPECT_EQ(gx.Channel(), 5) << "wider writes select nothing";
  EXPECT_EQ(gx.WideCfgWrites(), 2);
  EXPECT_EQ(space.Read(0x1000, 2), 9u) << "but read back as written";
  space.Write(0x1000, 1, 7);
  EXPECT_EQ(gx.Channel(), 7);
}

TEST(GxBlockTest, GivingTheBusBackWithOneStartsTheRequestedCalibration) {
  sim::HostSpace space;
  sim::GxBlock gx(space, 0, 0, false);
  space.Write(0x1000, 1, 5);
  // Bit 2 at 0x1058 becomes the calibration's rxMask of 4.
  space.Write(0x1058, 4, 1u << 2);
  // Writing 2 to offset 0 takes the bus for the selected channel 5, and words written while the
  // bus is held are not counted as untaken.
  space.Write(0, 4, 2);
  EXPECT_TRUE(gx.BusTaken(5));
  space.Write(4 * 0x100, 4, 0x62);
  EXPECT_EQ(gx.UntakenWrites(), 0);
  // Writing 3 gives the bus back without a calibration, so the word 0x101 write after it counts as
  // untaken.
  space.Write(0, 4, 3);
  EXPECT_TRUE(gx.Calibrations().empty()) << "a plain give-back";
  space.Write(4 * 0x101, 4, 1);
  EXPECT_EQ(gx.UntakenWrites(), 1);
  // Writing 1 records a calibration with the channel, the request from word 0x100 (0x62) and the
  // rxMask.
  space.Write(0, 4, 1);
  ASSERT_EQ(gx.Calibrations().size(), 1u);
  EXPECT_EQ(gx.Calibrations()[0].channel, 5);
  EXPECT_EQ(gx.Calibrations()[0].request, 0x62u);
  EXPECT_EQ(gx.Calibrations()[0].rxMask, 4u);
  // The request bits 0x22 are consumed and 0x40 stays, since 0x62 & ~0x22 = 0x40.
  EXPECT_EQ(gx.Word(5, 0x100), 0x40u) << "the calibration requests are consumed, the adaptation request stays";
}

TEST(SpiFlashTest, ProgrammingNeedsWriteEnableAndWrapsInItsPage) {
  // This device takes three address bytes and identifies as 0xC2 0x20 0x18. Here each program
  // leaves it busy for the next two status reads.
  sim::SpiFlash f(3, {0xC2, 0x20, 0x18}, 2, false);
  Bytes none;
  Bytes st(1);
  // Without a latched write enable the program is ignored, and the byte stays erased at 0xFF.
  f.Transfer(Bytes{0x02, 0, 1, 0xFE, 0x11}, none);
  EXPECT_EQ(f.Byte(0x1FE), 0xFF) << "no write enable";
  f.Transfer(Bytes{0x06}, none);
  f.Transfer(Bytes{0x05}, st);
  EXPECT_EQ(st[0], 0x02) << "write enable latched";
  // Three bytes from 0x1FE cross the end of the 256-byte page 0x100 to 0x1FF, so the third wraps
  // to 0x100.
  f.Transfer(Bytes{0x02, 0, 1, 0xFE, 0x11, 0x22, 0x33}, none);
  EXPECT_EQ(f.Byte(0x1FE), 0x11);
  EXPECT_EQ(f.Byte(0x1FF), 0x22);
  EXPECT_EQ(f.Byte(0x100), 0x33) << "the address wraps within the page";
  f.Transfer(Bytes{0x06}, none);
  // Bit 0 is busy. Bit 1, the write enable, was used up by the program, and the 0x06 sent while
  // busy did not set it again.
  EXPECT_EQ(f.Status(), 0x01) << "busy, and a busy device ignores the write enable";
  f.Transfer(Bytes{0x05}, st);
  f.Transfer(Bytes{0x05}, st);
  EXPECT_EQ(st[0], 0x01);
  f.Transfer(Bytes{0x05}, st);
  EXPECT_EQ(st[0], 0x00);
  // Four 0x05 commands were sent in all, and Status() calls are not counted.
  EXPECT_EQ(f.StatusReads(), 4);
  f.Transfer(Bytes{0x06}, none);
  f.Transfer(Bytes{0x02, 0, 1, 0xFE, 0xF0}, none);
  // Programming ANDs the new byte into the cell: 0x11 & 0xF0 = 0x10.
  EXPECT_EQ(f.Byte(0x1FE), 0x10) << "programming only clears bits";
  Bytes rd(3);
  f.Transfer(Bytes{0x9F}, rd);
  // While the device is busy, the identification read returns 0xFF for each byte.
  EXPECT_EQ(rd, (Bytes{0xFF, 0xFF, 0xFF})) << "still busy";
  for (int i = 0; i < 2; ++i) f.Transfer(Bytes{0x05}, st);
  f.Transfer(Bytes{0x9F}, rd);
  EXPECT_EQ(rd, (Bytes{0xC2, 0x20, 0x18}));
  f.Transfer(Bytes{0x03, 0, 1, 0xFE}, rd);
  // Reads do not wrap at the page end. From 0x1FE they give 0x10, 0x22 and then 0xFF at 0x200, not
  // 0x33 from 0x100.
  EXPECT_EQ(rd, (Bytes{0x10, 0x22, 0xFF}));
}

TEST(SpiFlashTest, EraseClearsItsSectorAndAStuckDeviceNeverFinishes) {
  sim::SpiFlash f(3, {}, 0, false);
  Bytes none;
  f.SetByte(0x12FFFF, 0);
  f.SetByte(0x130000, 0);
  f.Transfer(Bytes{0x06}, none);
  // 0xD8 erases the 64 KiB sector holding 0x128000, which runs from 0x120000 to 0x12FFFF.
  f.Transfer(Bytes{0xD8, 0x12, 0x80, 0x00}, none);
  EXPECT_EQ(f.Byte(0x12FFFF), 0xFF);
  EXPECT_EQ(f.Byte(0x130000), 0x00) << "the next sector kept";

  // true as the fourth argument makes a device whose busy bit never clears, so it takes no
  // program.
  sim::SpiFlash stuck(2, {}, 0, true);
  Bytes st(1);
  for (int i = 0; i < 10; ++i) stuck.Transfer(Bytes{0x05}, st);
  EXPECT_EQ(st[0] & 1, 1);
  stuck.Transfer(Bytes{0x06}, none);
  stuck.Transfer(Bytes{0x02, 0, 0, 0x55}, none);
  EXPECT_EQ(stuck.Byte(0), 0xFF);
}

// An image held for later is in before whatever first reaches the flash (a read, a byte
// or a run written, a sector erased), and what that first step changes stays changed.
TEST(SpiFlashTest, AHeldImageIsInBeforeTheFirstLook) {
  // A capture-less lambda converts to the function pointer SetImageLater takes, and its static
  // image is built once and shared by every case.
  const std::vector<uint8_t>& (*held)() = [] () -> const std::vector<uint8_t>& {
    static const std::vector<uint8_t> image = [] {
      std::vector<uint8_t> v(0x10010);
      // The image is 0x10010 bytes, 16 past 64 KiB, each byte i % 251. Bytes beyond it read as
      // erased 0xFF.
      for (size_t i = 0; i < v.size(); ++i) v[i] = uint8_t(i % 251);
      return v;
    }();
    return image;
  };
  const std::vector<uint8_t>& image = held();
  struct Case {
    const char* first;
    void (*step)(sim::SpiFlash&);
    std::vector<std::pair<uint32_t, int>> reads;  // address, byte read (-1: the image's)
  } cases[] = {
      {"a read", [](sim::SpiFlash& f) { (void)f.Byte(7); }, {{0, -1}, {0x1234, -1}, {0x1000F, -1}, {0x10010, 0xFF}}},
      {"a byte written", [](sim::SpiFlash& f) { f.SetByte(0x10, 0xAB); }, {{0x10, 0xAB}, {0x11, -1}, {0x0F, -1}}},
      {"a run written", [](sim::SpiFlash& f) { f.SetBytes(0x1000E, Bytes{1, 2, 3, 4}); },
       {{0x1000D, -1}, {0x1000E, 1}, {0x10011, 4}, {0x10012, 0xFF}, {0, -1}}},
      {"sector 0 erased",
       [](sim::SpiFlash& f) {
         Bytes none;
         f.Transfer(Bytes{0x06}, none);
         // The erase address 0x001234 lies in sector 0, so 0 to 0xFFFF read 0xFF while 0x10000
         // onward keep the image.
         f.Transfer(Bytes{0xD8, 0, 0x12, 0x34}, none);
       },
       {{0, 0xFF}, {0xFFFF, 0xFF}, {0x10000, -1}, {0x1000F, -1}}},
  };
  // Each case gets a fresh device, so the image goes in only at that case's first step.
  for (const Case& c : cases) {
    sim::SpiFlash f(3, {}, 0, false);
    f.SetImageLater(held);
    c.step(f);
    for (auto [address, want] : c.reads)
      EXPECT_EQ(f.Byte(address), want < 0 ? image[address] : want) << c.first << std::hex << ", at " << address;
  }
}

TEST(SpiFlashTest, AnEepromWritesWholeBytesInPagesOf32) {
  // Two address bytes and pages of 32 bytes. 0x5F is the last byte of the page 0x40 to 0x5F, so
  // the second data byte wraps to 0x40.
  sim::SpiFlash e(2, {}, 0, false);
  Bytes none;
  e.SetByte(0x45, 0x0F);
  e.Transfer(Bytes{0x06}, none);
  e.Transfer(Bytes{0x02, 0x00, 0x5F, 0xA0, 0xB0}, none);
  EXPECT_EQ(e.Byte(0x5F), 0xA0);
  EXPECT_EQ(e.Byte(0x40), 0xB0) << "wraps at 32 bytes";
  Bytes rd(2);
  e.Transfer(Bytes{0x03, 0x00, 0x5F}, rd);
  // The read runs past the page end to 0x60, which was never written and reads 0xFF.
  EXPECT_EQ(rd, (Bytes{0xA0, 0xFF}));
}

TEST(SpiFlashTest, BlockProtectionRefusesProgramsAndErasesOfTheTopItCovers) {
  struct Case {
    int addrBytes;
    uint8_t status;
    uint32_t address;
    bool refused;
  } cases[] = {
      {3, 0x00, 0xFF0000, false}, {3, 0x1C, 0x000000, true},  {3, 0x1C, 0x7F0000, true},
      {3, 0x18, 0x800000, true},  {3, 0x18, 0x7F0000, false}, {3, 0x04, 0xFC0000, true},
      {3, 0x04, 0xFB0000, false}, {3, 0x0C, 0x000000, false}, {2, 0x8C, 0x0000, true},
      {2, 0x88, 0x8000, true},    {2, 0x88, 0x7FE0, false},   {2, 0x84, 0xC000, true},
      {2, 0x84, 0xBFE0, false},   {2, 0x80, 0xFFE0, false},
  };
  // Paired cases mark where the protected top begins. With three address bytes, 0x04 refuses
  // 0xFC0000 but not 0xFB0000; with two, 0x88 refuses 0x8000 but not 0x7FE0.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.addrBytes << " bytes, status " << int(c.status) << " at " << c.address);
    sim::SpiFlash f(c.addrBytes, {}, 0, false);
    f.SetStatusBits(c.status);
    Bytes none;
    Bytes program{0x06};
    f.Transfer(program, none);
    program = {0x02};
    // The address goes out most significant byte first, addrBytes bytes of it.
    for (int i = c.addrBytes - 1; i >= 0; --i) program.push_back(uint8_t(c.address >> (8 * i)));
    program.push_back(0x5A);
    f.Transfer(program, none);
    EXPECT_EQ(f.Byte(c.address), c.refused ? 0xFF : 0x5A);
    EXPECT_EQ(f.Status() & 0x02, 0) << "the write enable is used up either way";
    // Only three-byte devices also try a sector erase, so a refused case counts two refusals there
    // and one otherwise.
    if (c.addrBytes == 3) {
      f.Transfer(Bytes{0x06}, none);
      f.Transfer(Bytes{0xD8, uint8_t(c.address >> 16), 0, 0}, none);
      EXPECT_EQ(f.Erases(), c.refused ? 0 : 1);
    }
    EXPECT_EQ(f.Refused(), c.refused ? (c.addrBytes == 3 ? 2 : 1) : 0);
  }
}

TEST(SpiFlashTest, AStuckSectorReadsBitZeroAsZero) {
  // The fifth argument, 2, marks sector 2, from 0x20000 to 0x2FFFF, as stuck.
  sim::SpiFlash f(3, {}, 0, false, 2);
  f.SetByte(0x1FFFF, 0x11);
  f.SetByte(0x20000, 0x11);
  f.SetByte(0x2FFFF, 0x11);
  f.SetByte(0x30000, 0x11);
  Bytes rd(2);
  f.Transfer(Bytes{0x03, 0x01, 0xFF, 0xFF}, rd);
  // This read crosses from 0x1FFFF into sector 2, giving 0x11 outside the sector and 0x11 & ~1 =
  // 0x10 inside it.
  EXPECT_EQ(rd, (Bytes{0x11, 0x10}));
  f.Transfer(Bytes{0x03, 0x02, 0xFF, 0xFF}, rd);
  EXPECT_EQ(rd, (Bytes{0x10, 0x11}));
  EXPECT_EQ(f.Byte(0x20000), 0x11) << "the cells hold what was written";
}

// An image put in at once holds what byte writes would: runs within a page, over page
// and sector boundaries, into pages already written (whose other bytes stay), and the
// rest of each page it starts reads erased.
TEST(SpiFlashTest, ABulkWriteSetsWhatByteWritesWould) {
  struct Case {
    uint32_t address;
    size_t length;
  } cases[] = {{0x100, 0x10}, {0x0FF0, 0x20}, {0x12FFFE, 0x1003}, {0x4000, 0x1000}, {0x5000, 0}};
  // The runs lie inside one 4 KiB page, across 0x1000, across the sector boundary at 0x130000,
  // over a whole aligned page, and one is empty.
  for (const Case& c : cases) {
    sim::SpiFlash bulk(3, {}, 0, false), bytes(3, {}, 0, false);
    Bytes run(c.length);
    for (size_t i = 0; i < run.size(); ++i) run[i] = uint8_t(i * 7 + 1);
    // past is one byte after the run's end and is written first, so the bulk write must keep it.
    const uint32_t past = c.address + uint32_t(c.length) + 1;  // a byte written earlier
    for (sim::SpiFlash* f : {&bulk, &bytes}) f->SetByte(past, 0x5A);
    bulk.SetBytes(c.address, run);
    for (size_t i = 0; i < run.size(); ++i) bytes.SetByte(c.address + uint32_t(i), run[i]);
    // The comparison spans from the 4 KiB boundary below the run to 4 KiB past the earlier byte,
    // so the erased bytes around the run must match too.
    for (uint32_t a = c.address & ~0xFFFu; a < past + 0x1000; ++a)
      ASSERT_EQ(bulk.Byte(a), bytes.Byte(a)) << std::hex << "run from " << c.address << ", address " << a;
    EXPECT_EQ(bulk.Byte(past), 0x5A);
    if (c.address % 0x1000) {
      // When a run does not start on a 4 KiB boundary, the page's bytes before it read 0xFF.
      EXPECT_EQ(bulk.Byte(c.address - 1), 0xFF) << "erased before the run";
    }
  }
}

class FpgaWiringTest : public SimTest {
 protected:
  sim::HostCpu& Host() { return *Sim().Find<sim::HostCpu>(); }
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  sim::FpgaModules& Fpga() { return *Sim().Find<sim::FpgaModules>(); }
};

TEST_F(FpgaWiringTest, EachBoardHasItsModuleUnlessTheBenchHasOne) {
  // Each entry places a device: 50 on codec module 0's bus 1, 60 on the host's bus 1 and 70 on the
  // storage board's bus 1.
  InstallSim("codec.i2c = 0:1:50\nhost.i2c = 1:60\nstorage.i2c = 1:70");
  Host().Space().Write(0xFF200010, 4, 0x1111);
  Regs().SetReg(5, 0x10, 4, 0x5555);
  Fpga().StorageSpace().Write(0x10, 4, 0x7777);
  // With each board on its own module, neither the host's write nor codec module 5's write reaches
  // module 0.
  EXPECT_EQ(Regs().Reg(0, 0x10, 4), 0u);
  EXPECT_EQ(Host().Space().Read(0xFF200010, 4), 0x1111u);
  const sim::GxBlock* gx[] = {Fpga().HostGx(), Fpga().StorageGx(), Fpga().CodecGx(0), Fpga().CodecGx(1)};
  for (size_t i = 0; i < 4; ++i)
    for (size_t j = i + 1; j < 4; ++j) EXPECT_NE(gx[i], gx[j]) << i << " " << j;
  Fpga().StorageSpace().Write(0x1000, 1, 6);
  EXPECT_EQ(Fpga().StorageGx()->Channel(), 6) << "the storage module's own transceiver block";
  EXPECT_EQ(Fpga().HostGx()->Channel(), 0);
  Bytes none, one(1);
  // The host's bus answers its own 0x60 but not the codec module's 0x50, and the storage bus
  // answers its 0x70 but not the host's 0x60.
  EXPECT_EQ(Host().I2c().Transfer(1, 0x60, none, one), sim::I2cBus::kDone);
  EXPECT_NE(Host().I2c().Transfer(1, 0x50, none, one), sim::I2cBus::kDone);
  EXPECT_EQ(Fpga().StorageI2c().Transfer(1, 0x70, none, one), sim::I2cBus::kDone);
  EXPECT_NE(Fpga().StorageI2c().Transfer(1, 0x60, none, one), sim::I2cBus::kDone);

  // With single wiring, one module answers every road: host writes reach codec module 0, and codec
  // module 5's write is read by the host and by the storage board.
  InstallSim("fpga.wiring = single\ncodec.i2c = 0:1:50\nhost.i2c = 1:60");
  Host().Space().Write(0xFF200010, 4, 0x1111);
  EXPECT_EQ(Regs().Reg(0, 0x10, 4), 0x1111u);
  Regs().SetReg(5, 0x14, 4, 0x5555);
  EXPECT_EQ(Host().Space().Read(0xFF200014, 4), 0x5555u);
  EXPECT_EQ(Fpga().StorageSpace().Read(0x14, 4), 0x5555u);
  EXPECT_EQ(Host().Space().Read(0x00000014, 4), 0u) << "the host's own memory is not the module";
  EXPECT_EQ(Fpga().HostGx(), Fpga().CodecGx(0));
  EXPECT_EQ(Fpga().CodecGx(7), Fpga().CodecGx(0));
  Regs().SetReg(3, 0x1000, 1, 9);
  EXPECT_EQ(Fpga().CodecGx(0)->Channel(), 9);
  // The codec device at 0x50 answers on the host's bus and for codec module 6, whose I2cTransfer
  // returns 0.
  EXPECT_EQ(Host().I2c().Transfer(1, 0x50, none, one), sim::I2cBus::kDone) << "the module's device";
  EXPECT_EQ(Regs().I2cTransfer(6, 1, 0x50, none, one), 0);
  EXPECT_EQ(Fpga().StorageGx(), Fpga().CodecGx(0));
  EXPECT_EQ(Fpga().StorageI2c().Transfer(1, 0x50, none, one), sim::I2cBus::kDone);
}

TEST_F(FpgaWiringTest, NoDeviceAcknowledgesOnABusFault) {
  // With fpga.i2c set to nak, even configured devices fail: the host bus reports kNoAck and the
  // codec module path reports kI2cNoDevice.
  InstallSim("fpga.i2c = nak\ncodec.i2c = 2:1:50\nhost.i2c = 1:60");
  Bytes none, one(1);
  EXPECT_EQ(Host().I2c().Transfer(1, 0x60, none, one), sim::I2cBus::kNoAck);
  EXPECT_EQ(Regs().I2cTransfer(2, 1, 0x50, none, one), sim::CodecRegs::kI2cNoDevice);
}

TEST_F(FpgaWiringTest, EachModulesSensorReadsItsScenarioTemperature) {
  ExpectProtocolFaults({"write of the read-only sensor code"});
  // fpga.temp sets every sensor, and fpga.temps overrides it per module as module:degrees.
  InstallSim("fpga.temp = 25\nfpga.temps = 2:55 5:-5");
  // The sensor's own conversion: ((code x 693 + 512) >> 10) - 265 degrees.
  auto degrees = [](uint32_t code) { return int((code * 693 + 512) >> 10) - 265; };
  // Modules 2 and 5 take their overrides of 55 and -5, and the rest read 25.
  const int expected[8] = {25, 25, 55, 25, 25, -5, 25, 25};
  for (int m = 0; m < 8; ++m) EXPECT_EQ(degrees(Regs().Reg(m, 0x1068, 4)), expected[m]) << "module " << m;
  EXPECT_EQ(degrees(Host().Space().Read(0xFF201068, 4)), 25);
  EXPECT_EQ(degrees(Fpga().StorageSpace().Read(0x1068, 4)), 25) << "the storage board's module";
  const uint32_t code = Regs().Reg(2, 0x1068, 4);
  // A 2-byte read gives the whole code, so the code fits in 16 bits, and the byte at 0x1069 holds
  // its upper 8 bits.
  EXPECT_EQ(Regs().Reg(2, 0x1068, 2), code);
  EXPECT_EQ(Regs().Reg(2, 0x1069, 1), code >> 8);
  // This write is the expected protocol fault, and the code stays as it was.
  Regs().SetReg(2, 0x1068, 4, 0);
  EXPECT_EQ(Regs().Reg(2, 0x1068, 4), code) << "a sensor is not written";

  // The bench's one module answers for every road.
  InstallSim("fpga.wiring = single\nfpga.temps = 0:60");
  EXPECT_EQ(degrees(Regs().Reg(6, 0x1068, 4)), 60);
  EXPECT_EQ(degrees(Host().Space().Read(0xFF201068, 4)), 60);
  // The storage board and every codec module share one sensor, so setting module 3's sensor to -40
  // also shows at module 0.
  EXPECT_EQ(Fpga().StorageTemp(), Fpga().CodecTemp(0));
  Fpga().CodecTemp(3)->SetDegrees(-40);
  EXPECT_EQ(degrees(Regs().Reg(0, 0x1068, 4)), -40);
}

TEST_F(FpgaWiringTest, TheHistoryRegisterShowsTheEntryWrittenToIt) {
  // Module 1 gets four history codes, 420, 425, 430 and 440, two to an entry.
  InstallSim("fpga.temp = 40\nfpga.temp.history.codes = 1:420/425/430/440");
  auto entry = [&](int m, uint32_t index) {
    Regs().SetReg(m, 0x1060, 4, index);
    return Regs().Reg(m, 0x1060, 4);
  };
  // Each entry word holds its first code in the low bits, its second from bit 16, the entry number
  // in bits 15-12, and bit 28 set.
  EXPECT_EQ(entry(1, 0), 420u | 425u << 16 | 1u << 28);
  EXPECT_EQ(entry(1, 1), 430u | 1u << 12 | 440u << 16 | 1u << 28);
  // For entry 1, 430 is 0x1AE, whose bits 9-8 give 1, and the entry number 1 gives 0x10, so the
  // byte at 0x1061 reads 0x11.
  EXPECT_EQ(Regs().Reg(1, 0x1061, 1), 0x11u) << "echo in bits 15-12, code bits 9-8";
  EXPECT_EQ(entry(1, 2), 2u << 12 | 1u << 28) << "no codes in other entries";
  // Four history reads: entries 0, 1 and 2 through entry, plus the byte read at 0x1061.
  EXPECT_EQ(Fpga().CodecTemp(1)->HistoryReads(), 4);

  // Recorded by the module from its sensor: Temp0 at once, the others as they come.
  const uint32_t c40 = uint32_t(sim::TempSensor::CodeOf(40));
  // Module 6 has no preset codes, so entry 0's second code is still 0. Only after Clock().Advance
  // does entry 1 hold both codes.
  EXPECT_EQ(entry(6, 0), c40 | 1u << 28);
  EXPECT_EQ(Host().Space().Read(0xFF201060, 4), c40 | 1u << 28) << "the host board's module too";
  Clock().Advance(16000000);
  EXPECT_EQ(entry(6, 1), c40 | 1u << 12 | c40 << 16 | 1u << 28);
  EXPECT_EQ(Fpga().CodecTemp(6)->Points(), (sim::TempSensor::Codes{int(c40), int(c40), int(c40), int(c40)}));

  InstallSim("fpga.temp.history = none");
  // none leaves bit 28 clear, while the entry number still follows the write.
  EXPECT_EQ(entry(0, 1), 1u << 12) << "valid 0: no history";
  InstallSim("fpga.temp.history = stale\nfpga.temp.history.codes = 1:420/425/430/440");
  // stale swaps entries 0 and 1, and the number in bits 15-12 follows the entry returned, not the
  // one written.
  EXPECT_EQ(entry(1, 0), 430u | 1u << 12 | 440u << 16 | 1u << 28) << "entry 1 when 0 is asked for";
  EXPECT_EQ(entry(1, 1), 420u | 425u << 16 | 1u << 28);
}

}  // namespace
