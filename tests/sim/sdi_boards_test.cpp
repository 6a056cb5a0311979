// The SDI I/O boards: the PIC's reading of the command frames (its refusals come from
// its own checks), what the commands do, the FPGA UARTs of both layouts with their rate
// matching, FIFO and flags, where each link sits, and the scenario keys (board types and
// channel status by link among them).
#include "sim/sdi_boards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/board_linux.h"
#include "sim/codec_regs.h"
#include "sim/host_cpu.h"
#include "sim/scenario_lists.h"
#include "sim_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A frame as the PIC reads it, built here from the protocol (nibbles, sum, inverted sum).
Bytes Frame(uint8_t command, const Bytes& data) {
  Bytes f = {0x80, command, uint8_t(data.size())};
  unsigned sum = 0x80 + command + unsigned(data.size());
  for (uint8_t b : data) {
    f.push_back(b >> 4);
    f.push_back(b & 0xF);
    sum += b;
  }
  for (int inv = 0; inv <= 0xF; inv += 0xF)
    for (int shift = 12; shift >= 0; shift -= 4) f.push_back(uint8_t(((sum >> shift) & 0xF) ^ inv));
  return f;
}

// An accepted answer: 0xAA, the reply and the check byte.
Bytes Accepted(const Bytes& reply) {
  Bytes a = {0xAA};
  a.insert(a.end(), reply.begin(), reply.end());
  unsigned sum = 0;
  for (uint8_t b : a) sum += b;
  a.push_back(uint8_t(0xFF - (sum & 0xFF)));
  return a;
}

Bytes Feed(sim::SdiPic& pic, const Bytes& bytes, int64_t ns = 0, int port = 0, double rate = 115200) {
  Bytes out;
  for (uint8_t b : bytes) {
    Bytes a = pic.Take(port, b, rate, ns);
    out.insert(out.end(), a.begin(), a.end());
  }
  return out;
}

TEST(SdiPicTest, AcceptsWellFormedFramesAndRefusesByItsOwnReading) {
  sim::SdiPic pic{sim::SdiPicSetup{}};
  EXPECT_EQ(Feed(pic, Frame(2, {})), Accepted({5, 1, 0x10, 3, 0, 0, 0x01, 0x23}));

  Bytes badInverse = Frame(2, {});
  badInverse[10] ^= 1;
  Bytes badSum = Frame(1, {0x5A});
  badSum[6] = 1, badSum[10] = 0xE;  // a sum nibble and its inverse, consistent but wrong
  Bytes bigNibble = Frame(1, {0x5A});
  bigNibble[4] = 0x1A;
  struct Case {
    const char* what;
    Bytes frame;
    Bytes answer;
  } cases[] = {
      {"inverted sum nibble", badInverse, {0}},
      {"sum", badSum, {1}},
      {"nibble above 15, at once", Bytes(bigNibble.begin(), bigNibble.begin() + 5), {0}},
      {"unknown command", Frame(99, {}), {2}},
      {"board information with data", Frame(2, {1}), {3}},
      {"output byte without data", Frame(1, {}), {3}},
      {"debug word misspelt", Frame(3, {'D', 'E', 'B', 'U', 'C'}), {4}},
      {"configuration count", Frame(16, {2, 0, 0x03, 0x03}), {3}},
      {"configuration past channel 31", Frame(16, {1, 32, 0x03, 0x03}), {4}},
      {"configuration of no channel", Frame(16, {0, 0}), {4}},
      {"reserved receive bit", Frame(16, {1, 0, 0x23, 0x03}), {4}},
      {"reserved transmit bits", Frame(16, {1, 0, 0x03, 0x83}), {4}},
      {"force differs", Frame(16, {2, 0, 0x43, 0x03, 0x03, 0x03}), {4}},
      {"status count", Frame(17, {4}), {3}},
      {"parameters count", Frame(27, {1, 0, 1, 2, 3}), {3}},
  };
  for (const Case& c : cases) EXPECT_EQ(Feed(pic, c.frame), c.answer) << c.what;
  EXPECT_TRUE(pic.Accepted().size() == 1u && pic.Accepted()[0].code == 2);
  EXPECT_EQ(pic.Mode(), sim::SdiPic::State::Application);
}

