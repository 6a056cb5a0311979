// The framed command exchange on both serial layers: the frame bytes, what reaches the
// PIC on every road and Tulp channel, and each error number with its message, pause and
// UART reset.
#include "pic/sdi_rcmd.h"

#include <gtest/gtest.h>

#include <array>

#include "access/codec_mbx.h"
#include "base/numtext.h"
#include "pic/tulp_com.h"
#include "pic/zulp_com.h"
#include "sdi_support.h"
#include "settings/global_vars.h"

namespace {

using W = sim::SdiRegWrite;

// Selects Tulp channels, checks whether the last UART write was a reset, and holds the information
// reply a default board gives to command 2.
class SdiRCmdTest : public SdiTest {
 protected:
  // The Tulp layer on a channel; channels 0 and 1 reach the codec module selected.
  void UseTulp(int ch) {
    // Module 0 is selected so that channels 0 and 1 reach its board, as SxOfTulp assumes.
    G.gTulpCh = ch;
    VSelCod(1);
    VSelMod(0);
  }
  // Whether the UART's last writes are its reset.
  bool EndsInReset(int Sx) {
    const std::vector<W>& w = WritesOf(Sx);
    if (w.empty()) return false;
    // Only the very last write counts, so any write after a reset makes this false. An empty log
    // is false as well.
    const W last = w.back();
    return (last.address & 0xF) == 0xC && (last.value == 0xC100 || last.value == 0xC1 || last.value == 1);
  }
  // The eight values a default board answers to command 2. The replies of successful exchanges are
  // compared with them.
  const std::array<int32_t, 8> kInfo = {5, 1, 0x10, 3, 0, 0, 0x01, 0x23};
};

TEST_F(SdiRCmdTest, FramesCarryNibblesTheSumAndItsInverse) {
  auto bytes = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
  const std::array<int32_t, 5> debug = {'D', 'E', 'B', 'U', 'G'};
  const std::array<int32_t, 1> one = {0x5A};
  // Frame: 0x80, command, data count, each data value as two nibbles, then the 16-bit sum of
  // header and data values as four nibbles and its complement as four more. Here the sum is 0x80 +
  // 2 + 0 = 0x0082, written 0,0,8,2, and its complement 0xFF7D is written F,F,7,D.
  EXPECT_EQ(bytes(RCmdFrame(2, 0, {})), (Bytes{0x80, 0x02, 0x00, 0x00, 0x00, 0x08, 0x02, 0x0F, 0x0F, 0x07, 0x0D}));
  // 0x80 + 3 + 5 + 0x44 + 0x45 + 0x42 + 0x55 + 0x47 = 0x01EF, with complement 0xFE10.
  EXPECT_EQ(bytes(RCmdFrame(3, 5, debug)), (Bytes{0x80, 0x03, 0x05, 0x04, 0x04, 0x04, 0x05, 0x04, 0x02, 0x05, 0x05,
                                                  0x04, 0x07, 0x00, 0x01, 0x0E, 0x0F, 0x0F, 0x0E, 0x01, 0x00}));
  // The sum uses the data value 0x5A, not its nibbles: 0x80 + 1 + 1 + 0x5A = 0x00DC, with
  // complement 0xFF23.
  EXPECT_EQ(bytes(RCmdFrame(1, 1, one)), (Bytes{0x80, 0x01, 0x01, 0x05, 0x0A, 0x00, 0x00, 0x0D, 0x0C, 0x0F, 0x0F,
                                                0x02, 0x03}));
}

TEST_F(SdiRCmdTest, BoardInformationReachesThePicExactlyOnEveryRoadAndChannel) {
  const Bytes frame = {0x80, 0x02, 0x00, 0x00, 0x00, 0x08, 0x02, 0x0F, 0x0F, 0x07, 0x0D};
  for (int Sx : kSelectors) {
    Zulp_ComIni(Sx, 115200);
    std::array<int32_t, 8> reply{};
    // Starts at 9 so the check shows that the call writes 0 on success.
    int error = 9;
    // Quiet 0, command 2 with no data, eight values expected back.
    Zulp_RCmd(Sx, 0, 2, 0, 8, {}, reply, error);
    EXPECT_EQ(HeardBy(Sx), frame) << std::hex << Sx;
    EXPECT_EQ(error, 0);
    EXPECT_EQ(reply, kInfo);
  }
  for (int ch = 0; ch <= 3; ++ch) {
    // Channels 2 and 3 use selectors already in kSelectors. Their PICs still hold the earlier
    // frames, which would otherwise come before this one.
    PicOf(SxOfTulp(ch)).ClearReceived();
    UseTulp(ch);
    Tulp_ComIni(115200);
    std::array<int32_t, 8> reply{};
    int error = 9;
    Tulp_RCmd(0, 2, 0, 8, {}, reply, error);
    EXPECT_EQ(HeardBy(SxOfTulp(ch)), frame) << "channel " << ch;
    EXPECT_EQ(error, 0);
    EXPECT_EQ(reply, kInfo);
  }
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SdiRCmdTest, RefusalsAndOtherAcknowledgesGiveTheirNumbersThenAPauseAndAReset) {
  ExpectProtocolFaults({"unknown command", "a data count it does not take"});  // the refusals at the end
  const char* messages[] = {"Zulp_RCmd - Format Error ACK",  "Zulp_RCmd - Checksum Error ACK",
                            "Zulp_RCmd - Command Error ACK", "Zulp_RCmd - Nbr of Data Error ACK",
                            "Zulp_RCmd - Data Error ACK",    "Zulp_RCmd - Bad Ack: 05"};
  for (int ack = 0; ack <= 5; ++ack) {
    Install("sdi.ack = " + std::to_string(ack));
    for (int Sx : kSelectors) {
      Zulp_ComIni(Sx, 115200);
      for (int quiet : {0, 1}) {
        ClearShown();
        // A key is queued only for the loud run, the one that shows a message.
        if (!quiet) Press({"x"});
        std::array<int32_t, 8> reply = {7, 7, 7, 7, 7, 7, 7, 7};
        int error = 0;
        const int64_t t0 = Clock().NowUs();
        Zulp_RCmd(Sx, quiet, 2, 0, 8, {}, reply, error);
        // Acknowledges 0 to 4 map to errors 8 to 12 (ack 3 gives 11, the data-count error). Any
        // other acknowledge gives 13.
        EXPECT_EQ(error, ack <= 4 ? 8 + ack : 13) << ack << " on " << std::hex << Sx;
        EXPECT_EQ(Shown(), quiet ? std::vector<std::string>{} : std::vector<std::string>{messages[ack]});
        // Every failed acknowledge costs at least 5 ms before the UART reset.
        EXPECT_GE(Clock().NowUs() - t0, 5000);
        EXPECT_TRUE(EndsInReset(Sx));
        EXPECT_EQ(reply[0], 7) << "the reply array is left as it was";
      }
    }
  }
  // The PIC's own refusal of an unknown command; the Tulp layer names itself.
  Install("");
  Zulp_ComIni(0x0200, 115200);
  int error = 0;
  Press({"x"});
  // Command 99 is refused by the PIC itself, giving the command error 10.
  Zulp_RCmd(0x0200, 0, 99, 0, 0, {}, {}, error);
  EXPECT_EQ(error, 10);
  UseTulp(2);
  Tulp_ComIni(115200);
  const std::array<int32_t, 1> extra = {1};
  Press({"x"});
  // Command 2 with one data value draws the data-count refusal, error 11.
  Tulp_RCmd(0, 2, 1, 8, extra, {}, error);
  EXPECT_EQ(error, 11);
  // The last ClearShown ran in the loop's final quiet run, which showed nothing. Only these two
  // lines are therefore recorded.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Zulp_RCmd - Command Error ACK", "Tulp_RCmd - Nbr of Data Error ACK"}));
}

TEST_F(SdiRCmdTest, AWrongCheckByteGives20AndKeepsTheReplyAndTheUart) {
  Install("sdi.check = bad");
  for (int Sx : kSelectors) {
    Zulp_ComIni(Sx, 115200);
    ClearShown();
    Press({"x"});
    std::array<int32_t, 8> reply{};
    int error = 0;
    Zulp_RCmd(Sx, 0, 2, 0, 8, {}, reply, error);
    EXPECT_EQ(error, 20);
    // The reply is still filled in, and no reset follows the checksum failure.
    EXPECT_EQ(reply, kInfo);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Zulp_RCmd - Rcv CheckSum Error 00"});
    EXPECT_FALSE(EndsInReset(Sx)) << "the last write is the frame's last byte";
  }
  UseTulp(3);
  Tulp_ComIni(115200);
  int error = 0;
  Tulp_RCmd(1, 2, 0, 8, {}, {}, error);
  EXPECT_EQ(error, 20);
}

TEST_F(SdiRCmdTest, ASilentBoardGivesError1AfterTheFullTimeoutOnEveryRoadThenAReset) {
  // Mask 0x7FF covers links 0 to 10, so every board stays silent.
  Install("sdi.silent = 0x7FF");
  for (int Sx : kSelectors) {
    Zulp_ComIni(Sx, 115200);
    const long reads = LineOf(Sx).StatusReads();
    int error = 0;
    Zulp_RCmd(Sx, 1, 2, 0, 8, {}, {}, error);
    EXPECT_EQ(error, 1);
    // The wait polls the line status a fixed number of times before giving error 1: 227 on the
    // road-3 selector and 4502 on every other selector and on each Tulp channel.
    EXPECT_EQ(LineOf(Sx).StatusReads() - reads, (Sx & 0xFF) == 3 ? 227 : 4502) << std::hex << Sx;
    EXPECT_TRUE(EndsInReset(Sx));
  }
  for (int ch = 0; ch <= 3; ++ch) {
    UseTulp(ch);
    Tulp_ComIni(115200);
    const long reads = LineOf(SxOfTulp(ch)).StatusReads();
    int error = 0;
    Tulp_RCmd(1, 2, 0, 8, {}, {}, error);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(LineOf(SxOfTulp(ch)).StatusReads() - reads, 4502) << "channel " << ch;
  }
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SdiRCmdTest, AnAcceptWithoutItsReplyGives17) {
  // The board sends 0xAA as its accept but no reply follows, which gives error 17.
  Install("sdi.ack = 0xAA");
  Zulp_ComIni(0x0001, 115200);
  int error = 0;
  Press({"x"});
  Zulp_RCmd(0x0001, 0, 2, 0, 8, {}, {}, error);
  EXPECT_EQ(error, 17);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Zulp_ComWait - Timout Error 0-9"});
  EXPECT_TRUE(EndsInReset(0x0001));
}

TEST_F(SdiRCmdTest, AQuietExchangeTakesWhatWaitsAsItsAcknowledge) {
  const int Sx = 0x0200;
  Zulp_ComIni(Sx, 115200);
  Zulp_ComPrint(Sx, 1, RCmdFrame(2, 0, {}));  // an answer of 10 bytes left waiting
  const std::array<int32_t, 1> data = {0x0F};
  int error = 0;
  Zulp_RCmd(Sx, 1, 1, 1, 0, data, {}, error);
  EXPECT_EQ(error, 20) << "0xAA taken as the acknowledge, 0x05 as the check byte";
  EXPECT_TRUE(Shown().empty());

  // Not quiet: the 8 bytes left, the answer to that command (2) and another answer (10)
  // are reported, the UART reset, and the exchange goes right.
  Zulp_ComPrint(Sx, 1, RCmdFrame(2, 0, {}));
  Press({"x"});
  Zulp_RCmd(Sx, 0, 1, 1, 0, data, {}, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Zulp_Comprint Sx=0200 - Rcv FIFO not empty before WR 14"});
  // Command 1 with data 0x0F sets the board's output byte, showing that the exchange went through.
  EXPECT_EQ(PicOf(Sx).OutputByte(), 0x0F);
}

TEST_F(SdiRCmdTest, ASelectorWithoutUartIsAFormatRefusal) {
  int error = 0;
  // One key for each of the four messages the call shows.
  Press({"a", "b", "c", "d"});
  Zulp_RCmd(0x0005, 0, 2, 0, 8, {}, {}, error);
  // Selector 0x0005 has no UART. The exchange ends as a format refusal, error 8, and each step
  // names the bad selector.
  EXPECT_EQ(error, 8);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Zulp_ComPrint - Invalid value for Sx: 0x5",
                                               "Zulp_ComWait - Invalid value for Sx: 0x5",
                                               "Zulp_RCmd - Format Error ACK", "Zulp_ComIni - Invalid value for Sx: 0x5"}));
}

}  // namespace
