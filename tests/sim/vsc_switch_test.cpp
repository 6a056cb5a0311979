// The Ethernet switch behind the host board's UART pair at 0x352: the line that needs
// the 115200-baud set-up, the reset line with the loader's start-up and its autoboot,
// and the loader's sum check.
#include <gtest/gtest.h>

#include <string>

#include "access/window.h"
#include "sim/vsc_switch.h"
#include "sim_fixture.h"

namespace {

class VscSwitchTest : public SimTest {
 protected:
  sim::VscSwitch& Switch() { return Sim().Find<sim::VscSwitches>()->Switch(1); }
  void Wr(int reg, int value) {
    PortIdxWr8(0x352, uint8_t(reg));
    PortWr8(0x352, uint8_t(value));
  }
  int Rd(int reg) {
    PortIdxWr8(0x352, uint8_t(reg));
    return PortRd8(0x352);
  }
  void SetUpUart(int divisor) {
    Wr(0, divisor & 0xFF);
    Wr(1, divisor >> 8);
    Wr(3, 1);
  }
  void Send(const std::string& text) {
    for (char c : text) Wr(2, static_cast<unsigned char>(c));
  }
  // Everything that has arrived.
  std::string Received() {
    std::string s;
    for (int n = Rd(5) & 0x7F; n > 0; n = Rd(5) & 0x7F)
      for (int i = 0; i < n; ++i) s += char(Rd(4));
    return s;
  }
  void Pulse() {
    Wr(7, 1);
    Wr(7, 0);
  }
};

TEST_F(VscSwitchTest, TheLineNeeds115200Baud) {
  SetUpUart(13021);
  Send("abc\r");
  Clock().Advance(50000);
  EXPECT_EQ(Received(), "");
  EXPECT_TRUE(Switch().Received().empty());
  SetUpUart(1085);
  Send("abc\r");
  EXPECT_EQ(Rd(2) & 1, 0) << "busy while the bytes go";
  Clock().Advance(50000);
  EXPECT_EQ(Rd(2) & 1, 1);
  EXPECT_EQ(Received(), "abc\r\n>");
}

TEST_F(VscSwitchTest, AfterResetTheLoaderWaitsASecondForItsKey) {
  SetUpUart(1085);
  Pulse();
  EXPECT_EQ(Switch().Resets(), 1);
  Clock().Advance(900000);
  EXPECT_EQ(Received(), "\r\nVSC7420 loader\r\nENTER or CTRL-C: stay in loader\r\n");
  Clock().Advance(200000);
  EXPECT_EQ(Received(), "Starting application\r\n>");
  EXPECT_FALSE(Switch().InLoader());

  Pulse();
  Clock().Advance(500000);
  Received();
  Send("\x03");
  Clock().Advance(1000000);
  EXPECT_EQ(Received(), "\r\nboot> ");
  EXPECT_TRUE(Switch().InLoader());
}

TEST_F(VscSwitchTest, TheLoaderKeepsOnlyAnImageWithTheRightSum) {
  ExpectProtocolFaults({"image of area 1 with the sum 4", "for an area not erased"});
  InstallSim("vsc.firmware = missing");
  SetUpUart(1085);
  Send("ERASE 1\r\nprogram 1 2 5\r\n");
  Clock().Advance(500000);
  EXPECT_EQ(Received(), "\r\nErasing area 1 Done\r\nboot> c");
  Send("\x01\x03");
  Clock().Advance(10000);
  EXPECT_EQ(Received(), "\r\nSum error\r\nboot> ");
  EXPECT_TRUE(Switch().Image("1").empty());

  Send("program 1 2 5\r\n");
  Clock().Advance(100000);
  EXPECT_EQ(Received(), "\r\nNot erased\r\nboot> ") << "the failed image used the erase up";
}

}  // namespace
