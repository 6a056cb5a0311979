// The waveform screen: the trace and its erasing, the number modes, the panel, the keys
// that move through the buffer and adjust the path, and the sample dump.
#include "audio/waveform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/hbuf_fill.h"
#include "audio_path_support.h"
#include "base/numtext.h"
#include "install_presenter.h"
#include "platform/paths.h"
#include "png_compare.h"
#include "sim/codec_regs.h"

namespace {

// Every screen shown, pixels included.
class ScreenCopies final : public plat::Presenter {
 public:
  // Each presented screen is copied whole, so checks can inspect screens since redrawn.
  void Present(const plat::Screen& s) override { shots.push_back(s); }
  std::vector<plat::Screen> shots;
};

class WaveformTest : public AudioPathTest {
 protected:
  void SetUp() override {
    AudioPathTest::SetUp();
    // Every screen the waveform code presents lands in shots, in order.
    copies_ = &InstallPresenter<ScreenCopies>();
  }
  // Channel 96's record (50 Hz, one field, as the screens read it) from the samples.
  void PutSamples(const std::vector<int32_t>& samples) {
    // A record is 980 values: a header for 960 samples of one field, the samples, then zeros.
    std::vector<int32_t> values(980, 0);
    values[0] = AudFieldHeader(0, 960);
    // Samples are masked to 24 bits; any past value 979 are dropped.
    for (size_t i = 0; i < samples.size() && i + 1 < values.size(); ++i) values[i + 1] = samples[i] & 0xFFFFFF;
    // The 24-bit values pack into 23 bursts of 32 longs each.
    std::vector<uint32_t> longs(23 * 32);
    PackAud24(values, longs);
    for (int k = 0; k < 23; ++k) {
      sim::PictureMemory::Burst b{};
      for (size_t w = 0; w < 32; ++w)
        for (int i = 0; i < 4; ++i) b[4 * w + size_t(i)] = uint8_t(longs[size_t(k) * 32 + w] >> (24 - 8 * i));
      // Bursts go to consecutive addresses from 0xC00, the screen's default address.
      Services().Hbuf().Write(0xC00 + uint32_t(k), b);
    }
  }
  // Sample j of fill choice 1 in a one-field buffer at 50 Hz: 4 cycles of amplitude 235.
  static int32_t Choice1(int j) {
    // Flooring 235 x sin gives -235 to 234, four cycles over 960 samples, which the panel shows as
    // Min, Max and Vpp 469.
    return int32_t(std::floor(235 * std::sin(j * (4 * 6.2831853 / 960) + 0.523)));
  }
  void Run(std::initializer_list<std::string> keys, int address = 0xC00, float att = 1.0f, int first = 1,
           int groups = 48) {
    // The screen updates address, attenuation and first sample through these members, so tests
    // read them afterwards.
    address_ = address;
    att_ = att;
    first_ = first;
    Press(keys);
    ShowAudioWaveform(address_, 0, att_, first_, groups);
  }
  const plat::Screen& Shot(size_t i) { return copies_->shots.at(i); }
  static std::string TextOf(const plat::Screen& s, int row, int col, int len) {
    return s.RowText(row).substr(size_t(col - 1), size_t(len));
  }
  // The trace of the samples from the first one, as the screen draws it, on a blank
  // screen of the same size.
  static plat::Screen Trace(const std::vector<int32_t>& samples, int first, double att) {
    // 477 segments run from x 14 to 491 in colour 15, each from sample first+i-1 to first+i; y is
    // 240 - floor(v / att) clamped to plus or minus 2000, and indices outside the samples count as
    // 0.
    plat::Screen s;
    s.OpenGraphics(640, 480);
    auto y = [&](int i) {
      const int32_t v = i >= 1 && i <= int(samples.size()) ? samples[size_t(i - 1)] : 0;
      return 240 - int(std::clamp(std::floor(v / att), -2000.0, 2000.0));
    };
    for (int i = 1; i <= 477; ++i) s.Line(13 + i, y(first + i - 1), 14 + i, y(first + i), 15);
    return s;
  }
  // The pixels of the trace's columns that differ between two screens.
  static int TraceDifferences(const plat::Screen& a, const plat::Screen& b) {
    int n = 0;
    // Columns 0-499 hold the trace, left of the panel text at column 65.
    for (int x = 0; x < 500; ++x)
      for (int y = 0; y < 480; ++y) n += a.Point(x, y) != b.Point(x, y);
    return n;
  }

