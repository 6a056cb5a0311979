// The SDI I/O board PIC outside its application: the bootloader with its program memory
// (both widths, the protected pages, the command words read byte by byte), the debug
// mode with its ports and rates, the slow host-board transmitter, and the scenario keys
// for the starting state, the firmware builds and refused pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/host_cpu.h"
#include "sim/sdi_boards.h"
#include "sim_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using State = sim::SdiPic::State;

constexpr uint8_t kEsc = 0x1B;

Bytes FeedFirstPort(sim::SdiPic& pic, const Bytes& bytes, int64_t ns = 0, double rate = 115200) {
  Bytes out;
  for (uint8_t b : bytes) {
    Bytes a = pic.Take(0, b, rate, ns);
    out.insert(out.end(), a.begin(), a.end());
  }
  return out;
}

Bytes Cmd(const std::string& word, const Bytes& tail = {}) {
  Bytes b = {kEsc};
  b.insert(b.end(), word.begin(), word.end());
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}

// The frame of command 0 or 3 (built from the protocol) that leaves the application.
Bytes ToBoot() { return {0x80, 0, 0, 0, 0, 8, 0, 0xF, 0xF, 7, 0xF}; }
Bytes ToDebug() {
  return {0x80, 3, 5, 4, 4, 4, 5, 4, 2, 5, 5, 4, 7, 0, 1, 0xE, 0xF, 0xF, 0xE, 1, 0};
}
const Bytes kInfoFrame = {0x80, 2, 0, 0, 0, 8, 2, 0xF, 0xF, 7, 0xD};

sim::SdiPicSetup BoardOfType(uint8_t type) {
  sim::SdiPicSetup s;
  s.info[0] = type;
  return s;
}

TEST(SdiPicBootTest, WordWideBootloaderErasesWritesAndReadsPagesOfItsApplicationArea) {
  sim::SdiPic pic{BoardOfType(5)};
  ASSERT_EQ(FeedFirstPort(pic, ToBoot()).front(), 0xAA);
  ASSERT_EQ(pic.Mode(), State::Bootloader);
  sim::SdiBootloader& boot = pic.Boot();
  EXPECT_EQ(FeedFirstPort(pic, Cmd("V")), (Bytes{5, 1, 0x10, 3, 0, 0, 0x01, 0x23}));
  EXPECT_EQ(FeedFirstPort(pic, kInfoFrame), Bytes{}) << "frames mean nothing here";
  EXPECT_EQ(FeedFirstPort(pic, Cmd("S")), Bytes{0});
  EXPECT_EQ(FeedFirstPort(pic, Cmd("LOCK")), Bytes{0});
  EXPECT_EQ(FeedFirstPort(pic, Cmd("S")), Bytes{1});

  // Image byte 0x400 is word 0x200; words go high byte first and hold 14 bits.
  Bytes page = {0x02, 0x00};
  for (int k = 0; k < 32; ++k) page.push_back(uint8_t(0xC0 | k)), page.push_back(uint8_t(0x10 + k));
  EXPECT_EQ(FeedFirstPort(pic, Cmd("ERASE", {0x02, 0x00})), Bytes{0});
  EXPECT_EQ(FeedFirstPort(pic, Cmd("WRITE", page)), Bytes{0});
  EXPECT_EQ(boot.Word(0x400), 0x0010);
  EXPECT_EQ(boot.Word(0x43E), 0x1F2F);
  EXPECT_EQ(boot.Word(0x440), 0x3FFF) << "the next page stays erased";
  Bytes back = FeedFirstPort(pic, Cmd("READ", {0x02, 0x00}));
  ASSERT_EQ(back.size(), 64u);
  EXPECT_EQ(Bytes(back.begin(), back.begin() + 4), (Bytes{0x00, 0x10, 0x01, 0x11}));
  // Writing again without an erase only clears bits.
  page[2] = 0x3F, page[3] = 0xF0;
  EXPECT_EQ(FeedFirstPort(pic, Cmd("WRITE", page)), Bytes{0});
  EXPECT_EQ(boot.Word(0x400), 0x0010);
  EXPECT_EQ(boot.PagesErased(), 1);
  EXPECT_EQ(boot.PagesWritten(), 2);

  // Refused: the bootloader's last page (word 0x1E0), a page's middle, past the memory.
  const int bootWord = boot.Word(0x3C0);
  for (Bytes at : {Bytes{0x01, 0xE0}, Bytes{0x02, 0x01}, Bytes{0x80, 0x00}}) {
    EXPECT_EQ(FeedFirstPort(pic, Cmd("ERASE", at)), Bytes{1});
    Bytes w = at;
    w.resize(66, 0);
    EXPECT_EQ(FeedFirstPort(pic, Cmd("WRITE", w)), Bytes{1});
  }
  EXPECT_EQ(boot.Word(0x3C0), bootWord);
  EXPECT_NE(bootWord, 0x3FFF);
  EXPECT_EQ(FeedFirstPort(pic, Cmd("READ", {0x80, 0x00})), Bytes(64, 0));

  // A misspelt word is dropped from where it goes wrong; a new ESC starts over; a
  // command left for more than 100 ms is forgotten.
  EXPECT_EQ(FeedFirstPort(pic, Cmd("ERAZE", {0x02, 0x00})), Bytes{});
  EXPECT_EQ(FeedFirstPort(pic, Bytes{kEsc, 'R', 'E', kEsc, 'V'}).size(), 8u);
  EXPECT_EQ(FeedFirstPort(pic, Bytes{kEsc, 'R', 'E'}, 0), Bytes{});
  EXPECT_EQ(FeedFirstPort(pic, Bytes{'A', 'D', 2, 0}, 150000000), Bytes{});
  EXPECT_EQ(boot.PagesErased(), 1);
}

