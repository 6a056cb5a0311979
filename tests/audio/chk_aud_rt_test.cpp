// The real-time sequence check on the simulated unit: the audio played from the host
// buffer comes back through the audio board's loop into the record groups.
#include "audio/chk_aud_rt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/hbuf_fill.h"
#include "audio/out_switch.h"
#include "audio_path_support.h"

namespace {

class ChkAudRtTest : public AudioPathTest {
 protected:
  void SetUp() override {
    AudioPathTest::SetUp();
    Prepare();
  }
  // The menu's state before the check: set-up "4" loaded, a one-field buffer.
  void Prepare() {
    std::string code = "4";
    ZoveIniSwoJ3M(code);
    G.gZove_TfMode = "A";
    G.gZove_SwiMode = 2;
    G.gZove_FillMode = "6";
  }
  // A unit that has been playing the sample-number pattern for a while, transfer mode
  // "A" with the AES inputs recorded: no entry rule changes anything.
  void Steady() {
    G.gZove_ABuf_Nfld = 5;
    G.gZove_SwiMode = 5;
    G.gZove_FillMode = "N";
    std::string choice = "N";
    ShowFillHbufSineMenu(choice);
  }
  // Runs the check from channel 96 until Q at the time given.
  void Check(int64_t quitMs) {
    PressAt(quitMs, "Q");
    address_ = 0xC00;
    groups_ = 0;
    ChkAud_RT(address_, groups_);
  }
  // The error lines left on screen (rows 8 to 17).
  std::vector<std::string> ErrorLines() {
    std::vector<std::string> out;
    for (int r = 8; r <= 17; ++r) {
      std::string t = Text(r, 2, 40);
      t.erase(t.find_last_not_of(' ') + 1);
      if (!t.empty()) out.push_back(t);
    }
    return out;
  }
  // Text typed at a time, one key a character.
  void TypeAt(int64_t ms, const std::string& text) {
    for (char c : text) PressAt(ms, std::string(1, c));
  }
  // Whether some screen shown held the text on some row.
  bool EverShown(const std::string& text) {
    for (const Frames::Shot& s : frames_->shots)
      for (int r = 1; r <= s.rows; ++r)
        if (s.RowText(r).find(text) != std::string::npos) return true;
    return false;
  }

  // The first pass after the entry rules sets the path up (two generator loads, the
  // transfer table) in about 400 ms; after the key A the generator is loaded again, the
  // buffer filled and the recording has turned over within some 300 ms.
  static constexpr int64_t kKeyA = 600, kQuit = 1400;
  // After the first pass of a steady unit (one generator load and the transfer table):
  // keys from 300 ms on, far enough apart for the generator loads they ask for.
  static constexpr int64_t kFirstKey = 300, kKeyGap = 250;

