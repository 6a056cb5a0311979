// The module PIC UARTs against the simulated host register file and PICs: set-up, the
// send with its busy wait, and the receive of exactly n bytes with its time-out and
// error checks.
#include "pic/module_pic_uart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "error_lines.h"
#include "host_pic_uarts.h"
#include "sim/host_regfile.h"
#include "sim_fixture.h"

namespace {

class PicxUartTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    errors_ = &ErrorLineLog::Install();
  }
  sim::HostRegFile& Regs() { return *Sim().Find<sim::HostRegFile>(); }
  sim::ModulePic& Pic() { return Regs().Pic(kPicUartQ); }
  // The status query, and time for the whole answer to arrive.
  void QueryAndWait(int times = 1) {
    for (int i = 0; i < times; ++i) UartSendStr(kPicPort, kPicUartQ, "\x40\x40\x40");
    Clock().Advance(int64_t(times) * 60000);
  }
  int Waiting() { return Regs().Uart(kPicUartQ).RxCount(); }
  const std::vector<std::string>& Shown() const { return errors_->shown; }

  ErrorLineLog* errors_ = nullptr;
};

TEST_F(PicxUartTest, InitWritesTheDivisorThenResetsAndStartsTheUart) {
  InstallSim("trace = t.trc");
  Picx_UartInit(125000000, 9600, kPicPort, 40);
  EXPECT_EQ(TraceAccesses("t.trc"),
            (std::vector<std::string>{"1B351 8 W 28", "1B350 8 W DD", "1B351 8 W 29", "1B350 8 W 32", "1B351 8 W 2E",
                                      "1B350 8 W C1", "1B351 8 W 2B", "1B350 8 W 01"}));
  EXPECT_EQ(Regs().Divisor(40), 13021);
  EXPECT_EQ(Regs().Divisor(32), 0);
}