  ScreenCopies* copies_ = nullptr;
  int address_ = 0, first_ = 0;
  float att_ = 0;
};

TEST_F(WaveformTest, AChannelFilledWithChoice1) {
  std::string choice = "1";
  ShowFillHbufSineMenu(choice);
  std::vector<int32_t> samples;
  for (int j = 0; j < 960; ++j) samples.push_back(Choice1(j));
  Run({"Q"});
  // Shot 0 is the screen as first drawn, before Q.
  const plat::Screen& s = Shot(0);
  EXPECT_EQ(std::vector<int>({s.PixelWidth(), s.PixelHeight(), s.Rows(), s.Cols()}),
            std::vector<int>({640, 480, 30, 80}));
  // Every sample of the trace is lit where it belongs.
  for (int i = 0; i < 478; ++i)
    ASSERT_EQ(s.Point(14 + i, 240 - samples[size_t(i)]), 15u) << i;
  // An exact match with a trace drawn alone rules out any other pixel in those columns.
  EXPECT_EQ(TraceDifferences(s, Trace(samples, 1, 1.0)), 0);
  const std::pair<int, std::string> panel[] = {
      {1, "Nsp:   0960/0"},   {2, "Min:     -235"},  {3, "Max:      234"},  {4, "Vpp:      469"},
      {5, "  0: " + StrR(samples[0], 8)}, {7, "  N: " + StrR(samples[959], 8)}, {9, "Add: 00000C00"},
      {10, "096   <A+-./*>"}, {12, "Spl:        1"}, {15, "Att:      1.0"}, {21, "<I><J>:  1920"},
      {23, "<U><V>:    10"},  {25, "Loop   <P>  1"},  {26, "DisMod <D>  0"},  {27, "Sync   <S>  5"},
      {30, "           "}};
  for (const auto& [row, text] : panel) EXPECT_EQ(TextOf(s, row, 65, int(text.size())), text) << row;
  EXPECT_EQ(s.At(1, 65).fg, 7);
  EXPECT_TRUE(ShowsPng(s, "audio/golden/waveform_choice1.png"));
  // Q gives the text screen back.
  EXPECT_EQ(std::vector<int>({Screen().Rows(), Screen().Cols()}), std::vector<int>({25, 80}));
}

TEST_F(WaveformTest, ANewTraceErasesTheOldOneWithoutClearing) {
  std::string choice = "1";
  ShowFillHbufSineMenu(choice);
  std::vector<int32_t> samples;
  for (int j = 0; j < 960; ++j) samples.push_back(Choice1(j));
  // Right moves the first sample by 32, 1 to 33, and redraws.
  Run({"Right", "Q"});
  EXPECT_EQ(first_, 33);
  const plat::Screen &before = Shot(0), &after = Shot(1);
  int erased = 0;
  // Pixels lit in the first shot and black in the second show the redraw erased the old trace
  // instead of clearing.
  for (int x = 14; x <= 491; ++x)
    for (int y = 0; y < 480; ++y)
      if (before.Point(x, y) == 15 && after.Point(x, y) == 0) ++erased;
  EXPECT_GT(erased, 100) << "the old trace is gone";
  EXPECT_EQ(TraceDifferences(after, Trace(samples, 33, 1.0)), 0) << "only the new trace is left";
  EXPECT_EQ(TextOf(after, 12, 65, 13), "Spl:       33");
}

TEST_F(WaveformTest, KeysMoveThroughTheChannelsAndSamples) {
  // + and - step between 0x45 and 0x80, "=" from 0x2E gives 0x45; "-" at 0 and "+" at 0x17C5 stay,
  // End and Home jump there; ".", "/" and "*" jump to 64 x groups plus 0, 0x100 and 0x300 (0xC00,
  // 0xD00, 0xF00 for 48; 0x600, 0x900 for 24); Ctrl-Right moves 256 samples.
  struct Case {
    int address;
    std::string key;
    int groups;
    int wantAddress, wantFirst;
  } cases[] = {
      {0x45, "+", 48, 0x80, 1},        {0x80, "-", 48, 0x45, 1},      {0x2E, "=", 48, 0x45, 1},
      {0, "-", 48, 0, 1},              {0x17C5, "+", 48, 0x17C5, 1},  {0x300, "End", 48, 0x17C5, 1},
      {0x300, "Home", 48, 0, 1},       {0, ".", 48, 0xC00, 1},        {0, "/", 48, 0xD00, 1},
      {0, "*", 48, 0xF00, 1},          {0, ".", 24, 0x600, 1},        {0, "*", 24, 0x900, 1},
      {0xC00, "Ctrl-Right", 48, 0xC00, 257}, {0xC00, "Right", 48, 0xC00, 33},
      // Typed addresses at the ends of the integer range.
      {INT32_MIN, "-", 48, 0, 1},      {INT32_MAX, "+", 48, INT32_MAX, 1},
  };
  // Every case reads the same 960 samples of 5.
  PutSamples(std::vector<int32_t>(960, 5));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + " at " + std::to_string(c.address));
    Run({c.key, "q"}, c.address, 1.0f, 1, c.groups);
    EXPECT_EQ(address_, c.wantAddress);
    EXPECT_EQ(first_, c.wantFirst);
  }
  // The first sample keeps the trace within the samples read.
  Run({"Ctrl-Right", "Ctrl-Right", "Q"}, 0xC00, 1.0f, 1);
  EXPECT_EQ(first_, 960 - 477);
  // Left from 10 would give -22 and stops at 1.
  Run({"Left", "Q"}, 0xC00, 1.0f, 10);
  EXPECT_EQ(first_, 1);
  // A asks for an address; H marks hexadecimal, giving 0x80.
  Run({"A", "H80", "Enter", "Q"}, 0);
  EXPECT_EQ(address_, 0x80);
  // A typed H80000000 followed by "-" leaves the address at 0.
  Run({"A", "H80000000", "Enter", "-", "Q"}, 0);
  EXPECT_EQ(address_, 0);
}

