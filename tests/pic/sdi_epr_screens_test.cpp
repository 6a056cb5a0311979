// The EEPROM screens behind an SDI I/O board PIC, on both serial layers: paging and its
// bounds, the size label and its steps, one-byte writes, save and load with their
// dialogs, the test menu's check and clear, an absent device.
#include "pic/sdi_epr_screens.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "menu_checks.h"
#include "platform/paths.h"
#include "screen_log.h"
#include "sdi_bridge_support.h"

namespace {

constexpr int kEprSx = 0x0200;
// These match the devices declared in SetUp: 0xA0 is 32 KB, 0xA2 is 256 bytes and 0xA4 is 64 KB.
// 0xA6 has no device.
constexpr int kEpr32K = 0xA0, kEpr256 = 0xA2, kEpr64K = 0xA4, kEprNone = 0xA6;

class SdiEprScreensTest : public SdiBridgeTest {
 protected:
  void SetUp() override {
    SdiBridgeTest::SetUp();
    // busy_tries = 0 makes each write acknowledged at its first probe.
    InDebug("sdi.i2c = *:1:A0:eeprom8000 *:1:A2:eeprom100 *:1:A4:eeprom10000\nsdi.i2c.busy_tries = 0\n");
    Fast(kEprSx);
  }
  sim::I2cEeprom& Epr(int address) { return Eeprom(kEprSx, 1, address); }
  void RunDump(int address, int size, std::initializer_list<std::string> keys) {
    // The dump gets size_ and may change it; the size tests read it back.
    size_ = size;
    Press(keys);
    I2CEprDump(kEprSx, 1, address, size_);
    // Every pressed key must be used up by the dump.
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // The page shown and the cursor's row and column (its byte in yellow in both columns).
  std::string View() {
    // Scans the 16×16 grid: the hex byte of column c sits at screen column 8 + 3c, and its
    // character at 59 + c, on row 3 + r. The result starts with the page address at row 3, as in
    // "1200 row 3 col 4" for 0x1234.
    std::string where;
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c)
        if (Fg(3 + r, 8 + 3 * c) == 14 && Fg(3 + r, 59 + c) == 14)
          where += " row " + std::to_string(r) + " col " + std::to_string(c);
    return Text(3, 1, 4) + where;
  }
  // The bridge reads of n bytes since the last look.
  size_t ReadsOf(int n) {
    size_t count = 0;
    // Counts requests for n bytes, then clears the log so the next call sees only new traffic.
    for (const HeardI2c& h : I2cHeardBy(kEprSx)) count += h.r == n;
    PicOf(kEprSx).ClearReceived();
    return count;
  }
  void WriteImage(const std::string& name, const Bytes& bytes) {
    ASSERT_TRUE(plat::WriteBytes(name, bytes));
  }
  static Bytes ReadImage(const std::string& name) {
    Bytes bytes;
    // An unreadable file gives {0xEE}, which never equals an expected image, including the empty
    // one for none.bin.
    return plat::ReadBytes(name, bytes) ? bytes : Bytes{0xEE};
  }