TEST(SdiPicBootTest, ByteWideBootloaderTakesByteAddressesAndWordsLowByteFirst) {
  sim::SdiPic pic{BoardOfType(64)};
  FeedFirstPort(pic, ToBoot());
  sim::SdiBootloader& boot = pic.Boot();
  EXPECT_TRUE(boot.ByteWide());
  EXPECT_EQ(boot.Byte(0x801), 0x11) << "the application's";
  EXPECT_EQ(FeedFirstPort(pic, Cmd("ERASE", {0x04, 0x00})), Bytes{1}) << "0x400 to 0x7FF are the bootloader's";
  EXPECT_EQ(FeedFirstPort(pic, Cmd("ERASE", {0x08, 0x00})), Bytes{0});
  Bytes page = {0x08, 0x00};
  for (int i = 0; i < 64; ++i) page.push_back(uint8_t(i * 3));
  EXPECT_EQ(FeedFirstPort(pic, Cmd("WRITE", page)), Bytes{0});
  EXPECT_EQ(boot.Word(0x800), 0x0300);
  EXPECT_EQ(boot.Byte(0x83F), 189);
  const Bytes back = FeedFirstPort(pic, Cmd("READ", {0x08, 0x00}));
  EXPECT_EQ(back, Bytes(page.begin() + 2, page.end()));
}

TEST(SdiPicBootTest, BoardsHoldTheirApplicationAtPowerUp) {
  // The bytes 0x10 to 0x1F from 0x800 (the desk's hex file of the build), erased after.
  sim::SdiPic word{BoardOfType(5)};
  const sim::SdiBootloader& w = word.Boot();
  EXPECT_EQ(w.Word(0x3FE), 0x2800 + (0x3FE * 7 & 0x7FF)) << "the bootloader";
  EXPECT_EQ(w.Word(0x400), 0x3FFF);
  EXPECT_EQ(w.Word(0x800), 0x1110);
  EXPECT_EQ(w.Word(0x80E), 0x1F1E);
  EXPECT_EQ(w.Word(0x810), 0x3FFF);
  sim::SdiPic byte{BoardOfType(64)};
  const sim::SdiBootloader& b = byte.Boot();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(b.Byte(0x800 + i), 0x10 + i) << i;
  EXPECT_EQ(b.Byte(0x810), 0xFF);
}

TEST(SdiPicDebugTest, EscapeCommandsDriveThePortsTheRateAndTheWayBack) {
  sim::SdiPic pic{BoardOfType(4)};
  ASSERT_EQ(FeedFirstPort(pic, ToDebug()).front(), 0xAA);
  ASSERT_EQ(pic.Mode(), State::Debug);
  EXPECT_EQ(pic.Baud(), 115200);
  EXPECT_EQ(FeedFirstPort(pic, kInfoFrame), Bytes{}) << "no frames in debug mode";
  EXPECT_EQ(FeedFirstPort(pic, {kEsc, 0x03}), Bytes{0x1C}) << "the DS board's pins";
  // Outputs read their latch, inputs their pins.
  EXPECT_EQ(FeedFirstPort(pic, {kEsc, 0x02, 0xA5, kEsc, 0x01, 0x0F, kEsc, 0x03}), Bytes{0xAC});
  EXPECT_EQ(FeedFirstPort(pic, {kEsc, 0x04, 0x00, kEsc, 0x05, 0x66, kEsc, 0x06}), Bytes{0x66});
  EXPECT_EQ(FeedFirstPort(pic, {kEsc, 0x09}), Bytes{0});
  EXPECT_EQ(pic.PortDir(0), 0x0F);
  EXPECT_EQ(pic.PortLatch(1), 0x66);
  // Unknown command bytes are dropped.
  EXPECT_EQ(FeedFirstPort(pic, {kEsc, 0x40, kEsc, 0x03}), Bytes{0xAC});

  EXPECT_EQ(FeedFirstPort(pic, {kEsc, 0x0C, 0x17}), Bytes{});
  EXPECT_EQ(pic.Baud(), 115200) << "only 0x18 asks for 320000";
  EXPECT_EQ(FeedFirstPort(pic, {kEsc, 0x0C, 0x18}), Bytes{});
  EXPECT_EQ(pic.Baud(), 320000);
  EXPECT_EQ(FeedFirstPort(pic, {kEsc, 0x0D}), Bytes{}) << "at the old rate: lost";
  EXPECT_EQ(pic.Mode(), State::Debug);
  EXPECT_EQ(FeedFirstPort(pic, {kEsc, 0x0D}, 0, 320000), Bytes{});
  EXPECT_EQ(pic.Mode(), State::Application);
  EXPECT_EQ(pic.Baud(), 115200);
  EXPECT_EQ(FeedFirstPort(pic, kInfoFrame).size(), 10u);

  // Each board type has its own port A pins; the debug mode starts at 115200 again.
  for (auto [type, pins] : {std::pair{2, 0x38}, std::pair{3, 0xAB}, std::pair{5, 0x00}}) {
    sim::SdiPic other{BoardOfType(uint8_t(type))};
    FeedFirstPort(other, ToDebug());
    EXPECT_EQ(FeedFirstPort(other, {kEsc, 0x03}), Bytes{uint8_t(pins)}) << type;
  }
}

