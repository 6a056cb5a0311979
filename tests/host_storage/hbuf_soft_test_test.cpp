// The HBUF software pattern test against the simulated picture memory: the boundary
// blocks it visits in both step modes, its texts, and the faults each phase finds.
#include "host_storage/hbuf_soft_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "console/msgline.h"
#include "platform/random.h"
#include "settings/global_vars.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

namespace {

constexpr int kHbufSx = 1;

class HbufSoftTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Start("");
  }
  void Start(const std::string& scenario) {
    InstallSim(scenario);
    G.gEnQ3M = 3;
    G.gPath1Avail = 1;
  }
  sim::PictureMemory& Hbuf() { return Sim().Find<sim::HostServices>()->Hbuf(); }
  // The row that starts with the text (0: none).
  int RowOf(const std::string& text) const {
    for (int r = 1; r <= 25; ++r)
      if (Row(r).rfind(text, 0) == 0) return r;
    return 0;
  }
  // The words of the rows from first on up to the first empty row.
  std::vector<std::string> WordsFrom(int first) const {
    std::vector<std::string> words;
    for (int r = first; r <= 25 && Row(r).find_first_not_of(' ') != std::string::npos; ++r) {
      std::istringstream in(Row(r));
      for (std::string w; in >> w;) words.push_back(w);
    }
    return words;
  }
};

TEST_F(HbufSoftTest, OneMegabyteVisitsItsBoundariesInBothModes) {
  struct Case {
    int mode;
    std::vector<std::string> blocks, results;
  };
  const Case cases[] = {
      {0, {"FFC", "1FFC"}, {"0000:000", "0001:000"}},
      {1, {"FFC", "17FC", "1FFC"}, {"0000:000", "0000:000", "0001:000"}},
  };
  for (const Case& c : cases) {
    Start("");
    Q4m_HbufSoftTest(kHbufSx, 1, c.mode);
    const std::string title = "Test HBUF simms (1MB)   first 256KB + 512Byt each 256KB ";
    EXPECT_EQ(Row(1).substr(0, title.size()), title) << c.mode;
    EXPECT_EQ(Text(1, 70, 8), "000003FF") << c.mode;
    EXPECT_EQ(Row(2).substr(0, 65), std::string(64, '-') + " ");
    const int fill = RowOf("Fill 512B each 256K");
    ASSERT_NE(fill, 0) << c.mode;
    EXPECT_EQ(Row(fill - 1).substr(0, 20), "First 256K ok       ");
    EXPECT_EQ(WordsFrom(fill + 1), c.blocks) << c.mode;
    const int verify = RowOf("Verify 512B each 256K");
    ASSERT_EQ(verify, fill + 3) << c.mode;  // two line ends after the blocks
    EXPECT_EQ(WordsFrom(verify + 1), c.results) << c.mode;
    EXPECT_EQ(Fg(verify + 1, 1), 7);
    EXPECT_EQ(Row(verify + 3).substr(0, 23), "Test 512B each 256K ok ");
    EXPECT_EQ(Row(verify + 4).substr(0, 18), "Verify first 256K ");
    EXPECT_EQ(Row(verify + 5).substr(0, 14), "First 256K ok ");
    // The first 256 KB and 512 bytes (four bursts) below each boundary.
    EXPECT_EQ(Hbuf().BurstsWritten(), 2048 + 4 * c.blocks.size()) << c.mode;
  }
}

// Each pattern word is four draws of the generator (seeded with the timer + 1 for the
// first region), the first drawn the most significant; the memory keeps a word's most
// significant byte first.
TEST_F(HbufSoftTest, PatternWordsLandFirstDrawnByteFirst) {
  const int64_t seed = int64_t(plat::Timer()) + 1;
  Q4m_HbufSoftTest(kHbufSx, 1, 0);
  plat::Randomize(seed);
  std::vector<uint8_t> drawn, stored;
  for (uint32_t k = 0; k < 8; ++k) {
    drawn.push_back(uint8_t(plat::Rnd() * 256));
    stored.push_back(Hbuf().Byte(0, k));
  }
  EXPECT_EQ(stored, drawn);
}