TEST(SdiPicTest, IgnoresNoiseBeforeAFrameAndDropsAStalledOne) {
  sim::SdiPic pic{sim::SdiPicSetup{}};
  Bytes f = Frame(2, {});
  EXPECT_EQ(Feed(pic, Bytes{0x00, 0x41, 0x0D}), Bytes{});
  EXPECT_EQ(Feed(pic, Bytes(f.begin(), f.begin() + 6), 0), Bytes{});
  // The rest 150 ms later belongs to no frame: the PIC waits for a new 0x80.
  EXPECT_EQ(Feed(pic, Bytes(f.begin() + 6, f.end()), 150000000), Bytes{});
  EXPECT_EQ(Feed(pic, f, 150000000).size(), 10u);
  // Only its own rate reaches it.
  EXPECT_EQ(Feed(pic, f, 0, 0, 319489), Bytes{});
  EXPECT_EQ(pic.Received(0).size(), 3u + 11u + 11u);
}

TEST(SdiPicTest, CommandsSetAndReportTheBoardsState) {
  sim::SdiPic pic{sim::SdiPicSetup{}};
  const Bytes ok = Accepted({});
  EXPECT_EQ(Feed(pic, Frame(1, {0x5A})), ok);
  EXPECT_EQ(pic.OutputByte(), 0x5A);
  EXPECT_EQ(Feed(pic, Frame(14, {0x12, 0x34, 0xAB, 0xCD})), ok);
  EXPECT_EQ(pic.Values(), (std::array<int, 2>{0x1234, 0xABCD}));
  EXPECT_EQ(pic.ChannelConfig(30), (std::array<int, 2>{-1, -1})) << "never set";
  EXPECT_EQ(pic.ChannelParams(3)[8], -1);
  EXPECT_EQ(Feed(pic, Frame(16, {2, 30, 0xC3, 0x13, 0xC5, 0x04})), ok);
  EXPECT_EQ(pic.ChannelConfig(30), (std::array<int, 2>{0xC3, 0x13}));
  EXPECT_EQ(pic.ChannelConfig(31), (std::array<int, 2>{0xC5, 0x04}));
  EXPECT_EQ(pic.ChannelConfig(29), (std::array<int, 2>{-1, -1}));
  EXPECT_EQ(Feed(pic, Frame(27, {1, 3, 0x77, 1, 2, 3, 4, 5, 6, 7, 8})), ok);
  EXPECT_EQ(pic.ChannelParams(3), (std::array<int, 9>{0x77, 1, 2, 3, 4, 5, 6, 7, 8}));

  pic.SetChannelStatus(1, 0xC1);
  pic.SetChannelStatus(2, 0x3F);
  EXPECT_EQ(Feed(pic, Frame(17, {3, 0})), Accepted({0x00, 0xC1, 0x3F}));
  pic.SetAnalog(1023, 0x201);
  EXPECT_EQ(Feed(pic, Frame(13, {})), Accepted({0xFF, 0xC0, 0x80, 0x40}));
  pic.SetQuadInfo({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  EXPECT_EQ(Feed(pic, Frame(10, {})), Accepted({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));

  // Port 1 is a port of its own: a frame half sent on port 0 does not mix with it.
  const Bytes info = Frame(2, {});
  Feed(pic, Bytes(info.begin(), info.begin() + 4));
  EXPECT_EQ(Feed(pic, info, 0, 1).size(), 10u);
  EXPECT_EQ(Feed(pic, Bytes(info.begin() + 4, info.end())).size(), 10u);

  // The debug command and the boot command leave the application after their answer.
  EXPECT_EQ(Feed(pic, Frame(3, {'D', 'E', 'B', 'U', 'G'})), ok);
  EXPECT_EQ(pic.Mode(), sim::SdiPic::State::Debug);
  EXPECT_EQ(Feed(pic, Frame(2, {})), Bytes{});
  sim::SdiPic other{sim::SdiPicSetup{}};
  EXPECT_EQ(Feed(other, Frame(0, {})), ok);
  EXPECT_EQ(other.Mode(), sim::SdiPic::State::Bootloader);
}

class SdiBoardsTest : public SimTest {
 protected:
  sim::SdiIoBoards& Boards() { return *Sim().Find<sim::SdiIoBoards>(); }
  sim::HostSpace& Codec(int m) { return Sim().Find<sim::CodecRegs>()->Space(m); }
  sim::HostSpace& Host() { return Sim().Find<sim::HostCpu>()->Space(); }
  Bytes Drain(sim::HostSpace& s, uint32_t rxData, int n) {
    Bytes b;
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(s.Read(rxData, 1)));
    return b;
  }
  void SendA(sim::HostSpace& s, uint32_t base, const Bytes& bytes) {
    for (uint8_t b : bytes) s.Write(base, 4, b);
  }
};

TEST_F(SdiBoardsTest, LayoutAPassesBytesOnlyWhenSetUpAtThePicsRate) {
  sim::HostSpace& s = Codec(3);
  sim::SdiPic& pic = Boards().Pic(3);
  const Bytes info = Frame(2, {});
  // Not set up: no divisor and the transmitter off.
  SendA(s, 0x1380, info);
  s.Write(0x13BC, 4, 868);
  SendA(s, 0x1380, info);
  EXPECT_TRUE(pic.Received(0).empty());
  s.Write(0x1384, 4, 3);
  SendA(s, 0x1380, info);
  EXPECT_TRUE(pic.Received(0).empty()) << "held in reset";
  s.Write(0x1384, 4, 2);
  SendA(s, 0x1380, info);
  EXPECT_EQ(s.Read(0x138C, 4), 10u);
  EXPECT_EQ(Drain(s, 0x1388, 10), Accepted({5, 1, 0x10, 3, 0, 0, 0x01, 0x23}));
  EXPECT_EQ(s.Read(0x138C, 4), 0u);
  EXPECT_EQ(s.Read(0x1388, 4), 0u) << "an empty FIFO reads 0";

  // The debug rate: the PIC does not hear it.
  s.Write(0x13BC, 2, 313);
  SendA(s, 0x1380, info);
  EXPECT_EQ(pic.Received(0).size(), 11u);
  EXPECT_EQ(Boards().CodecUart(3)->Divisor(), 313u);

  // The MON instance shares the divisor and reaches the PIC's port 1.
  s.Write(0x13BC, 4, 868);
  s.Write(0x13A4, 1, 2);
  SendA(s, 0x13A0, info);
  EXPECT_EQ(s.Read(0x13AC, 4), 10u);
  EXPECT_EQ(s.Read(0x138C, 4), 0u);
  EXPECT_EQ(pic.Received(1).size(), 11u);

  // Overflow past 127 bytes (13 answers of 10), cleared with the FIFO by 0x81; a framing
  // error in bit 8, cleared by 1.
  for (int i = 0; i < 13; ++i) SendA(s, 0x1380, info);
  EXPECT_EQ(s.Read(0x138C, 4), 0x80u | 127u);
  s.Write(0x1388, 4, 0x81);
  EXPECT_EQ(s.Read(0x138C, 4), 0u);
  Boards().CodecUart(3)->Line(0).FramingAtNextByte();
  SendA(s, 0x1380, info);
  EXPECT_EQ(s.Read(0x138C, 2), 0x100u | 10u);
  s.Write(0x138C, 4, 1);
  EXPECT_EQ(s.Read(0x138C, 4), 10u);
}

// What the line carries, for the time bytes take on a real wire: every byte either end
// sent at a rate, 10 bits each at that rate; nothing while the UART is not set up.
TEST_F(SdiBoardsTest, TheLineCountsItsBytesAndTheirTimeAtTheRatesSent) {
  sim::HostSpace& s = Codec(3);
  const sim::SdiUartLine& line = Boards().CodecUart(3)->Line(0);
  const Bytes info = Frame(2, {});
  s.Write(0x1384, 4, 2);
  SendA(s, 0x1380, info);  // no divisor yet
  EXPECT_EQ(line.WireBytes(), 0);
  EXPECT_EQ(line.WireSeconds(), 0.0);
  s.Write(0x13BC, 4, 868);  // 115,207 baud; the PIC answers at 115,200
  SendA(s, 0x1380, info);
  EXPECT_EQ(line.WireBytes(), 11 + 10);
  EXPECT_NEAR(line.WireSeconds(), 11 * 10 / (1e8 / 868) + 10 * 10 / 115200.0, 1e-9);
  s.Write(0x13BC, 4, 313);  // a rate the PIC does not hear: the bytes still go out
  SendA(s, 0x1380, info);
  EXPECT_EQ(line.WireBytes(), 21 + 11);
  EXPECT_NEAR(line.WireSeconds(), 11 * 10 / (1e8 / 868) + 10 * 10 / 115200.0 + 11 * 10 / (1e8 / 313), 1e-9);
}

TEST_F(SdiBoardsTest, LayoutBOnTheHostBoardAndBehindUdpTakesItsCommandsAsBytesOrInBits15To8) {
  for (uint32_t base : {0xFF22E010u, 0xFF22E020u}) {
    sim::HostSpace& s = Host();
    s.Write(base, 4, 868);
    for (uint8_t b : Frame(2, {})) s.Write(base + 4, 1, b);
    EXPECT_EQ(s.Read(base + 0xC, 2), 10u);
    EXPECT_EQ(s.Read(base + 4, 4), 1u) << "the transmit FIFO is empty";
    EXPECT_EQ(s.Read(base + 8, 1), 0xAAu);
    s.Write(base + 0xC, 1, 0xC1);
    EXPECT_EQ(s.Read(base + 0xC, 4), 0u);
    for (int i = 0; i < 13; ++i)
      for (uint8_t b : Frame(2, {})) s.Write(base + 4, 4, b);
    EXPECT_EQ(s.Read(base + 0xC, 4), 0x8000u | 127u);
    s.Write(base + 0xC, 4, 0xC000);
    EXPECT_EQ(s.Read(base + 0xC, 4), 0u);
  }
  EXPECT_EQ(Boards().Pic(8).Received(0).size(), 14u * 11u);
  EXPECT_EQ(Boards().Pic(9).Received(0).size(), 14u * 11u);

  // The UDP road's module (the storage board's, its line led to a PIC): layout B at
  // 0x1380, while the codec modules keep their layout A there.
  InstallSim("storage.link = pic");
  sim::BoardLinux& board = Sim().Find<sim::BoardLinuxNet>()->Board(0);
  board.Write(Sim(), 0xFF201380, 4, 868);
  for (uint8_t b : Frame(2, {})) board.Write(Sim(), 0xFF201384, 4, b);
  EXPECT_EQ(board.Read(Sim(), 0xFF20138C, 4), 10u);
  EXPECT_EQ(Boards().Pic(10).Received(0).size(), 11u);
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Boards().CodecUart(m)->Divisor(), 0u) << m;
}

TEST_F(SdiBoardsTest, ScenarioKeysSetTheBoardsAndTheirFaults) {
  InstallSim(
      "codec.modules = 0x7F\nsdi.boards = 0x6FE\nsdi.silent = 0x004\nsdi.type = 0x80\nsdi.revision = 2\n"
      "sdi.comp = 0x21\nsdi.bootloader = 4\nsdi.firmware = 0x0A0B\n");
  const Bytes info = Frame(2, {});
  EXPECT_EQ(Feed(Boards().Pic(1), info), Accepted({0x80, 2, 0x21, 4, 0, 0, 0x0A, 0x0B}));
  for (int link : {0, 7, 8}) {
    EXPECT_FALSE(Boards().Pic(link).Present()) << link;
    EXPECT_EQ(Feed(Boards().Pic(link), info), Bytes{});
  }
  EXPECT_EQ(Feed(Boards().Pic(2), info), Bytes{}) << "silent";
  EXPECT_EQ(Boards().Pic(2).Received(0).size(), 11u);
  EXPECT_TRUE(Boards().Pic(9).Present() && Boards().Pic(10).Present());

  InstallSim("sdi.ack = 3");
  EXPECT_EQ(Feed(Boards().Pic(9), info), Bytes{3});
  InstallSim("sdi.check = bad");
  Bytes answer = Accepted({5, 1, 0x10, 3, 0, 0, 0x01, 0x23});
  answer.back() += 1;
  EXPECT_EQ(Feed(Boards().Pic(0), info), answer);
}

TEST_F(SdiBoardsTest, TheAnalogReadingsAndTheGsFirmwareVersionComeFromTheScenario) {
  // The default readings: 0x384 and 0x339 (1.80 V and 3.30 V), left-aligned in two bytes
  // each.
  EXPECT_EQ(Feed(Boards().Pic(3), Frame(13, {})), Accepted({0xE1, 0x00, 0xCE, 0x40}));
  InstallSim("sdi.state.debug = 0x008\nsdi.type = 7\nsdi.analog = 100:200, 384:339\nsdi.gs.firmware = 0A:FFFF\n"
            "sdi.gs.units = unnumbered\n");
  EXPECT_EQ(Feed(Boards().Pic(1), Frame(13, {})), Accepted({0xE1, 0x00, 0xCE, 0x40})) << "the last entry counts";
  // A board of type 7 has the GS chain; its chips report the version.
  Bytes word = Feed(Boards().Pic(3), {0x1B, 0x0E, 6, 0xA0, 0x00, 0x73, 0x82, 0, 0});
  for (Bytes more = Boards().Pic(3).Trickle(0); !more.empty(); more = Boards().Pic(3).Trickle(0))
    word.insert(word.end(), more.begin(), more.end());
  EXPECT_EQ(word, (Bytes{0xA0, 0, 0x73, 0x82, 0xFF, 0xFF}));
  EXPECT_EQ(Boards().Pic(3).Gs().Reg(4, 0x7381), 0x000A);
}

TEST_F(SdiBoardsTest, LinksTakeTheirOwnBoardTypeAndChannelStatus) {
  InstallSim("sdi.types = 9:80 2:3, 2:4\nsdi.ch_status = 0:2:C1 0:3:21 9:0:81\n");
  const Bytes info = Frame(2, {});
  EXPECT_EQ(Feed(Boards().Pic(9), info), Accepted({0x80, 1, 0x10, 3, 0, 0, 0x01, 0x23}));
  EXPECT_EQ(Feed(Boards().Pic(3), info), Accepted({5, 1, 0x10, 3, 0, 0, 0x01, 0x23})) << "the others keep sdi.type";
  // The last entry of a link counts; port A's pins follow the type (0x1C: the DS board).
  EXPECT_EQ(Feed(Boards().Pic(2), info), Accepted({4, 1, 0x10, 3, 0, 0, 0x01, 0x23}));
  EXPECT_EQ(Feed(Boards().Pic(2), Frame(3, {'D', 'E', 'B', 'U', 'G'})), Accepted({}));
  EXPECT_EQ(Feed(Boards().Pic(2), {0x1B, 0x03}), Bytes{0x1C});
  // Command 17 (NbrCh, Ch0): the statuses set, 0 elsewhere.
  EXPECT_EQ(Feed(Boards().Pic(0), Frame(17, {4, 1})), Accepted({0, 0xC1, 0x21, 0}));
  EXPECT_EQ(Feed(Boards().Pic(9), Frame(17, {1, 0})), Accepted({0x81}));
  EXPECT_EQ(Feed(Boards().Pic(1), Frame(17, {2, 2})), Accepted({0, 0}));
}

TEST_F(SdiBoardsTest, EveryBoardGivesTheScenariosLinkReport) {
  EXPECT_EQ(Feed(Boards().Pic(2), Frame(10, {})),
            Accepted({2, 0x32, 0x78, 0, 3, 0x32, 0x78, 0, 2, 0x32, 0x78, 0, 3, 0x32, 0x78, 0}))
      << "by default both links locked with open eyes";
  InstallSim("sdi.report = 01.02.03.04.05.06.07.08.09.0A.0B.0C.0D.0E.0F.10");
  for (int link : {0, 7, 8, 10})
    EXPECT_EQ(Feed(Boards().Pic(link), Frame(10, {})), Accepted({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}))
        << link;
}

// Loop plugs in place of the boards: echo returns what a line sends to itself, pairs
// crosses the PGM lines of modules A and B (C and D) and echoes every other line; bytes
// pass only between set-up UARTs of one rate, and the connectors' faults act on them.
class SdiLoopTest : public SdiBoardsTest {
 protected:
  static constexpr uint32_t kAppDivisor = 868, kDebugDivisor = 313;
  // A codec module's UART block set up at a divisor, both transmitters on.
  void SetUpA(int m, uint32_t divisor = kAppDivisor) {
    Codec(m).Write(0x13BC, 4, divisor);
    for (uint32_t ctl : {0x1384u, 0x13A4u}) {
      Codec(m).Write(ctl, 4, 3);
      Codec(m).Write(ctl, 4, 2);
    }
  }
  static Bytes Block(int n, int from = 0) {
    Bytes b;
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(from + 7 * i));
    return b;
  }
  uint32_t StatusA(int m, uint32_t base = 0x1380) { return Codec(m).Read(base + 0xC, 4); }
};

