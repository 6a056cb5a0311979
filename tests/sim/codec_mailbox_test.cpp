// The codec boards as the PC's legacy ports reach them: base-board registers, the
// mailbox's port protocol, pages and doorbell, the modules' acknowledge, and the module
// firmware's answers to requests it cannot carry out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/window.h"
#include "sim/codec_base_boards.h"
#include "sim/codec_firmware.h"
#include "sim/codec_mailbox.h"
#include "sim/codec_regs.h"
#include "sim_fixture.h"

namespace {

constexpr int kCommon = 0x31E;

class CodecMailboxTest : public SimTest {
 protected:
  sim::CodecMailbox& Mbx() { return *Sim().Find<sim::CodecMailbox>(); }
  sim::CodecBaseBoards& Bases() { return *Sim().Find<sim::CodecBaseBoards>(); }
  sim::CodecFirmware& Fw() { return *Sim().Find<sim::CodecFirmware>(); }
  uint8_t Reg(int port, int index) {
    PortIdxWr8(port, uint8_t(index));
    return PortRd8(port);
  }
  // Mailbox set-up through a common port.
  void Addr(int address, int last = 0x0C, int port = kCommon) {
    PortIdxWr8(port, (address & 0x300) ? 0x03 : 0x0E);
    PortWr8(port, uint8_t(address));
    PortIdxWr8(port, uint8_t(last));
  }
  void Page(int page, int port = kCommon) {
    Addr(0x2A, 0x0C, port);
    PortWr8(port, uint8_t(page));
  }
  void Select(int value, int port = kCommon) {
    PortIdxWr8(port, 0x0F);
    PortWr8(port, uint8_t(value));
  }
  void Ring(int port = kCommon) {
    Addr(0x2C, 0x0C, port);
    PortWr8(port, 0);
    PortWr8(port, 1);
  }
  // A request of module m: bytes from 1 into its slot through its base port, the command.
  void Request(int m, const std::vector<uint8_t>& bytes, int common = kCommon) {
    const int slot = sim::CodecMailbox::SlotAddr(m);
    Page(1, common);
    Addr(slot + 1, 0x0D, common);
    for (size_t i = 1; i < bytes.size(); ++i) PortWr8(m < 4 ? 0x310 : 0x312, bytes[i]);
    Addr(slot, 0x0C, common);
    PortWr8(common, bytes[0]);
    Ring(common);
  }
};

TEST_F(CodecMailboxTest, BaseBoardRegistersFollowTheScenario) {
  InstallSim("codec.modules = 0x1D\ncodec.base1.rbf = 0x0D\ncodec.base2.pcb = 7\ncodec.base2.ide = 0x33");
  EXPECT_EQ(Reg(0x310, 0), 0xD0);
  EXPECT_EQ(Reg(0x310, 1), 0xC0) << "positions 0, 2 and 3 fitted";
  EXPECT_EQ(Reg(0x310, 2), 0x0D);
  EXPECT_EQ(Reg(0x312, 1), 0x33) << "as given";
  EXPECT_EQ(Reg(0x312, 3), 7);
  // Writes to the identification registers are kept apart; others read back.
  PortIdxWr8(0x310, 0);
  PortWr8(0x310, 3);
  EXPECT_EQ(Reg(0x310, 0), 0xD0);
  EXPECT_EQ(Bases().Written(1, 0), 3);
  PortIdxWr8(0x312, 11);
  PortWr8(0x312, 0xC2);
  EXPECT_EQ(Reg(0x312, 11), 0xC2);
  EXPECT_EQ(Reg(0x310, 11), 0) << "each board has its own";

  InstallSim("codec.modules = 0x03");
  EXPECT_EQ(Reg(0x310, 1), 0x40);
  EXPECT_EQ(Reg(0x312, 1), 0x00) << "a board without modules";
}

TEST_F(CodecMailboxTest, AMissingBoardFloats) {
  InstallSim("codec.base2.id = 0xFF");
  EXPECT_EQ(Reg(0x312, 0), 0xFF);
  EXPECT_EQ(Reg(0x312, 2), 0xFF);
  EXPECT_EQ(PortIdxRd8(0x312), 0xFF);
  EXPECT_EQ(Reg(0x310, 0), 0xD0);
  InstallSim("codec.base1.id = 0xFF\ncodec.base2.id = 0xFF");
  Select(1);
  EXPECT_EQ(Mbx().BoardSelect(), 0) << "no codec board: the common port floats too";
  EXPECT_EQ(PortRd8(kCommon), 0xFF);
}

TEST(CodecBaseBoardsTest, TheUartRegistersOfEachPosition) {
  // A board on its own: no model of the microcontrollers has taken its UARTs.
  sim::CodecBaseBoards b{sim::Scenario()};
  for (char c : std::string("AB")) b.SetReg(2, 32 + 4 * 2, uint8_t(c));
  EXPECT_EQ(b.Sent(2, 2), "AB");
  EXPECT_EQ(b.Reg(2, 32 + 4 * 2), 0) << "transmitter free, nothing received";
  b.SetReg(2, 32 + 4 * 2 + 1, 0x81);
  EXPECT_EQ(b.Reg(2, 32 + 4 * 2 + 1), 0x81) << "the other three keep what was written";
  // Another model may take the registers over.
  std::vector<int> seen;
  b.SetUart(
      1, 1, [](int reg) { return uint8_t(0x50 + reg); },
      [&seen](int reg, uint8_t v) { seen.push_back(reg * 256 + v); });
  EXPECT_EQ(b.Reg(1, 32 + 4 + 1), 0x51);
  b.SetReg(1, 32 + 4 + 2, 0x99);
  EXPECT_EQ(seen, (std::vector<int>{2 * 256 + 0x99}));
  EXPECT_EQ(b.Sent(1, 1), "");
  EXPECT_EQ(b.Reg(1, 32), 0) << "position 0 is still the board's own";
}

TEST_F(CodecMailboxTest, PagesBankTheSlotsButNotTheRegisters) {
  Page(3);
  Addr(0x40);
  PortWr8(kCommon, 0x33);
  Addr(0x27F);  // high bank through control 0x03
  PortWr8(kCommon, 0x7F);
  Page(4);
  Addr(0x40);
  PortWr8(kCommon, 0x44);
  EXPECT_EQ(Mbx().Byte(3, 0x40), 0x33);
  EXPECT_EQ(Mbx().Byte(4, 0x40), 0x44);
  EXPECT_EQ(Mbx().Byte(3, 0x27F), 0x7F);
  EXPECT_EQ(Mbx().Page(), 4);
  Addr(0x2A);
  EXPECT_EQ(PortRd8(kCommon), 4) << "the page register reads back on any page";
  // Auto-increment through a base port after 0x0D on the common port; a control byte on
  // the base port itself turns its data byte back to the board's registers.
  Page(3);
  Addr(0x40, 0x0D);
  PortWr8(0x310, 1);
  PortWr8(0x310, 2);
  EXPECT_EQ(Mbx().Byte(3, 0x40), 1);
  EXPECT_EQ(Mbx().Byte(3, 0x41), 2);
  EXPECT_EQ(Reg(0x310, 0), 0xD0);
  PortWr8(0x310, 9);  // still the register (index 0): kept apart
  EXPECT_EQ(Mbx().Byte(3, 0x42), 0);
  Addr(0x42, 0x0D);
  EXPECT_EQ(PortRd8(0x310), 0);
}

TEST_F(CodecMailboxTest, TheDoorbellRingsOnZeroThenOneWhenSelected) {
  ExpectProtocolFaults({"doorbell written 1 without a 0 before it", "doorbell with no command byte written"});
  Sim().Find<sim::CodecRegs>()->SetReg(2, 0x10, 1, 0x77);
  const std::vector<uint8_t> rd8 = {11, 0xFF, 1, 0, 0x10, 0, 0, 0};
  Request(2, rd8);
  EXPECT_EQ(Mbx().Doorbells(), 0) << "the codec boards are not selected yet";
  EXPECT_EQ(Mbx().Byte(1, 0x81), 0xFF);
  Select(1);
  Request(2, rd8);
  EXPECT_EQ(Mbx().Doorbells(), 1);
  EXPECT_EQ(Mbx().Byte(1, 0x81), 0);
  EXPECT_EQ(Mbx().Byte(1, 0x86), 0x77);
  PortWr8(kCommon, 1);  // 1 again without 0: no ring
  EXPECT_EQ(Mbx().Doorbells(), 1);
  // A doorbell with no command byte written since: nobody works.
  Mbx().SetByte(1, 0x81, 0x55);
  Ring();
  EXPECT_EQ(Mbx().Doorbells(), 2);
  EXPECT_EQ(Mbx().Byte(1, 0x81), 0x55);
}

TEST_F(CodecMailboxTest, ASlowModuleShowsBusyForItsReadsAndEachReadCostsBusTime) {
  InstallSim("codec.mbx.slow = 0x20\ncodec.mbx.slow_reads = 3\ncodec.mbx.read_ns = 1000");
  Select(1);
  Request(5, {20, 0xFF, 1, 0, 0, 0, 0, 0});
  Page(1);
  Addr(sim::CodecMailbox::SlotAddr(5) + 1);
  const int64_t t0 = NowMs();
  std::vector<int> acks;
  for (int i = 0; i < 1000; ++i) acks.push_back(PortRd8(0x312));
  EXPECT_EQ((std::vector<int>(acks.begin(), acks.begin() + 5)), (std::vector<int>{0xFF, 0xFF, 0xFF, 0, 0}));
  EXPECT_EQ(Mbx().AckReads(5), 1000);
  EXPECT_EQ(NowMs() - t0, 1) << "1000 reads of 1 us";
}

TEST_F(CodecMailboxTest, AnOldLoneBaseBoardCarriesTheMailboxOnItsOwnPort) {
  InstallSim("codec.base2.id = 0xFF\ncodec.base1.rbf = 10");
  EXPECT_EQ(Bases().CommonPort(), 0x310);
  Select(1, 0x310);
  Sim().Find<sim::CodecRegs>()->SetReg(1, 0x10, 1, 0x42);
  Request(1, {11, 0xFF, 1, 0, 0x10, 0, 0, 0}, 0x310);
  EXPECT_EQ(Mbx().Byte(1, 0x66), 0x42);
  EXPECT_EQ(Reg(0x310, 3), 0x01) << "index 3 reads the PCB register";
  EXPECT_EQ(PortRd8(kCommon), 0xFF) << "0x31E is not there";

  InstallSim("codec.base2.id = 0xFF\ncodec.base1.rbf = 11");
  EXPECT_EQ(Bases().CommonPort(), kCommon);
}

TEST_F(CodecMailboxTest, TheFirmwareRefusesWhatItCannotDo) {
  ExpectProtocolFaults({"codec firmware: module 0: "});
  sim::CodecFirmware& fw = Fw();
  struct Case {
    std::vector<uint8_t> request;
    uint8_t ack;
  } cases[] = {
      {{99}, sim::CodecFirmware::kAckRefused},                       // unknown command
      {{46, 0xFF, 3, 0}, sim::CodecFirmware::kAckRefused},           // width code 3
      {{13, 0xFF, 0xF9, 0x03}, sim::CodecFirmware::kAckRefused},     // 1017 bytes
      {{33, 0xFF, 1}, sim::CodecFirmware::kAckRefused},              // information mode 1
      {{34, 0xFF, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}, sim::CodecFirmware::kAckNoTransfer},  // block, no first
      {{34, 0xFF, 0, 1, 4, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0x03}, sim::CodecFirmware::kAckRefused},  // past 64 MB
      {{34, 0xFF, 7}, sim::CodecFirmware::kAckRefused},
      {{39, 0xFF, 4, 0}, sim::CodecFirmware::kAckNoTransfer},        // block, no start
      {{39, 0xFF, 4, 0x82}, sim::CodecFirmware::kAckNoTransfer},     // end, no start
      {{39, 0xFF, 3, 0, 'N', 'O'}, sim::CodecFirmware::kAckNoConfig},
      {{39, 0xFF, 10, 0, 0x54, 0x4F, 0x4C, 0x53, 0, 0, 0, 0}, sim::CodecFirmware::kAckBadGuard},
      {{39, 0xFF, 5, 32}, sim::CodecFirmware::kAckNoSlot},
      {{34, 0xFF, 1}, sim::CodecFirmware::kAckBadHeader},           // script, no header
      {{39, 0xFF, 16}, sim::CodecFirmware::kAckRefused},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> slot(1024, 0);
    std::copy(c.request.begin(), c.request.end(), slot.begin());
    EXPECT_EQ(fw.Execute(0, slot), c.ack) << int(c.request[0]) << "/" << int(c.request.size() > 2 ? c.request[2] : 0);
  }
  // A transfer started without a name is refused at its end; a full set of slots too.
  std::vector<uint8_t> slot(1024, 0);
  slot[0] = 39, slot[2] = 4, slot[3] = 0x81;
  EXPECT_EQ(fw.Execute(0, slot), 0);
  slot[3] = 0x82;
  EXPECT_EQ(fw.Execute(0, slot), sim::CodecFirmware::kAckRefused);
  for (auto& c : fw.Mod(0).slots) c.name = "FULL";
  slot[3] = 0x81, slot[4] = 'Z';
  EXPECT_EQ(fw.Execute(0, slot), 0);
  slot[3] = 0x82;
  EXPECT_EQ(fw.Execute(0, slot), sim::CodecFirmware::kAckNoSlot);
}

TEST_F(CodecMailboxTest, PerModuleVersionsAndSlotNamesFromTheScenario) {
  InstallSim("codec.versions = 2:01.02.03.04.05, 5:a0-b1/2/3.4\ncodec.fpga.slots = A - C D E F G H");
  EXPECT_EQ(Fw().Mod(2).version, (std::array<uint8_t, 5>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Fw().Mod(5).version, (std::array<uint8_t, 5>{0xA0, 0xB1, 2, 3, 4}));
  EXPECT_EQ(Fw().Mod(3).version, (std::array<uint8_t, 5>{0x81, 0x07, 0x20, 0x03, 0x12})) << "the default";
  EXPECT_EQ(Fw().Mod(0).slots[0].name, "A");
  EXPECT_EQ(Fw().Mod(0).slots[1].name, "") << "\"-\" is an empty slot";
  EXPECT_EQ(Fw().Mod(7).slots[7].name, "H");
}

}  // namespace
