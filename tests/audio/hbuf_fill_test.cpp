// The host buffer's test patterns: the sample generator, its menu and the debug fill.
#include "audio/hbuf_fill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "audio_path_support.h"
#include "console/keycodes.h"
#include "menu_checks.h"

namespace {

// Each run of the simulated CPU's code at 0xA5 is counted as one host-buffer write; WriteFile puts
// CRLF-ended lines into the program directory, where the file fill looks for its SplBuf files.
class HbufFillTest : public AudioPathTest {
 protected:
  long HbufWrites() { return Cpu().Runs(0xA5); }
  void WriteFile(const std::string& name, const std::vector<std::string>& lines) {
    std::ofstream out(progDir_ + "/" + name);
    for (const std::string& l : lines) out << l << "\r\n";
  }
};

TEST_F(HbufFillTest, ChoiceOneFillsEveryRecordWithAFourCycleSineOf235) {
  std::string choice = "1";
  ShowFillHbufSineMenu(choice);
  EXPECT_EQ(G.gZove_FillMode, "1");
  EXPECT_EQ(HbufWrites(), 192) << "one write a channel";
  for (int c : {0, 5, 100, 191}) {
    const std::vector<int32_t> v = RecordValues(c, 0);
    // The record header holds field 0 and the count 960 (0x3C0), the same layout as the five-field
    // headers below.
    EXPECT_EQ(v[0], 0x0003C0) << c;
    const std::vector<int32_t> s = BufferSamples(c);
    ASSERT_EQ(s.size(), 960u);
    EXPECT_EQ(*std::min_element(s.begin(), s.end()), -235) << c;
    // Amplitude 235 gives the asymmetric range -235 to 234.
    EXPECT_EQ(*std::max_element(s.begin(), s.end()), 234) << c;
    // Four cycles: the sine crosses zero upwards four times.
    int rises = 0;
    // Counts upward zero crossings, one a cycle.
    for (size_t i = 1; i < s.size(); ++i) rises += s[i - 1] < 0 && s[i] >= 0;
    EXPECT_EQ(rises, 4) << c;
    // Index 0 is the header and 1 to 960 the samples, so everything from 961 on must be zero.
    EXPECT_TRUE(std::all_of(v.begin() + 961, v.end(), [](int32_t x) { return x == 0; })) << "zeros after the field";
  }
  EXPECT_EQ(BufferSamples(7), BufferSamples(8)) << "the same sine in every channel";
}

// At 59.94 Hz five fields hold 801, 801, 801, 801 and 800 samples, 4004 in all; channel c's record
// lies at (c / 4) * 128 + (c % 4) * 19 plus 8192 a field, e.g. channel 5, field 2: 128 + 19 +
// 16384 = 16531.
TEST_F(HbufFillTest, FiveFieldsAt5994HzLieAtTheirAddressesWithTheirHeaders) {
  G.g50Hz = 0;
  G.gZove_ABuf_Nfld = 5;
  FillHbufAudData(0, 192, 0, 8388607, 0);
  EXPECT_EQ(HbufWrites(), 960);
  for (int c : {0, 5, 191}) {
    for (int f = 0; f < 5; ++f) {
      const uint32_t at = uint32_t((c / 4) * 128 + (c % 4) * 19 + f * 8192);
      const sim::PictureMemory::Burst b = Services().Hbuf().Read(at);
      // The header is the burst's first three bytes, most significant first.
      const int header = b[0] << 16 | b[1] << 8 | b[2];
      EXPECT_EQ(header, f < 4 ? f * 0x100000 + 801 : 4 * 0x100000 + 800) << c << " " << f;
      EXPECT_EQ(RecordValues(c, f)[0], header);
    }
  }
  // A field's record goes on with the first samples of the next field; the last one with
  // zeros.
  const std::vector<int32_t> s = BufferSamples(9);
  ASSERT_EQ(s.size(), 4004u);
  const std::vector<int32_t> field1 = RecordValues(9, 1);
  // Field 1's samples fill record indexes 1 to 801 (buffer 801 to 1601), so record index 802 must
  // equal buffer sample 1602, the first of field 2.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(AudSample24(uint32_t(field1[size_t(802 + k)])), s[size_t(1602 + k)]) << k;
  const std::vector<int32_t> field4 = RecordValues(9, 4);
  // Field 4 has only 800 samples; from index 801 there is nothing further to copy.
  EXPECT_TRUE(std::all_of(field4.begin() + 801, field4.end(), [](int32_t x) { return x == 0; }));
}

TEST_F(HbufFillTest, SampleNumberPulseAndConstantPatterns) {
  G.gZove_ABuf_Nfld = 5;
  std::string choice = "N";
  ShowFillHbufSineMenu(choice);
  std::vector<int32_t> s = BufferSamples(5);
  ASSERT_EQ(s.size(), 4800u);
  // Sample i of channel c is i * 256 + c, e.g. channel 5, sample 2 is 517.
  for (int i = 0; i < 4800; ++i) ASSERT_EQ(s[size_t(i)], AudSample24(uint32_t(i * 256 + 5))) << i;
  EXPECT_EQ(G.gZove_FillMode, "N");

  G.gZove_ABuf_Nfld = 1;
  choice = "7";
  ShowFillHbufSineMenu(choice);
  s = BufferSamples(40);
  // Pattern 7 sets every sample to -1 except index 8, which is 0.
  for (int i = 0; i < 960; ++i) EXPECT_EQ(s[size_t(i)], i == 8 ? 0 : -1) << i;

  // Pattern 8 reads the typed hex value and writes it to every sample.
  Press({"1A2B", "Enter"});
  choice = "8";
  ShowFillHbufSineMenu(choice);
  s = BufferSamples(191);
  EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](int32_t x) { return x == 0x1A2B; }));
  EXPECT_EQ(G.gZove_FillMode, "8");
}