TEST_F(SdiLoopTest, EchoPlugsReturnEveryLinesBytesToItsOwnReceiver) {
  InstallSim("sdi.loop = echo");
  SetUpA(4);
  SendA(Codec(4), 0x1380, Block(100));
  SendA(Codec(4), 0x13A0, Block(3, 1));
  EXPECT_EQ(StatusA(4), 100u);
  EXPECT_EQ(Drain(Codec(4), 0x1388, 100), Block(100));
  EXPECT_EQ(Drain(Codec(4), 0x13A8, 3), Block(3, 1));
  EXPECT_TRUE(Boards().Pic(4).Received(0).empty()) << "no PIC on a plugged line";
  EXPECT_EQ(StatusA(5), 0u);

  // Layout B on the host board and behind the UDP road.
  sim::HostSpace& h = Host();
  h.Write(0xFF22E020, 4, 868);
  for (uint8_t b : Block(5)) h.Write(0xFF22E024, 1, b);
  EXPECT_EQ(h.Read(0xFF22E02C, 4), 5u);
  EXPECT_EQ(h.Read(0xFF22E01C, 4), 0u) << "the SDTI line has its own plug";
  sim::BoardLinux& board = Sim().Find<sim::BoardLinuxNet>()->Board(0);
  board.Write(Sim(), 0xFF201380, 4, 868);
  for (uint8_t b : Block(4)) board.Write(Sim(), 0xFF201384, 4, b);
  EXPECT_EQ(board.Read(Sim(), 0xFF20138C, 4), 4u);
}