  int size_ = 0;
};

TEST_F(SdiEprScreensTest, PagesMoveWithinTheDeviceAndTheCursorWithinThePage) {
  // Typed addresses land on their page and cell: 0x1234 is page 0x1200, row 3, col 4. Ctrl-PgDn
  // and Shift-F3 move 0x1000 and stop at the last page (0x7512 ends at 0x7F00 and keeps row 1 col
  // 2). Right from 0xFF and Left from 0x00 wrap within the page. An empty or over-long address
  // keeps the place. On the 256-byte device PgDn and End stay at 0000.
  struct Case {
    int address, size;
    std::initializer_list<std::string> keys;
    const char* view;
  } cases[] = {
      {kEpr32K, 0x8000, {"A", "1234", "Enter", "Q"}, "1200 row 3 col 4"},
      {kEpr32K, 0x8000, {"End", "Q"}, "7F00 row 0 col 0"},
      {kEpr32K, 0x8000, {"A", "7512", "Enter", "Ctrl-PgDn", "Q"}, "7F00 row 1 col 2"},
      {kEpr32K, 0x8000, {"Shift-F3", "Shift-F3", "Q"}, "2000 row 0 col 0"},  // as Ctrl-PgDn
      {kEpr32K, 0x8000, {"A", "2345", "Enter", "Ctrl-PgUp", "Esc"}, "1300 row 4 col 5"},
      {kEpr32K, 0x8000, {"PgDn", "PgDn", "PgUp", "Q"}, "0100 row 0 col 0"},
      {kEpr32K, 0x8000, {"PgUp", "Ctrl-PgUp", "Q"}, "0000 row 0 col 0"},
      {kEpr32K, 0x8000, {"A", "FF", "Enter", "Right", "Q"}, "0000 row 0 col 0"},
      {kEpr32K, 0x8000, {"Left", "Q"}, "0000 row 15 col 15"},
      {kEpr32K, 0x8000, {"A", "1F", "Enter", "Right", "Up", "Up", "Q"}, "0000 row 0 col 0"},
      {kEpr32K, 0x8000, {"Down", "Down", "Up", "q"}, "0000 row 1 col 0"},
      {kEpr32K, 0x8000, {"A", "4321", "Enter", "Home", "Q"}, "0000 row 0 col 0"},
      {kEpr32K, 0x8000, {"A", "4321", "Enter", "A", "", "Enter", "A", "123456789", "Enter", "Q"}, "4300 row 2 col 1"},
      {kEpr256, 0x100, {"PgDn", "Q"}, "0000 row 0 col 0"},
      {kEpr256, 0x100, {"End", "Q"}, "0000 row 0 col 0"},
      {kEpr64K, 0x10000, {"End", "Q"}, "FF00 row 0 col 0"},
  };
  for (const Case& c : cases) {
    RunDump(c.address, c.size, c.keys);
    EXPECT_EQ(View(), c.view) << *(c.keys.begin()) << " " << *(c.keys.begin() + 1);
  }
  RunDump(kEpr32K, 0x8000, {"End", "Q"});
  // The last page's 16th row, screen row 18 (3 + 15), starts at 0x7FF0.
  EXPECT_EQ(Text(18, 1, 4), "7FF0");
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SdiEprScreensTest, TheSizeLabelAndItsSteps) {
  // Sizes the operator picks for the 64 KB device: the smaller ones address it with one byte.
  ExpectProtocolFaults({"EEPROM 1:A4: address of 1 bytes"});
  struct Case {
    int size, next;
    const char* label;  // of the next size
  } cases[] = {{0x100, 0x4000, "16KB   "},   {0x4000, 0x8000, "32KB   "}, {0x8000, 0x10000, "64KB   "},
               {0x10000, 0x100, "256B   "}, {0x2000, 0x4000, "16KB   "}, {0x100000, 0x100, "256B   "},
               {0x100 / 2, 0x100, "256B   "}, {0x200, 0x400, "1KB    "}};
  // Each "z" steps the size once. 0x100 goes to 0x4000, 0x200 goes to 0x400, 0x10000 wraps to
  // 0x100, and sizes outside the steps (0x80, 0x100000) fall back to 0x100. The label on row 1 is
  // the new size, padded to seven columns.
  for (const Case& c : cases) {
    RunDump(kEpr64K, c.size, {"z", "Q"});
    EXPECT_EQ(size_, c.next) << c.size;
    EXPECT_EQ(Text(1, 1, 7), c.label) << c.size;
  }
  RunDump(kEpr64K, 0x200, {"Q"});
  EXPECT_EQ(Text(1, 1, 7), "512B   ");
  EXPECT_EQ(Trimmed(Row(1)), "512B   00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F    Dump I2C EEPR: A4");
}

TEST_F(SdiEprScreensTest, AByteIsWrittenAtTheCursorAndShownInBothColumns) {
  // Each cell from 0x300 holds its own low byte, so any change shows up at once.
  for (int i = 0; i < 0x100; ++i) Epr(kEpr32K).Set(0x300 + i, uint8_t(i));
  // The second W with an empty value writes nothing, so 0x341 keeps 0xA5.
  RunDump(kEpr32K, 0x8000, {"A", "341", "Enter", "W", "a5", "Enter", "W", "", "Enter", "Q"});
  EXPECT_EQ(Epr(kEpr32K).At(0x341), 0xA5);
  EXPECT_EQ(Epr(kEpr32K).At(0x340), 0x40);
  EXPECT_EQ(Epr(kEpr32K).At(0x342), 0x42);
  EXPECT_EQ(Text(5, 1, 74), "0320   20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F    .!\"#$%&'()*+,-./");
  // Row 7 is 0x340: 0x40 shows as '@', 0xA5 as '.', and 0x42 as 'B'.
  EXPECT_EQ(Text(7, 59, 3), "@.B") << "0xA5 is no character";
  // Row 10, column 74 is cell 0x37F (0x370 + 15), which shows as itself.
  EXPECT_EQ(Text(10, 74, 1), "\x7F");
  EXPECT_EQ(Text(11, 59, 1), ".") << "0x80";
  EXPECT_TRUE(MatchesSnapshot(Screen(), "pic/snapshots/i2c_epr_dump.txt"));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SdiEprScreensTest, ASaveWritesTheRangeInBlocksOfThirtyTwoWithinTheDevice) {
  Bytes cells(0x100);
  // Each cell holds i * 7 + 3, kept in `cells` for comparing the saved files.
  for (int i = 0; i < 0x100; ++i) Epr(kEpr256).Set(i, cells[size_t(i)] = uint8_t(i * 7 + 3));
  PicOf(kEprSx).ClearReceived();
  RunDump(kEpr256, 0x100, {"S", "Ins", "whole", "Enter", "Q"});
  EXPECT_EQ(ReadImage("whole.bin"), cells);
  // 256 bytes are read in 8 blocks of 32.
  EXPECT_EQ(ReadsOf(32), 8u);

  RunDump(kEpr256, 0x100,
          {"S", "F1", "10", "Enter", "F2", "2f", "Enter", "F1", "", "Enter", "Ins", "part", "Enter", "Q"});
  EXPECT_EQ(ReadImage("part.bin"), Bytes(cells.begin() + 0x10, cells.begin() + 0x30));
  EXPECT_TRUE(Shown().empty());
  // Beyond the device's end the range is held at it, and the error line says so; an end
  // below the start saves nothing; Esc saves nothing.
  RunDump(kEpr256, 0x100, {"S", "F1", "f0", "Enter", "F2", "FFFFFF", "Enter", "Ins", "tail", "Enter", "x", "Q"});
  EXPECT_EQ(ReadImage("tail.bin"), Bytes(cells.begin() + 0xF0, cells.end()));
  EXPECT_EQ(Shown(), std::vector<std::string>{"I2CEprDump - Range cut at the EEPROM's end: 0x00FF"});
  ClearShown();
  RunDump(kEpr256, 0x100, {"S", "F1", "20", "Enter", "F2", "10", "Enter", "Ins", "none", "Enter", "Q"});
  // The file is still created, but it is empty; ReadImage would give {0xEE} for a missing one.
  EXPECT_EQ(ReadImage("none.bin"), Bytes{});
  RunDump(kEpr256, 0x100, {"S", "Esc", "Q"});
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SdiEprScreensTest, ALoadWritesTheFileFromTheStartTypedOrNothing) {
  ScreenLog& log = ScreenLog::Install();
  std::filesystem::create_directories("img");
  ASSERT_TRUE(plat::ChDir("img"));
  Bytes image(40);
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(0x80 + i);
  WriteImage("load.bin", image);
  RunDump(kEpr32K, 0x8000, {"L", "Enter", "1F0", "Enter", "x", "Q"});  // the key after "Load EEprom" is taken
  // 40 bytes from 0x1F0 fill 0x1F0 to 0x217; 0x218 stays erased.
  for (int i = 0; i < 40; ++i) ASSERT_EQ(Epr(kEpr32K).At(0x1F0 + i), 0x80 + i) << i;
  EXPECT_EQ(Epr(kEpr32K).At(0x218), 0xFF);
  EXPECT_FALSE(log.With(" File length: 40 -  Start Address for load (hexa):").empty());

  // An empty start, or one Hex2Int would not take: "Load EEprom Aborted", nothing written.
  RunDump(kEpr256, 0x100, {"L", "Enter", "", "Enter", "x", "L", "Enter", "123456789", "Enter", "x", "Q"});
  EXPECT_FALSE(log.With("Load EEprom Aborted").empty());
  for (int i = 0; i < 0x100; ++i) ASSERT_EQ(Epr(kEpr256).At(i), 0xFF) << i;
  // A file that runs past the device's end is refused.
  RunDump(kEpr256, 0x100, {"L", "Enter", "E0", "Enter", "x", "Q"});
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"I2CEprDump - File too large for the EEPROM: load.bin"});
  for (int i = 0; i < 0x100; ++i) ASSERT_EQ(Epr(kEpr256).At(i), 0xFF) << i;
  RunDump(kEpr256, 0x100, {"L", "Esc", "Q"});
}

