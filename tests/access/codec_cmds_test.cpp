// The codec module I2C transfer, the I/O board query, the status check and the commands
// to every module of the active range.
#include "access/codec_cmds.h"

#include <gtest/gtest.h>

#include <vector>

#include "access/host_mailbox.h"
#include "codec_support.h"
#include "access/settings.h"

namespace {

using Bytes = std::vector<uint8_t>;

// CaptureNmm installs a handler for the 0x72 command. The handler keeps the first 48 bytes of each
// 0x72 command and zeroes bytes 16 to 23, one for each of eight modules, before returning 0. The
// returned vector grows with every later 0x72 command.
class CodecCmdsTest : public CodecTest {
 protected:
  // The 0x72 commands as the processor found them: bytes 0 to 47.
  std::vector<Bytes>& CaptureNmm() {
    Host().On(0x72, [this](sim::Unit& u) {
      nmm_.emplace_back(u.Memory(), u.Memory() + 48);
      for (uint32_t m = 0; m < 8; ++m) u.Poke(16 + m, 1, 0);
      return uint8_t(0);
    });
    return nmm_;
  }
  std::vector<Bytes> nmm_;
};

TEST_F(CodecCmdsTest, I2cWritesAndReadsADeviceOnTheModule) {
  // Module 2 without its ID EEPROM: nothing answers at bus 1, 0xA0 there.
  Install("codec.i2c = 3:1:A0\nfpga.eeprom = absent");
  std::vector<int32_t> data = {0x10, 0x1AB, 0xCD};
  int status = -1;
  // The frame is code 21 and 0xFF, then the device address, the bus, the write count at 4 and the
  // read count at 6, with the data from byte 16 as low bytes. The answer is 16 bytes plus the read
  // count.
  CodI2cCmd(3, 1, 0xA0, 3, 0, status, data);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].frame,
            (Bytes{21, 0xFF, 0xA0, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0xAB, 0xCD}));
  EXPECT_EQ(sent_[0].Back(), 16);
  EXPECT_EQ(status, 0);
  // The first data byte, 0x10, sets the device's register pointer, so 0xAB goes to 0x10 and 0xCD
  // to 0x11.
  EXPECT_EQ((*Regs().I2c(3).Registers(1, 0xA0))[0x11], 0xCD);

  std::vector<int32_t> back = {0x10, -1, -1};
  // The write of the pointer 0x10 is followed by a read of 2 bytes. They come back from element 0
  // on, and element 2 is left as it was.
  CodI2cCmd(3, 1, 0xA1, 1, 2, status, back);
  EXPECT_EQ(sent_[1].Back(), 18);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(back, (std::vector<int32_t>{0xAB, 0xCD, -1}));

  CodI2cCmd(2, 1, 0xA0, 1, 1, status, back);
  // The status alone carries the failure; no report is raised.
  EXPECT_EQ(status, 1) << "no such device on module 2";
  EXPECT_TRUE(frames_->shots.empty()) << "the acknowledge is not looked at";
}

TEST_F(CodecCmdsTest, I2cCountsStayWithinTheFrameAndTheArray) {
  std::vector<int32_t> data(300, 7);
  int status = 0;
  CodI2cCmd(0, 0, 0x50, 300, 300, status, data);
  // Both counts of 300 are cut to 240, and 16 header bytes plus 240 make 256 out.
  EXPECT_EQ(sent_[0].frame[4], 240);
  EXPECT_EQ(sent_[0].frame[6], 240);
  EXPECT_EQ(sent_[0].Out(), 256);
  std::vector<int32_t> one = {0x05};
  CodI2cCmd(0, 0, 0x50, 4, 3, status, one);
  // The write count is also cut to the array's size, and the array is not enlarged.
  EXPECT_EQ(sent_[1].frame[4], 1) << "only the elements the array has";
  EXPECT_EQ(one.size(), 1u);
}