TEST_F(SdiLoopTest, PairPlugsCrossThePgmLinesOfEachBoardsModulePairs) {
  InstallSim("sdi.loop = pairs");
  for (int m = 0; m < 8; ++m) SetUpA(m);
  for (int m = 0; m < 8; ++m) SendA(Codec(m), 0x1380, Block(10, m));
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Drain(Codec(m), 0x1388, 10), Block(10, m ^ 1)) << m;
  SendA(Codec(5), 0x13A0, Block(4, 9));
  EXPECT_EQ(StatusA(4, 0x13A0), 0u);
  EXPECT_EQ(Drain(Codec(5), 0x13A8, 4), Block(4, 9)) << "MON lines are echoed";

  // Rates: both ends must be set up at one rate; another rate arrives as a framing error.
  InstallSim("sdi.loop = pairs");
  SetUpA(0);
  SendA(Codec(0), 0x1380, Block(3));
  EXPECT_EQ(StatusA(1), 0u) << "module 1 not set up";
  SetUpA(1, kDebugDivisor);
  SendA(Codec(0), 0x1380, Block(3));
  EXPECT_EQ(StatusA(1), 0x100u);
  SetUpA(1, 0);
  SendA(Codec(1), 0x1380, Block(3));
  EXPECT_EQ(StatusA(0), 0u) << "nothing leaves at divisor 0";
  SetUpA(1, kAppDivisor);
  SendA(Codec(1), 0x1380, Block(3));
  EXPECT_EQ(StatusA(0), 3u);
}

