// The audio level meters: the screen, the colours of the check modes and the verdict, on
// a block laid out by hand and on the simulated unit's own audio path.
#include "audio/level_meters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "audio/adgen.h"
#include "audio/hbuf_fill.h"
#include "audio_path_support.h"
#include "png_compare.h"

namespace {

// One meter: the block it belongs to and its channel index u within that block, counted from 0.
struct MeterChannel {
  MeterBlock block;
  int u;
};

// Window byte of each block's first channel.
uint32_t MeterByte(MeterChannel c) {
  // Channel u sits at its block's base plus u, and the bases leave the blocks back to back: DES 16
  // to 207, ANA 208 to 215, AES 216 to 231, host 232 to 423, MADI 424 to 551. AES channel 3, for
  // instance, is byte 219.
  switch (c.block) {
    case MeterBlock::kDes: return 16 + uint32_t(c.u);
    case MeterBlock::kAna: return 208 + uint32_t(c.u);
    case MeterBlock::kAes: return 216 + uint32_t(c.u);
    case MeterBlock::kHost: return 232 + uint32_t(c.u);
    case MeterBlock::kMadi: return 424 + uint32_t(c.u);
  }
  // Reached only for a value outside the five blocks.
  return 0;
}

// Every channel of the block.
std::vector<MeterChannel> AllMeterChannels() {
  std::vector<MeterChannel> out;
  // Channel counts per block, 536 in all; this order is also the order NotIn reports channels in.
  const std::pair<MeterBlock, int> blocks[] = {{MeterBlock::kDes, 192}, {MeterBlock::kAna, 8}, {MeterBlock::kAes, 16},
                                               {MeterBlock::kHost, 192}, {MeterBlock::kMadi, 128}};
  for (const auto& [b, n] : blocks)
    for (int u = 0; u < n; ++u) out.push_back({b, u});
  return out;
}

class LevelMetersTest : public AudioPathTest {
 protected:
  // The block the host answers 0x9A with, by window byte (the other bytes 0).
  void HandBlock(std::function<int(uint32_t)> peak) {
    // On every 0x9A the handler writes peak(b) into each window byte from 16 to 551, exactly the
    // span MeterByte covers, and answers 0.
    Cpu().On(0x9A, [peak](sim::Unit& u) {
      for (uint32_t b = 16; b < 552; ++b) u.Poke(b, 1, uint32_t(peak(b)));
      return uint8_t(0);
    });
  }
  // The plain pattern: 223 - u in every block.
  static int Plain(uint32_t byte) {
    // A linear search over all 536 channels; a byte no channel owns gets 0. Host channel 10, byte
    // 242, gets 213 (D5), and channel 95 of any block gets 128 (80).
    for (const MeterChannel& c : AllMeterChannels())
      if (MeterByte(c) == byte) return 223 - c.u;
    return 0;
  }
  // The cell of a channel, as the meter places it.
  static void Place(MeterChannel c, int& row, int& col) {
    // Bits 0 to 2 of u pick one of eight rows and bit 3 moves ten rows down, so the upper grids
    // use rows 7 to 14 and 17 to 24; each further group of 16 channels moves four columns right.
    // DES 191 lands on row 24, column 48; MADI 127 on row 36, column 28 + 28 + 37 = 93.
    const int u = c.u, grid = 7 + (u & 7) + 10 * ((u >> 3) & 1);
    switch (c.block) {
      case MeterBlock::kDes: row = grid, col = 4 + 4 * (u >> 4); break;
      case MeterBlock::kHost: row = grid, col = 53 + 4 * (u >> 4); break;
      case MeterBlock::kAna: row = 29 + u, col = 4; break;
      case MeterBlock::kAes: row = 29 + (u & 7), col = 12 + 4 * ((u >> 3) & 1); break;
      case MeterBlock::kMadi: row = 29 + (u & 7), col = 28 + 4 * ((u >> 3) & 7) + 37 * ((u >> 6) & 1); break;
    }
  }
  // The two characters of the cell, which the meter fills with the peak in hex.
  std::string Shown(MeterChannel c) {
    int row = 0, col = 0;
    Place(c, row, col);
    return Text(row, col, 2);
  }
  int Colour(MeterChannel c) {
    int row = 0, col = 0;
    Place(c, row, col);
    // Both characters of a cell must share one colour; EXPECT rather than ASSERT lets the caller
    // still get the first one's colour.
    EXPECT_EQ(Fg(row, col + 1), Fg(row, col));
    return Fg(row, col);
  }
  int Meters(int open, int check, int play) {
    // Starts at -1 so a call that never sets the result cannot pass for 0 or 1.
    int result = -1;
    ShowAudLevelMeters(open, check, play, result);
    return result;
  }
  // The channels whose colour is not the given one.
  std::vector<std::string> NotIn(int colour, std::function<bool(MeterChannel)> which) {
    // Each label is the block's enum value and the channel, so comparing with an empty vector
    // makes a failure print every channel in the wrong colour.
    std::vector<std::string> out;
    for (const MeterChannel& c : AllMeterChannels())
      if (which(c) && Colour(c) != colour) out.push_back(std::to_string(int(c.block)) + ":" + std::to_string(c.u));
    return out;
  }
  static bool Host(MeterChannel c) { return c.block == MeterBlock::kHost; }
};

TEST_F(LevelMetersTest, OpeningDrawsTheFrameAndEveryPeakInItsCell) {
  // Plain's block is in place before the meters first ask for it.
  HandBlock(Plain);
  EXPECT_EQ(Meters(1, kMeterCheckNone, 24), 1);
  EXPECT_EQ(Screen().PixelWidth(), 800);
  EXPECT_EQ(std::vector<int>({Screen().Rows(), Screen().Cols()}), std::vector<int>({37, 100}));
  EXPECT_EQ(Text(4, 1, 55), "   DES1    DES2    DES3    DES4    DES5    DES6     Q3M");
  EXPECT_EQ(Text(26, 1, 70), "   ANA     AES             MADI-1                               MADI-2");
  EXPECT_EQ(Fg(4, 4), 15);
  // The row labels follow u & 7 of the cells beside them: row 7 is 0, row 24 is 7 of the lower
  // half of the grid, row 36 the last row of the lower blocks.
  EXPECT_EQ(std::vector<std::string>({Text(7, 1, 1), Text(24, 1, 1), Text(36, 1, 1)}),
            std::vector<std::string>({"0", "7", "7"}));
  // Column numbers in colour 5.
  const std::pair<std::pair<int, int>, std::string> numbers[] = {
      {{6, 4}, "000"},  {{16, 4}, "008"},  {{6, 48}, "176"},  {{6, 53}, "216"}, {{16, 97}, "400"},
      {{28, 4}, "192"}, {{28, 16}, "208"}, {{28, 28}, "512"}, {{28, 56}, "568"}, {{28, 65}, "576"}, {{28, 93}, "632"}};
  for (const auto& [at, text] : numbers) {
    EXPECT_EQ(Text(at.first, at.second, 3), text) << at.first << "," << at.second;
    EXPECT_EQ(Fg(at.first, at.second), 5);
  }
  // Grid corners and joints of the code page.
  EXPECT_EQ(Text(5, 3, 1), "\xDA");
  EXPECT_EQ(Text(15, 3, 1), "\xC3") << "the lower DES grid joins the upper";
  EXPECT_EQ(Text(25, 3, 1), "\xC0");
  EXPECT_EQ(Text(5, 100, 1), "\xBF");
  EXPECT_EQ(Text(37, 96, 1), "\xD9");
  // Every cell shows 223 - u in two hex digits; DES 191 shows 20 and host 0 shows DF. ASSERT stops
  // at the first wrong cell instead of reporting hundreds.
  for (const MeterChannel& c : AllMeterChannels()) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", (223 - c.u) & 0xFF);
    ASSERT_EQ(Shown(c), hex) << int(c.block) << " " << c.u;
  }
  // With no check every cell keeps colour 14.
  EXPECT_TRUE(NotIn(14, [](MeterChannel) { return true; }).empty());
  EXPECT_TRUE(ShowsPng(Screen(), "audio/golden/meters_open.png"));
}

