// The PIC bridge to I2C and SPI on both serial layers: the requests on the wire, register
// reads and masked writes, probes, the error line of a refused transaction, and a PIC
// that does not answer.
#include "pic/sdi_bridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "sdi_bridge_support.h"

namespace {

TEST_F(SdiBridgeTest, ARegisterReadGoesOutAsTheWireFormatSaysOnEveryRoadAndBothLayers) {
  InDebug("sdi.i2c = *:2:30:reg *:1:30:reg\n");
  for (int Sx : kSelectors) {
    Fast(Sx);
    uint8_t* regs = PicOf(Sx).I2c().Registers(2, 0x30);
    for (int i = 0; i < 4; ++i) regs[0x10 + i] = uint8_t(0xC0 + i + Sx);
    std::array<int32_t, 5> data{-1, -1, -1, -1, 77};
    Zulp_I2cRd(Sx, 2, 0x30, 0x10, 4, data);
    EXPECT_EQ(HeardBy(Sx), (Bytes{0x1B, 0x0A, 0x02, 0x0F, 0x02, 0x30, 0x10, 0x04, 0x31})) << std::hex << Sx;
    EXPECT_EQ(data, (std::array<int32_t, 5>{regs[0x10], regs[0x11], regs[0x12], regs[0x13], 77})) << std::hex << Sx;
    // All five answer bytes taken: nothing left for the next request to find.
    EXPECT_EQ(LineOf(Sx).RxCount(), 0);
    EXPECT_TRUE(PicOf(Sx).Trickle(PortOf(Sx)).empty());
  }
  // The Tulp layer sends the bus that G.gTulpI2cBus holds.
  for (int ch : {0, 3}) {
    const int Sx = FastTulp(ch);
    G.gTulpI2cBus = 1;
    PicOf(Sx).I2c().Registers(1, 0x30)[0x10] = 0x5A;
    std::array<int32_t, 1> data{};
    Tulp_I2cRd(0x30, 0x10, 1, data);
    EXPECT_EQ(HeardBy(Sx), (Bytes{0x1B, 0x0A, 0x01, 0x0F, 0x02, 0x30, 0x10, 0x01, 0x31})) << ch;
    EXPECT_EQ(data[0], 0x5A);
    G.gTulpI2cBus = 0;
  }
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SdiBridgeTest, AProbeSendsTheAddressAloneAndFindsAnAbsentDeviceQuietly) {
  InDebug();
  const int Sx = 0x0302;
  Fast(Sx);
  int present = -1;
  Zulp_I2cProbe(Sx, 0, 0x31, present);
  EXPECT_EQ(present, 1);
  EXPECT_EQ(HeardBy(Sx), (Bytes{0x1B, 0x0A, 0x00, 0x03, 0x01, 0x30, 0x00}));
  Zulp_I2cProbe(Sx, 0, 0x52, present);
  EXPECT_EQ(present, 0);
  Zulp_I2cProbe(Sx, 3, 0x30, present);
  EXPECT_EQ(present, 0) << "another bus";
  FastTulp(2);
  Tulp_I2cProbe(0x30, present);
  EXPECT_EQ(present, 1);
  Tulp_I2cProbe(0xA0, present);
  EXPECT_EQ(present, 0) << "the EEPROM is on bus 1";
  EXPECT_TRUE(Shown().empty());

  // The transaction itself: the flags as given, the status as the PIC sent it.
  std::array<int32_t, 2> data{0xFF, 0x04};
  int status = -9;
  Zulp_I2cCmd(Sx, 0, 0x30, 2, 1, 1, 0, 1, 1, data, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(I2cHeardBy(Sx).back(), (HeardI2c{0, 0x0F, {0x30, 0xFF, 0x04}, 0}));
  data = {0x24, 0};
  Zulp_I2cCmd(Sx, 0, 0x30, 1, 1, 1, 1, 1, 1, data, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(data[0], 0x10) << "register 0x24 of channel 0";
  data = {0x24, 0};
  Zulp_I2cCmd(Sx, 0, 0x30, 1, 1, 1, 1, 0, 1, data, status);
  EXPECT_EQ(status, 1) << "a read phase without its address";
  EXPECT_EQ(I2cHeardBy(Sx).back(), (HeardI2c{0, 0x0B, {0x30, 0x24}, 1}));
}

TEST_F(SdiBridgeTest, AMaskedWriteReadsOnlyWhenItMustAndARefusedTransactionShowsOneLine) {
  InDebug("sdi.i2c = *:2:30:reg\n");
  const int Sx = 0x0001;
  Fast(Sx);
  uint8_t* regs = PicOf(Sx).I2c().Registers(2, 0x30);
  regs[0x20] = 0xA7;
  Zulp_I2cRmw(Sx, 2, 0x30, 0x20, 0x0F, 0x35);
  EXPECT_EQ(regs[0x20], 0xA5);
  EXPECT_EQ(I2cHeardBy(Sx), (std::vector<HeardI2c>{{2, 0x0F, {0x30, 0x20}, 1}, {2, 0x0F, {0x30, 0x20, 0xA5}, 0}}));
  PicOf(Sx).ClearReceived();
  Zulp_I2cRmw(Sx, 2, 0x30, 0x20, 0xFF, 0x3C);
  EXPECT_EQ(regs[0x20], 0x3C);
  EXPECT_EQ(I2cHeardBy(Sx), (std::vector<HeardI2c>{{2, 0x0F, {0x30, 0x20, 0x3C}, 0}})) << "no read";
  EXPECT_TRUE(Shown().empty());

  // Nothing at 0x52: one line per transaction, on either layer; the raw form shows none.
  Press({"x"});
  std::array<int32_t, 2> data{0x20, 0};
  Zulp_I2cXfer(Sx, 2, 0x52, 1, 1, data);
  EXPECT_EQ(Shown(), std::vector<std::string>{"I2C error  Add52 Bus02"});
  EXPECT_EQ(data[0], 0xFF) << "what the PIC sent for the byte not read";
  int status = 0;
  Zulp_I2cRaw(Sx, 2, 0x52, 1, 1, status, data);
  EXPECT_EQ(status, 1);
  FastTulp(1);
  G.gTulpI2cBus = 2;
  Press({"x", "x"});
  Tulp_I2cRmw(0x52, 0x20, 0x0F, 0x01);
  // Twice the same line (the log keeps it once): a failed read still writes.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"I2C error  Add52 Bus02", "I2C error 52"}));
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(SdiBridgeTest, AWholeByteMaskedWriteEndsAtItsReadCountAndAByteMoreFailsTheTest) {
  InDebug("sdi.i2c = *:2:30:reg\n");
  const int Sx = 0x0001;
  Fast(Sx);
  Zulp_I2cRmw(Sx, 2, 0x30, 0x20, 0xFF, 0x3C);
  // R = 0: no read address after it.
  EXPECT_EQ(HeardBy(Sx), (Bytes{0x1B, 0x0A, 0x02, 0x0F, 0x03, 0x30, 0x20, 0x3C, 0x00}));
  EXPECT_EQ(PicOf(Sx).I2c().Registers(2, 0x30)[0x20], 0x3C);
  EXPECT_TRUE(ProtocolFaults().empty());

  // A sender with one byte more (the read address after R = 0): the PIC ends the command
  // at R as before and finds a stray byte, and the test that let it pass fails.
  const std::string oneMore{0x1B, 0x0A, 0x02, 0x0F, 0x03, 0x30, 0x20, 0x3C, 0x00, 0x31};
  Zulp_ComPrint(Sx, 0, oneMore);
  std::string answer;
  int error = 0;
  Zulp_ComWait(Sx, 0, 1, G.gSerTimeout, answer, error);
  EXPECT_EQ(answer, std::string(1, '\0')) << "the status of the write, as before";
  EXPECT_EQ(ProtocolFaults(), std::vector<std::string>{"SDI PIC link 8: stray byte 31 after the command ESC 0A"});
  testing::TestPartResultArray failures;
  {
    testing::ScopedFakeTestPartResultReporter catcher(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    CheckProtocolFaults();
  }
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures.GetTestPartResult(0).nonfatally_failed());
  EXPECT_THAT(failures.GetTestPartResult(0).message(), testing::HasSubstr("stray byte 31 after the command ESC 0A"));
  EXPECT_TRUE(ProtocolFaults().empty()) << "checked once";
}

TEST_F(SdiBridgeTest, SpiExchangesSendTheirBytesAndTakeAsManyBack) {
  InDebug();
  const int Sx = 0x0003;
  Fast(Sx);
  const std::array<int32_t, 3> out{0x9F, 0x100 | 0x12, 0x34};
  std::array<int32_t, 4> in{-1, -1, -1, -1};
  Zulp_SPI_Xfer(Sx, 3, out, in);
  Zulp_SpiCmd(Sx, 2, out, in);
  EXPECT_EQ(HeardBy(Sx), (Bytes{0x1B, 0x00, 3, 0x9F, 0x12, 0x34, 0x1B, 0x0E, 2, 0x9F, 0x12}));
  EXPECT_EQ(in, (std::array<int32_t, 4>{0x9F, 0x12, 0x34, -1}));
  const int tulpSx = FastTulp(2);
  Tulp_SPI_Xfer(1, out, in);
  Tulp_SpiCmd(1, out, in);
  EXPECT_EQ(HeardBy(tulpSx), (Bytes{0x1B, 0x00, 1, 0x9F, 0x1B, 0x0E, 1, 0x9F}));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SdiBridgeTest, APicThatDoesNotAnswerIsNoDeviceAndNoI2cError) {
  InDebug("sdi.debug.silent = 0x004\n");
  const int Sx = 0x0200;
  Fast(Sx);
  G.gSerTimeout = 2;
  Press({"x", "x", "x"});
  int present = -1, status = 0;
  Zulp_I2cProbe(Sx, 0, 0x30, present);
  EXPECT_EQ(present, 0);
  std::array<int32_t, 2> data{0x24, 0};
  Zulp_I2cRaw(Sx, 0, 0x30, 1, 1, status, data);
  EXPECT_EQ(status, kI2cNoReply);
  Zulp_I2cXfer(Sx, 0, 0x30, 1, 1, data);
  EXPECT_EQ(data[0], 0);
  // The serial layer's line for each (the last two alike), no "I2C error".
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Zulp_ComWait - Timout Error 0-1", "Zulp_ComWait - Timout Error 0-2"}));
  EXPECT_EQ(Keys().Left(), 0u);
}

}  // namespace
