// The Zulp serial channels on every road: the UART set-up and reset values, sending,
// the receive wait with its batching, its poll-counted time-out and its flags, the
// receive level, the transmit status, the refusal of selectors that reach no UART and
// the receive monitor.
#include "pic/zulp_com.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/numtext.h"
#include "pic/sdi_rcmd.h"
#include "sdi_support.h"

namespace {

using W = sim::SdiRegWrite;

// Fixture for the Zulp channel tests; every call takes the selector Sx explicitly.
class ZulpComTest : public SdiTest {
 protected:
  // The board information command, sent as it is; the answer is 10 bytes.
  void AskInfo(int Sx, int times = 1) {
    // The quiet argument 1 skips the receive check before the send, so asks can pile up answers.
    for (int i = 0; i < times; ++i) Zulp_ComPrint(Sx, 1, RCmdFrame(2, 0, {}));
  }
};

TEST_F(ZulpComTest, ComIniWritesTheDivisorAndTheResetValuesOfTheChosenUart) {
  Zulp_ComIni(0x0100, 320000);
  // Selector 0x0100 at 320000 gives divisor 313; Zulp writes are four bytes wide, unlike the Tulp
  // channels' byte writes.
  EXPECT_EQ(Boards().CodecUart(1)->Writes(),
            (std::vector<W>{{0x13BC, 4, 313}, {0x1384, 4, 3}, {0x1384, 4, 2}, {0x1388, 4, 0x81}, {0x138C, 4, 1}}));
  struct Case {
    int Sx;
    std::vector<W> writes;
  } cases[] = {
      {0x1502, {{0x13BC, 4, 868}, {0x13A4, 4, 3}, {0x13A4, 4, 2}, {0x13A8, 4, 0x81}, {0x13AC, 4, 1}}},
      {0x0001, {{0xFF22E010, 4, 868}, {0xFF22E01C, 4, 0xC100}}},
      {0x1001, {{0xFF22E020, 4, 868}, {0xFF22E02C, 4, 0xC100}}},
      {0x0003, {{0x1380, 4, 868}, {0x138C, 4, 0xC100}}},
  };
  for (const Case& c : cases) {
    Zulp_ComIni(c.Sx, 115200);
    EXPECT_EQ(WritesOf(c.Sx), c.writes) << std::hex << c.Sx;
  }
  EXPECT_TRUE(Shown().empty());

  // A rate of 0 would divide by zero: refused, nothing written.
  Press({"x"});
  Zulp_ComIni(0x0003, 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Zulp_ComIni - Bad baud rate: 0"});
  // Only the two writes of the earlier 0x0003 init remain.
  EXPECT_EQ(WritesOf(0x0003).size(), 2u);
}

TEST_F(ZulpComTest, AnAnswerComesBackOnEveryRoadAndOnlyAtTheRateOfThePic) {
  for (int Sx : kSelectors) {
    Zulp_ComIni(Sx, 115200);
    AskInfo(Sx);
    EXPECT_EQ(Zulp_ComLoc(Sx), 10) << std::hex << Sx;
    std::string text;
    int error = 9;
    Zulp_ComWait(Sx, 0, 10, 225, text, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Bytes(text.begin(), text.end()), (Bytes{0xAA, 5, 1, 0x10, 3, 0, 0, 0x01, 0x23, 0x18}));
    EXPECT_EQ(Zulp_ComLoc(Sx), 0);

    // At the debug rate the PIC hears nothing.
    Zulp_ComIni(Sx, 320000);
    AskInfo(Sx);
    // The 11 bytes heard are those of the first ask; the one sent at 320000 added none.
    EXPECT_EQ(HeardBy(Sx).size(), 11u);
  }
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ZulpComTest, AWaitTakesExactlyCountAndTheRestIsReportedBeforeTheNextSend) {
  for (int Sx : kSelectors) {
    ClearShown();
    Zulp_ComIni(Sx, 115200);
    AskInfo(Sx, 2);
    // 20 waiting; 12 taken (in requests of 8 on paths 0 and 2), 8 left.
    std::string text;
    int error = 9;
    const long reads = LineOf(Sx).StatusReads();
    Zulp_ComWait(Sx, 0, 12, 225, text, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(text.size(), 12u);
    EXPECT_EQ(uint8_t(text[10]), 0xAA) << "the second answer";
    // Odd selectors take the 12 bytes in one status poll and even ones in two.
    EXPECT_EQ(LineOf(Sx).StatusReads() - reads, (Sx & 1) ? 1 : 2) << std::hex << Sx;
    EXPECT_EQ(LineOf(Sx).RxCount(), 8);

    // A wait for nothing returns after one poll.
    Zulp_ComWait(Sx, 0, 0, 225, text, error);
    // The wait for nothing still clears the text left by the previous wait.
    EXPECT_TRUE(text.empty() && error == 0);

    // The next send with the check reports the 8 left, resets the UART and sends.
    Press({"x"});
    Zulp_ComPrint(Sx, 0, std::string(1, '\x80'));
    const std::string sx4 = Hex(uint32_t(Sx), 4);
    // The count left is reported in hex, here 08.
    EXPECT_EQ(Shown(), std::vector<std::string>{"Zulp_Comprint Sx=" + sx4 + " - Rcv FIFO not empty before WR 08"});
    EXPECT_EQ(LineOf(Sx).RxCount(), 0);
    EXPECT_EQ(HeardBy(Sx).back(), 0x80);
  }
}

TEST_F(ZulpComTest, ASilentLineTimesOutAfterItsNumberOfPollsPerRoad) {
  // All roads are silent, so a wait can only time out.
  Install("sdi.silent = 0x7FF");
  for (int Sx : kSelectors) {
    Zulp_ComIni(Sx, 115200);
    AskInfo(Sx);
    for (int quiet : {1, 0}) {
      ClearShown();
      if (!quiet) Press({"x"});
      std::string text = "old";
      int error = 0;
      const long reads = LineOf(Sx).StatusReads();
      Zulp_ComWait(Sx, quiet, 1, 225, text, error);
      EXPECT_EQ(error, 1);
      EXPECT_TRUE(text.empty());
      // With a time-out of 225, road 3 times out after 227 status polls and every other road after
      // 4502.
      EXPECT_EQ(LineOf(Sx).StatusReads() - reads, (Sx & 0xFF) == 3 ? 227 : 4502) << std::hex << Sx;
      // Only the wait that is not quiet shows the message, and it takes the key pressed for it.
      EXPECT_EQ(Shown(), quiet ? std::vector<std::string>{}
                               : std::vector<std::string>{"Zulp_ComWait - Timout Error 0-1"});
    }
  }
  // A time-out keeps what came.
  Install("");
  Zulp_ComIni(0x0003, 115200);
  AskInfo(0x0003);
  std::string text;
  int error = 0;
  Press({"x"});
  // 12 bytes are asked for but only 10 come, so the time-out keeps the 10 and reports 10 of 12.
  Zulp_ComWait(0x0003, 0, 12, 5, text, error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(text.size(), 10u);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Zulp_ComWait - Timout Error 10-12"});
}

TEST_F(ZulpComTest, OverflowComesBeforeFramingAndEachIsClearedWhereItIsFlagged) {
  for (int Sx : {0x0200, 0x0001, 0x0003}) {
    Zulp_ComIni(Sx, 115200);
    LineOf(Sx).FramingAtNextByte();
    // The overflow is reported first and its clear empties the FIFO, while the framing flag stays
    // until the next wait clears it.
    AskInfo(Sx, 13);  // 130 bytes for a FIFO of 127
    ASSERT_TRUE(LineOf(Sx).Overflow() && LineOf(Sx).Framing());
    std::string text;
    int error = 0;
    ClearShown();
    Press({"x"});
    Zulp_ComWait(Sx, 0, 1, 225, text, error);
    EXPECT_EQ(error, 2);
    EXPECT_TRUE(text.empty()) << "bytes of the same poll are not read";
    EXPECT_FALSE(LineOf(Sx).Overflow());
    EXPECT_TRUE(LineOf(Sx).Framing());
    EXPECT_EQ(LineOf(Sx).RxCount(), 0) << "the overflow clear empties the FIFO";
    Press({"x"});
    Zulp_ComWait(Sx, 0, 1, 225, text, error);
    EXPECT_EQ(error, 3);
    EXPECT_FALSE(LineOf(Sx).Framing());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Zulp_ComWait - FF Overflow Error", "Zulp_ComWait - Framing Error"}));
    // Quiet: the same numbers, no message.
    LineOf(Sx).FramingAtNextByte();
    AskInfo(Sx);
    // The quiet wait returns the same error number but adds no message.
    Zulp_ComWait(Sx, 1, 1, 225, text, error);
    EXPECT_EQ(error, 3);
    EXPECT_EQ(Shown().size(), 2u);
  }
}

TEST_F(ZulpComTest, TransmitStatusComesFromLayoutBOnly) {
  ExpectProtocolFaults({"stray byte 78"});  // 64 "x" alone
  // Stalled host-board and UDP transmitters with 64 bytes each: not empty, full.
  for (int instance : {0, 1}) Boards().HostUart(instance)->HoldTx(true);
  Boards().UdpUart()->HoldTx(true);
  for (int Sx : kSelectors) {
    Zulp_ComIni(Sx, 115200);
    Zulp_ComPrint(Sx, 1, std::string(64, 'x'));
    int flag = 9, empty = 9;
    Zulp_ComTxStatus(Sx, flag, empty);
    const bool b = (Sx & 1) != 0;
    EXPECT_EQ(flag, b ? 1 : 0) << std::hex << Sx;
    EXPECT_EQ(empty, b ? 0 : 1) << std::hex << Sx;
  }
  // Once host UART 0 is released, its 64 bytes reach the PIC and 0x0001 reports empty.
  Boards().HostUart(0)->HoldTx(false);
  int flag = 9, empty = 9;
  Zulp_ComTxStatus(0x0001, flag, empty);
  EXPECT_TRUE(flag == 0 && empty == 1);
  EXPECT_EQ(HeardBy(0x0001).size(), 64u);
}

TEST_F(ZulpComTest, SelectorsThatReachNoUartAreRefusedByEachOperation) {
  // Selectors that reach no UART; each of the six calls shows one message and takes one of the six
  // keys, and Zulp_ComReset reports under the Zulp_ComIni name.
  for (int Sx : {0x0005, 0x0011, 0x0104}) {
    ClearShown();
    const std::string v = Hex(uint32_t(Sx));
    Press({"a", "b", "c", "d", "e", "f"});
    Zulp_ComIni(Sx, 115200);
    int flag = 9, empty = 9;
    Zulp_ComTxStatus(Sx, flag, empty);
    Zulp_ComReset(Sx);
    Zulp_ComPrint(Sx, 0, "AB");
    std::string text = "old";
    int error = 9;
    Zulp_ComWait(Sx, 1, 1, 225, text, error);
    EXPECT_EQ(Zulp_ComLoc(Sx), 0);
    // The outputs are still set: flag and empty are 0, the text is cleared and the error is 0.
    EXPECT_TRUE(flag == 0 && empty == 0 && text.empty() && error == 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           "Zulp_ComIni - Invalid value for Sx: 0x" + v,
                           "Zulp_ComTxStatus - Invalid value for Sx: 0x" + v, "Zulp_ComIni - Invalid value for Sx: 0x" + v,
                           "Zulp_ComPrint - Invalid value for Sx: 0x" + v,
                           "Zulp_ComWait - Invalid value for Sx: 0x" + v, "Zulp_ComLoc - Invalid value for Sx: 0x" + v}));
  }
  // No PIC on any link received anything.
  for (int link = 0; link <= sim::SdiIoBoards::kUdpLink; ++link) EXPECT_TRUE(Boards().Pic(link).Received(0).empty());
}

// Each received byte is shown as "0xNN " on row 2 and written the same way to ComDebug.txt until
// the key pressed at 1 ms stops the monitor and is consumed.
TEST_F(ZulpComTest, TheReceiveMonitorLogsEachCharacterUntilAKey) {
  Zulp_ComIni(0x0001, 115200);
  AskInfo(0x0001);
  PressAt(1, "q");
  Zulp_ComLogRx(0x0001);
  EXPECT_EQ(Row(1).rfind("Log Characters received on serial line - Sx=0x1 ", 0), 0u) << Row(1);
  const std::string logged = "0xAA 0x05 0x01 0x10 0x03 0x00 0x00 0x01 0x23 0x18 ";
  EXPECT_EQ(Row(2).rfind(logged, 0), 0u) << Row(2);
  std::ifstream in(progDir_ + "/ComDebug.txt");
  std::stringstream file;
  file << in.rdbuf();
  EXPECT_EQ(file.str(), logged);
  EXPECT_EQ(Keys().Left(), 0u);
}

}  // namespace
