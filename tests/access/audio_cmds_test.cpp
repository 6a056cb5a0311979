// The audio board commands and the picture memory compare.
#include "access/audio_cmds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frames.h"
#include "access/host_mailbox.h"
#include "sim/host_audio.h"
#include "sim/host_cpu.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

namespace {

// Each test starts from a fresh simulation, and Frames is installed after it so that every error
// screen a command raises lands in frames_->shots; tests that expect no report check that shots is
// empty.
class AudioCmdsTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
  }
  sim::HostCpu& Host() { return *Sim().Find<sim::HostCpu>(); }
  sim::HostAudio& Audio() { return *Sim().Find<sim::HostAudio>(); }
  sim::PictureMemory& Hbuf() { return Sim().Find<sim::HostServices>()->Hbuf(); }
  // Every error report in these tests is looked for at the same place and with the same two
  // further arguments.
  bool Shown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }

  Frames* frames_ = nullptr;
};

TEST_F(AudioCmdsTest, RegisterWritesAndReadsMeetInTheAudioRegisters) {
  AudWrReg2(0x1234, 0x5A);
  // The second write form puts the address's low byte at 2, the value at 3 and the address's high
  // byte at 4.
  EXPECT_EQ(DprRd8(2), 0x34);
  EXPECT_EQ(DprRd8(3), 0x5A);
  EXPECT_EQ(DprRd8(4), 0x12);
  int value = -1;
  AudRdReg(0x1234, value);
  EXPECT_EQ(value, 0x5A);
  // A read leaves the address little-endian in bytes 2 and 3, and the value comes back from the
  // simulated audio registers.
  EXPECT_EQ(DprRd8(2) | DprRd8(3) << 8, 0x1234);
  AudRdReg(0x1235, value);
  // An address never written reads 0.
  EXPECT_EQ(value, 0);

  // The first write form: address little-endian at 2, the value's low byte at 4.
  std::vector<uint8_t> seen;
  Host().On(0x92, [&seen](sim::Unit& u) {
    seen.assign(u.Memory(), u.Memory() + 5);
    return uint8_t(0);
  });
  AudWrReg(0x0102, 0x1C3);
  // Byte 0 is the command code and byte 1 is 0x80; 0x1C3 keeps only its low byte, 0xC3.
  EXPECT_EQ(seen, (std::vector<uint8_t>{0x92, 0x80, 0x02, 0x01, 0xC3}));
  AudCmd9D();
  EXPECT_EQ(Audio().Cmd9DCount(), 1);
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(AudioCmdsTest, ChannelModesSendOneByteABitAndWaitAFrame) {
  // Bytes 16 to 31 are preset to 0xEE, so any byte the call does not write would show as 0xEE
  // rather than 0 or 1.
  for (uint32_t i = 16; i < 32; ++i) DprWr8(i, 0xEE);
  const int64_t t0 = NowMs();
  // Each mask bit becomes one byte: 0x05 has bits 0 and 2, so bytes 16 and 18 are 1; 0x80 has bit
  // 7, so byte 31 is 1.
  AudSetChModes(3, 0x05, 0x80);
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(DprRd8(16 + i), i == 0 || i == 2 ? 1 : 0) << i;
    EXPECT_EQ(DprRd8(24 + i), i == 7 ? 1 : 0) << i;
  }
  EXPECT_EQ(Audio().Modes().mode, 3);
  EXPECT_EQ(Audio().Modes().firstMask, 0x05);
  EXPECT_EQ(Audio().Modes().secondMask, 0x80);
  EXPECT_GT(NowMs() - t0, 0) << "a video frame was awaited";
  // The wait is for one frame: longer than 0 ms and at most 40 ms, plus 1 ms of slack.
  EXPECT_LE(NowMs() - t0, 40 + 1);
}

