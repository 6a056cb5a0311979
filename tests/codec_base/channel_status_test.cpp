// The compact channel and link status blocks other screens show: counts kept across
// calls and modules until a clear, where they stop, and their colours.
#include "codec_base/channel_status.h"

#include <gtest/gtest.h>

#include "access/codec_mbx.h"
#include "codec_base_support.h"
#include "sim/fpga_module.h"
#include "sim/stream_cores.h"

namespace {

using ChannelStatusTest = CodecBaseTest;

// The call with 1 clears the sums and then adds the 3 CRC errors of module 0, channel 0. The call
// with 0 adds them again, giving 006.
TEST_F(ChannelStatusTest, ChannelCountsAddUpAcrossCallsAndModulesUntilCleared) {
  Start("codec.chan.faults = 0:0:crc:3 1:0:crc:4 0:1:err 0:2:novideo");
  VSelMod(0);
  Tq27n_DisChErr(10, 5, 1);
  Tq27n_DisChErr(10, 5, 0);
  EXPECT_EQ(Text(10, 5, 14), "1    00    006");
  EXPECT_EQ(Fg(10, 5), 10);
  EXPECT_EQ(Fg(10, 10), 10);
  EXPECT_EQ(Fg(10, 16), 12);
  // Channel 1 counts one error per call, so two calls show 02.
  EXPECT_EQ(Text(11, 5, 14), "1    02    000");
  EXPECT_EQ(Fg(11, 10), 12);
  EXPECT_EQ(Fg(11, 16), 10);
  // No video: the bit red, the counts grey.
  EXPECT_EQ(Text(12, 5, 1), "0");
  EXPECT_EQ(Fg(12, 5), 12);
  EXPECT_EQ(Fg(12, 10), 7);
  EXPECT_EQ(Fg(12, 16), 7);
  // After the block the screen's colour is back to 7.
  EXPECT_EQ(Screen().Fg(), 7);

  // Another module's channel 0 adds to the same count.
  VSelMod(1);
  // Module 1's 4 CRC errors on channel 0 add to the same sum, giving 010. A call with the clear
  // flag starts again at 004.
  Tq27n_DisChErr(10, 5, 0);
  EXPECT_EQ(Text(10, 16, 3), "010");
  Tq27n_DisChErr(10, 5, 1);
  EXPECT_EQ(Text(10, 16, 3), "004");
}

TEST_F(ChannelStatusTest, ChannelCountsStopAt99And999) {
  Start("codec.chan.faults = 0:0:crc:7F 0:0:err");
  // 120 calls each add 0x7F CRC errors and one error. The shown counts hold at 99 and 999 instead
  // of growing past their widths.
  for (int i = 0; i < 120; ++i) Tq27n_DisChErr(1, 1, 0);
  EXPECT_EQ(Text(1, 1, 14), "1    99    999");
}

TEST_F(ChannelStatusTest, LinkCountersAndTheirClear) {
  Start("fpga.counters.codec = 0:130C:5 0:1318:10 0:135C:1");
  VSelMod(0);
  Tq27n_DisLinkStat(3, 20, 0);
  const char* link0[] = {"00000005", "00000000", "00000000", "00000010", "00000000"};
  const int colour0[] = {12, 10, 10, 10, 10};
  const char* link1[] = {"00000000", "00000000", "00000000", "00000000", "00000001"};
  const int colour1[] = {10, 10, 10, 12, 12};
  for (int w = 0; w < 5; ++w) {
    EXPECT_EQ(Text(3 + w, 20, 8), link0[w]) << w;
    EXPECT_EQ(Fg(3 + w, 20), colour0[w]) << w;
    EXPECT_EQ(Text(3 + w, 32, 8), link1[w]) << w;
    EXPECT_EQ(Fg(3 + w, 32), colour1[w]) << w;
  }
  // The clear writes 0x480 to the control register of both stream cores of module 0, then redraws
  // the zeroed counts.
  Tq27n_DisLinkStat(3, 20, 1);
  sim::StreamCores& cores = *Sim().Find<sim::FpgaModules>()->CodecRegsOf(0)->cores;
  EXPECT_EQ(cores.Written(0, sim::StreamCores::kControl), 0x480u);
  EXPECT_EQ(cores.Written(1, sim::StreamCores::kControl), 0x480u);
  EXPECT_EQ(Text(3, 20, 8), "00000000");
  EXPECT_EQ(Fg(3, 20), 10);
  EXPECT_EQ(Fg(6, 20), 12) << "no good packets any more";
  EXPECT_EQ(Screen().Fg(), 7);
}

}  // namespace