TEST_F(LevelMetersTest, CheckModesColourThePeaksAndOnlyPlayedHostChannelsDecide) {
  // Each case installs its own block, runs a check mode with a play count, and gives the expected
  // result and the colours of chosen cells: 14 where a peak matches, 12 where it does not, 6 for
  // host channels that are not played.
  struct Case {
    const char* what;
    int check, play;
    std::function<int(uint32_t)> block;
    int result;
    std::vector<std::pair<MeterChannel, int>> colours;
  } cases[] = {
      {"plain pattern", kMeterCheckPlain, 24, Plain, 1,
       {{{MeterBlock::kHost, 95}, 14}, {{MeterBlock::kHost, 96}, 6}, {{MeterBlock::kDes, 191}, 14},
        {{MeterBlock::kMadi, 127}, 14}}},
      {"repeated pattern: DES and MADI from their first 96 and 64", kMeterCheckTwice, 24,
       [](uint32_t b) { return b == MeterByte({MeterBlock::kDes, 96}) || b == MeterByte({MeterBlock::kMadi, 64}) ? 0xDF : Plain(b); },
       1,
       {{{MeterBlock::kDes, 96}, 14}, {{MeterBlock::kMadi, 64}, 14}, {{MeterBlock::kDes, 97}, 12},
        {{MeterBlock::kMadi, 63}, 14}, {{MeterBlock::kHost, 95}, 14}}},
      {"a wrong analogue peak", kMeterCheckPlain, 24,
       [](uint32_t b) { return b == MeterByte({MeterBlock::kAna, 3}) ? 0 : Plain(b); }, 1,
       {{{MeterBlock::kAna, 3}, 12}, {{MeterBlock::kAna, 2}, 14}}},
      {"a wrong played host peak", kMeterCheckPlain, 24,
       [](uint32_t b) { return b == MeterByte({MeterBlock::kHost, 10}) ? 0x80 : Plain(b); }, 0,
       {{{MeterBlock::kHost, 10}, 12}, {{MeterBlock::kHost, 11}, 14}}},
      {"a wrong recorded host peak", kMeterCheckTwice, 24,
       [](uint32_t b) { return b == MeterByte({MeterBlock::kHost, 96}) ? 0 : Plain(b); }, 1,
       {{{MeterBlock::kHost, 96}, 6}}},
      {"nothing played", kMeterCheckPlain, 0, [](uint32_t) { return 0; }, 1,
       {{{MeterBlock::kHost, 0}, 6}, {{MeterBlock::kHost, 191}, 6}, {{MeterBlock::kDes, 0}, 12}}},
      {"nothing compared", kMeterCheckNone, 24, [](uint32_t) { return 0x33; }, 1,
       {{{MeterBlock::kHost, 0}, 14}, {{MeterBlock::kHost, 191}, 14}, {{MeterBlock::kAna, 0}, 14}}},
  };
  // The meters open once here; each case then calls with open 0 on that screen.
  HandBlock(Plain);
  Meters(1, kMeterCheckNone, 24);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HandBlock(c.block);
    // In the repeated case DES 97 keeps Plain's 126 while the repeated pattern wants 222, so it
    // turns 12 yet the result stays 1; only a wrong played host peak gives 0.
    EXPECT_EQ(Meters(0, c.check, c.play), c.result);
    for (const auto& [channel, colour] : c.colours) EXPECT_EQ(Colour(channel), colour) << int(channel.block) << " " << channel.u;
    // Each call leaves the current foreground colour at 7.
    EXPECT_EQ(Screen().Fg(), 7);
  }
  // Without a check nothing changes colour, whatever the peaks.
  EXPECT_TRUE(NotIn(14, [](MeterChannel) { return true; }).empty());
}