TEST_F(AudioCmdsTest, CmpBufGivesTheHostsVerdictWithoutAnErrorLine) {
  sim::PictureMemory::Burst a{}, b{};
  a[5] = 1;
  b[5] = 1;
  Hbuf().Write(0x100, a);
  Hbuf().Write(0x200, b);
  int result = -1;
  // Two equal bursts give 0. The first address goes to bytes 4 and 5, the second to 8 and 9, and
  // the burst count to 12.
  CmpBuf(0x100, 0x200, 2, result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(DprRd8(4) | DprRd8(5) << 8, 0x100);
  EXPECT_EQ(DprRd8(8) | DprRd8(9) << 8, 0x200);
  EXPECT_EQ(DprRd8(12), 2);

  // The changed burst is written at 0x201, the second burst of the second range, so only a count
  // of 2 reaches it.
  b[127] = 9;
  Hbuf().Write(0x201, b);
  CmpBuf(0x100, 0x200, 2, result);
  EXPECT_EQ(result, sim::HostAudio::kDifferent);
  CmpBuf(0x100, 0x200, 1, result);
  EXPECT_EQ(result, 0) << "the difference lies in the second burst";
  EXPECT_TRUE(frames_->shots.empty()) << "the status is the result, not an error";
}

TEST_F(AudioCmdsTest, AudCmd96WaitsWhileTheHostIsBusyAndGivesUpAfterItsRequests) {
  int answers = 0, busyFor = 2;
  // The simulated host reports 0xAA in byte 2 while it is busy, that is for the first busyFor
  // requests, and leaves five data bytes from byte 16.
  Host().On(0x96, [&](sim::Unit& u) {
    ++answers;
    u.Poke(2, 1, answers <= busyFor ? 0xAA : 0);
    for (uint32_t i = 0; i < 5; ++i) u.Poke(16 + i, 1, 0x30 + i);
    return uint8_t(0);
  });
  std::vector<int32_t> data(5, -1);
  int status = -1;
  AudCmd96(4, status, data);
  // Two busy answers and one done make three requests; a count of 4 stores four bytes, so the
  // fifth element keeps -1.
  EXPECT_EQ(answers, 3);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(data, (std::vector<int32_t>{0x30, 0x31, 0x32, 0x33, -1}));

  answers = 0;
  busyFor = 1000;
  data.assign(5, -1);
  // Each report waits for a key, and x dismisses it. When the host is always busy, the status
  // keeps the last busy byte and the data are not touched.
  Press({"x"});
  AudCmd96(4, status, data);
  EXPECT_EQ(answers, kAudCmd96Requests);
  EXPECT_EQ(status, 0xAA);
  EXPECT_EQ(data[0], -1);
  EXPECT_TRUE(Shown("AudCmd96 - Check Cmd Complete TimeOut"));

  answers = 0;
  frames_->shots.clear();
  Press({"x"});
  // 0x7FF0 is 32752; it is refused before any request is sent.
  AudCmd96(0x7FF0, status, data);
  EXPECT_TRUE(Shown("AudCmd96 - Count out of range: 32752"));
  EXPECT_EQ(answers, 0);
}

TEST_F(AudioCmdsTest, CommandsWithoutCallersSendTheirBytes) {
  std::vector<uint8_t> seen;
  // One handler serves all four codes: it keeps the first 400 bytes it was sent and fills bytes 16
  // to 399 with the low byte of their index.
  for (uint8_t code : {0x94, 0x95, 0x9A, 0x9E})
    Host().On(code, [&seen](sim::Unit& u) {
      seen.assign(u.Memory(), u.Memory() + 400);
      for (uint32_t i = 16; i < 400; ++i) u.Poke(i, 1, uint8_t(i));
      return uint8_t(0);
    });
  const std::vector<int32_t> data = {0x101, 0x102, 0x103};
  // The three arguments go to bytes 2 to 4 and byte 5 is 0. The data follow from byte 16 as low
  // bytes, so 0x101 gives 1 and 0x103 at byte 18 gives 3.
  AudCmd94(7, 8, 3, data);
  EXPECT_EQ(std::vector<uint8_t>(seen.begin(), seen.begin() + 6), (std::vector<uint8_t>{0x94, 0x80, 7, 8, 3, 0}));
  EXPECT_EQ(seen[16], 1);
  EXPECT_EQ(seen[18], 3);

  AudCmd95(1, 2, 3);
  EXPECT_EQ(std::vector<uint8_t>(seen.begin(), seen.begin() + 6), (std::vector<uint8_t>{0x95, 0x80, 1, 2, 3, 0}));
  AudCmd9E(0x44);
  EXPECT_EQ(seen[2], 0x44);

  std::vector<int32_t> reply(400, -1);
  // The reply takes 339 values from bytes 16 to 354, so element 338 is 354 & 0xFF and element 339
  // keeps -1.
  AudCmd9A(reply);
  EXPECT_EQ(reply[0], 16);
  EXPECT_EQ(reply[338], 354 & 0xFF);
  EXPECT_EQ(reply[339], -1);

  seen.clear();
  Press({"x"});
  // A count of 256 is refused, and nothing reaches the host.
  AudCmd94(7, 8, 256, data);
  EXPECT_TRUE(Shown("AudCmd94 - Count out of range: 256"));
  EXPECT_TRUE(seen.empty());
}

}  // namespace