  int address_ = 0, groups_ = 0;
};

TEST_F(ChkAudRtTest, ThePatternComesBackWithoutAGapAfterTheKeyA) {
  PressAt(kKeyA, "A");
  Check(kQuit);
  EXPECT_EQ(Text(6, 21, 11), "Ok         ");
  EXPECT_EQ(ErrorLines(), std::vector<std::string>());
  EXPECT_EQ(Text(1, 45, 10), "Nspl=4800 ");
  EXPECT_EQ(Text(1, 63, 16), "(IN=F5 TF=A F=N)");
  EXPECT_EQ(Text(4, 9, 3), "096");
  EXPECT_EQ(Text(4, 25, 4), "0C00");
  EXPECT_EQ(Text(6, 6, 2), "00") << "channel tag of host channel 0";
  EXPECT_EQ(Row(1).substr(0, 34), " Check For 5-Field Audio Sequence:");
  EXPECT_EQ(Fg(1, 2), 10);
  // The entry rules and the key stay in the settings.
  EXPECT_EQ(G.gZove_ABuf_Nfld, 5);
  EXPECT_EQ(G.gZove_SwiMode, 5);
  EXPECT_EQ(G.gZove_TfMode, "A");
  EXPECT_EQ(G.gZove_FillMode, "N");
  EXPECT_EQ(groups_, 48);
  EXPECT_EQ(address_, 0xC00);
  // Before the key, transfer mode "R" plays nothing: every sample was wrong.
  EXPECT_TRUE(EverShown("Nerr:4800"));
}

TEST_F(ChkAudRtTest, AWrongChannelTagGivesOneLineWithExpEqualToRd) {
  Install("audio.rec.tag = 60:100");
  UseSettings();
  Prepare();
  PressAt(kKeyA, "A");
  Check(kQuit);
  EXPECT_EQ(ErrorLines(), std::vector<std::string>({"0257 Lsb=01 Exp:0256 Rd:0256"}));
  EXPECT_EQ(Text(6, 21, 9), "Nerr:0001");
  EXPECT_EQ(Fg(8, 25), 7);
  EXPECT_EQ(Fg(8, 26), 12) << "the number read in red";
  EXPECT_EQ(Text(1, 45, 10), "Nspl=4800 ");
}

TEST_F(ChkAudRtTest, ADroppedSampleGivesALineWhoseRdIsExpPlusOne) {
  Install("audio.rec.drop = 60:100");
  UseSettings();
  Prepare();
  PressAt(kKeyA, "A");
  Check(kQuit);
  EXPECT_EQ(ErrorLines(), std::vector<std::string>({"0257 Lsb=00 Exp:0256 Rd:0257"}));
  EXPECT_EQ(Text(1, 45, 10), "Err1      ") << "the reader saw the short field";
  EXPECT_EQ(Fg(1, 45), 12);
}

TEST_F(ChkAudRtTest, TheScanStopsOnTheFirstChannelWithAnError) {
  Install("audio.rec.tag = 62:10");
  UseSettings();
  Prepare();
  Steady();
  // N, then the start and the end left as they are (96 to 191).
  for (const char* key : {"N", "Enter", "Enter"}) PressAt(kFirstKey, key);
  Check(kFirstKey + 1000);
  EXPECT_EQ(Text(4, 9, 3), "098");
  EXPECT_EQ(Text(10, 72, 7), "OFF    ");
  EXPECT_EQ(ErrorLines(), std::vector<std::string>({"0017 Lsb=03 Exp:0016 Rd:0016"}));
  EXPECT_EQ(Text(6, 36, 6), "NitEr:");
  EXPECT_TRUE(EverShown("096-191"));
  EXPECT_EQ(address_, 0xC00 + 2 * 23);
}

// The operator's keys, on a unit already playing the pattern (a suite of its own, so
// that the two run side by side).
class ChkAudRtKeysTest : public ChkAudRtTest {};

TEST_F(ChkAudRtKeysTest, PhaseKeysWriteTheirRegistersAndShowTheirValues) {
  Steady();
  // One key a pass; L (which loads the generator again, its frame waits taking any key
  // typed ahead) comes alone.
  for (const char* key : {"+", "Up", "PgDn", "G", "h", "D", "S", "S", "Z"}) PressAt(kFirstKey, key);
  PressAt(kFirstKey + kKeyGap, "L");
  Check(kFirstKey + 2 * kKeyGap);
  EXPECT_EQ(std::vector<int>({Reg(2), Reg(3), Reg(4)}), std::vector<int>({1684 & 0xFF, 1684 / 256, 111}));
  EXPECT_EQ(std::vector<int>({Reg(42), Reg(45)}), std::vector<int>({0, 0})) << "Z last";
  EXPECT_EQ(Text(22, 7, 5), "01684");
  EXPECT_EQ(Text(22, 36, 5), "00111");
  EXPECT_EQ(Text(22, 50, 4), "0000") << "Z clears PLL98 only";
  EXPECT_EQ(Text(22, 62, 4), "0001");
  EXPECT_EQ(Text(22, 74, 4), "-001");
}

TEST_F(ChkAudRtKeysTest, TypedPhasesAreHeldToTheirRanges) {
  Steady();
  TypeAt(kFirstKey, "I-5");
  PressAt(kFirstKey, "Enter");
  TypeAt(kFirstKey + kKeyGap, "O300");
  PressAt(kFirstKey + kKeyGap, "Enter");
  PressAt(kFirstKey + 2 * kKeyGap, "K");
  Check(kFirstKey + 3 * kKeyGap);
  EXPECT_EQ(std::vector<int>({Reg(2), Reg(3), Reg(4)}), std::vector<int>({0, 0, 43}));
  EXPECT_EQ(Text(22, 7, 5), "00000") << "a negative INPH is written and shown as 0";
  EXPECT_EQ(Text(22, 36, 5), "00043") << "300 AND 0xFF, then K";
  EXPECT_EQ(Text(23, 1, 30), std::string(30, ' '));
}

// Typed values at the top of the integer range: the keys that step them, the scan that
// moves the channel on from there and the buffer address of that channel stay defined.
TEST_F(ChkAudRtKeysTest, StepsFromTheLargestTypedValuesStayInRange) {
  Steady();
  TypeAt(kFirstKey, "I2147483647");
  PressAt(kFirstKey, "Enter");
  PressAt(kFirstKey + kKeyGap, "+");
  PressAt(kFirstKey + kKeyGap, "PgUp");
  // The scan from the largest channel to channel 0: the channel moves to the start,
  // which is above the end, and from there back to the start again.
  TypeAt(kFirstKey + 2 * kKeyGap, "N2147483647");
  PressAt(kFirstKey + 2 * kKeyGap, "Enter");
  TypeAt(kFirstKey + 2 * kKeyGap, "0");
  PressAt(kFirstKey + 2 * kKeyGap, "Enter");
  Check(kFirstKey + 5 * kKeyGap);
  EXPECT_EQ(std::vector<int>({Reg(2), Reg(3)}), std::vector<int>({0xFF, 0xFF})) << "INPH held at 2147483647";
  EXPECT_EQ(Text(4, 9, 3), "EEE") << "a channel of more than three digits";
  // Channel 2147483647: stride 23 x 3 + 536870911 x 128, its low 32 bits.
  EXPECT_EQ(address_, -128 + 3 * 23);
}

TEST_F(ChkAudRtKeysTest, RightFromAChannelAboveTheLastGoesToTheLast) {
  Steady();
  TypeAt(kFirstKey, "N2147483647");
  PressAt(kFirstKey, "Enter");
  TypeAt(kFirstKey, "0");
  PressAt(kFirstKey, "Enter");
  // The scan off again once it has moved the channel to its start, then one channel on.
  TypeAt(kFirstKey + 3 * kKeyGap, "N-1");
  PressAt(kFirstKey + 3 * kKeyGap, "Enter");
  PressAt(kFirstKey + 4 * kKeyGap, "Right");
  Check(kFirstKey + 5 * kKeyGap);
  EXPECT_TRUE(EverShown(" Q3MBuf:EEE"));
  EXPECT_EQ(Text(4, 9, 3), "191");
  EXPECT_EQ(address_, 47 * 128 + 3 * 23);
}

TEST_F(ChkAudRtKeysTest, KeysMoveThroughTheChannelsAndChangeTheModes) {
  Steady();
  struct Step {
    const char* key;
    const char* channel;
  } steps[] = {{"End", "191"}, {"Left", "190"}, {"Home", "000"}, {"Left", "000"}, {"*", "120"}, {"Right", "121"}};
  for (const Step& s : steps) PressAt(kFirstKey, s.key);
  // The transfer table's frame wait and the generator load would take keys typed ahead.
  PressAt(kFirstKey + kKeyGap, "F3");
  PressAt(kFirstKey + 2 * kKeyGap, "c");
  Check(kFirstKey + 3 * kKeyGap);
  EXPECT_EQ(Text(4, 9, 3), "121");
  EXPECT_EQ(address_, 30 * 128 + 19 * 0 + 23);
  EXPECT_EQ(Text(1, 63, 16), "(IN=F3 TF=C F=N)");
  EXPECT_EQ(G.gZove_SwiMode, 3);
  EXPECT_EQ(G.gZove_TfMode, "C");
  for (const Step& s : steps) EXPECT_TRUE(EverShown(std::string(" Q3MBuf:") + s.channel)) << s.key;
}

TEST_F(ChkAudRtKeysTest, DumpsShowTheSamplesAtOnceOrAtTheNextError) {
  Install("audio.rec.tag = 60:100");
  UseSettings();
  Prepare();
  Steady();
  PressAt(kFirstKey, "U");
  PressAt(kFirstKey, "Esc");
  PressAt(kFirstKey + kKeyGap, "u");
  PressAt(kFirstKey + kKeyGap, "Esc");
  Check(kFirstKey + 2 * kKeyGap);
  EXPECT_TRUE(EverShown("0001  0x000000         0       0"));
  EXPECT_TRUE(EverShown("V:4800")) << "every sample at once";
  EXPECT_TRUE(EverShown("Ner= 1 0257 Lsb=01 Exp:0256 Rd:"));
  EXPECT_TRUE(EverShown("V:4801")) << "the count line and every sample";
}

}  // namespace
