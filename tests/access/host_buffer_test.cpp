// Picture memory moves through the host mailbox, against the simulated host processor's
// picture memory.
#include "access/host_buffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frames.h"
#include "access/host_mailbox.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

namespace {

class HostBufferTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
  }
  sim::PictureMemory& Hbuf() { return Sim().Find<sim::HostServices>()->Hbuf(); }
  bool Shown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }

  Frames* frames_ = nullptr;
};

// A burst is 128 bytes read as 32 big-endian words: 12 34 56 78 gives 0x12345678, and a lone byte
// 124 gives the last word, 0xAB000000. The mailbox held the data from offset 256, with the count
// at offset 2 (two bytes) and the burst number at offset 4 (four bytes).
TEST_F(HostBufferTest, RdHbufDecodesBigEndianWords) {
  sim::PictureMemory::Burst b{};
  const uint8_t first[] = {0x12, 0x34, 0x56, 0x78, 0xFF, 0xEE, 0xDD, 0xCC};
  std::copy(std::begin(first), std::end(first), b.begin());
  b[124] = 0xAB;
  Hbuf().Write(0x45, b);
  std::vector<int32_t> words(40, -7);
  RdHbuf(0x45, 1, words);
  EXPECT_EQ(words[0], 0x12345678);
  EXPECT_EQ(uint32_t(words[1]), 0xFFEEDDCCu);
  EXPECT_EQ(uint32_t(words[31]), 0xAB000000u) << "the last word of the burst";
  EXPECT_EQ(words[32], -7) << "32 words a burst";
  EXPECT_EQ(DprRd8(256), 0x12) << "the mailbox held the bytes in picture-memory order";
  EXPECT_EQ(DprRdLe(2, 2), 1u);
  EXPECT_EQ(DprRdLe(4, 4), 0x45u);
  EXPECT_TRUE(frames_->shots.empty());
}

// Word k is (k+1)·0x01020304 and is stored high byte first, so burst bytes 0 and 3 are 0x01 and
// 0x04. Word 32, 33·0x01020304, opens the next burst, and a read of both bursts returns the array
// unchanged.
TEST_F(HostBufferTest, WrHbufWritesWordsMostSignificantByteFirstAndReadsBack) {
  std::vector<int32_t> words(64);
  for (int k = 0; k < 64; ++k) words[size_t(k)] = int32_t(0x01020304u * uint32_t(k + 1));
  const uint32_t burst = 0x10000007;
  WrHbuf(burst, 2, words);
  EXPECT_EQ(Hbuf().Byte(burst, 0), 0x01);
  EXPECT_EQ(Hbuf().Byte(burst, 3), 0x04);
  EXPECT_EQ(Hbuf().Byte(burst + 1, 0), uint8_t((0x01020304u * 33) >> 24)) << "word 32 opens the second burst";

  std::vector<int32_t> back(64);
  RdHbuf(burst, 2, back);
  EXPECT_EQ(back, words);

  // A short array: the words it lacks go as 0; WrHbufDpr sends what the mailbox holds.
  std::vector<int32_t> one = {0x11223344};
  // One word is given for a 32-word burst, so the other 31 go as 0. WrHbufDpr then writes burst
  // 0x300 from whatever the mailbox still holds, which reads back as the same burst.
  WrHbuf(0x200, 1, one);
  WrHbufDpr(0x300, 1);
  RdHbuf(0x300, 1, back);
  EXPECT_EQ(back[0], 0x11223344);
  EXPECT_EQ(back[1], 0);
  EXPECT_EQ(back[31], 0);
  EXPECT_TRUE(frames_->shots.empty());
}

// Counts of 254, 1000 and -1 are each refused with a message naming the function and the count.
// The queued key is taken, the trace stays empty and the words keep 0x5A5A5A5A.
TEST_F(HostBufferTest, AMoveThatWouldRunIntoTheResetByteIsRefusedAndTouchesNothing) {
  std::vector<int32_t> words(254 * 32, 0x5A5A5A5A);
  struct Case {
    const char* name;
    std::function<void(int)> move;
  } cases[] = {
      {"RdHbuf", [&words](int n) { RdHbuf(0, n, words); }},
      {"WrHbuf", [&words](int n) { WrHbuf(0, n, words); }},
      {"WrHbufDpr", [](int n) { WrHbufDpr(0, n); }},
  };
  for (const Case& c : cases) {
    for (int count : {254, 1000, -1}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(count));
      const std::string trace = std::string(c.name) + std::to_string(count) + ".trc";
      InstallSim("trace = " + trace);
      frames_->shots.clear();
      Press({"x"});
      c.move(count);
      EXPECT_TRUE(Shown(std::string(c.name) + " - Count out of range: " + std::to_string(count)));
      EXPECT_EQ(Keys().Left(), 0u);
      EXPECT_TRUE(TraceAccesses(trace).empty()) << "not even the reset byte or the doorbell";
      EXPECT_EQ(words[0], 0x5A5A5A5A);
    }
  }
}

// Data starts at mailbox offset 256 and each burst takes 128 bytes, so 253 bursts end at 0x7F7F. A
// 254th would reach 0x8000, past 0x7FFD. The last byte written is the low byte of word 8095.
TEST_F(HostBufferTest, The253BurstsThatFitStopShortOfTheResetByte) {
  InstallSim("trace = t.trc");
  std::vector<int32_t> words(253 * 32);
  for (size_t k = 0; k < words.size(); ++k) words[k] = int32_t(k);
  WrHbuf(0, 253, words);
  EXPECT_EQ(Hbuf().Byte(252, 127), uint8_t(253 * 32 - 1)) << "the last byte arrived";
  for (const std::string& l : TraceAccesses("t.trc")) ASSERT_NE(l.substr(0, 5), "07FFD") << l;
  EXPECT_TRUE(frames_->shots.empty());
}

}  // namespace