// Runs the meters on the simulated unit's audio path instead of a hand-made block, with host
// channels routed to the outputs by a switch table.
class MetersOnTheUnitTest : public LevelMetersTest {
 protected:
  // The audio path as the audio test menu sets it up: generator "A", fill "6", and the
  // output switch table of a set-up code, written straight into the audio board.
  void SetUpPath(int (*source)(int output)) {
    int done = 0;
    IniZoveAdgen(24, 24, 48, 0, done, 0);
    std::string fill = "6";
    ShowFillHbufSineMenu(fill);
    // One entry per output, 348 in all (192 + 12 + 16 + 128 by the areas Swo4 tells apart), each a
    // 16-bit source written low byte first: source 300 goes in as 44 then 1.
    for (int o = 0; o < 348; ++o) {
      Board().Register(400 + 2 * o) = uint8_t(source(o));
      Board().Register(401 + 2 * o) = uint8_t(source(o) >> 8);
    }
  }
  // Set-up "4": every output i of an area from host channel i; "5": the EMB outputs
  // from host channels 0 to 95 twice, MADI from 0 to 63 twice.
  static int Swo4(int o) { return 216 + (o < 192 ? o : o < 204 ? o - 192 : o < 220 ? o - 204 : o - 220); }
  // Output 150 takes 216 + 54 and output 300 takes 216 + 16, so the outputs repeat host channels 0
  // to 95 and 0 to 63.
  static int Swo5(int o) {
    if (o < 192) return 216 + o % 96;
    return o < 220 ? Swo4(o) : 216 + (o - 220) % 64;
  }
};