class SdiPicScenarioTest : public SimTest {
 protected:
  sim::SdiIoBoards& Boards() { return *Sim().Find<sim::SdiIoBoards>(); }
};

TEST_F(SdiPicScenarioTest, KeysSetTheStartingStateTheBuildsAndRefusedPages) {
  InstallSim(
      "sdi.state.boot = 0x101\nsdi.state.debug_fast = 0x003\nsdi.state.debug = 0x006\n"
      "sdi.firmwares = 2:0105, 9:7 A:FFFF\nsdi.flash.refuse = 800\n");
  struct Case {
    int link;
    State state;
    int baud;
  } cases[] = {{0, State::Bootloader, 115200}, {8, State::Bootloader, 115200}, {1, State::Debug, 320000},
               {2, State::Debug, 115200},      {3, State::Application, 115200}};
  for (const Case& c : cases) {
    EXPECT_EQ(Boards().Pic(c.link).Mode(), c.state) << c.link;
    EXPECT_EQ(Boards().Pic(c.link).Baud(), c.baud) << c.link;
  }
  EXPECT_EQ(FeedFirstPort(Boards().Pic(3), kInfoFrame), (Bytes{0xAA, 5, 1, 0x10, 3, 0, 0, 0x01, 0x23, 0x18}));
  EXPECT_EQ(FeedFirstPort(Boards().Pic(0), Cmd("V")), (Bytes{5, 1, 0x10, 3, 0, 0, 0x01, 0x23}));
  EXPECT_EQ(FeedFirstPort(Boards().Pic(8), Cmd("ERASE", {0x04, 0x00})), Bytes{1});
  EXPECT_EQ(FeedFirstPort(Boards().Pic(8), Cmd("ERASE", {0x04, 0x20})), Bytes{0});
  FeedFirstPort(Boards().Pic(9), ToBoot());
  EXPECT_EQ(FeedFirstPort(Boards().Pic(9), Cmd("V")), (Bytes{5, 1, 0x10, 3, 0, 0, 0x00, 0x07}));
  FeedFirstPort(Boards().Pic(2), {kEsc, 0x0D});
  EXPECT_EQ(FeedFirstPort(Boards().Pic(2), kInfoFrame), (Bytes{0xAA, 5, 1, 0x10, 3, 0, 0, 0x01, 0x05, 0x36}));
  FeedFirstPort(Boards().Pic(10), ToBoot());
  EXPECT_EQ(FeedFirstPort(Boards().Pic(10), Cmd("V")), (Bytes{5, 1, 0x10, 3, 0, 0, 0xFF, 0xFF}))
      << "link A: the UDP road";
}

TEST_F(SdiPicScenarioTest, ASlowHostTransmitterSendsOneByteAtEachStatusRead) {
  sim::HostSpace& s = Sim().Find<sim::HostCpu>()->Space();
  const uint32_t base = sim::SdiIoBoards::kSdtiBase;
  s.Write(base, 4, 868);
  Boards().HostUart(0)->SlowTx(true);
  for (uint8_t b : kInfoFrame) s.Write(base + 4, 1, b);
  EXPECT_TRUE(Boards().Pic(8).Received(0).empty());
  EXPECT_EQ(s.Read(base + 4, 4), 0u) << "one gone, ten waiting";
  for (int i = 0; i < 9; ++i) EXPECT_EQ(s.Read(base + 0xC, 2), 0u);
  EXPECT_EQ(s.Read(base + 4, 4), 1u) << "the last one went";
  EXPECT_EQ(s.Read(base + 0xC, 2), 10u);
  EXPECT_EQ(Boards().Pic(8).Received(0), kInfoFrame);
}

}  // namespace