TEST_F(SdiEprScreensTest, TheTestMenuChecksWithARandomPatternAndClears) {
  ScreenLog& log = ScreenLog::Install();
  int size = 0x100;
  Press({"T", "Q"});
  PicOf(kEprSx).ClearReceived();
  Zulp_EeprTestMenu(kEprSx, 1, kEpr256, size);
  // The check reads the 256-byte device back as 8 blocks of 32.
  EXPECT_EQ(ReadsOf(32), 8u) << "blocks 0 to 7 read back";
  EXPECT_TRUE(log.With(" Number of error").empty());
  Bytes pattern(Epr(kEpr256).Cells());
  // The check leaves its random pattern in place, so few cells are still 0xFF.
  EXPECT_LT(std::count(pattern.begin(), pattern.end(), 0xFF), 16) << "the pattern stays";

  // One stuck byte: counted, and the menu waits for a key.
  Epr(kEpr256).Stick(0x45, 0x00);
  Press({"t", "x", "Q"});
  Zulp_EeprTestMenu(kEprSx, 1, kEpr256, size);
  EXPECT_EQ(Keys().Left(), 0u);
  const std::vector<std::string> failed = log.With(" Number of error: 1");
  // The stuck byte adds a screen of 25 rows that holds the error count; its lines are checked
  // below.
  ASSERT_EQ(failed.size(), 25u);
  EXPECT_EQ(failed[0].substr(71, 4), "0007");
  EXPECT_EQ(Trimmed(failed[15]), " Fill EEPROM with random pattern");
  EXPECT_EQ(Trimmed(failed[17]), " Check EEPROM content");
  EXPECT_EQ(Trimmed(failed[19]), " Number of error: 1");
  EXPECT_EQ(Trimmed(failed[20]), " Press any key to continue");

  // Clear: every byte 0xFF; sizes by key; an absent device is named for 3 s.
  Press({"1", "0", "C", "Esc"});
  Zulp_EeprTestMenu(kEprSx, 1, kEpr256, size);
  EXPECT_EQ(size, 0x100);
  for (int i = 0; i < 0x100; ++i) ASSERT_EQ(Epr(kEpr256).Cells()[size_t(i)], 0xFF) << i;
  // "4" sets 64 KB; T on the absent 0xA6 shows the error, and "x" is taken after it.
  Press({"4", "T", "x", "Q"});  // the key after the message's 3 s is taken
  Zulp_EeprTestMenu(kEprSx, 1, kEprNone, size);
  EXPECT_EQ(size, 0x10000);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"I2C Device (Add=A6) not responding!"});
  EXPECT_TRUE(Screen().RowText(1).find_first_not_of(' ') == std::string::npos) << "Q clears the screen";

  // A size of 0 is 32 KB.
  size = 0;
  // Right is no menu key, so the menu reads on until the keys run out and KeysExhausted ends it;
  // the throw is how this test stops the loop.
  Press({"Right"});
  EXPECT_THROW(Zulp_EeprTestMenu(kEprSx, 1, kEpr32K, size), plat::KeysExhausted);
  EXPECT_EQ(size, 0x8000);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "pic/snapshots/eepr_test_menu.txt"));
  // "5" maps to no action; "0" and "4" both set the size.
  ExpectKeysReach(EeprTestMenuKeys(), {{"0", "SetEprTestSize"},
                                       {"4", "SetEprTestSize"},
                                       {"5", ""},
                                       {"t", "CheckEprTest"},
                                       {"T", "CheckEprTest"},
                                       {"c", "ClearEprTest"},
                                       {"C", "ClearEprTest"},
                                       {"q", "ClrScr"},
                                       {KeyEsc, "ClrScr"}});
}

