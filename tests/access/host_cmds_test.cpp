// The host I2C transfer, the multi-module codec command and the commands without callers.
#include "access/host_cmds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frames.h"
#include "access/host_mailbox.h"
#include "access/settings.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"

namespace {

class HostCmdsTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
  }
  sim::HostCpu& Host() { return *Sim().Find<sim::HostCpu>(); }
  bool Shown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }
  // The mailbox as the processor found it at the doorbell of the given code.
  std::vector<uint8_t>& Capture(uint8_t code, uint8_t status = 0) {
    Host().On(code, [this, code, status](sim::Unit& u) {
      seen_.assign(u.Memory(), u.Memory() + 600);
      if (code == 0x72)  // every module good
        for (uint32_t m = 0; m < 8; ++m) u.Poke(16 + m, 1, 0);
      return status;
    });
    return seen_;
  }

  Frames* frames_ = nullptr;
  std::vector<uint8_t> seen_;
};

// Element 0 is the start register and the low bytes of the rest follow it, so 0x1AB lands as 0xAB
// in register 0x10 and 0x33 in 0x12. The read call writes one address byte and returns two bytes
// into the array from element 0. The mailbox holds address 0xA1 at 2, bus 1 at 3, write count 1 at
// 4 and read count 2 at 6.
TEST_F(HostCmdsTest, I2cWritesThenReadsBackOnAPlacedDevice) {
  InstallSim("host.i2c = 1:A0, 0:30");
  std::vector<int32_t> data = {0x10, 0x1AB, 0x22, 0x33};
  int status = -1;
  I2cCmd(1, 0xA0, 4, 0, status, data);
  EXPECT_EQ(status, 0);
  auto* regs = Host().I2c().Registers(1, 0xA0);
  ASSERT_NE(regs, nullptr);
  EXPECT_EQ((*regs)[0x10], 0xAB) << "the low byte of each element";
  EXPECT_EQ((*regs)[0x12], 0x33);

  std::vector<int32_t> back = {0x11, -1, -1, -1};
  I2cCmd(1, 0xA1, 1, 2, status, back);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(back, (std::vector<int32_t>{0x22, 0x33, -1, -1}));
  EXPECT_EQ(DprRd8(2), 0xA1);
  EXPECT_EQ(DprRd8(3), 1);
  EXPECT_EQ(DprRd8(4), 1);
  EXPECT_EQ(DprRd8(6), 2);
}

// A device that does not answer gives status 2 and no message. The host's error is left pending
// because this wait is unchecked.
TEST_F(HostCmdsTest, AnUnansweredI2cAddressGivesAStatusWithoutAMessage) {
  InstallSim("host.i2c = 1:A0");
  std::vector<int32_t> data(2, 7);
  int status = 0;
  I2cCmd(2, 0xA0, 1, 1, status, data);
  EXPECT_EQ(status, 2);
  EXPECT_TRUE(frames_->shots.empty());
  EXPECT_TRUE(Host().ErrorPending()) << "the acknowledge is not given for an unchecked wait";
}

// A write count of 5 on a 2-element array is sent as 2, so register 6 never gets the stale 0xEE at
// mailbox offset 18. A read of 40 fills only the one element, and a read count of 300 is written
// as 255.
TEST_F(HostCmdsTest, I2cCountsBeyondTheArrayStayInsideIt) {
  InstallSim("host.i2c = 0:50");
  DprWr8(18, 0xEE);  // a stale mailbox byte
  std::vector<int32_t> data = {0x05, 0x77};
  int status = -1;
  I2cCmd(0, 0x50, 5, 0, status, data);
  EXPECT_EQ(DprRd8(4), 2) << "only the bytes the array holds are named";
  auto& regs = *Host().I2c().Registers(0, 0x50);
  EXPECT_EQ(regs[5], 0x77);
  EXPECT_EQ(regs[6], 0x00) << "the stale byte did not reach the device";

  std::vector<int32_t> one = {0x05};
  I2cCmd(0, 0x50, 1, 40, status, one);
  EXPECT_EQ(one, (std::vector<int32_t>{0x77}));
  I2cCmd(0, 0x50, 1, 300, status, one);
  EXPECT_EQ(DprRd8(6), 255);
}