TEST_F(CodecCmdsTest, IoBoardQueryServesModeZeroOnly) {
  Regs().IoBrdInfo(5) = {1, 2, 3, 4, 5, 6, 7, 0x88};
  std::vector<int32_t> result(8, -1);
  N4mIoBrdMgt(0, result, 5);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].frame, (Bytes{33, 0xFF, 0}));
  EXPECT_EQ(sent_[0].Back(), 12);
  // Mode 0 sends code 33, 0xFF and the mode. The eight information bytes of the board fill result.
  EXPECT_EQ(result, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 0x88}));

  std::vector<int32_t> unset(8, -1);
  // Each report waits for a key, and F9 dismisses it. A mode other than 0 is refused before
  // anything is sent: the channel is shown in hex and result is untouched.
  Press({"F9"});
  N4mIoBrdMgt(1, unset, 0xA);
  EXPECT_TRUE(Shown("N4mIoBrdMgt - Bad Mode - Ch=A Mode=0x1"));
  EXPECT_EQ(sent_.size(), 1u) << "nothing sent";
  EXPECT_EQ(unset, std::vector<int32_t>(8, -1));

  Install("codec.bad_ack = 0x01");
  Press({"F9"});
  N4mIoBrdMgt(0, result, 0);
  EXPECT_TRUE(Shown("N4mIoBrdMgt - Bad Ack - Ch=0"));
  // No key is left, so the report took exactly one.
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(CodecCmdsTest, StatusCheckPrintsABadAcknowledgeAtTheCursor) {
  RdCodStatus(0x33, 1);
  // The frame is code 31, 0 and the first argument, with a 2-byte answer; a good acknowledge
  // prints nothing on row 1.
  EXPECT_EQ(sent_[0].frame, (Bytes{31, 0, 0x33}));
  EXPECT_EQ(sent_[0].Back(), 2);
  EXPECT_EQ(Row(1).find("Bad DPRAM ACK!"), std::string::npos);

  Install("codec.bad_ack = 0x02");
  Press({"a"});
  // A bad acknowledge prints at row 1 and waits for one key.
  RdCodStatus(0, 1);
  EXPECT_EQ(Row(1).substr(0, 14), "Bad DPRAM ACK!");
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(CodecCmdsTest, DprvGoesAsOneMultiModuleCommandOnNewerHosts) {
  std::vector<Bytes>& nmm = CaptureNmm();
  G.gEnQ3M = 3;
  G.gMod0 = 1;
  G.gMod1 = 3;
  G.gRevV = 201;
  // Bytes 2 and 3 carry the length (32) and byte 4 the mask of modules G.gMod0 to G.gMod1. In this
  // form flags 0xFD go as 3, byte 9 of the command gets 0x80, and the last argument rides in byte
  // 11.
  WrCmdDprv(1, 0x11, 0x22, 0xFD, 0x66, 0x77, 0xBB);
  ASSERT_EQ(nmm.size(), 1u);
  EXPECT_TRUE(sent_.empty());
  const Bytes& m = nmm[0];
  EXPECT_EQ(m[2] | m[3] << 8, 32);
  EXPECT_EQ(m[4], 0x0E) << "modules 1 to 3";
  EXPECT_EQ(m[5] | m[6] << 8, 1000);
  EXPECT_EQ(Bytes(m.begin() + 8, m.begin() + 20), (Bytes{42, 0, 1, 0x11, 0x22, 3, 0x66, 0x77, 0, 0x80, 0, 0xBB}));

  G.gRevV = 0;
  // With gEnQ3M still 3, a gRevV of 0 also goes as the multi-module command.
  WrCmdDprv(0, 0x11, 0x22, 0xFD, 0x66, 0x77, 0xBB);
  EXPECT_EQ(Bytes(nmm[1].begin() + 8, nmm[1].begin() + 14), (Bytes{42, 0, 0, 0, 0, 1}))
      << "selector 0 sends no values; flags bit 0 only";
}

TEST_F(CodecCmdsTest, DprvGoesToEachModuleOnTheOldHostAndReportsBadOnes) {
  // Bit 2 of the bad-acknowledge mask fails module 2 with code 0x3C. With gEnQ3M 0 each module
  // from 1 to 3 gets its own 32-byte command.
  Install("codec.bad_ack = 0x04\ncodec.bad_ack.code = 0x3C");
  G.gEnQ3M = 0;
  G.gMod0 = 1;
  G.gMod1 = 3;
  Press({"F9"});
  WrCmdDprv(1, 0x11, 0x22, 0xFD, 0x66, 0x77, 0xBB);
  ASSERT_EQ(sent_.size(), 3u) << "module 3 is still served after module 2's report";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sent_[size_t(i)].Module(), i + 1);
    EXPECT_EQ(sent_[size_t(i)].Out(), 32);
    EXPECT_EQ(sent_[size_t(i)].Back(), 2);
  }
  EXPECT_EQ(Bytes(sent_[0].frame.begin(), sent_[0].frame.begin() + 12),
            (Bytes{42, 0, 1, 0x11, 0x22, 0xFD, 0x66, 0x77, 0, 0, 0, 0}))
      << "raw flags, byte 11 not sent";
  EXPECT_TRUE(Shown("WrCmdDprv Cmd:74 00 02 02  00 00 00 00 00 00 00    N3MErr:3C"));
  EXPECT_EQ(Keys().Left(), 0u) << "one report";
}

TEST_F(CodecCmdsTest, AllModCarriesTheStartWord) {
  std::vector<Bytes>& nmm = CaptureNmm();
  G.gMod0 = 0;
  G.gMod1 = 7;
  G.gLowResMask = 0x7;
  G.gN4mStartFeat = int32_t(0x8123457F);
  // Mask 0xFF covers modules 0 to 7. Each argument keeps only its low byte; of the start word,
  // only the low byte 0x7F and bit 31 (0x80 in byte 23) arrive.
  WrCmdAllMod(0x102, 0x203, 0x304);
  ASSERT_EQ(nmm.size(), 1u);
  EXPECT_EQ(nmm[0][4], 0xFF);
  EXPECT_EQ(nmm[0][5] | nmm[0][6] << 8, 1000);
  EXPECT_EQ(Bytes(nmm[0].begin() + 8, nmm[0].begin() + 24),
            (Bytes{41, 0, 0x02, 0, 0x03, 0, 0, 0, 0x04, 0, 0, 0, 0x7F, 0, 0, 0x80}));
  // WrCmdModMask sends to the mask it is given instead of the module range.
  WrCmdModMask(0x24, 1, 2, 3);
  EXPECT_EQ(nmm[1][4], 0x24);
}

}  // namespace