TEST_F(SdiLoopTest, FaultyConnectorsOpenLoseFrameAndChatter) {
  InstallSim("sdi.loop = pairs\nsdi.loop.faults = 0:0:open 2:0:lose 4:1:framing 6:0:chatter\n");
  for (int m = 0; m < 8; ++m) SetUpA(m);
  // Open: nothing passes either way.
  SendA(Codec(0), 0x1380, Block(5));
  SendA(Codec(1), 0x1380, Block(5));
  EXPECT_EQ(StatusA(0), 0u);
  EXPECT_EQ(StatusA(1), 0u);
  // Lose: the 100th byte through the connector, either way.
  SendA(Codec(2), 0x1380, Block(100));
  EXPECT_EQ(StatusA(3), 99u);
  const Bytes sent = Block(100);
  EXPECT_EQ(Drain(Codec(3), 0x1388, 99), Bytes(sent.begin(), sent.end() - 1));
  SendA(Codec(3), 0x1380, Block(100));
  EXPECT_EQ(StatusA(2), 99u);
  // Framing: the bytes arrive, flagged.
  SendA(Codec(4), 0x13A0, Block(100));
  EXPECT_EQ(StatusA(4, 0x13A0), 0x100u | 100u);
  // Chatter: a byte at each status read of the faulty line only.
  EXPECT_EQ(StatusA(6), 1u);
  EXPECT_EQ(StatusA(6), 2u);
  EXPECT_EQ(Drain(Codec(6), 0x1388, 2), (Bytes{0x55, 0x55}));
  EXPECT_EQ(StatusA(7), 0u);
  SendA(Codec(7), 0x1380, Block(2));
  EXPECT_EQ(StatusA(6), 3u) << "the partner's bytes still arrive";
}