// Channel amplitudes fall from full scale at channel 0 to 2175 at channel 191: a single-channel
// fill at 2175 matches it and one at 2176 does not.
TEST_F(HbufFillTest, ChannelAmplitudesFallToTheLastChannel) {
  FillHbufAudData(0, 192, 0, 8388607, 0);
  const std::vector<int32_t> last = BufferSamples(191), first = BufferSamples(0);
  // The same sine of 192 cycles, alone at the amplitude 2175, is channel 191.
  FillHbufAudData(191, 1, 0, 2175, -3);
  EXPECT_EQ(BufferSamples(191), last);
  FillHbufAudData(191, 1, 0, 2176, -3);
  EXPECT_NE(BufferSamples(191), last);
  FillHbufAudData(0, 1, 0, 8388607, -3);
  EXPECT_EQ(BufferSamples(0), first) << "channel 0 at full scale";
}

TEST_F(HbufFillTest, FileSamplesComeFromTheirColumnsAndMissingOnesAreZero) {
  // Whitespace around a value is ignored, 0x800000 is read as -0x800000 and "zz12" gives 0x12; a
  // file shorter than the field leaves zeros.
  WriteFile("SplBuf0.txt", {"0x000010", "  0x7FFFFF  ", "0x800000", "zz12"});
  WriteFile("SplBuf1.txt", {"0x000021"});
  G.gZove_ABuf_Nfld = 2;  // 1920 samples: what the files are made for
  FillHbufAudData(0, 4, 0, 0, -5);
  EXPECT_TRUE(errors_->shown.empty());
  const std::vector<int32_t> c0 = BufferSamples(0), c1 = BufferSamples(1), c2 = BufferSamples(2),
                             c3 = BufferSamples(3);
  EXPECT_EQ(std::vector<int32_t>(c0.begin(), c0.begin() + 5), std::vector<int32_t>({0x10, 0x7FFFFF, -0x800000, 0x12, 0}));
  EXPECT_EQ(std::vector<int32_t>(c1.begin(), c1.begin() + 2), std::vector<int32_t>({0x21, 0}));
  // Channel 2 reads SplBuf0.txt again, while channel 3 looks for SplBuf2.txt and, finding none,
  // stays zero.
  EXPECT_EQ(c2, c0) << "the first file again";
  EXPECT_TRUE(std::all_of(c3.begin(), c3.end(), [](int32_t x) { return x == 0; })) << "no SplBuf2.txt";

  G.gZove_ABuf_Nfld = 1;
  FillHbufAudData(0, 1, 0, 0, -5);
  // With one field the file fill reports the mode as not managed, yet still writes the samples.
  EXPECT_EQ(errors_->shown, std::vector<std::string>({"Mode not managed!"}));
  EXPECT_EQ(BufferSamples(0)[1], 0x7FFFFF) << "the fill goes on";
}

