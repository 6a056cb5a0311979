// Module I2C on every road and the SPI flash routines on the UDP road.
#include "access/tq27m_i2c_spi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/board_linux.h"
#include "tq27m_support.h"

namespace {

// The fixture places one device at the same bus and address behind every road, so each test can
// loop over selectors 0 to 3 and check the device each road lands on.
class Tq27mI2cTest : public Tq27mTest {
 protected:
  // A device at bus 2, address 0xA0 of the module each road below reaches (codec
  // module 0 for paths 0 and 2, the host module for path 1, the storage board's module
  // for path 3).
  void SetUp() override {
    Tq27mTest::SetUp();
    // Place() always prefixes the three device lines, so a scenario added later keeps the devices
    // in place.
    Place("");
  }
  void Place(const std::string& scenario) {
    Install("codec.i2c = 0:2:A0\nhost.i2c = 2:A0\nstorage.i2c = 2:A0\n" + scenario);
  }
  // Selectors 0 and 2 both land on codec module 0's bus, so those two roads share one register
  // array.
  std::array<uint8_t, 256>& Dev(int sx) {
    return sx == 1   ? *Host().I2c().Registers(2, 0xA0)
           : sx == 3 ? *Fpga().StorageI2c().Registers(2, 0xA0)
                     : *Regs().I2c(0).Registers(2, 0xA0);
  }
};

// With mask 0x0F and value 0x03, the old 0xA5 keeps its high nibble and takes 3 in the low one:
// (0xA5 & ~0x0F) | 0x03 = 0xA3. That merged byte is also written back into value.
TEST_F(Tq27mI2cTest, MaskedWriteMergesWithTheOldValueOnEveryRoad) {
  for (int sx : {0x0000, 0x0001, 0x0002, 0x0003}) {
    Dev(sx)[0x17] = 0xA5;
    int value = 0x03;
    TQ27m_I2cRmw(sx, 2, 0xA0, 0x17, 0x0F, value);
    EXPECT_EQ(Dev(sx)[0x17], 0xA3) << sx;
    EXPECT_EQ(value, 0xA3) << "left in the caller's variable";
  }
  // No message frames were captured across all four roads.
  EXPECT_TRUE(frames_->shots.empty());
}

// A mask of 255 replaces the whole byte, so the old value is not read and only one transfer goes
// out.
TEST_F(Tq27mI2cTest, AFullMaskWritesWithoutReading) {
  Dev(1)[0x20] = 0xFF;
  const int commands = Host().CommandsRun();
  int value = 0x3C;
  TQ27m_I2cRmw(0x0001, 2, 0xA0, 0x20, 255, value);
  EXPECT_EQ(Host().CommandsRun() - commands, 1) << "one transfer";
  EXPECT_EQ(Dev(1)[0x20], 0x3C);
}

// WrRd writes sub-address 0x40 and then reads 2 bytes, so the third element of data keeps its 0.
TEST_F(Tq27mI2cTest, ShortRoutinesReadAndWriteRegisters) {
  for (int sx : {0x0000, 0x0001, 0x0002, 0x0003}) {
    TQ27m_I2cWr2(sx, 2, 0xA0, 0x40, 0x66);
    EXPECT_EQ(Dev(sx)[0x40], 0x66) << sx;
    Dev(sx)[0x41] = 0x77;
    int v = 0;
    TQ27m_I2cRdSub(sx, 2, 0xA0, 0x41, v);
    EXPECT_EQ(v, 0x77) << sx;
    std::vector<int32_t> data(3, 0);
    TQ27m_I2cWrRd(sx, 2, 0xA0, 0x40, 2, data);
    EXPECT_EQ(data, (std::vector<int32_t>{0x66, 0x77, 0})) << sx;
  }
}

// A probe returns 1 and sets present to 1 only when something answers. Nothing is placed at 0xB0,
// so probing it fails on every road.
TEST_F(Tq27mI2cTest, ProbeIsPresentOnlyWhenTheDeviceAnswers) {
  for (int sx : {0x0000, 0x0001, 0x0002, 0x0003}) {
    int present = -1;
    EXPECT_EQ(TQ27m_I2cProbe(sx, 2, 0xA0, present), 1) << sx;
    EXPECT_EQ(present, 1);
    EXPECT_NE(TQ27m_I2cProbe(sx, 2, 0xB0, present), 1) << sx << ": nobody at 0xB0";
  }
  // The "nak" scenario makes the device refuse on every road.
  Place("fpga.i2c = nak");
  for (int sx : {0x0000, 0x0001, 0x0002, 0x0003}) {
    int present = -1, status = 0;
    EXPECT_NE(TQ27m_I2cProbe(sx, 2, 0xA0, present), 1) << sx << ": the device does not acknowledge";
    int32_t data[2] = {0x10, 0};
    if (sx == 3) Press({"a"});  // the UDP layer reports a failed transfer that moves bytes
    TQ27m_I2C(sx, 2, 0xA0, 1, 1, status, data);
    EXPECT_NE(status, 0) << sx;
  }
  // Only the UDP road shows a line. Its "UI2C Error" line uses up the one key queued for sx 3, so
  // an empty key queue means the other roads stayed silent.
  EXPECT_TRUE(Shown("UI2C Error "));
  EXPECT_EQ(Keys().Left(), 0u) << "failed probes are quiet";
}

// Each of the three refused selectors shows one message and takes one of the three keys. No host
// command runs, and status, value and data keep their earlier contents.
TEST_F(Tq27mI2cTest, ARefusedSelectorSendsNothingAndLeavesTheOutputs) {
  const int commands = Host().CommandsRun();
  int status = 0x55, value = 0x66, present = -1;
  int32_t data[2] = {1, 2};
  Press({"a", "b", "c"});
  TQ27m_I2C(0x0013, 2, 0xA0, 1, 1, status, data);
  EXPECT_TRUE(Shown("I2C - Invalid value for Sx: 0x13"));
  EXPECT_EQ(status, 0x55);
  TQ27m_I2cRdSub(0x0005, 2, 0xA0, 0x10, value);
  EXPECT_EQ(value, 0x66);
  EXPECT_EQ(TQ27m_I2cProbe(0x0104, 2, 0xA0, present), 0) << "a refused probe finds nothing";
  EXPECT_EQ(Host().CommandsRun(), commands);
  EXPECT_EQ(Keys().Left(), 0u);
}

// The SPI commands on a codec module's SPI port: codec module 0's board Linux on the
// address the UDP road sends to (the storage board's own flash is the SAS controller's).
class Tq27mSpiTest : public Tq27mTest {
 protected:
  void SetUp() override {
    Tq27mTest::SetUp();
    Use("");
  }
  // Use() always prefixes the line that puts codec module 0's board Linux at the UDP road's
  // address, so fault scenarios add to it.
  void Use(const std::string& scenario) { Install("linux.boards = 0@169.254.0.3\n" + scenario); }
  sim::SpiFlash& Flash() { return Fpga().Flash(); }
  // Every SPI transfer the board received is recorded in order. Index 0 is the first one since the
  // scenario was installed.
  std::vector<sim::BoardLinux::SpiTransfer> Sent() { return Sim().Find<sim::BoardLinuxNet>()->Board(0).SpiTransfers(); }
  static constexpr int kSx = 0x0003;
};

// The 24-bit read sends command 0x03 followed by the address with its most significant byte first,
// then asks for 2 bytes.
TEST_F(Tq27mSpiTest, IdentificationStatusAndReads) {
  int m = 0, t = 0, c = 0;
  SpiRdId(kSx, m, t, c);
  EXPECT_EQ(m, 0x20);
  EXPECT_EQ(t, 0xBA);
  EXPECT_EQ(c, 0x19);
  EXPECT_EQ(SpiRdStatus(kSx), 0);
  Flash().SetByte(0x123456, 0x42);
  Flash().SetByte(0x123457, 0x43);
  std::vector<int32_t> data(2, 0);
  SpiRd_Add24(kSx, 0x123456, 2, data);
  EXPECT_EQ(data, (std::vector<int32_t>{0x42, 0x43}));
  EXPECT_EQ(Sent().back().written, (std::vector<uint8_t>{0x03, 0x12, 0x34, 0x56}));
  EXPECT_EQ(Sent().back().readCount, 2);
}

// A program is write enable (0x06), then 0x02 with three address bytes and the data, then status
// reads until the flash is no longer busy.
TEST_F(Tq27mSpiTest, PageProgramAndEraseWaitForTheFlash) {
  const std::vector<int32_t> page = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<int32_t> data = page;
  SpiWrPg_Add24(kSx, 0x010200, 8, data);
  EXPECT_EQ(data, page) << "the caller's array keeps its bytes";
  auto sent = Sent();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[0].written, (std::vector<uint8_t>{0x06}));
  EXPECT_EQ(sent[1].written, (std::vector<uint8_t>{0x02, 0x01, 0x02, 0x00, 1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Flash().Byte(0x010207), 8);
  EXPECT_EQ(Flash().StatusReads(), 4) << "busy for 3 reads, free on the 4th";

  // Index 7 is the second program command when the first call made six transfers: enable, program
  // and four status reads.
  SpiWrPg_Add24(kSx, 0x010300, 8, data);
  EXPECT_EQ(Sent()[7].written, (std::vector<uint8_t>{0x02, 0x01, 0x03, 0x00, 1, 2, 3, 4, 5, 6, 7, 8}))
      << "the same write repeated sends the same data";
  EXPECT_EQ(Flash().Byte(0x010307), 8);

  // The erase address 0x010203 is not aligned, yet the erase still clears byte 0x010207 that was
  // written above.
  SpiErase(kSx, 0x010203);
  EXPECT_EQ(Flash().Byte(0x010207), 0xFF);
  EXPECT_EQ(Flash().Erases(), 1);
  EXPECT_TRUE(frames_->shots.empty());
}

// With two address bytes, a full page is 1 command byte + 2 address bytes + 32 data bytes = 35
// bytes. The last byte lands at 0x0140 + 31 = 0x015F and holds 0x80 + 31 = 0x9F.
TEST_F(Tq27mSpiTest, SixteenBitPagesOfAtMost32Bytes) {
  Use("fpga.spi.address = 2");
  std::vector<int32_t> data(32);
  for (int i = 0; i < 32; ++i) data[size_t(i)] = 0x80 + i;
  SpiWrPg_Add16(kSx, 0x0140, 32, data);
  auto sent = Sent();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[1].written.size(), 35u);
  EXPECT_EQ(std::vector<uint8_t>(sent[1].written.begin(), sent[1].written.begin() + 4),
            (std::vector<uint8_t>{0x02, 0x01, 0x40, 0x80}));
  EXPECT_EQ(sent.back().written, (std::vector<uint8_t>{0x04})) << "write disable last";
  EXPECT_EQ(Flash().Byte(0x015F), 0x9F);
  std::vector<int32_t> back(2, 0);
  SpiRd_Add16(kSx, 0x0140, 2, back);
  EXPECT_EQ(back, (std::vector<int32_t>{0x80, 0x81}));

  // A count of 33 is refused before any transfer, even though data has room for 40.
  const size_t before = Sent().size();
  data.resize(40, 0);
  Press({"a"});
  SpiWrPg_Add16(kSx, 0x0140, 33, data);
  EXPECT_TRUE(Shown("SpiWrPg_Add16 - Count out of range: 33"));
  EXPECT_EQ(Sent().size(), before) << "nothing sent";
}

TEST_F(Tq27mSpiTest, AFlashThatStaysBusyCosts100001StatusReads) {
  // Every waiting routine shares the one bounded wait; each read is a whole UDP exchange,
  // so one routine stands for the four.
  Use("fpga.spi = stuck");
  // One key for the one timeout line; an empty queue afterwards shows that no other line appeared.
  Press({"a"});
  EXPECT_EQ(SpiErase(kSx, 0x20000), 1) << "the caller sees the failure";
  EXPECT_EQ(Flash().StatusReads(), 100001);
  EXPECT_TRUE(Shown("SpiErase time out!"));
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(Tq27mSpiTest, AStatusReadThatFailsEndsTheWait) {
  // Write enable and the command go through; from the first status read on the board
  // refuses (error) or loses (silent) every SPI request.
  struct Case {
    const char* fault;
    int lines;  // the host service's line too when nothing came back
  } cases[] = {{"error", 2}, {"silent", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    // The fault begins after two commands, so write enable and program reach the flash and the
    // first status read is the one that fails.
    Use(std::string("linux.fault = ") + c.fault + "\nlinux.fault.cmd = 7\nlinux.fault.after = 2");
    for (int i = 0; i < c.lines; ++i) Press({"a"});
    std::vector<int32_t> data = {1, 2, 3};
    EXPECT_EQ(SpiWrPg_Add24(kSx, 0x100, 3, data), 1) << "the caller sees the failure";
    EXPECT_TRUE(Shown("USpi Error ")) << "the transport's own line";
    EXPECT_TRUE(Shown("SpiWrPg_Add24 - status read failed!"));
    EXPECT_EQ(Keys().Left(), 0u);
    // Three UDP requests are enable, program and the single failed status read, and the flash
    // itself counts no status reads.
    EXPECT_EQ(Services().UdpRequests().size(), 3u) << "one status read, not 100001";
    EXPECT_EQ(Flash().StatusReads(), 0);
  }
  // A clean scenario is installed again so the same calls return 0 and show nothing.
  Use("");
  std::vector<int32_t> data = {1, 2, 3};
  EXPECT_EQ(SpiWrPg_Add24(kSx, 0x100, 3, data), 0) << "a flash that finishes";
  EXPECT_EQ(SpiWrStatus(kSx, 0x0C), 0);
  EXPECT_EQ(SpiErase(kSx, 0), 0);
  EXPECT_TRUE(frames_->shots.empty());
}

// For selectors 0 to 2 the decimal string equals the hex, so to_string builds the expected
// message. The wait after the erase must not repeat the message, or the key queue would run dry.
TEST_F(Tq27mSpiTest, OnlyTheUdpRoadServesSpi) {
  for (int sx : {0x0000, 0x0001, 0x0002, 0x0013}) {
    frames_->shots.clear();
    Press({"a"});
    EXPECT_EQ(SpiErase(sx, 0), 1);
    EXPECT_TRUE(Shown("SPI - Invalid value for Sx: 0x" + std::string(sx == 0x13 ? "13" : std::to_string(sx))));
    EXPECT_EQ(Keys().Left(), 0u) << "one message, not one per status read";
  }
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