// Layout: code 0x72, 0x80, the size as two little-endian bytes, the mask's low byte (0x05 from
// 0x105), the last argument 500 as two bytes, and the data from offset 8. Each element is cut to
// its low byte, so element 300 becomes 44.
TEST_F(HostCmdsTest, WrCmdNMMSendsUpTo512Bytes) {
  std::vector<uint8_t>& seen = Capture(0x72);
  std::vector<int32_t> data(512);
  for (int i = 0; i < 512; ++i) data[size_t(i)] = i;
  WrCmdNMM(0x105, 512, data, 500);
  ASSERT_EQ(seen.size(), 600u);
  EXPECT_EQ(seen[0], 0x72);
  EXPECT_EQ(seen[1], 0x80);
  EXPECT_EQ(seen[2] | seen[3] << 8, 512);
  EXPECT_EQ(seen[4], 0x05) << "the mask's low byte";
  EXPECT_EQ(seen[5] | seen[6] << 8, 500);
  EXPECT_EQ(seen[8], 0x00);
  EXPECT_EQ(seen[8 + 300], 300 & 0xFF);
  EXPECT_EQ(seen[8 + 511], 0xFF);
  EXPECT_TRUE(frames_->shots.empty());
}

// Sizes 513 and -1 are each refused with a "Size Ovfl" message before any bus access. Each message
// takes its own F9.
TEST_F(HostCmdsTest, WrCmdNMMRefusesLargerSizesWithoutTouchingTheMailbox) {
  InstallSim("trace = t.trc");
  std::vector<int32_t> data(600);
  Press({"F9"});
  WrCmdNMM(1, 513, data, 500);
  EXPECT_TRUE(Shown("WrCmdNMM Size Ovfl:  513 "));
  EXPECT_TRUE(TraceAccesses("t.trc").empty());
  Press({"F9"});
  WrCmdNMM(1, -1, data, 500);
  EXPECT_TRUE(Shown("WrCmdNMM Size Ovfl: -1 "));
  EXPECT_TRUE(TraceAccesses("t.trc").empty());
}

// Mask 0x3D names modules 0 and 2 to 5, so error bytes at modules 1 and 6 go unreported. Mask 0x43
// names 0, 1 and 6, and the message shows the command bytes and all eight error bytes. WrCmdNMM2
// drops bits 6 and 7 (0xC2 becomes 0x02) and shows six error bytes. With module 1 cleared, mask
// 0xC0 reports nothing although module 6 still holds 0xE6.
TEST_F(HostCmdsTest, WrCmdNMMReportsErrorBytesOfTheMaskOnly) {
  uint8_t errors[8] = {};
  Host().On(0x72, [&errors](sim::Unit& u) {
    for (uint32_t m = 0; m < 8; ++m) u.Poke(16 + m, 1, errors[m]);
    return uint8_t(0);
  });
  const std::vector<int32_t> cmd = {0x11, 0x22, 0x33};
  errors[1] = 0xE1;
  errors[6] = 0xE6;
  WrCmdNMM(0x3D, 3, cmd, 100);  // modules 0, 2 to 5
  EXPECT_TRUE(frames_->shots.empty()) << "modules 1 and 6 are not asked";

  Press({"F9"});
  WrCmdNMM(0x43, 3, cmd, 100);  // modules 0, 1 and 6
  EXPECT_TRUE(Shown("WrCmdNMM Cmd:72 00 03 00 43 64 00  11 22 33   N3MErr:00 E1 00 00 00 00 E6 00 "));

  frames_->shots.clear();
  Press({"F9"});
  const std::vector<uint8_t> cmd2 = {0x11, 0x22, 0x33};
  WrCmdNMM2(0xC2, 3, cmd2, 100);  // module 1; bits 6 and 7 are not sent
  EXPECT_EQ(DprRd8(4), 0x02);
  EXPECT_TRUE(Shown("WrCmdNMM Cmd:72 00 03 00 02 64 00  11 22 33    N3MErr:00 E1 00 00 00 00 "));

  frames_->shots.clear();
  errors[1] = 0;
  WrCmdNMM2(0xC0, 3, cmd2, 100);
  EXPECT_TRUE(frames_->shots.empty()) << "WrCmdNMM2 looks at modules 0 to 5 only";
}

// With modules 0 to 3 fitted, stopping mask 0x30 hits modules 4 and 5. The simulator marks module
// 4's error byte 0xFF, and the message shows the two-byte command 2B 00 sent with 2000 (D0 07).
TEST_F(HostCmdsTest, TheSimulatedHostReportsModulesThatAreNotFitted) {
  InstallSim("codec.modules = 0x0F");
  Press({"F9"});
  VcodStop(0x30);
  EXPECT_TRUE(Shown("WrCmdNMM Cmd:72 00 02 00 30 D0 07  2B 00"));
  EXPECT_EQ(DprRd8(16 + 4), 0xFF);
}