TEST_F(HbufFillTest, MenuShowsItsChoicesAndLeavesTheKeyUpperCased) {
  Press({"n"});
  std::string choice;
  ShowFillHbufSineMenu(choice);
  // A lower-case key comes back upper-cased, and the fill it chose runs once for each of the 192
  // channels.
  EXPECT_EQ(choice, "N");
  EXPECT_EQ(G.gZove_FillMode, "N");
  EXPECT_EQ(HbufWrites(), 192);
  ASSERT_FALSE(frames_->shots.empty());
  EXPECT_TRUE(MatchesSnapshot(frames_->shots.front(), "audio/snapshots/fill_sine_menu.txt"));
  EXPECT_EQ(Row(1).substr(0, 16), "Fill in Progress");
  ExpectKeysReach(FillHbufSineMenuKeys(), {{"1", "FillMenuPattern"},
                                           {"0", "FillMenuPattern"},
                                           {"f", "FillMenuPattern"},
                                           {"X", "FillMenuPattern"},
                                           {"d", "FillMenuDebug"},
                                           {"Z", "FillMenuOther"},
                                           {KeyF1, "FillMenuOther"}});
}

TEST_F(HbufFillTest, AKeyTheMenuDoesNotOfferWritesNothing) {
  G.gZove_FillMode = "6";
  const std::pair<std::string, plat::KeyCode> cases[] = {{"z", "Z"}, {"Esc", KeyEsc}, {"F3", KeyF3}};
  // Letters come back upper-cased and special keys as their key codes; none of them starts a fill.
  for (const auto& [key, expected] : cases) {
    Press({key});
    std::string choice;
    ShowFillHbufSineMenu(choice);
    EXPECT_EQ(choice, expected) << key;
  }
  std::string choice = "Q";
  ShowFillHbufSineMenu(choice);
  EXPECT_EQ(HbufWrites(), 0);
  // Keys the menu does not offer neither write nor touch the saved fill mode.
  EXPECT_EQ(G.gZove_FillMode, "6");
}

// The unlisted x asks for a cycle count; 3 gives three upward crossings, the same buffer as a
// full-scale fill with 3 as the last argument.
TEST_F(HbufFillTest, UnlistedXAsksForTheCycles) {
  Press({"x", "3", "Enter"});
  std::string choice;
  ShowFillHbufSineMenu(choice);
  EXPECT_EQ(G.gZove_FillMode, "X");
  const std::vector<int32_t> s = BufferSamples(0);
  int rises = 0;
  for (size_t i = 1; i < s.size(); ++i) rises += s[i - 1] < 0 && s[i] >= 0;
  EXPECT_EQ(rises, 3);
  FillHbufAudData(0, 1, 0, 8388607, 3);
  EXPECT_EQ(BufferSamples(0), s) << "at full scale";
}

class FillDebugTest : public HbufFillTest {
 protected:
  // The values of rows 4 to 7 at column 19.
  std::vector<std::string> Values() {
    // Widths match the fields: accumulate flag, channel, bit and the six-digit hex value.
    return {Text(4, 19, 1), Text(5, 19, 2), Text(6, 19, 2), Text(7, 19, 6)};
  }
};

