// The codec modules' video input channels and video buffer as the register files show
// them: healthy values, the scenario's faults, restarts, healing, the time-code port over
// the inserter, the macroblock store and its capture, and the error flag.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sim/codec_regs.h"
#include "sim/codec_timecode.h"
#include "sim/codec_video.h"
#include "sim/scenario.h"
#include "sim_fixture.h"

namespace {

class CodecChannelsTest : public SimTest {
 protected:
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  sim::CodecVideo& Video() { return *Sim().Find<sim::CodecVideo>(); }
  uint32_t Rd(int m, uint32_t a, int w = 4) { return Regs().Reg(m, a, w); }
  void Wr(int m, uint32_t a, uint32_t v, int w = 4) { Regs().SetReg(m, a, w, v); }
  // A hold and release of module m's transceivers, as their set-up does it.
  void HoldCycle(int m) {
    for (uint32_t word : {sim::CodecVideo::kHoldWord, 0u}) {
      Wr(m, 0x1040, word);
      Wr(m, 0x1044, word);
    }
  }
};

TEST_F(CodecChannelsTest, AHealthyChannel) {
  EXPECT_EQ(Rd(3, 0x3000), 0x01030011u) << "channel 2: video, group 1, features 0103";
  EXPECT_EQ(Rd(3, 0x3004), 0x00000780u);
  EXPECT_EQ(Rd(3, 0x3040), 0x00210132u) << "buffer 21, delay 0x100 + 0x10 x module + channel";
  EXPECT_EQ(Rd(3, 0x3041, 1), 0x01u);
  // The time code: eight bytes from the select on, then again from the first.
  Wr(3, 0x3164, 0x80, 1);
  std::vector<uint32_t> tc;
  for (int i = 0; i < 10; ++i) tc.push_back(Rd(3, 0x3140));
  EXPECT_EQ(tc, (std::vector<uint32_t>{0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x20, 0x21}));
  Wr(3, 0x3164, 0x80, 1);
  EXPECT_EQ(Rd(3, 0x3140), 0x20u);
  // Channel 0's port lies on the inserter's digit word: the digits still go there.
  Wr(1, 0x2144, 0x80);
  for (uint32_t d = 0; d < 8; ++d) Wr(1, 0x2140, d + 1);
  EXPECT_EQ(Sim().Find<sim::CodecTimecode>()->Digits(1, 0), (sim::CodecTimecode::Block{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Rd(1, 0x2140), 0x00u) << "reads give the input's time code";
}

TEST_F(CodecChannelsTest, FaultsCountAtEveryStatusReadUntilTakenOver) {
  InstallSim("codec.chan.faults = 2:1:crc:50 2:3:err 5:0:novideo");
  EXPECT_EQ(Rd(2, 0x2800) >> 8 & 0xFF, 0x50u);
  EXPECT_EQ(Rd(2, 0x2800) >> 8 & 0xFF, 0x7Fu) << "seven bits: stops at 7F";
  Wr(2, 0x2838, 1, 1);
  EXPECT_EQ(Rd(2, 0x2800) >> 8 & 0xFF, 0x50u);
  EXPECT_EQ(Rd(2, 0x3800) & 0x8001, 0x8001u) << "a video error, with video";
  EXPECT_EQ(Rd(5, 0x2000), 0x01030000u) << "no video, no group";
  EXPECT_EQ(Rd(5, 0x2800), 0x01030011u) << "the module's other channels are healthy";
  EXPECT_EQ(Rd(2, 0x2000), 0x01030011u);
}

TEST_F(CodecChannelsTest, RestartsByTheirBitsAndHealingByHoldCycles) {
  InstallSim("codec.chan.faults = 4:0:crc:1 4:2:crc:1 4:3:err\ncodec.chan.heal = 2");
  sim::VideoChannels& ch = Video().Channels(4);
  Rd(4, 0x2000);
  Rd(4, 0x2000);
  Wr(4, 0x1044, 0x40000 | 0x20000);  // channels 1 and 2
  Wr(4, 0x1044, 0);
  EXPECT_EQ(ch.Restarts(1, 1), 1);
  EXPECT_EQ(ch.Restarts(2, 1), 1);
  EXPECT_EQ(ch.Restarts(0, 1) + ch.Restarts(0, 0) + ch.Restarts(3, 1), 0);
  EXPECT_EQ(Rd(4, 0x2000) >> 8 & 0x7F, 3u) << "channel 0 not restarted";
  EXPECT_EQ(Rd(4, 0x3000) >> 8 & 0x7F, 1u) << "channel 2 restarted";
  Wr(4, 0x1040, 0x100000, 1);  // a byte: the video inputs' error byte, no restart
  EXPECT_EQ(ch.Restarts(0, 0), 0);

  HoldCycle(4);
  EXPECT_EQ(ch.Restarts(3, 0), 1) << "the hold word restarts every channel";
  EXPECT_EQ(ch.Restarts(3, 1), 1);
  EXPECT_EQ(Rd(4, 0x3800) & 0x8000, 0x8000u) << "one cycle: still faulty";
  HoldCycle(4);
  EXPECT_EQ(ch.HoldCycles(), 2);
  EXPECT_EQ(Rd(4, 0x3800), 0x01030011u) << "healed";
  EXPECT_EQ(Rd(4, 0x2000), 0x01030011u);
}

TEST_F(CodecChannelsTest, VideoBufferStoreCaptureAndErrorFlag) {
  InstallSim("codec.vidbuf.error = 0x40");
  sim::VideoBuffer& buf = Video().Buffer(1);
  Wr(1, 0x2238, 2u << 16 | 3u << 8);
  for (uint32_t k = 0; k < 256 + 2; ++k) Wr(1, 0x2234, 0x1000 + k);
  EXPECT_EQ(buf.Word(2, 3, 255), 0x10FFu);
  EXPECT_EQ(buf.Word(3, 3, 1), 0x1101u) << "on into the next block of the row";
  EXPECT_EQ(buf.Blocks(), 2u);
  // A capture of row 3 reads the row block after block from its first.
  Wr(1, 0x1A08, 0x103);
  Wr(1, 0x2238, 0xC0);
  Wr(1, 0x2238, 0x40);
  std::vector<uint32_t> words;
  for (int k = 0; k < 3 * 256; ++k) words.push_back(Rd(1, 0x2234));
  EXPECT_EQ(words[0], 0u) << "block 0 never written";
  EXPECT_EQ(words[512], 0x1000u);
  EXPECT_EQ(words[767], 0x10FFu);
  EXPECT_EQ(buf.Writes(), (std::vector<std::pair<uint32_t, uint32_t>>{{0x1A08, 0x103}}));

  EXPECT_EQ(Rd(1, 0x2238), 0u);
  EXPECT_EQ(Rd(6, 0x2238), 1u);
  Wr(6, 0x2238, 4);
  EXPECT_EQ(Rd(6, 0x2238), 1u) << "cleared by 4, then 0";
  Wr(6, 0x2238, 0);
  EXPECT_EQ(Rd(6, 0x2238), 0u);
}

TEST_F(CodecChannelsTest, TheScenarioRefusesBadChannelFaults) {
  for (const char* bad : {"8:0:novideo", "0:4:err", "0:0:crc:0", "0:0:crc:80", "0:0:crc", "0:0:slow", "0:novideo"}) {
    sim::Scenario s;
    std::string error;
    EXPECT_FALSE(s.ParseText(std::string("codec.chan.faults = 1:2:crc:7F ") + bad + "\n", "t", error)) << bad;
  }
  sim::Scenario s;
  std::string error;
  EXPECT_TRUE(s.ParseText("codec.chan.faults = 7:3:crc:1, 0:0:err 1:2:novideo\n", "t", error)) << error;
}

}  // namespace