// gMod0 2 to gMod1 5 gives mask 0x3C, sent as the two bytes 43 0 with 2000.
TEST_F(HostCmdsTest, VcodStopAllStopsTheActiveRange) {
  std::vector<uint8_t>& seen = Capture(0x72);
  G.gMod0 = 2;
  G.gMod1 = 5;
  VcodStopAll();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[4], 0x3C);
  EXPECT_EQ(seen[2] | seen[3] << 8, 2);
  EXPECT_EQ(seen[5] | seen[6] << 8, 2000);
  EXPECT_EQ(seen[8], 43);
  EXPECT_EQ(seen[9], 0);
}

// Each case captures its code and checks the bytes at the given offsets. The 0x91 data starts at
// offset 4 as low bytes: 0x100 gives 0, and 0x13B at offset 63 gives 59. QmmCmdD2 puts 0x12345
// little-endian from offset 4 after the 7 at offset 3.
TEST_F(HostCmdsTest, CommandsWithoutCallersSendTheirBytes) {
  std::vector<int32_t> sixty(60);
  for (int i = 0; i < 60; ++i) sixty[size_t(i)] = 0x100 + i;
  struct Case {
    uint8_t code;
    std::function<void()> send;
    std::vector<std::pair<int, int>> bytes;  // offset, value
  } cases[] = {
      {0x0E, [] { QmmCmd0E(1, 2, 3, 0x104); }, {{2, 1}, {3, 2}, {4, 3}, {5, 4}}},
      {0x8D, [] { QmmCmd8D(0x41, 0x42); }, {{2, 0x41}, {3, 0x42}}},
      {0x91, [&] { QmmCmd91(1, sixty); }, {{2, 1}, {4, 0x00}, {63, 59}}},
      {0xD1, [] { QmmCmdD1(0x5A); }, {{2, 0x5A}}},
      {0xD2, [] { QmmCmdD2(7, 0x12345); }, {{3, 7}, {4, 0x45}, {5, 0x23}}},
      {0xD4, [] { QmmCmdD4(0xA5); }, {{2, 0xA5}}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t>& seen = Capture(c.code);
    seen.clear();
    c.send();
    ASSERT_FALSE(seen.empty()) << int(c.code);
    EXPECT_EQ(seen[0], c.code);
    EXPECT_EQ(seen[1], 0x80);
    for (auto [off, value] : c.bytes) EXPECT_EQ(seen[size_t(off)], value) << int(c.code) << " byte " << off;
  }

  // The old form of 0x91 with flag 0 leaves bytes 4 on alone.
  DprWr8(4, 0x99);
  QmmCmd91(0, sixty);
  EXPECT_EQ(DprRd8(4), 0x99);
}

// The handler writes count 3 only when mailbox byte 2 is 0. QmmCmdD0(2) gets count 0 and copies
// nothing, while QmmCmdD0(1) gets count 3 and copies 61 bytes from offset 16. QmmCmdD3 returns the
// byte at offset 16, and QmmCmdD1 shows status 0x0E because its wait is checked.
TEST_F(HostCmdsTest, RepliesOfTheCommandsWithoutCallers) {
  Host().On(0xD0, [](sim::Unit& u) {
    u.Poke(8, 1, u.Peek(2, 1) == 0 ? 3 : 0);
    for (uint32_t i = 0; i < 70; ++i) u.Poke(16 + i, 1, 0x40 + i);
    return uint8_t(0);
  });
  std::vector<int32_t> data(64, -1);
  int count = -1;
  QmmCmdD0(2, count, data);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(data[0], -1) << "nothing copied for a count of 0";
  QmmCmdD0(1, count, data);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(data[0], 0x40);
  EXPECT_EQ(data[60], 0x40 + 60);
  EXPECT_EQ(data[61], -1) << "61 bytes";

  Host().On(0xD3, [](sim::Unit& u) { return u.Poke(16, 1, 0xC3), uint8_t(0); });
  EXPECT_EQ(QmmCmdD3(), 0xC3);

  Host().On(0xD1, [](sim::Unit&) { return uint8_t(0x0E); });
  Press({"F9"});
  QmmCmdD1(1);  // an error status, checked
  EXPECT_TRUE(Shown("Wack ErSta:  D1 0E"));
}

}  // namespace
