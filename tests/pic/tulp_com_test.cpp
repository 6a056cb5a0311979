// The Tulp serial channels: the UART of each channel with its byte-wide writes, the wait
// per layout, the receive check before a send, and channels that reach nothing.
#include "pic/tulp_com.h"

#include <gtest/gtest.h>

#include "access/codec_mbx.h"
#include "pic/sdi_rcmd.h"
#include "sdi_support.h"
#include "settings/global_vars.h"

namespace {

using W = sim::SdiRegWrite;

// Fixture for the Tulp channel tests; every test starts with codec 1 and module 3 selected, and
// layout A reaches the module chosen here.
class TulpComTest : public SdiTest {
 protected:
  void SetUp() override {
    SdiTest::SetUp();
    VSelCod(1);
    VSelMod(3);  // layout A goes to the module selected at the time
  }
  // The board information command, sent as it is; the answer is 10 bytes.
  void AskInfo(int times = 1) {
    // The first argument 1 skips the receive check made before a send, so repeated asks pile up
    // answers without any report.
    for (int i = 0; i < times; ++i) Tulp_Comprint(1, RCmdFrame(2, 0, {}));
  }
};

TEST_F(TulpComTest, EachChannelHasItsUartAndWritesBytes) {
  ExpectProtocolFaults({"stray byte 41"});  // an "A" alone
  // Channels 0 and 1 are layout A, with byte-wide writes to their own register block; channels 2
  // and 3 are layout B, with a four-byte divisor write, then 0xC1 and the data byte at their own
  // addresses.
  struct Case {
    int ch;
    int Sx;  // the same UART by selector
    std::vector<W> writes;
  } cases[] = {
      {0, 0x0300, {{0x13BC, 2, 868}, {0x1384, 1, 3}, {0x1384, 1, 2}, {0x1388, 1, 0x81}, {0x138C, 1, 1}, {0x1380, 1, 'A'}}},
      {1, 0x1300, {{0x13BC, 2, 868}, {0x13A4, 1, 3}, {0x13A4, 1, 2}, {0x13A8, 1, 0x81}, {0x13AC, 1, 1}, {0x13A0, 1, 'A'}}},
      {2, 0x0001, {{0xFF22E010, 4, 868}, {0xFF22E01C, 1, 0xC1}, {0xFF22E014, 1, 'A'}}},
      {3, 0x1001, {{0xFF22E020, 4, 868}, {0xFF22E02C, 1, 0xC1}, {0xFF22E024, 1, 'A'}}},
  };
  for (const Case& c : cases) {
    G.gTulpCh = c.ch;
    // WritesOf accumulates over the whole test, so only the writes made after this count are
    // compared.
    const size_t before = WritesOf(c.Sx).size();
    Tulp_ComIni(115200);
    Tulp_Comprint(0, "A");
    const std::vector<W>& all = WritesOf(c.Sx);
    EXPECT_EQ(std::vector<W>(all.begin() + long(before), all.end()), c.writes) << "channel " << c.ch;
    EXPECT_EQ(HeardBy(c.Sx), Bytes{'A'});
  }
  // No message is shown because nothing was waiting in a receive FIFO when "A" was sent.
  EXPECT_TRUE(Shown().empty());
}

// Ten answer bytes take 2 status polls on layout A, which reads in batches, and 10 on layout B,
// one byte per poll.
TEST_F(TulpComTest, WaitsBatchOnLayoutAAndTakeOneCharacterAPollOnLayoutB) {
  struct Case {
    int ch, Sx;
    long polls;
  } cases[] = {{0, 0x0300, 2}, {2, 0x0001, 10}};
  for (const Case& c : cases) {
    G.gTulpCh = c.ch;
    Tulp_ComIni(115200);
    AskInfo();
    EXPECT_EQ(Tulp_ComLoc(), 10);
    const long reads = LineOf(c.Sx).StatusReads();
    std::string text;
    // Preset to 9 so that a 0 afterwards proves the wait wrote it.
    int error = 9;
    Tulp_ComWait(0, 10, 225, text, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Bytes(text.begin(), text.end()), (Bytes{0xAA, 5, 1, 0x10, 3, 0, 0, 0x01, 0x23, 0x18}));
    EXPECT_EQ(LineOf(c.Sx).StatusReads() - reads, c.polls) << "channel " << c.ch;
  }
}

// 13 asks overfill the FIFO and the next byte is flagged as framing, so three waits report
// overflow (2), then framing (3), then time-out (1). Each flag is cleared by its own byte write to
// the register that the init set to 0xC1.
TEST_F(TulpComTest, FlagsAreClearedWithBytesAndLeftoversReportedBeforeASend) {
  ExpectProtocolFaults({"stray byte 42"});  // a "B" alone
  G.gTulpCh = 3;
  Tulp_ComIni(115200);
  LineOf(0x1001).FramingAtNextByte();
  AskInfo(13);
  std::string text;
  int error = 0;
  // One key for each of the four messages checked below.
  Press({"x", "x", "x", "x"});
  Tulp_ComWait(0, 1, 225, text, error);
  EXPECT_EQ(error, 2);
  EXPECT_EQ(WritesOf(0x1001).back(), (W{0xFF22E02C, 1, 0xC0}));
  Tulp_ComWait(0, 1, 225, text, error);
  EXPECT_EQ(error, 3);
  EXPECT_EQ(WritesOf(0x1001).back(), (W{0xFF22E02C, 1, 0x01}));
  // The overflow clear left the FIFO empty, so with a time-out of 2 the wait ends with 0 of 1
  // received.
  Tulp_ComWait(0, 1, 2, text, error);
  EXPECT_EQ(error, 1);
  AskInfo();
  Tulp_Comprint(0, "B");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Tulp_ComWait - FF Overflow Error", "Tulp_ComWait - Framing Error",
                                               "Tulp_ComWait - Timout Error 0-1",
                                               "Tulp_Comprint - Rcv FIFO not empty before write 0A"}));
  // The check before the send found 10 bytes (0A), reported them and emptied the FIFO.
  EXPECT_EQ(LineOf(0x1001).RxCount(), 0);
  EXPECT_EQ(HeardBy(0x1001).back(), 'B');
}

// Channel 4 reaches no UART: every call writes nothing, polls nothing and shows nothing, and the
// wait still clears the text and sets the error to 0.
TEST_F(TulpComTest, ChannelsOutsideZeroToThree) {
  G.gTulpCh = 4;
  Tulp_ComIni(115200);
  Tulp_ComReset();
  Tulp_Comprint(0, "A");
  std::string text = "old";
  int error = 9;
  Tulp_ComWait(0, 1, 225, text, error);
  EXPECT_TRUE(text.empty() && error == 0);
  EXPECT_EQ(Tulp_ComLoc(), 0);
  for (int Sx : {0x0300, 0x0001, 0x1001}) EXPECT_TRUE(WritesOf(Sx).empty());
  EXPECT_EQ(LineOf(0x0300).StatusReads(), 0);

  // Below 0: channel 0, but nothing is sent.
  G.gTulpCh = -1;
  // A channel below 0 still sets up the UART that channel 0 uses, with divisor 868.
  Tulp_ComIni(115200);
  EXPECT_EQ(Boards().CodecUart(3)->Divisor(), 868u);
  Tulp_Comprint(0, "A");
  EXPECT_TRUE(HeardBy(0x0300).empty());
  // The answer is asked for on channel 0; back on -1, the receive level reads that same UART and
  // sees its 10 bytes.
  G.gTulpCh = 0;
  AskInfo();
  G.gTulpCh = -1;
  EXPECT_EQ(Tulp_ComLoc(), 10);
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