// The two + keys move the channel from 0 to 2 and Right moves the bit from 23 to 22; the first
// pass and each key pass write once, four writes in all.
TEST_F(FillDebugTest, EveryKeySetsTheBitInTheChannelAgain) {
  Press({"D", "+", "+", "Right", "Esc"});
  std::string choice;
  ShowFillHbufSineMenu(choice);
  EXPECT_EQ(G.gZove_FillMode, "D");
  EXPECT_EQ(Values(), std::vector<std::string>({"1", "02", "22", "000000"}));
  EXPECT_EQ(Row(1).substr(0, 27), "Fill Audio buffer for debug");
  EXPECT_EQ(Row(5).substr(0, 34), "Channel.......:   02     <C><+><->");
  // Accumulating: each pass wrote its channel; channel 0 keeps bit 23, 1 and 2 got theirs.
  EXPECT_EQ(HbufWrites(), 4);
  EXPECT_EQ(BufferSamples(0)[0], AudSample24(1u << 23));
  EXPECT_EQ(BufferSamples(1)[500], AudSample24(1u << 23));
  EXPECT_EQ(BufferSamples(2)[959], 1 << 22);
}

TEST_F(FillDebugTest, ChannelAndBitStopAtTheirLimits) {
  struct Case {
    std::initializer_list<std::string> keys;
    std::vector<std::string> values;
  } cases[] = {
      {{"-", "Left"}, {"1", "00", "23", "000000"}},
      {{"C", "95", "Enter", "+", "+", "+"}, {"1", "96", "23", "000000"}},
      {{"B", "1", "Enter", "Right", "Right", "Right"}, {"1", "00", "00", "000000"}},
      {{"B", "20", "Enter", "Left", "Left", "Left", "Left"}, {"1", "00", "23", "000000"}},
      {{"V", "abc", "Enter", "c", "Enter"}, {"1", "00", "23", "000ABC"}},
      // A typed channel is not limited; it is written wherever its record would lie.
      {{"C", "2147483647", "Enter"}, {"1", "EE", "23", "000000"}},
      {{"C", "-3", "Enter", "+"}, {"1", "-2", "23", "000000"}},
  };
  for (const Case& c : cases) {
    Press(c.keys);
    // q leaves the menu after each case; every case starts again from channel 00, bit 23 and value
    // 0.
    Press({"q"});
    ShowFillAudBufDebugMenu(192);
    EXPECT_EQ(Values(), c.values);
  }
}

// A turns accumulation off, so each pass first writes the value 5 to every channel and then sets
// bit 23 in the selected channel, here 1 after the +.
TEST_F(FillDebugTest, WithoutAccumulationTheBufferIsClearedFirst) {
  FillHbufAudData(0, 192, 0, 8388607, 0);
  Press({"V", "5", "Enter", "A", "+", "Esc"});
  ShowFillAudBufDebugMenu(192);
  EXPECT_EQ(Values(), std::vector<std::string>({"0", "01", "23", "000005"}));
  EXPECT_EQ(BufferSamples(0)[3], 5);
  EXPECT_EQ(BufferSamples(1)[3], AudSample24(1u << 23));
  EXPECT_EQ(BufferSamples(191)[3], 5);
  ExpectKeysReach(FillAudBufDebugMenuKeys(), {{"a", "FillDebugAccumulate"},
                                              {"C", "FillDebugChannel"},
                                              {"+", "FillDebugChannelUp"},
                                              {"-", "FillDebugChannelDown"},
                                              {"b", "FillDebugBit"},
                                              {KeyLeft, "FillDebugBitUp"},
                                              {KeyRight, "FillDebugBitDown"},
                                              {"V", "FillDebugClearValue"},
                                              {"z", "FillDebugClearBuffer"},
                                              {KeyEsc, "quit"},
                                              {"Q", "quit"},
                                              {"y", "none"}});
}

}  // namespace
