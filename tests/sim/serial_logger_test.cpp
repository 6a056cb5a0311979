// The host board's serial line logger behind indexes 56 to 59 of the register file at
// 0x350: its divisor, counter, latch and reset, and the lines it hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/window.h"
#include "sim/host_regfile.h"
#include "sim/serial_logger.h"
#include "sim_fixture.h"

namespace {

constexpr int kDiv9600 = 13021, kDiv115200 = 1085;

class SerialLoggerTest : public SimTest {
 protected:
  sim::SerialLogger& Logger() { return Sim().Find<sim::HostRegFile>()->Logger(); }
  void Wr(int port, int index, int value) {
    PortIdxWr8(port, uint8_t(index));
    PortWr8(port, uint8_t(value));
  }
  int Rd(int port, int index) {
    PortIdxWr8(port, uint8_t(index));
    return PortRd8(port);
  }
  void Listen(int line, int divisor) {
    Wr(0x350, 56, divisor & 0xFF);
    Wr(0x350, 57, divisor >> 8);
    Wr(0x350, 58, line);
  }
  int Counter() { return Rd(0x350, 56) | Rd(0x350, 57) << 8; }
  // n bytes of the buffer from its start, latched as the program does.
  std::string Latched(int n) {
    const int mode = Rd(0x350, 58);
    Wr(0x350, 58, mode | 0x10);
    Wr(0x350, 59, 1);
    PortIdxWr8(0x350, 59);
    std::string s;
    for (int i = 0; i < n; ++i) s += char(PortRd8(0x350));
    Wr(0x350, 58, mode);
    return s;
  }
  // What a UART's receive FIFO holds (count at base + 5, bytes at base + 4).
  std::string Drain(int port, int base) {
    std::string s;
    for (int n = Rd(port, base + 5) & 0x7F; n > 0; n = Rd(port, base + 5) & 0x7F)
      for (int i = 0; i < n; ++i) s += char(Rd(port, base + 4));
    return s;
  }
};

TEST_F(SerialLoggerTest, TheSwitchConsoleOnLineFourAtItsRateOnly) {
  for (int divisor : {kDiv115200, kDiv9600}) {
    InstallSim();
    Listen(4, divisor);
    Wr(0x352, 0, kDiv115200 & 0xFF);
    Wr(0x352, 1, kDiv115200 >> 8);
    Wr(0x352, 3, 1);
    for (char c : std::string("Up\r")) Wr(0x352, 2, static_cast<unsigned char>(c));
    Clock().Advance(50000);
    const std::string heard = Drain(0x352, 0);
    ASSERT_NE(heard.find('>'), std::string::npos) << "the switch answered";
    if (divisor == kDiv9600) {
      EXPECT_EQ(Counter(), 0) << "the divisor of another rate hears nothing";
      continue;
    }
    EXPECT_EQ(Counter(), int(heard.size()));
    EXPECT_EQ(Latched(int(heard.size())), heard);
  }
}

TEST_F(SerialLoggerTest, TheHostModulesPicOnLineOne) {
  Listen(1, kDiv9600);
  Wr(0x350, 32, kDiv9600 & 0xFF);
  Wr(0x350, 33, kDiv9600 >> 8);
  Wr(0x350, 35, 1);
  for (int b : {0x1B, int('G'), 0x40, 0x40, 0x40}) Wr(0x350, 34, b);  // leave the bootloader, status query
  Clock().Advance(200000);
  const std::string heard = Drain(0x350, 32);
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(Counter(), int(heard.size()));
  EXPECT_EQ(Latched(int(heard.size())), heard);
}

TEST_F(SerialLoggerTest, LineFiveBringsItsTextEachTimeItIsTakenUp) {
  const std::string text(100, 'x');
  InstallSim("host.serlog.text = " + text + "y");
  Listen(5, kDiv9600);
  EXPECT_EQ(Counter(), 0) << "not at 9600";
  Listen(5, kDiv115200);
  EXPECT_EQ(Counter(), 101);
  Wr(0x350, 58, 0x15);
  EXPECT_EQ(Counter(), 101) << "still listening: no second text";
  EXPECT_EQ(Latched(101), text + "y");
  // 82 more takes: 8282 bytes, past the buffer's 8192; the flag is set.
  for (int i = 0; i < 82; ++i) {
    Wr(0x350, 58, 0);
    Wr(0x350, 58, 5);
  }
  EXPECT_EQ(Counter(), 0x8000 | 8383);
  EXPECT_EQ(Logger().Recorded().size(), 8192u);
  EXPECT_EQ(Latched(1), "x") << "the buffer's start was overwritten by the wrap";
  Wr(0x350, 59, 2);
  EXPECT_EQ(Counter(), 0) << "reset, flag included";
}

TEST_F(SerialLoggerTest, CommandsTheLoggerDoesNotTakeAreFaults) {
  ExpectProtocolFaults({"latch command without the latch enable", "unknown command 03"});
  InstallSim("host.serlog.text = abc");
  Listen(5, kDiv115200);
  PortIdxWr8(0x350, 59);
  EXPECT_EQ(PortRd8(0x350), 'a');
  EXPECT_EQ(PortRd8(0x350), 'b');
  Wr(0x350, 59, 1);  // without the latch enable: the reads go on
  PortIdxWr8(0x350, 59);
  EXPECT_EQ(PortRd8(0x350), 'c');
  Wr(0x350, 59, 3);
  EXPECT_EQ(ProtocolFaults().size(), 2u);
}

}  // namespace