TEST_F(MetersOnTheUnitTest, ThePlayedPatternMatchesEveryComparedPeak) {
  SetUpPath(Swo4);
  // Under Swo4 every output i carries host channel i, so each block's first 96 channels get the
  // played pattern.
  EXPECT_EQ(Meters(1, kMeterCheckPlain, 24), 1);
  EXPECT_EQ(Shown({MeterBlock::kHost, 0}), "DF");
  EXPECT_EQ(Shown({MeterBlock::kHost, 95}), "80");
  EXPECT_EQ(NotIn(14, [](MeterChannel c) { return c.u < 96; }), std::vector<std::string>());
  // Host channels 96 on are recorded: silent in the host block and wherever they loop.
  EXPECT_EQ(NotIn(6, [](MeterChannel c) { return Host(c) && c.u >= 96; }), std::vector<std::string>());
  // DES 96 loops host channel 96, which is recorded, so it reads 00 against the plain pattern's
  // expected peak and turns 12.
  EXPECT_EQ(Shown({MeterBlock::kDes, 96}), "00");
  EXPECT_EQ(Colour({MeterBlock::kDes, 96}), 12);

  SetUpPath(Swo5);
  // With the repeated pattern the looped copies match too: DES 191 repeats host 95 (80) and MADI
  // 127 repeats host 63 (A0).
  EXPECT_EQ(Meters(0, kMeterCheckTwice, 24), 1);
  EXPECT_EQ(NotIn(14, [](MeterChannel c) { return !Host(c) || c.u < 96; }), std::vector<std::string>());
  EXPECT_EQ(Shown({MeterBlock::kDes, 191}), "80");
  EXPECT_EQ(Shown({MeterBlock::kMadi, 127}), "A0");
}

TEST_F(MetersOnTheUnitTest, AWrongPeakOnAPlayedHostChannelFailsTheCheck) {
  // With this setting the unit's host channel 10 reads 00, and since it is a played host channel
  // the result is 0.
  Install("audio.peaks = E2:00");
  UseSettings();
  SetUpPath(Swo4);
  EXPECT_EQ(Meters(1, kMeterCheckPlain, 24), 0);
  EXPECT_EQ(Shown({MeterBlock::kHost, 10}), "00");
  EXPECT_EQ(Colour({MeterBlock::kHost, 10}), 12);
  EXPECT_EQ(Colour({MeterBlock::kDes, 10}), 14) << "what the host plays still loops back";
}

}  // namespace
