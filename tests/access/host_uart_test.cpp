// The FPGA UARTs and the switch command line: set-up on first use, the transfer's
// receive part, the text wrapper's limits, and how the prompt wait and the flush end.
#include "access/host_uart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frames.h"
#include "access/settings.h"
#include "sim/vsc_switch.h"
#include "sim_fixture.h"

namespace {

// Fixture for the UART transfer routines, checked through the simulated switches on each UART and
// through the frames shown.
class HostUartTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
  }
  sim::VscSwitch& Switch(int uart = 1) { return Sim().Find<sim::VscSwitches>()->Switch(uart); }
  bool Shown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }
  // Converts a millisecond time to the nanosecond times that SendAt takes.
  int64_t Ns(int64_t ms) const { return ms * 1000000; }
  // A receive of up to n bytes on UART 1 at 115200 baud.
  std::string Receive(int n, int uart = 1) {
    std::string text;
    // got goes in as the receive limit and comes back as the count. A count of 0 or less gives an
    // empty string.
    int got = n;
    SerSendRecv(uart, 1, 0, got, text);
    return got > 0 ? text : "";
  }

  Frames* frames_ = nullptr;
};

// A UART's divisor is set only by its first transfer, from that transfer's mode. Mode 0x21 gives
// 1085, and mode 0 on UART 2 gives 13021. UART 3 has had no transfer, so its line is not up.
TEST_F(HostUartTest, EachUartIsSetUpByItsFirstTransferOnly) {
  std::string text;
  int n = 0;
  SerSendRecv(1, 0x21, 0, n, text);
  EXPECT_EQ(Switch(1).Divisor(), 1085);
  SerSendRecv(1, 0, 0, n, text);
  EXPECT_EQ(Switch(1).Divisor(), 1085) << "a later mode keeps the rate";
  SerSendRecv(2, 0, 0, n, text);
  EXPECT_EQ(Switch(2).Divisor(), 13021) << "another UART takes its own first mode";
  EXPECT_EQ(Switch(1).Divisor(), 1085);
  EXPECT_FALSE(Switch(3).LineUp());
}

TEST_F(HostUartTest, ReceiveTakesWhatHasArrivedUpToTheLimit) {
  Receive(1);  // sets the line up
  Switch().SendAt(0, "0123456789");
  // Two milliseconds is more than enough for all 10 bytes to arrive before the receives.
  Clock().Advance(2000);  // 10 bytes at 115200 baud: 868 us
  // A receive takes at most its limit, and the rest stays for the next one. An empty line returns
  // at once.
  EXPECT_EQ(Receive(4), "0123");
  EXPECT_EQ(Receive(64), "456789");
  EXPECT_EQ(Receive(64), "") << "nothing waits: at once, nothing received";
}

TEST_F(HostUartTest, TheBaseBoardUartsReachTheirSwitches) {
  std::string line = "system\r";
  int n = 0;
  // UART 3 reaches its own switch. The switch records the line without its return, echoes it and
  // sends its prompt, while UART 2's switch sees nothing.
  SerSendRecv(3, 1, int(line.size()), n, line);
  Clock().Advance(20000);
  EXPECT_EQ(Switch(3).Lines(), std::vector<std::string>{"system"});
  EXPECT_EQ(Receive(64, 3), "system\r\n>") << "echo, then the prompt";
  EXPECT_TRUE(Switch(2).Lines().empty());
}

// Port 4 and a 1025-byte text are each refused with a message and n = 0. The refused text keeps
// its size, while a text of exactly kSerBufSize bytes is sent whole.
TEST_F(HostUartTest, WrongPortsAndOverlongTextsAreRefused) {
  std::string text = "x";
  int n = 64;
  Press({"x", "x"});  // the two error lines
  SerSendRecv(4, 1, 1, n, text);
  EXPECT_TRUE(Shown("Invalid serial port # supplied"));
  EXPECT_EQ(n, 0);
  EXPECT_EQ(Switch().Divisor(), 0) << "nothing reached a UART";

  text = std::string(kSerBufSize + 1, 'a');
  n = 64;
  SerSendRecv(1, 1, int(text.size()), n, text);
  EXPECT_TRUE(Shown("SerSendRecv - Text too long: 1025"));
  EXPECT_EQ(n, 0);
  EXPECT_EQ(text.size(), size_t(kSerBufSize + 1));
  text = std::string(kSerBufSize, 'b');
  n = 0;
  SerSendRecv(1, 1, int(text.size()), n, text);
  Clock().Advance(100000);
  EXPECT_EQ(Switch().Received(), std::string(kSerBufSize, 'b')) << "a full buffer goes";
}

TEST_F(HostUartTest, ATransmitterThatNeverDrainsIsReported) {
  // The switch's transmitter is held so that it never drains.
  Switch().HoldTx();
  std::string text = "Up\r";
  int n = 64;
  Press({"x", "x"});
  int64_t t0 = NowMs();
  SerSendRecv(1, 1, 3, n, text);
  EXPECT_TRUE(Shown("SerXfer - Transmitter stuck, port #1"));
  EXPECT_EQ(n, 0);
  EXPECT_GE(NowMs() - t0, 100);
  EXPECT_LT(NowMs() - t0, 200) << "three bytes' time at 9600 baud and 100 ms";
  t0 = NowMs();
  n = 64;
  // Without text to send, the transmitter is polled for readiness a thousand times before the
  // second message.
  SerSendRecv(1, 1, 0, n, text);
  EXPECT_TRUE(Shown("SerXfer - Transmitter not ready, port #1"));
  EXPECT_EQ(n, 0);
  EXPECT_GE(NowMs() - t0, 1000) << "a thousand polls a millisecond apart";
}