TEST_F(PicxUartTest, SendWaitsForTheTransmitterAndSendsLongTextsWhole) {
  ExpectProtocolFaults({"bootloader command ESC 41"});  // the text of "A"s
  Picx_UartInit(125000000, 9600, kPicPort, kPicUartQ);
  UartSendStr(kPicPort, kPicUartQ, "\x50\x50\x50");  // into the bootloader: it ignores what follows
  // The next text waits for those three bytes, without a message.
  const int64_t t0 = Clock().NowUs();
  std::string text(129, 'A');
  text[0] = 0x1B;
  Press({"x"});
  UartSendStr(kPicPort, kPicUartQ, text);
  EXPECT_EQ(Shown(), std::vector<std::string>{"UartSendStr: string too long 129"});
  EXPECT_GE(Clock().NowUs() - t0, 3000);
  Clock().Advance(200000);
  EXPECT_EQ(Pic().Received().size(), 3u + 129u);

  // A transmitter that stays busy: 100,001 reads, the message, and the bytes all the same.
  InstallSim("trace = t.trc");
  errors_ = &ErrorLineLog::Install();
  Regs().Uart(kPicUartQ).HoldTx(true);
  Press({"x"});
  UartSendStr(kPicPort, kPicUartQ, "AB");
  EXPECT_EQ(Shown(), std::vector<std::string>{"Timout on Wait UartTxStatus"});
  const std::vector<std::string> trace = TraceAccesses("t.trc");
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "1B350 8 R 02"), 100001);
  ASSERT_GE(trace.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(trace.end() - 3, trace.end()),
            (std::vector<std::string>{"1B351 8 W 22", "1B350 8 W 41", "1B350 8 W 42"}));
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(PicxUartTest, ReceiveTakesExactlyCountAndTimesOutOnSilenceOnly) {
  Picx_UartInit(125000000, 9600, kPicPort, kPicUartQ);
  // The answer dribbles in over some 20 ms; a 10 ms time-out is enough since each poll
  // finds new bytes.
  UartSendStr(kPicPort, kPicUartQ, "\x40\x40\x40");
  std::string text;
  int error = 9;
  UartRcvStr(kPicPort, kPicUartQ, 19, 10, text, 0, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(std::vector<uint8_t>(text.begin(), text.end()), Pic().StatusRecord());

  // Two answers waiting: exactly 19 are taken, the rest stays.
  QueryAndWait(2);
  UartRcvStr(kPicPort, kPicUartQ, 19, 0, text, 0, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(text.size(), 19u);
  EXPECT_EQ(Waiting(), 19);
  UartRcvStr(kPicPort, kPicUartQ, 19, 0, text, 0, error);
  EXPECT_EQ(text.size(), 19u);

  // A cut answer: with time-out 0 one poll and no sleep; quiet shows nothing.
  Pic().CutStatus(10);
  QueryAndWait();
  int64_t t0 = NowMs();
  UartRcvStr(kPicPort, kPicUartQ, 19, 0, text, 1, error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(text.size(), 10u);
  EXPECT_EQ(NowMs(), t0);
  EXPECT_TRUE(Shown().empty());

  QueryAndWait();
  t0 = NowMs();
  Press({"x"});
  UartRcvStr(kPicPort, kPicUartQ, 19, 100, text, 0, error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(text.size(), 10u);
  EXPECT_EQ(NowMs() - t0, 100);
  EXPECT_EQ(Shown(), std::vector<std::string>{"UartRcvStr TimeOut - NRcv/Exp=10/19"});

  // The buffer form: the same receive with its own time-out text.
  std::vector<uint8_t> buf = {1, 2, 3};
  Pic().CutStatus(19);
  QueryAndWait();
  UartRcvBuf(kPicPort, kPicUartQ, 19, 0, 0, error, buf);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(buf, Pic().StatusRecord());
  Press({"x"});
  UartRcvBuf(kPicPort, kPicUartQ, 1, 0, 0, error, buf);
  EXPECT_EQ(error, 1);
  EXPECT_TRUE(buf.empty());
  EXPECT_EQ(Shown().back(), "UartRcvBuf TimeOut");
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(PicxUartTest, OverflowAndFramingErrorsAreReportedAndResetTheUart) {
  Picx_UartInit(125000000, 9600, kPicPort, kPicUartQ);
  std::string text;
  int error = 0;

  QueryAndWait(7);  // 133 bytes for a FIFO of 127
  Press({"x"});
  UartRcvStr(kPicPort, kPicUartQ, 19, 0, text, 0, error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(text.size(), 19u);
  EXPECT_EQ(Shown(), std::vector<std::string>{"UartRcvStr Overflow"});
  EXPECT_EQ(Regs().Uart(kPicUartQ).RxCount(), 0) << "reset: the FIFO is empty";
  EXPECT_FALSE(Regs().Uart(kPicUartQ).Overflow());

  Regs().Uart(kPicUartQ).FramingAtNextByte();
  QueryAndWait();
  UartRcvStr(kPicPort, kPicUartQ, 19, 0, text, 1, error);  // quiet: no message, error all the same
  EXPECT_EQ(error, 1);
  EXPECT_EQ(Shown().size(), 1u);
  Regs().Uart(kPicUartQ).FramingAtNextByte();
  QueryAndWait();
  Press({"x"});
  UartRcvStr(kPicPort, kPicUartQ, 19, 0, text, 0, error);
  EXPECT_EQ(Shown().back(), "UartRcvStr Framing Error");
  EXPECT_FALSE(Regs().Uart(kPicUartQ).Framing());

  Regs().Uart(kPicUartQ).FramingAtNextByte();
  QueryAndWait(7);
  std::vector<uint8_t> buf;
  Press({"x", "x"});
  UartRcvBuf(kPicPort, kPicUartQ, 19, 0, 0, error, buf);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(std::vector<std::string>(Shown().end() - 2, Shown().end()),
            (std::vector<std::string>{"UartRcvBuf Overflow", "UartRcvBuf Framing Error"}));
  EXPECT_EQ(Keys().Left(), 0u);
}

}  // namespace
