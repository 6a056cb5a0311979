// The SDI I/O board PIC's bridge in its debug mode: I2C transactions with their flags and
// status, the SPI loop-back, the pace of long answers, and the devices behind it (plain
// registers, EEPROMs with pages and write cycles, the DS125VE410 with its eye monitor),
// placed and faulted by the scenario.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sim/codec_regs.h"
#include "sim/ds125ve410.h"
#include "sim/i2c_eeprom.h"
#include "sim/sdi_boards.h"
#include "sim_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Kind = sim::SdiI2cKind;

constexpr uint8_t kEscByte = 0x1B;

sim::SdiPicSetup DebugPic(std::vector<sim::SdiI2cPlace> places, sim::SdiEepromTiming timing = {}) {
  sim::SdiPicSetup s;
  s.start = int(sim::SdiPic::State::Debug);
  s.i2c = std::move(places);
  s.eeprom = timing;
  return s;
}

// The whole answer to the bytes: what comes at once and what follows, status read by
// status read.
Bytes AnswerOf(sim::SdiPic& pic, const Bytes& bytes) {
  Bytes out;
  for (uint8_t b : bytes) {
    Bytes a = pic.Take(0, b, 115200, 0);
    out.insert(out.end(), a.begin(), a.end());
  }
  for (Bytes more = pic.Trickle(0); !more.empty(); more = pic.Trickle(0)) out.insert(out.end(), more.begin(), more.end());
  return out;
}

// The request of a transaction with all four flags.
Bytes XferCmd(int bus, int address, const Bytes& data, int r) {
  Bytes b{kEscByte, 0x0A, uint8_t(bus), 0x0F, uint8_t(data.size() + 1), uint8_t(address & 0xFE)};
  b.insert(b.end(), data.begin(), data.end());
  b.push_back(uint8_t(r));
  if (r != 0) b.push_back(uint8_t(address | 1));
  return b;
}
Bytes ProbeCmd(int bus, int address) { return {kEscByte, 0x0A, uint8_t(bus), 0x03, 0x01, uint8_t(address), 0x00}; }

TEST(SdiPicBridgeTest, I2cTransactionsAnswerAStatusAndTheBytesReadAndSpiLoopsBack) {
  sim::SdiPic pic{DebugPic({{0, 0x50, Kind::Registers}})};
  EXPECT_EQ(AnswerOf(pic, XferCmd(0, 0x50, {0x10, 0xAA, 0x55}, 0)), Bytes{0});
  EXPECT_EQ(pic.I2c().Registers(0, 0x50)[0x11], 0x55);
  EXPECT_EQ(AnswerOf(pic, XferCmd(0, 0x51, {0x10}, 3)), (Bytes{0, 0xAA, 0x55, 0x00})) << "bit 0 is the direction";
  EXPECT_EQ(AnswerOf(pic, ProbeCmd(0, 0x50)), Bytes{0});

  // Nothing at the address, or on that bus: status 1, the bytes not read 0xFF.
  EXPECT_EQ(AnswerOf(pic, ProbeCmd(0, 0x52)), Bytes{1});
  EXPECT_EQ(AnswerOf(pic, XferCmd(1, 0x50, {0x10}, 2)), (Bytes{1, 0xFF, 0xFF}));
  // A phase without its address byte addresses nothing.
  EXPECT_EQ(AnswerOf(pic, {kEscByte, 0x0A, 0, 0x02, 0x01, 0x10, 0x00}), Bytes{1});
  EXPECT_EQ(AnswerOf(pic, {kEscByte, 0x0A, 0, 0x0B, 0x02, 0x50, 0x10, 0x01}), (Bytes{1, 0xFF}));
  // Flags without a read phase read nothing even with R given.
  EXPECT_EQ(AnswerOf(pic, {kEscByte, 0x0A, 0, 0x07, 0x02, 0x50, 0x10, 0x01, 0x51}), (Bytes{0, 0xFF}));

  EXPECT_EQ(AnswerOf(pic, {kEscByte, 0x00, 3, 1, 2, 3}), (Bytes{1, 2, 3}));
  EXPECT_EQ(AnswerOf(pic, {kEscByte, 0x0E, 2, 0xAA, 0x55, kEscByte, 0x03}), (Bytes{0xAA, 0x55, 0x00}));
  EXPECT_EQ(pic.BridgeCommands(), 10);
}