// The storage board's own line at 0x1380 of its module, without any plug of sdi.loop:
// ten information requests sent at the PICs' rate, and what comes back.
TEST_F(SdiLoopTest, TheStorageBoardsLineComesBackOnItselfUnlessTheScenarioSaysOtherwise) {
  Bytes requests;
  for (int i = 0; i < 10; ++i) {
    const Bytes f = Frame(2, {});
    requests.insert(requests.end(), f.begin(), f.end());
  }
  struct Case {
    const char* scenario;
    uint32_t waiting;
    size_t picHeard;
  } cases[] = {
      {"", 110, 0},  // a sound board: every byte back
      {"storage.link = open", 0, 0},
      {"sdi.loop.faults = A:0:lose", 109, 0},
      {"storage.link = pic", 100, 110},  // ten answers of ten bytes
      // A codec module behind the UDP road leads to its I/O board's PIC, whatever the key.
      {"linux.boards = 2@169.254.0.3", 100, 110},
  };
  for (const Case& c : cases) {
    InstallSim(c.scenario);
    sim::BoardLinux& board = Sim().Find<sim::BoardLinuxNet>()->Board(0);
    board.Write(Sim(), 0xFF201380, 4, kAppDivisor);
    for (uint8_t b : requests) board.Write(Sim(), 0xFF201384, 4, b);
    EXPECT_EQ(board.Read(Sim(), 0xFF20138C, 4), c.waiting) << c.scenario;
    if (c.waiting == requests.size()) {
      Bytes back;
      for (size_t i = 0; i < requests.size(); ++i) back.push_back(uint8_t(board.Read(Sim(), 0xFF201388, 4)));
      EXPECT_EQ(back, requests) << c.scenario;
    }
    EXPECT_EQ(Boards().Pic(10).Received(0).size(), c.picHeard) << c.scenario;
  }
}

TEST_F(SdiLoopTest, TheFaultListIsReadStrictly) {
  for (const char* bad : {"B:0:open", "8:1:open", "0:2:lose", "0:0:closed", "0:0", "00:0:open"}) {
    std::string error;
    EXPECT_FALSE(sim::CheckLoopFaults({bad}, error)) << bad;
    EXPECT_EQ(error, bad);
  }
  std::string error;
  EXPECT_TRUE(sim::CheckLoopFaults({"A:0:chatter", "7:1:framing", "0:0:lose"}, error));
}

}  // namespace
