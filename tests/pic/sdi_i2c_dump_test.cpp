// The live register screen of an I2C device behind an SDI I/O board PIC, on both serial
// layers: cursor rules, writes by value, bit and step, the count's limits, the passes
// that read a quarter of the device each, the file dump, an absent device.
#include "pic/sdi_i2c_dump.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/numtext.h"
#include "menu_checks.h"
#include "platform/paths.h"
#include "sdi_bridge_support.h"

namespace {

using Writes = std::vector<std::pair<int, int>>;

constexpr int kDumpSx = 0x0502;
constexpr int kDumpBus = 1, kDumpDevice = 0x50;

class SdiI2cDumpTest : public SdiBridgeTest {
 protected:
  void SetUp() override {
    SdiBridgeTest::SetUp();
    InDebug("sdi.i2c = *:1:50:reg\n");
    Fast(kDumpSx);
  }
  uint8_t* Regs() { return PicOf(kDumpSx).I2c().Registers(kDumpBus, kDumpDevice); }
  // The register writes (register, value) the screen made since the last look.
  Writes DumpWrites() {
    Writes w;
    for (const HeardI2c& h : I2cHeardBy(kDumpSx))
      if (h.r == 0 && h.written.size() == 3) w.emplace_back(h.written[1], h.written[2]);
    PicOf(kDumpSx).ClearReceived();
    return w;
  }
  void RunDump(std::initializer_list<std::string> keys) {
    Press(keys);
    I2CDump(kDumpSx, kDumpBus, address_, count_);
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // The register of the cell in yellow (-2 when more than one is).
  int Cursor() {
    int found = -1;
    for (int i = 0; i < 256; ++i)
      if (Fg(3 + i / 16, 6 + 3 * (i % 16)) == 14) found = found == -1 ? i : -2;
    return found;
  }

  int address_ = kDumpDevice, count_ = 0x100;
};

TEST_F(SdiI2cDumpTest, TheCursorFollowsTheRowsAndColumnsOfTheRegistersInUse) {
  struct Case {
    int count;
    std::initializer_list<std::string> keys;
    int cursor;
  } cases[] = {
      {0x28, {"I", "0A", "Enter", "PgDn", "Q"}, 0x1A},  // 0x2A is not in use
      {0x28, {"I", "03", "Enter", "PgDn", "Q"}, 0x23},
      {0x28, {"I", "05", "Enter", "Up", "Q"}, 0x25},
      {0x28, {"I", "0A", "Enter", "Up", "Q"}, 0x1A},
      {0x28, {"I", "15", "Enter", "Up", "Q"}, 0x05},
      {0x100, {"I", "f5", "Enter", "Down", "Q"}, 0x05},
      {0x100, {"I", "f5", "Enter", "End", "Q"}, 0xFF},
      {0x100, {"I", "35", "Enter", "PgDn", "Q"}, 0x05},  // 0x100 AND 0xF0 is 0
      {0x100, {"I", "05", "Enter", "Up", "Q"}, 0x05},
      {0x100, {"I", "37", "Enter", "PgUp", "Home", "Q"}, 0x00},
      {0x28, {"I", "21", "Enter", "End", "Q"}, 0x27},
      {0x28, {"I", "27", "Enter", "Right", "Q"}, 0x00},
      {0x28, {"Left", "q"}, 0x27},
      {0x0A, {"I", "99", "Enter", "Esc"}, 0x09},
      {0x0A, {"End", "Down", "Q"}, 0x09},
  };
  for (const Case& c : cases) {
    count_ = c.count;
    RunDump(c.keys);
    EXPECT_EQ(Cursor(), c.cursor) << "count " << c.count << ", last key " << *(c.keys.end() - 2);
  }
  // Count 0x0A: the cells from 0x0A on show "--".
  EXPECT_EQ(Text(3, 36, 5), "-- --");
  for (int row = 4; row <= 18; ++row) ASSERT_EQ(Text(row, 6, 47), "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- --");

  // The count goes back to the caller, held within 1 to 0x100; answers Hex2Int would not
  // take change nothing.
  struct Count {
    const char* answer;
    int count;
  } counts[] = {{"21", 0x21}, {"200", 0x100}, {"0", 1}, {"", 1}, {"123456789", 1}, {" 1f ", 0x1F}};
  for (const Count& c : counts) {
    RunDump({"N", c.answer, "Enter", "Q"});
    EXPECT_EQ(count_, c.count) << c.answer;
  }
  EXPECT_EQ(Text(13, 60, 17), "<N> Nbr_Data: 01F");
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SdiI2cDumpTest, WritesBySetResetToggleStepAndValueStartFromTheValueRead) {
  struct Case {
    std::initializer_list<std::string> keys;
    int before;
    Writes writes;
  } cases[] = {
      {{"S", "3", "Q"}, 0x40, {{0, 0x48}}},
      {{"S", "C", "Q"}, 0x40, {{0, 0xC0}}},  // 8 to F: bit 7
      {{"R", "0", "Q"}, 0x0F, {{0, 0x0E}}},
      {{"T", "f", "T", "7", "Q"}, 0x81, {{0, 0x01}, {0, 0x01}}},  // the table, not a fresh read
      {{"P", "4", "+", "Q"}, 0xF8, {{0, 0xF8}}},                  // past 255: the value itself
      {{"P", "4", "+", "Q"}, 0x20, {{0, 0x30}}},
      {{"-", "Q"}, 0x00, {{0, 0x00}}},
      {{"-", "Q"}, 0x09, {{0, 0x08}}},
      {{"W", "5a", "Enter", "Q"}, 0x00, {{0, 0x5A}}},
      {{"W", "", "Enter", "W", "123456789", "Enter", "Q"}, 0x33, {}},  // and the screen goes on
      {{"Y", "5", "Q"}, 0x00, {}},
  };
  for (const Case& c : cases) {
    Regs()[0] = uint8_t(c.before);
    PicOf(kDumpSx).ClearReceived();
    RunDump(c.keys);
    EXPECT_EQ(DumpWrites(), c.writes) << *(c.keys.begin()) << " " << *(c.keys.begin() + 1);
  }
  EXPECT_EQ(Text(22, 1, 2), "5 ") << "the digit of mode Write is shown";
  // In mode Inc/Dec Step the digit is the step, shown once the screen is drawn again.
  RunDump({"P", "5", "Q"});
  EXPECT_EQ(Text(4, 60, 13), "Inc Step:  32");
  EXPECT_EQ(Text(3, 60, 12), "Inc/Dec Step");
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SdiI2cDumpTest, EachPassReadsAQuarterAndTheScreenSleepsBetweenPasses) {
  for (int i = 0; i < 256; ++i) Regs()[i] = uint8_t(255 - i);
  count_ = 0x0A;
  PressAt(NowMs() + 1000, "Q");
  const int64_t start = NowMs();
  I2CDump(kDumpSx, kDumpBus, address_, count_);
  const std::vector<HeardI2c> heard = I2cHeardBy(kDumpSx);
  ASSERT_GE(heard.size(), 9u);
  EXPECT_TRUE(IsProbe(heard[0]));
  // Pass p reads p, p + 4, ... while not above count - 1 plus up to three beyond.
  const std::vector<std::vector<int>> quarters{{0, 4, 8}, {1, 5, 9}, {2, 6, 10}, {3, 7, 11}};
  size_t at = 1;
  for (int pass = 0; pass < 8; ++pass)
    for (int reg : quarters[size_t(pass % 4)]) {
      ASSERT_EQ(heard[at].written, (Bytes{0x50, uint8_t(reg)})) << "pass " << pass;
      ASSERT_EQ(heard[at++].r, 1);
    }
  const size_t passes = (heard.size() - 1) / 3;
  EXPECT_GE(passes, 5u) << "passes while no key came";
  EXPECT_LE(passes, 100u) << "no pass without a sleep";
  EXPECT_GE(NowMs() - start, 1000);
  EXPECT_EQ(Text(3, 6, 29), "FF FE FD FC FB FA F9 F8 F7 F6");
  EXPECT_EQ(Text(1, 75, 2), HexByte(int(passes)));
  EXPECT_TRUE(MatchesSnapshot(Screen(), "pic/snapshots/i2c_dump.txt"));
}

TEST_F(SdiI2cDumpTest, TheFileDumpReadsEveryRegisterAfreshSixteenALine) {
  for (int i = 0; i < 256; ++i) Regs()[i] = uint8_t(i + 0x10);
  count_ = 0x21;
  RunDump({"U", "Ins", "regs", "Enter", "Q"});
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadLines("regs.txt", lines));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Dump I2C - I2CAdd=50 - " + plat::DateText().substr(0, 10) + " " + lines[0].substr(34));
  EXPECT_EQ(lines[0].size(), 42u);
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], " 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F");
  EXPECT_EQ(lines[3], " 20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F");
  EXPECT_EQ(lines[4], " 30");
  // Esc at the selector writes nothing.
  RunDump({"U", "Esc", "Q"});
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SdiI2cDumpTest, AnAbsentDeviceIsNamedAndTheScreenNotOpened) {
  Press({"x"});
  address_ = 0x30;
  I2CDump(kDumpSx, 2, address_, count_);
  EXPECT_EQ(Shown(), std::vector<std::string>{"I2CDump - I2C Device (Add=30) not responding!"});
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(I2cHeardBy(kDumpSx).size(), 1u);
}

TEST_F(SdiI2cDumpTest, TheOlderLayersTwinUsesItsChannelAndBusAndHasNoFileDump) {
  const int Sx = FastTulp(1);
  G.gTulpI2cBus = kDumpBus;
  uint8_t* regs = PicOf(Sx).I2c().Registers(kDumpBus, kDumpDevice);
  regs[0] = 0x40;
  count_ = 0x28;
  // 0x51 is the same device: the bridge sends the address with bit 0 clear.
  Press({"U", "S", "3", "Z", "51", "Enter", "Q"});
  Tulp_I2cDump(address_, count_);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(regs[0], 0x48);
  EXPECT_EQ(address_, 0x51);
  for (const HeardI2c& h : I2cHeardBy(Sx)) ASSERT_EQ(h.bus, kDumpBus);
  EXPECT_EQ(Text(11, 60, 14), "<Z> I2CAdd: 51");
  EXPECT_EQ(Text(13, 60, 17), "<N> Nbr_Data: 28 ");
  EXPECT_EQ(Text(16, 60, 16), std::string(16, ' '));
  EXPECT_EQ(Text(17, 60, 16), "<I> Input SubAdd");
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
