// The output matrix screens on the simulated audio board.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "audio/out_switch.h"
#include "audio_path_support.h"
#include "console/screen_draw.h"

namespace {

// Each test starts from preset 4, where an output below 192 has source 216 plus its number, so
// entries a screen leaves alone read back as that: entry 5 holds 221.
class OutMatrixTest : public AudioPathTest {
 protected:
  void SetUp() override {
    AudioPathTest::SetUp();
    // The preset call takes its code by non-const reference and writes "?" back for an unknown
    // code, so it needs a named string rather than a literal.
    std::string code = "4";
    ZoveIniSwoJ3M(code);
  }
  // Each output's source is a 16-bit entry, low byte first, at register 400 + 2 x output: output
  // 32 sits at registers 464 and 465.
  int Entry(int o) { return Reg16(400 + 2 * o); }
  std::vector<int> Table() {
    std::vector<int> t;
    // The 348 outputs span registers 400 to 1095.
    for (int o = 0; o < 348; ++o) t.push_back(Entry(o));
    return t;
  }
  // Whether a screen shown held the text on the row, from column 1.
  bool ShownAt(int row, const std::string& text) {
    // Every presented screen is searched, because screens shown during a call are gone when it
    // returns; the row bound skips screens too short for the row, and rfind at 0 is a prefix test.
    for (const Frames::Shot& s : frames_->shots)
      if (row <= s.rows && s.RowText(row).rfind(text, 0) == 0) return true;
    return false;
  }
  // Leaving an edit screen gives the cleared text screen back.
  void ExpectClearedTextScreen() {
    EXPECT_EQ(std::vector<int>({Screen().Rows(), Screen().Cols()}), std::vector<int>({25, 80}));
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(Row(r), std::string(80, ' ')) << r;
  }
};

TEST_F(OutMatrixTest, ManualEntriesTakeDecimalOrHexadecimalNumbers) {
  // Each manual entry costs two 0x9B runs, one per byte, so two entries make 4.
  const long before = Cpu().Runs(0x9B);
  // "&H20" and "&h21" are hexadecimal 32 and 33, in either letter case; the last Enter is an empty
  // output and leaves the screen.
  Press({"&H20", "Enter", "251", "Enter", "&h21", "Enter", "7", "Enter", "Enter"});
  ShowOutMatrixMenu("U", 24);
  EXPECT_EQ(std::vector<int>({Reg(464), Reg(465), Entry(33)}), std::vector<int>({251, 0, 7}));
  EXPECT_EQ(Cpu().Runs(0x9B) - before, 4);
  EXPECT_EQ(Row(1).substr(0, 72), "Output numbering:  0-191=EMB 192-203=ANA    204-219=AES     220-347=MADI");
  EXPECT_EQ(Row(4), "Select output:? " + std::string(64, ' '));
  // An empty source leaves too, writing nothing.
  Press({"5", "Enter", "Enter"});
  ShowOutMatrixMenu("U", 24);
  EXPECT_EQ(Entry(5), 216 + 5);
}

TEST_F(OutMatrixTest, ManualOutputsOutsideTheTableWrapToARegister) {
  // 400 + 2 x 0x80000000 in 32 bits is 400: entry 0; 400 + 2 x 0x7FFFFF00 is 0xFF90.
  Press({"&H80000000", "Enter", "9", "Enter", "&H7FFFFF00", "Enter", "300", "Enter", "Enter"});
  ShowOutMatrixMenu("U", 24);
  EXPECT_EQ(Entry(0), 9);
  // 300 splits into low byte 44 and high byte 1 at the wrapped register pair.
  EXPECT_EQ(std::vector<int>({Reg(0xFF90), Reg(0xFF91)}), std::vector<int>({300 & 0xFF, 300 >> 8}));
}

TEST_F(OutMatrixTest, OneOutputWithAudioAndEveryOtherWithout) {
  // Sources 5 and 7, then the output typed as 400: none takes the first source.
  Press({"5", "Enter", "7", "Enter", "I", "400", "Enter", "Q"});
  ShowOutMatrixMenu("2", 24);
  // 400 is past the last output, 347, so every entry takes the second source, 7.
  EXPECT_EQ(Table(), std::vector<int>(348, 7));
  EXPECT_TRUE(ShownAt(2, "Select output with audio: 400       <Pu><+><-><Pd><Home><End><I><Q>"));
  ExpectClearedTextScreen();
  // Without "I", three "+" presses move the chosen output from 0 to 3.
  Press({"5", "Enter", "7", "Enter", "+", "+", "+", "Q"});
  ShowOutMatrixMenu("2", 24);
  std::vector<int> want(348, 7);
  want[3] = 5;
  EXPECT_EQ(Table(), want);
}

TEST_F(OutMatrixTest, OneSourceToEveryOutputOnTheMeterScreen) {
  // Choice 1 steps the source from 0, so two "+" presses give 2, written to all 348 outputs.
  Press({"+", "+", "Q"});
  ShowOutMatrixMenu("1", 24);
  EXPECT_EQ(Table(), std::vector<int>(348, 2));
  EXPECT_TRUE(ShownAt(2, "One SRC all OUT: 002"));
  bool meters = false;
  for (const Frames::Shot& s : frames_->shots)
    meters = meters || (s.rows == 37 && s.RowText(4).find("DES1") != std::string::npos);
  EXPECT_TRUE(meters) << "the level meter screen";
  ExpectClearedTextScreen();
  // End jumps to source 639, the top of the range the source labels cover.
  Press({"End", "Q"});
  ShowOutMatrixMenu("1", 24);
  EXPECT_EQ(Table(), std::vector<int>(348, 639));
}

TEST_F(OutMatrixTest, TheSourceOfOneOutput) {
  Press({"20", "Enter", "-", "Q"});
  ShowOutMatrixMenu("M", 24);
  EXPECT_EQ(Entry(20), 191);
  EXPECT_TRUE(ShownAt(2, " Select src for out_020: 191"));
  EXPECT_EQ(Entry(19), 216 + 19);
  EXPECT_EQ(Entry(21), 216 + 21);
  ExpectClearedTextScreen();
}

TEST_F(OutMatrixTest, TheToggleAlternatesOutput32EachFieldUntilAKey) {
  // Each write of entry 32's low byte, with the time it came.
  std::vector<std::pair<int64_t, int>> writes;
  // Bytes 2 and 4 of the command form the register, low then high, and byte 3 is the value; the
  // board is still written, and only writes to 464, entry 32's low byte, are logged.
  Cpu().On(0x9B, [&](sim::Unit& u) {
    const int reg = int(u.Peek(2, 1) | u.Peek(4, 1) << 8);
    Sim().Find<sim::HostAudio>()->Register(reg) = uint8_t(u.Peek(3, 1));
    if (reg == 464) writes.emplace_back(NowMs(), int(u.Peek(3, 1)));
    return uint8_t(0);
  });
  ClrScr();
  // The title is printed at the cursor, so it lands on row 5.
  Screen().Locate(5, 1);
  // The key comes 200 ms in; at one write per 20 ms that is about ten writes, hence at least 8.
  PressAt(NowMs() + 200, "x");
  ShowOutMatrixMenu("3", 24);
  EXPECT_EQ(Row(5).substr(0, 36), "Toggle between src 246/251 on out 32");
  EXPECT_EQ(Keys().Left(), 0u) << "the key is taken";
  ASSERT_GE(writes.size(), 8u);
  for (size_t i = 0; i < writes.size(); ++i) {
    EXPECT_EQ(writes[i].second, i % 2 == 0 ? 246 : 251) << i;
    if (i > 0) {
      EXPECT_NEAR(double(writes[i].first - writes[i - 1].first), 20.0, 1.0) << "one field apart";
    }
  }
  EXPECT_EQ(Screen().Cols(), 80) << "the screen stays as it was";
}

TEST_F(OutMatrixTest, AnyOtherChoiceReturnsAtOnce) {
  const long before = Cpu().Runs(0x9B);
  // Lower-case "u" and "m", empty input and unknown letters reach no screen, so no 0x9B command
  // runs.
  for (const char* choice : {"4", "u", "m", "", "X"}) ShowOutMatrixMenu(choice, 24);
  EXPECT_EQ(Cpu().Runs(0x9B), before);
}

}  // namespace