TEST_F(SdiEprScreensTest, TheDumpReachesTheTestMenuAndAnAbsentDeviceIsNamed) {
  // T opens the test menu from the dump, where "3" sets 0x8000. One Q leaves the menu and the
  // other leaves the dump, which keeps the new size.
  RunDump(kEpr256, 0x100, {"T", "3", "Q", "Q"});
  EXPECT_EQ(size_, 0x8000);
  Press({"x"});
  size_ = 0x100;
  I2CEprDump(kEprSx, 1, kEprNone, size_);
  EXPECT_EQ(Shown(), std::vector<std::string>{"I2CEprDump - I2C Device (Add=A6) not responding!"});
  // One key, taken after the message's wait, and none left over.
  EXPECT_EQ(Keys().Left(), 0u) << "the key after its 2 s is taken";
}

TEST_F(SdiEprScreensTest, TheOlderLayersTwinsAskTheSaveOnRow23AndShowNoCharacters) {
  const int Sx = FastTulp(3);
  G.gTulpI2cBus = 1;
  sim::I2cEeprom& epr = Eeprom(Sx, 1, kEpr256);
  for (int i = 0; i < 0x100; ++i) epr.Set(i, uint8_t(0x41 + i % 26));
  int size = 0x100;
  // Right moves to cell 1, and W writes 0x3C there. S saves as "old", from start 8 to the
  // inclusive end 0x27.
  Press({"Right", "W", "3c", "Enter", "S", "old", "Enter", "8", "Enter", "27", "Enter", "Q"});
  Tulp_I2cEprDump(kEpr256, size);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(epr.At(1), 0x3C);
  Bytes want;
  // Cells 8 to 0x27 inclusive are the 32 bytes expected in old.BIN.
  for (int i = 8; i <= 0x27; ++i) want.push_back(uint8_t(0x41 + i % 26));
  EXPECT_EQ(ReadImage("old.BIN"), want);
  EXPECT_EQ(Trimmed(Row(1)), "00KB   00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F       Dump I2C EEPR: A2");
  // This layer shows no character column after the hex bytes.
  EXPECT_EQ(Trimmed(Row(3)), "0000   41 3C 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50");
  // Every request goes on the bus set by gTulpI2cBus.
  for (const HeardI2c& h : I2cHeardBy(Sx)) ASSERT_EQ(h.bus, 1);
  // No name, or a start Hex2Int would not take: nothing saved.
  Press({"S", "", "Enter", "S", "gone", "Enter", "", "Enter", "Q"});
  Tulp_I2cEprDump(kEpr256, size);
  EXPECT_FALSE(std::filesystem::exists(progDir_ + "/gone.BIN"));
  // Its load and its test menu.
  for (int i = 0; i < 0x100; ++i) epr.Set(i, 0xFF);
  WriteImage("new.bin", Bytes{1, 2, 3});
  Press({"L", "Enter", "10", "Enter", "x", "Q"});
  Tulp_I2cEprDump(kEpr256, size);
  EXPECT_EQ(Keys().Left(), 0u);
  // The three bytes land at 0x10 to 0x12; the cells on either side stay 0xFF.
  EXPECT_EQ((Bytes{epr.At(0x0F), epr.At(0x10), epr.At(0x11), epr.At(0x12), epr.At(0x13)}),
            (Bytes{0xFF, 1, 2, 3, 0xFF}));
  // T opens the menu and C clears the device. One Q leaves the menu and the other leaves the dump.
  Press({"T", "C", "Q", "Q"});
  Tulp_I2cEprDump(kEpr256, size);
  for (int i = 0; i < 0x100; ++i) ASSERT_EQ(epr.At(i), 0xFF) << "cleared by the test menu " << i;
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