TEST_F(HbufSoftTest, SixteenGigabytesFastReachTheTop) {
  Q4m_HbufSoftTest(kHbufSx, 16384, 0);
  std::vector<std::string> blocks;
  for (int64_t c = 2; c <= 65536; c *= 2) blocks.push_back(Hex(uint32_t(c * 2048 - 4)));
  EXPECT_EQ(WordsFrom(RowOf("Fill 512B each 256K") + 1), blocks);
  EXPECT_EQ(blocks.back(), "7FFFFFC");
  EXPECT_NE(RowOf("First 256K ok      "), 0);
  EXPECT_NE(RowOf("Test 512B each 256K ok"), 0);
  EXPECT_EQ(Row(RowOf("Test 512B each 256K ok") + 2).substr(0, 14), "First 256K ok ");
  // The top block's last burst is the memory's last.
  EXPECT_EQ(Hbuf().BurstsWritten(), 2048u + 4 * 16);
  const int verify = RowOf("Verify 512B each 256K");
  const std::vector<std::string> results = WordsFrom(verify + 1);
  ASSERT_EQ(results.size(), 16u);
  EXPECT_EQ(results.front(), "0000:000");
  EXPECT_EQ(results[13], "04096:000");
  EXPECT_EQ(results.back(), "16384:000");
}

TEST_F(HbufSoftTest, AliasedHighWritesShowOnlyInTheLastVerify) {
  Start("host.hbuf.address_line = 18\n");
  PressAt(NowMs() + 1000, "x");  // after the boundary fill, whose key check would take it
  const int beeps = Beep2Calls();
  Q4m_HbufSoftTest(kHbufSx, 16384, 0);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_NE(RowOf("First 256K ok      "), 0);
  EXPECT_NE(RowOf("Test 512B each 256K ok"), 0);
  EXPECT_EQ(Row(RowOf("Test 512B each 256K ok") + 2).substr(0, 17), "First 256K Fail! ");
  EXPECT_EQ(Beep2Calls() - beeps, 2);
}

TEST_F(HbufSoftTest, StuckBitFailsEveryPhase) {
  Start("host.hbuf.stuck_bit = 0\nhost.hbuf.stuck_level = 1\n");
  for (int i = 1; i <= 3; ++i) PressAt(NowMs() + 1000 * i, "a");
  const int beeps = Beep2Calls();
  Q4m_HbufSoftTest(kHbufSx, 1, 0);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(Beep2Calls() - beeps, 6);
  const int failed = RowOf("First 256K Failed!   ");
  ASSERT_NE(failed, 0);
  // About half the 65536 words of the first 256 KB hold the bit at 0.
  const int count = std::stoi(Row(failed).substr(21));
  EXPECT_GT(count, 30000);
  EXPECT_LT(count, 35536);
  // The last mismatches listed: block 1023, then the word, expected, read and their
  // exclusive-or, in print zones.
  const std::string listed = Row(failed - 1);
  EXPECT_EQ(listed.substr(0, 14), " 1023         ");
  const uint32_t expected = uint32_t(std::stoul(listed.substr(28, 8), nullptr, 16));
  const uint32_t read = uint32_t(std::stoul(listed.substr(42, 8), nullptr, 16));
  EXPECT_EQ(listed.substr(56, 8), Hex(expected ^ read, 8));
  EXPECT_EQ(__builtin_popcount(expected ^ read), 1);
  const int verify = RowOf("Verify 512B each 256K");
  ASSERT_NE(verify, 0);
  EXPECT_EQ(Fg(verify + 1, 1), 12);
  const int fail = RowOf("Test 512B each 256K fail! ");
  ASSERT_NE(fail, 0);
  EXPECT_EQ(fail, verify + 3);
  EXPECT_EQ(Row(fail + 2).substr(0, 17), "First 256K Fail! ");
}

TEST_F(HbufSoftTest, AKeyDuringTheBoundaryFillEndsTheTest) {
  Press({"x"});
  Q4m_HbufSoftTest(kHbufSx, 16384, 1);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(RowOf("Verify 512B each 256K"), 0);
  EXPECT_EQ(WordsFrom(RowOf("Fill 512B each 256K") + 1), std::vector<std::string>{"FFC"});
  EXPECT_EQ(Hbuf().BurstsWritten(), 2048u + 4);
}

}  // namespace