TEST_F(HostUartTest, SwitchCommandEndsAtThePrompt) {
  // A prompt in the answer ends the wait well within the 3000 ms budget.
  const int64_t t0 = NowMs();
  SendVSC7XXXCmd("show version\r", 1, 3000, 0);
  EXPECT_EQ(Switch().Lines(), std::vector<std::string>{"show version"});
  EXPECT_FALSE(Shown("SendVSC7XXXCmd Timeout!"));
  EXPECT_LT(NowMs() - t0, 50);
}

TEST_F(HostUartTest, SilentSwitchTimesOutAfterElevenPollsForOneHundredMs) {
  InstallSim("vsc = silent");
  // The first receive sets the line up, so its reads are not counted against the wait.
  Receive(1);
  const long reads = Switch().CountReads();
  const int64_t t0 = NowMs();
  Press({"x"});
  SendVSC7XXXCmd("Up\r", 1, 100, 0);
  EXPECT_EQ(Switch().CountReads() - reads, 11);
  EXPECT_GE(NowMs() - t0, 110);
  EXPECT_TRUE(Shown("SendVSC7XXXCmd Timeout!"));

  frames_->shots.clear();
  const long before = Switch().CountReads();
  // The last argument 1 leaves the timeout message out. A 16 ms budget gives two reads.
  SendVSC7XXXCmd("Up\r", 1, 16, 1);  // 2.5 polls: 2, halves to even
  EXPECT_EQ(Switch().CountReads() - before, 2);
  EXPECT_FALSE(Shown("SendVSC7XXXCmd Timeout!")) << "quiet";
}

// Chunks 60 ms apart keep resetting the 100 ms budget, so the wait lasts until the prompt at 240
// ms. The three chunks are shown in a row at the cursor.
TEST_F(HostUartTest, EveryChunkRestartsThePollCount) {
  InstallSim("vsc = silent");
  Receive(1);
  const int64_t now = NowMs();
  // Each chunk arrives 60 ms after the one before, which is less than the budget.
  for (int k = 1; k <= 3; ++k) Switch().SendAt(Ns(now + 60 * k), "part" + std::to_string(k));
  Switch().SendAt(Ns(now + 240), "\r\n>");
  Screen().Locate(5, 1);
  SendVSC7XXXCmd("Up\r", 1, 100, 0);
  EXPECT_FALSE(Shown("SendVSC7XXXCmd Timeout!"));
  EXPECT_EQ(Text(5, 1, 15), "part1part2part3");
  EXPECT_GE(NowMs() - now, 240);
}

// The chunk that brings the prompt also brings the last rows of the answer: they are
// shown before the wait ends.
TEST_F(HostUartTest, TheChunkWithThePromptIsShown) {
  InstallSim("vsc = silent");
  Receive(1);
  const int64_t now = NowMs();
  Switch().SendAt(Ns(now + 20), "VLAN 1\r\n");
  Switch().SendAt(Ns(now + 60), "Ports 3-5,7: 1\r\n>");
  Screen().Locate(5, 1);
  SendVSC7XXXCmd("show vlan\r", 1, 100, 0);
  EXPECT_FALSE(Shown("SendVSC7XXXCmd Timeout!"));
  EXPECT_EQ(Text(5, 1, 6), "VLAN 1");
  EXPECT_EQ(Text(6, 1, 15), "Ports 3-5,7: 1 ");
  EXPECT_EQ(Text(7, 1, 1), ">");

  Screen().Locate(10, 1);
  Switch().SendAt(Ns(NowMs() + 20), "quiet\r\n>");
  // With the last argument 1, the answer that ends in the prompt still ends the wait but is not
  // shown.
  SendVSC7XXXCmd("show vlan\r", 1, 100, 1);
  EXPECT_EQ(Text(10, 1, 5), "     ") << "a quiet command shows nothing";
}

TEST_F(HostUartTest, APortThatNeverSendsThePromptEndsTheWait) {
  InstallSim("q4m = absent");  // the pair floats: 127 bytes of 0xFF wait at every poll
  const int64_t t0 = NowMs();
  // A 100 ms budget still leads to a wait of 30.1 to 30.4 s, because bytes wait at every poll.
  SendVSC7XXXCmd("Up\r", 1, 100, 1);
  EXPECT_GE(NowMs() - t0, 30100);
  EXPECT_LE(NowMs() - t0, 30400);
}

// The 100 bytes are there at once and the 10 bytes come 60 ms later. Flushing both and then
// finding one empty round takes exactly 150 ms. A port that never quiets gives up after at least
// 10 s with its message.
TEST_F(HostUartTest, FlushDrainsAndGivesUpOnAChatteringPort) {
  Receive(1);
  Switch().SendAt(Ns(NowMs()), std::string(100, 'x'));
  Switch().SendAt(Ns(NowMs() + 60), std::string(10, 'y'));
  int64_t t0 = NowMs();
  SerFlush(1, 1);
  EXPECT_EQ(NowMs() - t0, 150) << "two rounds with bytes, one without";
  EXPECT_EQ(Receive(64), "");

  InstallSim("q4m = absent");
  t0 = NowMs();
  Press({"x"});
  SerFlush(1, 1);
  EXPECT_TRUE(Shown("SerFlush - Port keeps sending"));
  EXPECT_GE(NowMs() - t0, 10000);
}

}  // namespace