TEST_F(WaveformTest, AttenuationKeys) {
  // L, m, N, o and h set 1, 16, 64, 256 and 36000; Down adds 1 and Up takes 1 (10 to 11 and back),
  // and Down from 99990 lands on 99999.
  struct Case {
    std::string key;
    float start, want;
  } cases[] = {{"L", 5, 1}, {"m", 5, 16}, {"N", 5, 64}, {"o", 5, 256}, {"h", 5, 36000},
               {"Down", 10, 11}, {"Up", 11, 10}, {"Down", 99990, 99999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Run({c.key, "Q"}, 0xC00, c.start);
    // The tolerance is relative, since att_ is a float.
    EXPECT_NEAR(att_, c.want, c.want * 1e-6);
  }
}

TEST_F(WaveformTest, ExtremeSamplesShowAsEs) {
  std::vector<int32_t> samples(960, 0);
  // These are the lowest and highest 24-bit values, -8388608 and 8388607, so Vpp is 16777215.
  samples[10] = 0x800000;
  samples[20] = 0x7FFFFF;
  PutSamples(samples);
  Run({"Q"});
  EXPECT_EQ(TextOf(Shot(0), 2, 65, 13), "Min: EEEEEEEE");
  EXPECT_EQ(TextOf(Shot(0), 3, 65, 13), "Max: EEEEEEEE");
  EXPECT_EQ(TextOf(Shot(0), 4, 65, 13), "Vpp: 16777215");
  // The trace stays within its limits at the default attenuation of the menu.
  Run({"Q"}, 0xC00, 36000.0f);
  EXPECT_EQ(Shot(1).Point(14 + 10, 240 + 234), 15u);
  EXPECT_EQ(Shot(1).Point(14 + 20, 240 - 233), 15u);
}

TEST_F(WaveformTest, NumberModesListTheSamples) {
  std::vector<int32_t> samples(960, 0);
  samples[0] = 123;
  samples[1] = -300;
  samples[4] = 0x7FFFFF;
  PutSamples(samples);
  // D steps the mode 1, 2, 3, then back to 0; each step presents a shot, so shots 1-3 hold modes
  // 1-3 and shot 4 mode 0.
  Run({"D", "D", "D", "d", "Q"});
  // Mode 1 lists signed 8-digit decimals, mode 2 signed 6-digit hex, mode 3 hex with a point
  // before the low byte: 0x7FFFFF is 32767.FF, -300 (-0x12C) is 00001.2C.
  const std::string rows[] = {
      "0001   +00000123  -00000300  +00000000  +00000000  +08388607  ",
      "0001   +00007B  -00012C  +000000  +000000  +7FFFFF  ",
      "0001   +00000.7B  -00001.2C  +00000.00  +00000.00  +32767.FF  ",
  };
  for (int m = 1; m <= 3; ++m)
    EXPECT_EQ(TextOf(Shot(size_t(m)), 1, 1, int(rows[m - 1].size())), rows[m - 1]) << m;
  // Five samples a row, so row 2 starts with sample 6.
  EXPECT_EQ(TextOf(Shot(1), 2, 1, 4), "0006");
  EXPECT_EQ(TextOf(Shot(3), 26, 65, 13), "DisMod <D>  3");
  EXPECT_EQ(TextOf(Shot(4), 26, 65, 13), "DisMod <D>  0") << "after 3 back to the trace";
}

TEST_F(WaveformTest, AdjustKeysWriteTheAudioAndCodecRegisters) {
  G.gMod0 = 0;
  G.gMod1 = 1;
  Run({"I", "j", "Z", "Z", "X", "u", "u", "V", "S", "Q"});
  // The keys leave the phase at 1969 = 0x7B1: 0xB1 in register 2, 0x07 in 3.
  EXPECT_EQ(std::vector<int>({Reg(2), Reg(3)}), std::vector<int>({1969 & 0xFF, 1969 / 256}));
  sim::CodecRegs& codec = *Sim().Find<sim::CodecRegs>();
  // With gMod0 0 and gMod1 1, modules 0 and 1 both get the codec writes.
  for (int m = 0; m < 2; ++m) {
    EXPECT_EQ(codec.Reg(m, 0x1463, 1), 0u) << "X writes 0 last";
    EXPECT_EQ(codec.Reg(m, 0x1465, 1), 9u);
    EXPECT_EQ(codec.Reg(m, 0x1466, 1), 9u);
  }
  const plat::Screen& last = copies_->shots.back();
  EXPECT_EQ(TextOf(last, 21, 65, 13), "<I><J>:  1969");
  EXPECT_EQ(TextOf(last, 22, 65, 13), "<X,Y,Z>:    1");
  EXPECT_EQ(TextOf(last, 23, 65, 13), "<U><V>:     9");
  EXPECT_EQ(TextOf(last, 27, 65, 13), "Sync   <S> -1");
}

TEST_F(WaveformTest, F1DumpsEverySampleToAudDat) {
  std::string choice = "1";
  ShowFillHbufSineMenu(choice);
  // F1 writes the dump and opens it in a viewer; Esc leaves the viewer, Q the screen.
  Run({"F1", "Esc", "Q"});
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadLines("AudDat.txt", lines));
  ASSERT_EQ(lines.size(), 960u);
  for (int j = 0; j < 960; ++j) {
    // Lines show the 24-bit masked value, so -235 is 0xFFFF15, 16776981 and, shifted, 65535.
    const int32_t v = Choice1(j) & 0xFFFFFF;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06X", unsigned(v));
    ASSERT_EQ(lines[size_t(j)], std::string("  0x") + hex + "  " + StrR(v, 8) + "  " + StrR(v >> 8, 6)) << j;
  }
  bool viewed = false;
  // The viewer's title on row 1 names the file.
  for (const plat::Screen& s : copies_->shots)
    viewed = viewed || s.RowText(1).find("File: AudDat.txt") != std::string::npos;
  EXPECT_TRUE(viewed);
}

}  // namespace