TEST(SdiPicBridgeTest, TheMacomBoardsSpiExchangeReachesItsChainOfFourChipsWhileSelected) {
  sim::SdiPicSetup setup = DebugPic({});
  setup.info[0] = 6;
  sim::SdiPic pic{setup};
  sim::MacomChain& chain = pic.Macom();
  chain.SetReg(2, 0x10, 0x5A);
  chain.SetReg(3, 0x10, 0x33);
  auto frame = [&pic](const Bytes& eight) {
    Bytes cmd{kEscByte, 0x00, uint8_t(eight.size())};
    cmd.insert(cmd.end(), eight.begin(), eight.end());
    return AnswerOf(pic, cmd);
  };
  AnswerOf(pic, {kEscByte, 0x02, 0x00});  // chip select low
  // A read of chip 2 answers in chip 2's data position of the next frame, nowhere sooner.
  const Bytes first = frame({0xFF, 0xFF, 0xFF, 0xFF, 0x90, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(std::count(first.begin(), first.end(), 0x5A), 0);
  EXPECT_EQ(frame(Bytes(8, 0xFF)), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x90, 0x5A, 0xFF, 0xFF}));
  // A write of chip 4 (first slot) leaves the chips whose slots are FF FF alone.
  frame({0x05, 0x3C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(chain.Reg(4, 0x05), 0x3C);
  EXPECT_EQ(chain.Reg(1, 0x7F), 0x00);
  EXPECT_EQ(chain.Reg(3, 0x10), 0x33);
  EXPECT_EQ(chain.Frames(), 3);

  // Chip select high, or a frame of another length: the chips see nothing.
  AnswerOf(pic, {kEscByte, 0x02, 0x20});
  EXPECT_EQ(frame({0x00, 0x11, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), Bytes(8, 0xFF));
  AnswerOf(pic, {kEscByte, 0x02, 0x00});
  EXPECT_EQ(frame({0x00, 0x11, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), Bytes(7, 0xFF));
  EXPECT_EQ(chain.Reg(4, 0x00), 0x00);
  EXPECT_EQ(chain.Frames(), 3);
  // ESC 0x0E, and ESC 0x00 of other board types, still loop back.
  EXPECT_EQ(AnswerOf(pic, {kEscByte, 0x0E, 2, 0x81, 0x7E}), (Bytes{0x81, 0x7E}));
  pic.SetInfo({5, 1, 0, 3, 0, 0, 1, 0});
  EXPECT_EQ(AnswerOf(pic, {kEscByte, 0x00, 2, 0x81, 0x7E}), (Bytes{0x81, 0x7E}));
}

TEST(SdiPicBridgeTest, ABridgeAnswerComesTwoBytesAtOnceAndTwoAtEachStatusRead) {
  sim::SdiPic pic{DebugPic({{0, 0x50, Kind::Registers}})};
  Bytes sent = XferCmd(0, 0x50, {0}, 200);
  Bytes now;
  for (uint8_t b : sent) now = pic.Take(0, b, 115200, 0);
  EXPECT_EQ(now.size(), 2u);
  size_t total = now.size(), reads = 0;
  for (Bytes more = pic.Trickle(0); !more.empty(); more = pic.Trickle(0)) {
    EXPECT_LE(more.size(), 2u);
    total += more.size();
    ++reads;
  }
  EXPECT_EQ(total, 201u);
  EXPECT_EQ(reads, 100u);
  // A port read behind an answer still on its way waits its turn.
  uint8_t* regs = pic.I2c().Registers(0, 0x50);
  regs[0] = 0x11, regs[1] = 0x22, regs[2] = 0x33;
  for (uint8_t b : XferCmd(0, 0x50, {0}, 3)) now = pic.Take(0, b, 115200, 0);
  EXPECT_EQ(now, (Bytes{0, 0x11}));
  EXPECT_EQ(AnswerOf(pic, {kEscByte, 0x03}), (Bytes{0x22, 0x33, 0x00}));
}

TEST(SdiPicBridgeTest, EepromPagesWrapAndItsWriteCycleRefusesAddresses) {
  sim::SdiPic pic{DebugPic({{1, 0xA0, Kind::Eeprom, 0x100}, {1, 0xA2, Kind::Eeprom, 0x2000}}, {2, false})};
  sim::I2cEeprom& small = *pic.I2c().Eeprom(1, 0xA0);
  sim::I2cEeprom& large = *pic.I2c().Eeprom(1, 0xA2);
  EXPECT_EQ(small.At(0x42), 0xFF) << "erased";
  // One address byte, a page of 8: four bytes from 0x06 wrap to 0x00.
  EXPECT_EQ(AnswerOf(pic, XferCmd(1, 0xA0, {0x06, 1, 2, 3, 4}, 0)), Bytes{0});
  EXPECT_EQ((Bytes{small.At(6), small.At(7), small.At(0), small.At(1), small.At(8)}), (Bytes{1, 2, 3, 4, 0xFF}));
  // The write cycle refuses two addresses, a read among them.
  EXPECT_EQ(AnswerOf(pic, ProbeCmd(1, 0xA0)), Bytes{1});
  EXPECT_EQ(AnswerOf(pic, XferCmd(1, 0xA0, {0x06}, 1)), (Bytes{1, 0xFF}));
  EXPECT_EQ(AnswerOf(pic, ProbeCmd(1, 0xA0)), Bytes{0});
  EXPECT_EQ(AnswerOf(pic, XferCmd(1, 0xA0, {0x06}, 3)), (Bytes{0, 1, 2, 0xFF}));
  EXPECT_EQ(AnswerOf(pic, ProbeCmd(1, 0xA0)), Bytes{0}) << "a read starts no write cycle";
  EXPECT_EQ(AnswerOf(pic, XferCmd(1, 0xA0, {0xFF}, 2)), (Bytes{0, 0xFF, 3})) << "reads wrap at the end";

  // Two address bytes, a page of 32; the pointer bits above the size are dropped.
  EXPECT_EQ(AnswerOf(pic, XferCmd(1, 0xA2, {0xF0, 0x3F, 7, 8}, 0)), Bytes{0});
  EXPECT_EQ((Bytes{large.At(0x103F), large.At(0x1020)}), (Bytes{7, 8}));
  EXPECT_EQ(large.WriteCycles(), 1);
  AnswerOf(pic, ProbeCmd(1, 0xA2));
  AnswerOf(pic, ProbeCmd(1, 0xA2));
  EXPECT_EQ(AnswerOf(pic, XferCmd(1, 0xA2, {0x10, 0x3F}, 2)), (Bytes{0, 7, 0xFF}));

  // A stuck byte keeps its value; a cycle that never ends refuses every address after it.
  sim::SdiPic stuck{DebugPic({{0, 0xA0, Kind::Eeprom, 0x100}}, {0, true})};
  sim::I2cEeprom& e = *stuck.I2c().Eeprom(0, 0xA0);
  e.Stick(3, 0x5A);
  EXPECT_EQ(AnswerOf(stuck, ProbeCmd(0, 0xA0)), Bytes{0});
  EXPECT_EQ(AnswerOf(stuck, XferCmd(0, 0xA0, {0x02, 9, 9}, 0)), Bytes{0});
  EXPECT_EQ(e.At(3), 0x5A);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(AnswerOf(stuck, ProbeCmd(0, 0xA0)), Bytes{1}) << i;
  EXPECT_EQ(e.Refused(), 50);
}

TEST(SdiPicBridgeTest, RetimerPagesItsChannelsAndSweepsItsEyeMonitorOnceSetUp) {
  sim::SdiPic pic{DebugPic({{0, 0x30, Kind::Retimer}})};
  sim::Ds125Ve410& rt = *pic.I2c().Retimer(0, 0x30);
  EXPECT_EQ(AnswerOf(pic, XferCmd(0, 0x30, {0xFF, 0x06}, 0)), Bytes{0});
  EXPECT_EQ(AnswerOf(pic, XferCmd(0, 0x30, {0x2A, 0x08, 0x44}, 0)), Bytes{0});
  EXPECT_EQ(rt.Reg(2, 0x2B), 0x44) << "the pointer steps";
  EXPECT_EQ(rt.Reg(sim::Ds125Ve410::kShared, 0x2A), 0);
  EXPECT_EQ(AnswerOf(pic, XferCmd(0, 0x30, {0x3E}, 2)), (Bytes{0, 0x95, 0x00})) << "power-up value, then 0x3F";
  EXPECT_EQ(rt.Reg(1, 0x2A), 0x30) << "other channels keep theirs";

  // Not running yet: 0x25 is a plain register; 0x24 set before the holds are off starts
  // the sweep, which shows once they are.
  EXPECT_EQ(AnswerOf(pic, XferCmd(0, 0x30, {0x24, 0x81}, 0)), Bytes{0});
  EXPECT_EQ(AnswerOf(pic, XferCmd(0, 0x30, {0x25}, 4)), (Bytes{0, 0, 0, 0, 0}));
  EXPECT_EQ(rt.Sweeps(2), 1);
  AnswerOf(pic, XferCmd(0, 0x30, {0x3E, 0x15}, 0));
  AnswerOf(pic, XferCmd(0, 0x30, {0x22, 0x03}, 0));
  rt.SetCount(2, 0, 1, 0xBEEF);
  const Bytes first = AnswerOf(pic, XferCmd(0, 0x30, {0x25}, 4 + 8));
  EXPECT_EQ(Bytes(first.begin() + 5, first.end()),
            (Bytes{uint8_t(rt.Count(2, 0, 0) >> 8), uint8_t(rt.Count(2, 0, 0)), 0xBE, 0xEF,
                   uint8_t(rt.Count(2, 0, 2) >> 8), uint8_t(rt.Count(2, 0, 2)), uint8_t(rt.Count(2, 0, 3) >> 8),
                   uint8_t(rt.Count(2, 0, 3))}));
  // The sweep runs on over reads, phase by phase, to its last count; a new start begins
  // it again.
  const auto next = [&](int cell, int counts) {
    const Bytes piece = AnswerOf(pic, XferCmd(0, 0x30, {0x25}, 2 * counts));
    ASSERT_EQ(piece.size(), size_t(1 + 2 * counts));
    for (int k = 0; k < counts; ++k)
      ASSERT_EQ(piece[size_t(1 + 2 * k)] << 8 | piece[size_t(2 + 2 * k)], rt.Count(2, (cell + k) / 64, (cell + k) % 64))
          << cell + k;
  };
  next(4, 60);
  for (int phase = 1; phase < 64; ++phase) next(64 * phase, 64);
  EXPECT_EQ(AnswerOf(pic, XferCmd(0, 0x30, {0x25}, 2)), (Bytes{0, 0, 0})) << "after the last count";
  AnswerOf(pic, XferCmd(0, 0x30, {0x24, 0x00}, 0));
  AnswerOf(pic, XferCmd(0, 0x30, {0x24, 0x81}, 0));
  EXPECT_EQ(rt.Sweeps(2), 2);
  EXPECT_EQ(rt.AtSweepStart(2)[0x3E], 0x15);
  const Bytes again = AnswerOf(pic, XferCmd(0, 0x30, {0x25}, 6));
  EXPECT_EQ(again[5] << 8 | again[6], rt.Count(2, 0, 0));

  // The grid shows an open eye with closed edges, different on every channel.
  EXPECT_EQ(rt.Count(0, 32, 32), 0);
  EXPECT_GE(rt.Count(0, 0, 0), 256);
  EXPECT_NE(rt.Count(0, 5, 7), rt.Count(1, 5, 7));
}

class SdiBridgeScenarioTest : public SimTest {
 protected:
  sim::SdiIoBoards& Boards() { return *Sim().Find<sim::SdiIoBoards>(); }
};

TEST_F(SdiBridgeScenarioTest, KeysPlaceTheDevicesByLinkAndSetTheirFaults) {
  for (int link = 0; link <= 10; ++link) {
    EXPECT_NE(Boards().Pic(link).I2c().Retimer(0, 0x30), nullptr) << link;
    ASSERT_NE(Boards().Pic(link).I2c().Eeprom(1, 0xA0), nullptr) << link;
    EXPECT_EQ(Boards().Pic(link).I2c().Eeprom(1, 0xA0)->Size(), 0x100);
  }

  InstallSim(
      "sdi.i2c = *:0:30:ve410, 3:1:A0:eeprom2000 *:2:40:reg 9:2:51:REG\n"
      "sdi.i2c.absent = 5:0:30 *:2:40\nsdi.i2c.busy_tries = 1\nsdi.debug.silent = 0x004\n"
      "sdi.state.debug = 0x00C\n");
  EXPECT_NE(Boards().Pic(0).I2c().Retimer(0, 0x30), nullptr);
  EXPECT_EQ(Boards().Pic(5).I2c().Retimer(0, 0x30), nullptr);
  EXPECT_EQ(Boards().Pic(3).I2c().Eeprom(1, 0xA0)->Size(), 0x2000);
  EXPECT_EQ(Boards().Pic(4).I2c().At(1, 0xA0), nullptr);
  EXPECT_EQ(Boards().Pic(9).I2c().At(2, 0x40), nullptr);
  EXPECT_NE(Boards().Pic(9).I2c().Registers(2, 0x50), nullptr);
  EXPECT_EQ(AnswerOf(Boards().Pic(3), XferCmd(1, 0xA0, {0, 0, 1}, 0)), Bytes{0});
  EXPECT_EQ(AnswerOf(Boards().Pic(3), ProbeCmd(1, 0xA0)), Bytes{1});
  EXPECT_EQ(AnswerOf(Boards().Pic(3), ProbeCmd(1, 0xA0)), Bytes{0}) << "one refusal";
  // Silent in the debug mode: nothing comes, but it still leaves the mode.
  sim::SdiPic& silent = Boards().Pic(2);
  EXPECT_EQ(AnswerOf(silent, ProbeCmd(0, 0x30)), Bytes{});
  EXPECT_EQ(AnswerOf(silent, {kEscByte, 0x03}), Bytes{});
  AnswerOf(silent, {kEscByte, 0x0D});
  EXPECT_EQ(silent.Mode(), sim::SdiPic::State::Application);

  InstallSim("sdi.i2c.eeprom = stuck\nsdi.state.debug = 0x001\n");
  sim::SdiPic& pic = Boards().Pic(0);
  EXPECT_EQ(AnswerOf(pic, XferCmd(1, 0xA0, {0, 1}, 0)), Bytes{0});
  for (int i = 0; i < 10; ++i) EXPECT_EQ(AnswerOf(pic, ProbeCmd(1, 0xA0)), Bytes{1}) << i;
}

TEST_F(SdiBridgeScenarioTest, TheUartTakesALongAnswerOverItsStatusReadsWithoutOverflow) {
  InstallSim("sdi.state.debug = 0x004\n");
  sim::HostSpace& s = Sim().Find<sim::CodecRegs>()->Space(2);
  s.Write(0x13BC, 4, 868);
  s.Write(0x1384, 4, 3);
  s.Write(0x1384, 4, 2);
  for (uint8_t b : XferCmd(0, 0x30, {0x00}, 200)) s.Write(0x1380, 4, b);
  // Each status read lets two more in; taking eight a read keeps up.
  size_t got = 0;
  for (int poll = 0; poll < 200 && got < 201; ++poll) {
    const uint32_t status = s.Read(0x138C, 4);
    ASSERT_EQ(status & 0x180, 0u) << poll;
    for (uint32_t k = 0; k < std::min<uint32_t>(status & 0x7F, 8); ++k, ++got) s.Read(0x1388, 4);
  }
  EXPECT_EQ(got, 201u);
}

}  // namespace
