// I2C and SPI on the peer's buses through the UDP command layer.
#include "access/udp_bus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "udp_support.h"

namespace {

class UdpBusTest : public UdpTest {
 protected:
  void SetUp() override {
    UdpTest::SetUp();
    // The scenario line gives the storage side an I2C device on bus 2 at address 0xA2.
    InstallSim("storage.i2c = 2:A2");
  }
};

TEST_F(UdpBusTest, I2cTransfersReachTheModulesBuses) {
  int err = -1;
  std::vector<int32_t> data = {0x05, 0x77, 0x88};
  UI2C(2, 0xA2, 3, 0, err, data);
  EXPECT_EQ(err, 0);
  // The header carries bus 2, the address shifted right once (0xA2 to 0x51), the write count 3,
  // the read count 0 and the read flag, followed by the written bytes.
  EXPECT_EQ(Head(Sent()[0], 12), (std::vector<uint8_t>{0, 5, 0, 0, 2, 0x51, 3, 0, 0, 0x05, 0x77, 0x88}));
  EXPECT_EQ(Sent()[0].datagram.size(), 64u) << "3 + 9 bytes, raised";

  data = {0x05, 0, 0};
  UI2C(2, 0xA2, 1, 2, err, data);
  EXPECT_EQ(err, 0);
  // The read bytes overwrite the data from index 0, after the one-byte register 0x05 has been
  // written.
  EXPECT_EQ(data, (std::vector<int32_t>{0x77, 0x88, 0}));
  EXPECT_EQ(Sent()[1].datagram[8], 1) << "read flag";
  EXPECT_EQ(Sent()[1].maxReply, 64);

  // A probe of a present device.
  UI2C(2, 0xA2, 0, 0, err, data);
  EXPECT_EQ(err, 0);
}

TEST_F(UdpBusTest, AnI2cNakIsReported) {
  int err = 0;
  std::vector<int32_t> data = {0x05, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
  Press({"x"});
  UI2C(2, 0xA4, 1, 2, err, data);
  EXPECT_EQ(err, 1);
  const std::string report = "UI2C Error 03.01 - Bus:2 Add:A4 nwr:1 dw: 05 11 22 33 44  nrd:2 dr: 00 00 00 02 52 ";
  EXPECT_TRUE(Shown(report.substr(0, 75))) << "the reply's read bytes, then what the request left";
  // The bytes of the error reply are stored into the data even though the status is bad.
  EXPECT_EQ(data[0], 0) << "read bytes are stored after a bad status too";

  // A failed probe says nothing (a message would wait for a key that is not there).
  frames_->shots.clear();
  UI2C(2, 0xA4, 0, 0, err, data);
  EXPECT_EQ(err, 1);
  EXPECT_FALSE(Shown("UI2C"));
}

TEST_F(UdpBusTest, I2cCountsMustFitAByteAndTheData) {
  int err = 0;
  std::vector<int32_t> data(300);
  Press({"x", "x"});
  // A count of 256 does not fit in one byte, so the call is refused with a message.
  UI2C(2, 0xA2, 256, 0, err, data);
  EXPECT_EQ(err, 1);
  EXPECT_TRUE(Shown("UI2C - Count out of range"));
  std::vector<int32_t> small(2);
  // A read count larger than the data is refused before any request is sent.
  UI2C(2, 0xA2, 0, 3, err, small);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(UdpBusTest, SpiTransfers) {
  Board().OnSpi([](const std::vector<uint8_t>& written, std::vector<uint8_t>& read) {
    // The test's handler answers read byte i as the first written byte plus i.
    for (size_t i = 0; i < read.size(); ++i) read[i] = uint8_t(written[0] + i);
  });
  int err = -1;
  std::vector<int32_t> data = {0x9F, 0, 0, 0};
  USpi(1, 3, err, data);
  EXPECT_EQ(err, 0);
  // The three read bytes replace the data from index 0, so data[0] becomes the handler's 0x9F and
  // data[3] stays 0.
  EXPECT_EQ(data, (std::vector<int32_t>{0x9F, 0xA0, 0xA1, 0}));
  EXPECT_EQ(Head(Sent()[0], 10), (std::vector<uint8_t>{0, 7, 0, 0, 0, 1, 0, 3, 0, 0x9F}));
  ASSERT_EQ(Board().SpiTransfers().size(), 1u);
  EXPECT_EQ(Board().SpiTransfers()[0].written, (std::vector<uint8_t>{0x9F}));
  EXPECT_EQ(Board().SpiTransfers()[0].readCount, 3);

  // Without a test's answer, the module's SPI port answers (the storage board's).
  InstallSim("storage.spi.id = 01.02.03");
  data = {0x9F, 0, 0, 0};
  USpi(1, 3, err, data);
  // With no handler set, the read bytes come from the storage board's configured SPI id.
  EXPECT_EQ(data, (std::vector<int32_t>{1, 2, 3, 0}));

  InstallSim("linux.fault = error\nlinux.fault.status = 6");
  Press({"x"});
  data = {0x9F, 0, 0, 0};
  USpi(1, 3, err, data);
  EXPECT_EQ(err, 1);
  // The bad status 6 from the scenario appears in the message's code.
  EXPECT_TRUE(Shown("USpi Error 04.06.00 - nwr:1 dw: 9F 00 00 00  nrd:3 dr: "));
}

}  // namespace
