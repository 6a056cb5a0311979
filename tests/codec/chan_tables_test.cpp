// Field-table texts and the target picture size, against the simulated channel tables.
#include "codec/chan_tables.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "settings/global_vars.h"
#include "base/text.h"
#include "codec/codec_rate.h"
#include "sim/host_channels.h"
#include "sim_fixture.h"

namespace {

class ChanTablesTest : public SimTest {
 protected:
  // The channel tables come from the simulator, so every test reads back what it wrote through
  // `SetEntry` in the same store.
  sim::HostChannels& Channels() { return *Sim().Find<sim::HostChannels>(); }
  // Entry tableIndex + i of a channel's table: LC and the value kept beside it.
  void SetEntry(int module, int channel, int tableIndex, int i, std::array<uint8_t, 8> entry, uint32_t companion) {
    // The table key packs the channel above the module, so module 2 channel 1 is table 0x12. Entry
    // `e` takes bytes 8e to 8e+7 of `written` and bytes 4e to 4e+3 of `second`.
    auto& t = Channels().Table(channel * 16 | module);
    const int e = tableIndex + i;
    for (size_t k = 0; k < 8; ++k) t.written[size_t(8 * e) + k] = entry[k];
    // The companion is stored high byte first: 0x12345678 becomes 12 34 56 78, which the text
    // shows as 1234.5678.
    for (int k = 0; k < 4; ++k) t.second[size_t(4 * e + k)] = uint8_t(companion >> (24 - 8 * k));
  }
};

TEST_F(ChanTablesTest, TheFirstEntryShowsItsLengthCountRateAndCompanion) {
  // LC sits in bytes 4 and 5 of the entry, so 0x0123 is shown in hex and as 291 decimal. The rate
  // is then LC times the length unit and the field rate, per the case comments.
  SetEntry(2, 1, 0, 0, {0, 0, 0, 0, 0x01, 0x23, 0, 0}, 0x12345678);
  struct Case {
    int hz50, extLc, mpg;
    const char* text;
  } cases[] = {
      {1, 0, 0x80, "0123H   291 0000.93Mb 1234.5678"},   // 50 x 291 x 64 / 1000 = 931
      {1, 0, 0x03, "0123H   291 0000.93Mb 1234.5678"},   // both low bits: not halved
      {1, 0, 0x01, "0123H   291 0000.46Mb 1234.5678"},   // 931 / 2 = 465.5 -> 466 (even)
      {0, 0, 0x80, "0123H   291 0001.11Mb 1234.5678"},   // 60 x 291 x 64 / 1000 = 1117
      {0, 0, 0x00, "0123H   291 0000.55Mb 1234.5678"},   // 1117 / 2 = 558.5 -> 558 (even)
      {1, 1, 0x80, "0123H   291 0007.44Mb 1234.5678"},   // 50 x 291 x 512 / 1000 = 7449
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case sets all three globals because the formatter reads them on every call. A value
    // left over from the previous case would change the rate.
    G.g50Hz = c.hz50;
    G.gCodExtLC = c.extLc;
    G.gCodMpgReg = c.mpg;
    std::string text;
    FmtChanLcEntry(2, 1, text);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(ChanTablesTest, ChannelLinesFollowTheOperatingMode) {
  // Entry 0 of channels 0 to 3 of module 5 gets LC ch+1, so each printed line differs from the
  // others.
  for (int ch = 0; ch < 4; ++ch) SetEntry(5, ch, 0, 0, {0, 0, 0, 0, 0, uint8_t(ch + 1), 0, 0}, 0);
  G.g50Hz = 1;
  G.gCodMpgReg = 0x80;
  struct Case {
    int mode;
    std::vector<int> channels;  // on rows 10, 11, ...
  } cases[] = {{0, {0}}, {2, {0, 1}}, {5, {0, 2}}, {7, {0, 1, 2, 3}}, {4, {0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The screen is cleared per case so that rows left from a mode with more channels cannot pass
    // the blank-row check.
    Screen().Cls();
    G.gNmmFwOpMode = c.mode;
    // Mode 7 is the one checked with 64-byte units, and its lines carry the LC64B prefix instead
    // of LC08B.
    G.gCodExtLC = c.mode == 7 ? 1 : 0;
    ShowChanLcLines(1, 5, 10, 3);
    for (size_t k = 0; k < c.channels.size(); ++k) {
      const int ch = c.channels[k];
      std::string entry;
      FmtChanLcEntry(5, ch, entry);
      // The expected text reuses `FmtChanLcEntry`, so this checks the line layout and the channel
      // chosen, not the figures.
      EXPECT_EQ(RTrim(Text(10 + int(k), 3, 78)),
                std::string(c.mode == 7 ? "LC64B " : "LC08B ") + "nMod=5 nCh" + std::to_string(ch) + "  " + entry);
      EXPECT_EQ(Fg(10 + int(k), 3), 10);
    }
    EXPECT_EQ(Row(10 + int(c.channels.size())), std::string(80, ' '));
    // Colour 10 is used for the lines, and the screen's current colour must be back to 7
    // afterwards.
    EXPECT_EQ(Screen().Fg(), 7);
  }
  Screen().Cls();
  ShowChanLcLines(0, 5, 10, 3);
  EXPECT_EQ(Row(10), std::string(80, ' ')) << "enable 0 prints nothing";
}

TEST_F(ChanTablesTest, AnEntryIsFormattedWithTheLastDigitsOfEachField) {
  // `entries` and `companions` hold one byte per element. Entry 1 starts at index 8 and its
  // companion at index 4, matching the 8- and 4-byte strides of `SetEntry`.
  std::vector<int32_t> entries(16, 0), companions(8, 0);
  // Entry 1: TC 0x0001E240 = 123456, LC 0x1234 = 4660, Fi 0x85, Sf 0xFF; companion 7654321.
  const int e[] = {0x00, 0x01, 0xE2, 0x40, 0x12, 0x34, 0x85, 0xFF};
  for (int k = 0; k < 8; ++k) entries[size_t(8 + k)] = e[k];
  const uint32_t c = 7654321;
  for (int k = 0; k < 4; ++k) companions[size_t(4 + k)] = int32_t(c >> (24 - 8 * k) & 0xFF);
  uint32_t tc = 0;
  std::string text;
  // `tc` returns the full TC of the entry while the text keeps only its last five digits: 123456
  // becomes 23456. The LC32 field keeps the last six digits of 7654321, and Tz 80000 prints as
  // 080.
  FmtCodFldEntry(1, entries, companions, 80000, -0x7FFE, tc, text);
  EXPECT_EQ(tc, 123456u);
  EXPECT_EQ(text, "TC:23456   LC:04660   Fi:05-1   Sf:510   LC32:654321   Tz:080   Sfm:-2");
  // The all-zero entry 0 must reset `tc` to 0, not leave 123456. Tz 1234567 keeps its last three
  // thousands digits, 234.
  FmtCodFldEntry(0, entries, companions, 1234567, 0x8005, tc, text);
  EXPECT_EQ(tc, 0u);
  EXPECT_EQ(text, "TC:00000   LC:00000   Fi:00-0   Sf:000   LC32:000000   Tz:234   Sfm:+5");
}

TEST_F(ChanTablesTest, TheTableViewerAsksModuleAndChannelAndShowsAllFourBlocks) {
  SetEntry(0, 0, 0, 0, {0, 0, 0, 7, 0, 1, 0, 0}, 0);
  // Block 192 index 63 is entry 255, the last one, which Ctrl-PgDn must bring on screen.
  SetEntry(0, 0, 192, 63, {0, 0, 0, 9, 0, 2, 0, 0}, 0);
  SetEntry(3, 2, 64, 0, {0, 0, 0, 5, 0, 3, 0, 0}, 0);
  G.gCodTzKb = 30000;
  G.gCodSfMin = 3;
  // The keys are queued before the viewer runs. The two Enters take the default module and
  // channel, and Esc leaves.
  Press({"Enter", "Enter", "Ctrl-PgDn", "Esc"});
  ShowVcodDisTbl();
  bool last = false;
  // The line may land on any of the 25 rows, so each is searched.
  for (int r = 1; r <= 25; ++r) last = last || Row(r).find("TC:00009   LC:00002") != std::string::npos;
  EXPECT_TRUE(last) << "entry 255 of module 0 channel 0";

  EXPECT_EQ(Text(1, 4, 10), "VcodDisTbl");
  EXPECT_EQ(Text(1, 66, 6), "V:0256");

  // Module 3, channel 2, then two pages down reaches entry 64. Its Tz 030 and Sfm +3 come from
  // `gCodTzKb` and `gCodSfMin`.
  Press({"3", "Enter", "2", "Enter", "PgDn", "PgDn", "Esc"});
  ShowVcodDisTbl();
  bool found = false;
  for (int r = 1; r <= 25; ++r)
    found = found || Row(r).find("TC:00005   LC:00003   Fi:00-0   Sf:000   LC32:000000   Tz:030   Sfm:+3") !=
                         std::string::npos;
  EXPECT_TRUE(found) << "entry 64 of module 3 channel 2";
}

TEST_F(ChanTablesTest, TargetSizeFollowsUnitsFieldRateAndTheRateLimit) {
  struct Case {
    // From the cases: 50 Hz gives 25 fields, or 50 with bit 7 of `gCodMpgReg`, and 60 Hz gives 30.
    // Tz is rate x 1000 / unit / 8 / fields, rounded half up. With 8-byte units a rate above
    // 200000 is first cut to 200000, which gives 125000.
    int extLc, hz50, mpg, rate, rateAfter, tz;
  } cases[] = {
      {1, 1, 0x00, 80000, 80000, 6250},     // 80000000 / 64 / 8 / 25
      {1, 1, 0x80, 80000, 80000, 3125},     // 50 fields
      {1, 0, 0x00, 80000, 80000, 5208},     // / 30: 5208.33
      {0, 1, 0x00, 30000, 30000, 18750},    // 8-byte units
      {0, 1, 0x00, 300000, 200000, 125000}, // the rate is limited first
      {1, 1, 0x00, 300000, 300000, 23438},  // not with 64-byte units: 23437.5 rounds up
      {1, 1, 0x00, 3000000, 3000000, 234375},  // beyond 32 bits of rate x 1000
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    G.gCodExtLC = c.extLc;
    G.g50Hz = c.hz50;
    G.gCodMpgReg = c.mpg;
    // `tz` starts at -1 so an unwritten result fails the check.
    int rate = c.rate, tz = -1;
    CalcTz(rate, tz);
    EXPECT_EQ(rate, c.rateAfter);
    EXPECT_EQ(tz, c.tz);
  }
}

TEST_F(ChanTablesTest, TargetRegistersGoToTheModuleDpramsAndClampTheCallersRate) {
  G.gNmmNbrDpr = 2;
  G.gCodExtLC = 0;
  G.g50Hz = 1;
  G.gCodMpgReg = 0x80;
  int rate = 250000;
  // The caller's rate of 250000 is clamped in place. The -1 arguments are checked to reach modules
  // 0 and 7 on both DPRAMs set by `gNmmNbrDpr`.
  WrTzRegs(0, -1, -1, rate, 0x8123, 7);
  EXPECT_EQ(rate, 200000);
  // 200000000 / 8 / 8 / 50 = 62500 = 0xF424.
  for (int m : {0, 7})
    for (int d : {0, 1}) {
      // Each value is written low byte first: Tz in registers 12 and 13, 0x8123 in 1016 and 1017,
      // and the last argument in register 28.
      EXPECT_EQ(Channels().DprReg(m, d, 12), 0x24);
      EXPECT_EQ(Channels().DprReg(m, d, 13), 0xF4);
      EXPECT_EQ(Channels().DprReg(m, d, 1016), 0x23);
      EXPECT_EQ(Channels().DprReg(m, d, 1017), 0x81);
      EXPECT_EQ(Channels().DprReg(m, d, 28), 7);
    }
  const size_t sent = Channels().Queues().size();
  WrTzRegs(4, 2, 1, rate, 0, 0);
  EXPECT_EQ(Channels().Queues().size(), sent) << "send mode 4 only queues";
}

}  // namespace
