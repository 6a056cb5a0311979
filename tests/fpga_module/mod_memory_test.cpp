// The 1 KB fill and check of module memory on the host board's road and the storage
// board's, and the memory and array viewers.
#include "fpga_module/mod_memory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "access/tq27m_access.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "eeprom_support.h"
#include "sim/board_linux.h"
#include "sim/host_services.h"

namespace {

// The road number is the Sx passed to every TQ27m call and to Word and SetWord below: 0x0001 is
// read back from the host board's buffer, 0x0003 from the storage board's DDR.
constexpr int kHostSx = 0x0001, kStorageSx = 0x0003;
// The check's report for block 5 filled in mode 3 with 5 and 7: six words, each followed by a
// blank, the first four being words 0 to 3 and the last word 255; a clean check appends "OK".
constexpr const char* kGoodReport = "2772BDDF 431688B9 00000007 00000005 23A08532 EC8E4AF5 ";

// Word reads each road's memory straight from the simulated board, while SetWord writes through
// TQ27m_WrDDR; RunView feeds keys to a viewer and checks that it used them all.
class ModMemoryTest : public EepromTest {
 protected:
  // A word of module memory as the board holds it (most significant byte first).
  uint32_t Word(int Sx, int64_t address) {
    // Addresses are in 32-bit words throughout, so a 1 KB block b starts at word b * 256.
    if (Sx == kHostSx) {
      // The host road is read in bursts of 32 words (128 bytes): word 1535 (block 5, word 255) is
      // burst 47, bytes 124 to 127.
      const auto burst = uint32_t(address / 32), at = uint32_t(address % 32) * 4;
      uint32_t w = 0;
      // Bytes are shifted in first to last, so the burst's first byte ends in bits 31-24.
      for (uint32_t b = 0; b < 4; ++b) w = w << 8 | Services().Hbuf().Byte(burst, at + b);
      return w;
    }
    // The storage road's DDR is byte-addressed, hence address * 4, and the read returns the four
    // bytes as a little-endian value.
    const uint32_t le = Linux().Ddr().Read(uint32_t(address * 4), 4);
    // Swapping the four bytes gives the board's order: 0x44332211 as read becomes 0x11223344.
    return le >> 24 | (le >> 8 & 0xFF00) | (le << 8 & 0xFF0000) | le << 24;
  }
  void SetWord(int Sx, int64_t address, uint32_t value) {
    const int32_t v[1] = {int32_t(value)};
    // A one-element array, since TQ27m_WrDDR takes a run of words.
    TQ27m_WrDDR(Sx, address, v, 1);
  }
  sim::HostServices& Services() { return *Sim().Find<sim::HostServices>(); }
  sim::BoardLinux& Linux() { return Sim().Find<sim::BoardLinuxNet>()->Board(0); }

  template <class View>
  plat::KeyCode RunView(View view, std::initializer_list<std::string> keys) {
    // The keys are queued before the view runs, because the view reads them itself and returns
    // only when a key ends it.
    Press(keys);
    plat::KeyCode key;
    view(key);
    // Every queued key must be consumed, so a case whose last key does not end the view fails here
    // instead of leaving keys for the next case.
    EXPECT_EQ(Keys().Left(), 0u);
    // The key the view handed back, the one that ended it.
    return key;
  }
};

TEST_F(ModMemoryTest, ModeThreeFillChecksBackOnBothRoads) {
  for (int Sx : {kHostSx, kStorageSx}) {
    SCOPED_TRACE(Sx);
    // Mode 3 puts the last argument (7) in word 2 and the value (5) in word 3, and the other words
    // come from a generator. Its first and last words are the same as the mode-2 fill with value
    // 12 in a later test.
    TQ27m_FillDDR_1KB(Sx, 5, 3, 5, 7);
    EXPECT_EQ(Word(Sx, 5 * 256), 0x2772BDDFu) << "four draws a word, the first in bits 31-24";
    EXPECT_EQ(Word(Sx, 5 * 256 + 2), 7u);
    EXPECT_EQ(Word(Sx, 5 * 256 + 3), 5u);
    EXPECT_EQ(Word(Sx, 5 * 256 + 255), 0xEC8E4AF5u);
    // Both 1 and 0 passes are checked, and with a single fill zero passes reads the same as one.
    for (int passes : {1, 0}) {
      std::string report;
      // count starts at -1 and report empty, so both are seen to be written.
      int count = -1;
      TQ27m_ChkDDR_1KB(Sx, 5, 3, 5, 7, passes, report, count);
      EXPECT_EQ(count, 0) << passes;
      EXPECT_EQ(report, std::string(kGoodReport) + "OK") << passes;
    }
    // Three words changed, one of them shown.
    for (int w : {1, 100, 200}) SetWord(Sx, 5 * 256 + w, 0);
    std::string report;
    int count = 0;
    TQ27m_ChkDDR_1KB(Sx, 5, 3, 5, 7, 1, report, count);
    EXPECT_EQ(count, 3);
    // After a failure the report shows the words read (word 1 now 0), then "Ner=" with the count,
    // then "Exp:" and the expected words. Words 100 and 200 count towards Ner but are not among
    // the words shown.
    EXPECT_EQ(report, "2772BDDF 00000000 00000007 00000005 23A08532 EC8E4AF5 Ner=3  Exp: " + std::string(kGoodReport));
  }
  // None of the calls may have recorded an error message.
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ModMemoryTest, SeveralPassesExpectTheXorOfTheFillsWithSuccessiveSecondValues) {
  // Blocks 0 to 2 get mode-3 fills with the same value 9 and second values 20, 21 and 22.
  TQ27m_FillDDR_1KB(kStorageSx, 0, 3, 9, 20);
  TQ27m_FillDDR_1KB(kStorageSx, 1, 3, 9, 21);
  TQ27m_FillDDR_1KB(kStorageSx, 2, 3, 9, 22);
  // Block 3 is built as the word-by-word XOR of the three, which is the data a three-pass check
  // starting from second value 20 expects.
  for (int w = 0; w < 256; ++w) SetWord(kStorageSx, 3 * 256 + w, Word(kStorageSx, w) ^ Word(kStorageSx, 256 + w) ^ Word(kStorageSx, 512 + w));
  std::string report;
  int count = -1;
  // Offset 18 skips two 9-character words, so the substring shows words 2 and 3: 20 ^ 21 ^ 22 =
  // 0x17, and 9 ^ 9 ^ 9 = 9.
  TQ27m_ChkDDR_1KB(kStorageSx, 3, 3, 9, 20, 3, report, count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(report.substr(18, 18), "00000017 00000009 ") << "20 ^ 21 ^ 22, and the value three times";
  // With two passes the expected data is the XOR of the first two fills only, which differs from
  // block 3 in more than 200 of its 256 words.
  TQ27m_ChkDDR_1KB(kStorageSx, 3, 3, 9, 20, 2, report, count);
  EXPECT_GT(count, 200) << "two passes expect another block";
}

TEST_F(ModMemoryTest, OtherFillModesAndTheChecksUnmanagedModes) {
  const int Sx = kHostSx;
  // These are the expected words 0-2 and word 255 for each mode. Mode 0 repeats the value, mode 1
  // adds the word index to it (-1 + 255 = 0xFE in word 255), mode 2 runs the generator, and mode 7
  // leaves zeros; the last fill argument, 99, shows in none of them.
  struct Case {
    int mode;
    int32_t value;
    std::vector<uint32_t> first;  // words 0, 1, 2
    uint32_t last;
  } cases[] = {
      {0, 0x5A5A0001, {0x5A5A0001, 0x5A5A0001, 0x5A5A0001}, 0x5A5A0001},
      {1, -1, {0xFFFFFFFF, 0x00000000, 0x00000001}, 0x000000FE},
      {2, 12, {0x2772BDDF, 0x431688B9}, 0xEC8E4AF5},  // the generator seeded with the value alone
      {7, 3, {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    // Each block word is first set to 0xDEAD0000 + w, so a mode that left some words alone would
    // show.
    for (int w = 0; w < 256; ++w) SetWord(Sx, 2 * 256 + w, 0xDEAD0000u + uint32_t(w));
    TQ27m_FillDDR_1KB(Sx, 2, c.mode, c.value, 99);
    for (size_t w = 0; w < c.first.size(); ++w) EXPECT_EQ(Word(Sx, 2 * 256 + int64_t(w)), c.first[w]) << c.mode << " " << w;
    EXPECT_EQ(Word(Sx, 2 * 256 + 255), c.last) << c.mode;
  }
  // The fill of block 2 must stop at its 256th word.
  EXPECT_EQ(Word(Sx, 3 * 256), 0u) << "the next block untouched";

  // report and count hold markers, so an unmanaged mode is seen to leave both untouched.
  std::string report = "kept";
  int count = 77;
  KeysFor(1);
  // The fill takes mode 2 but the check does not: it records an error naming the mode and returns
  // without writing either output.
  TQ27m_ChkDDR_1KB(Sx, 2, 2, 12, 0, 1, report, count);
  EXPECT_EQ(Errors(), std::vector<std::string>{"TQ27m_ChkDDR_1KB mode not managed 2"});
  EXPECT_EQ(report, "kept");
  EXPECT_EQ(count, 77);
}

TEST_F(ModMemoryTest, PageViewerMovesAndEndsOnAKeyOfNoUse) {
  struct Case {
    int start;
    std::initializer_list<std::string> keys;
    int position;
  } cases[] = {
      {0, {"U", "Esc"}, 0},           {0x100, {"u", "Esc"}, 0xFF},        {0x100, {"D", "Esc"}, 0x101},
      {0x2000, {"N", "Esc"}, 0x1000}, {0, {"m", "P", "Esc"}, 0x5000},     {0x5000, {"O", "Esc"}, 0x1000},
      {0, {"Right", "Esc"}, 0x8000},  {0x9000, {"Left", "Esc"}, 0x1000},  {0, {"Ctrl-Right", "Esc"}, 0x80000},
      {0x80001, {"Ctrl-Left", "Esc"}, 1}, {0, {"PgDn", "Esc"}, 0x20},     {0x40, {"PgUp", "Esc"}, 0x20},
      {0, {"+", "+", "Esc"}, 8},      {8, {"-", "Esc"}, 4},               {7, {"Home", "Esc"}, 0},
      {0, {"End", "Esc"}, 0x400000},  {0, {"I", "1a2", "Enter", "Esc"}, 0x1A2},
      {5, {"I", "", "Enter", "Esc"}, 5},  {0, {"S", "3Fx9", "Enter", "Esc"}, 0x3F},
      {-5, {" ", "Esc"}, 0},
  };
  // Each case starts at its own position, counted in pages of 32 words. U and u go back one page
  // and D goes on one; PgUp and PgDn move 0x20, + and - move 4, N goes back 0x1000 and O 0x4000,
  // and m then P lands on 0x5000. Left and Right move 0x8000, the Ctrl forms 0x80000, Home goes to
  // 0 and End to 0x400000.
  for (const Case& c : cases) {
    int position = c.start;
    const plat::KeyCode key =
        RunView([&](plat::KeyCode& k) { TQ27m_DdrView(kStorageSx, "Title", position, k); }, c.keys);
    EXPECT_EQ(position, c.position) << *c.keys.begin();
    // Esc ends every case and is handed back as the view's key.
    EXPECT_EQ(key, KeyEsc);
  }
  int position = 0;
  // The viewer has no use for these keys, so each one ends it at once and comes back to the caller
  // with letters upper-cased ("q" as "Q").
  for (const char* end : {"q", "Ctrl-PgDn", "Ctrl-PgUp", "F1"}) {
    Press({end});
    plat::KeyCode key;
    TQ27m_DdrView(kStorageSx, "Title", position, key);
    EXPECT_EQ(key, UCase(plat::KeyByName(end))) << end << ": handed back upper-cased";
  }
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(ModMemoryTest, PageViewerShowsFourUnitsAndClearsThemWithZ) {
  // Pages 0x2A to 0x2E get words 0x01020300 + w, so the low byte of every shown word is its own
  // index.
  for (int w = 0; w < 160; ++w) SetWord(kStorageSx, 0x2A * 32 + w, 0x01020300u + uint32_t(w));
  int position = 0x2A;
  RunView([&](plat::KeyCode& k) { TQ27m_DdrView(kStorageSx, "DDR Page", position, k); }, {"A", "Esc"});
  EXPECT_EQ(Row(1).substr(0, 8), "DDR Page");
  // Row 3 holds page 0x2A's label and its first 8 words. After A, each word is shown with its
  // bytes reversed, so 0x01020300 appears as 00030201.
  EXPECT_EQ(Row(3), "0000002A 00030201 01030201 02030201 03030201 04030201 05030201 06030201 07030201")
      << "bytes reversed after A";
  // A page's 32 words take four rows with the label only on the first, so page 0x2B starts on row
  // 7 (word 0x20) and the fourth page shown, 0x2D, on row 15.
  EXPECT_EQ(Row(4).substr(0, 17), "         08030201");
  EXPECT_EQ(Row(7).substr(0, 17), "0000002B 20030201");
  EXPECT_EQ(Row(15).substr(0, 8), "0000002D");
  // 0x2A pages of 128 bytes are 5376 bytes: 5 whole KB, with the digit after the point 0. Page
  // 0x2C below gives 5632 bytes and a 1.
  EXPECT_EQ(Text(20, 1, 16), "Add1KB: 000005.0");
  EXPECT_EQ(Text(22, 73, 1), "1");
  EXPECT_EQ(Text(23, 1, 5), "<CPd>");

  position = 0x2C;
  // Z writes 0x12345678 into every word of the four pages shown, 0x2C to 0x2F, and into nothing
  // around them.
  RunView([&](plat::KeyCode& k) { TQ27m_DdrView(kStorageSx, "DDR Page", position, k); }, {"Z", "Esc"});
  EXPECT_EQ(Text(20, 9, 8), "000005.1");
  // The last word of page 0x2B keeps its fill, 0x01020300 + 63.
  EXPECT_EQ(Word(kStorageSx, 0x2B * 32 + 31), 0x0102033Fu);
  for (int w : {0, 127}) EXPECT_EQ(Word(kStorageSx, 0x2C * 32 + w), 0x12345678u) << w;
  EXPECT_EQ(Word(kStorageSx, 0x30 * 32), 0u) << "one screen of 128 words";
  EXPECT_EQ(Row(3).substr(9, 8), "12345678");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ModMemoryTest, SecondViewerStaysBelowItsEndAndFills) {
  struct Case {
    int start;
    std::initializer_list<std::string> keys;
    int position;
  } cases[] = {
      {0, {"End", "Esc"}, 0x4000000 - 2},  {0, {"End", "+", "Esc"}, 0x4000000 - 2},
      {0x4000000, {" ", "Esc"}, 0x4000000 - 2}, {0, {"D", "Esc"}, 0},
      {4, {"U", "Esc"}, 5},                {4, {"d", "Esc"}, 3},
      {4, {"-", "Esc"}, 2},                {4, {"I", "ABC", "Enter", "Esc"}, 0xABC},
      {4, {"Ctrl-Left", "Esc"}, 0},        {4, {"Ctrl-Right", "Esc"}, 0x80004},
      {4, {"I", "7FFFFFFF", "Enter", "Esc"}, 0x4000000 - 2},
  };
  // The second viewer keeps its position between 0 and 0x4000000 - 2, whether it gets there by
  // End, +, an out-of-range start or a typed number. Here U moves one on and d one back, the
  // opposite of the first viewer, - moves two back, and both D at 0 and Ctrl-Left from 4 stop at
  // 0.
  for (const Case& c : cases) {
    int position = c.start;
    RunView([&](plat::KeyCode& k) { TQ27m_DdrView2(kHostSx, "Mem", position, k); }, c.keys);
    EXPECT_EQ(position, c.position) << *c.keys.begin();
  }
  int position = 0x13;
  // Positions here are 64 words (256 bytes) each. F at 0x13 sets words 0x13*64 to 0x13*64+127, two
  // positions' worth, to 0xFFFFFFFF and leaves the next word alone.
  RunView([&](plat::KeyCode& k) { TQ27m_DdrView2(kHostSx, "Mem", position, k); }, {"F", "Esc"});
  EXPECT_EQ(Word(kHostSx, 0x13 * 64 + 127), 0xFFFFFFFFu);
  EXPECT_EQ(Word(kHostSx, 0x13 * 64 + 128), 0u);
  EXPECT_EQ(Text(2, 1, 6), "Add16B");
  EXPECT_EQ(Text(2, 10, 2), "00");
  EXPECT_EQ(Text(2, 73, 2), "1C");
  // Rows are labelled in 16-byte units: position 0x13 is 0x130, and each row of 8 words (32 bytes)
  // adds 2, so row 18, fifteen rows on, is 0x14E.
  EXPECT_EQ(Row(3), "00000130 FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF FFFFFFFF");
  EXPECT_EQ(Row(18).substr(0, 8), "0000014E");
  // 0x13 * 256 = 4864 bytes, which is 4 KB and three 256-byte parts, shown as 4.3.
  EXPECT_EQ(Text(20, 9, 11), "0x0000004.3");
  EXPECT_EQ(Text(21, 9, 8), "00000004");
  // Z then writes 0x12345678 into the position's first word.
  RunView([&](plat::KeyCode& k) { TQ27m_DdrView2(kHostSx, "Mem", position, k); }, {"0", "Z", "Esc"});
  EXPECT_EQ(Word(kHostSx, 0x13 * 64), 0x12345678u);
}

TEST_F(ModMemoryTest, SecondViewerSavesKilobytesLowByteFirst) {
  // Three KB from position 0x40 get 0xA0B0C000 + w.
  for (int w = 0; w < 3 * 256; ++w) SetWord(kHostSx, 0x40 * 64 + w, 0xA0B0C000u + uint32_t(w));
  int position = 0x40;
  // S saves from the current position; the name typed is kb and the size 2 KB, and the file lands
  // as kb.bin in the program folder.
  RunView([&](plat::KeyCode& k) { TQ27m_DdrView2(kHostSx, "Mem", position, k); },
          {"S", "Ins", "kb", "Enter", "2", "Enter", "Esc"});
  std::ifstream in(progDir_ + "/kb.bin", std::ios::binary);
  const std::vector<uint8_t> saved{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_EQ(saved.size(), 2048u);
  // Each word is written low byte first, so word 0, 0xA0B0C000, becomes 00 C0 B0 A0.
  EXPECT_EQ((std::vector<uint8_t>(saved.begin(), saved.begin() + 4)), (std::vector<uint8_t>{0x00, 0xC0, 0xB0, 0xA0}));
  EXPECT_EQ(saved[2047], 0xA0);
  // Bytes 2044 to 2047 are word 511, 0xA0B0C1FF, so its low byte is 0xFF and its high byte 0xA0.
  EXPECT_EQ(saved[2044], 0xFF) << "word 511";
  // Saving does not move the viewer.
  EXPECT_EQ(position, 0x40);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ModMemoryTest, ArrayViewerShowsDotsPastTheEndAndClampsItsStart) {
  std::vector<int32_t> array(100);
  for (int i = 0; i < 100; ++i) array[size_t(i)] = 0x100 + i;
  // The array viewer takes no position and starts at entry 0 on every call; Q ends it and is
  // returned as "Q".
  const plat::KeyCode key = RunView([&](plat::KeyCode& k) { TQ27m_ArrayView32("Array", array, k); }, {"Q"});
  EXPECT_EQ(key, "Q");
  EXPECT_EQ(Row(3).substr(0, 26), "00000000 00000100 00000101");
  // One screen holds 16 rows of 8 entries, 128 in all, each row labelled by its first entry's
  // index. Entries past the array's 100 show as dots, so row 15 (entries 0x60-0x67) holds four
  // values and row 18 only dots.
  EXPECT_EQ(Row(15), "00000060 00000160 00000161 00000162 00000163 ........ ........ ........ ........");
  EXPECT_EQ(Row(18), "00000078 ........ ........ ........ ........ ........ ........ ........ ........");
  EXPECT_EQ(Fg(3, 1), 14);
  EXPECT_EQ(Fg(3, 10), 10);
  EXPECT_EQ(Text(20, 1, 17), "Ad1KB 0000000.000");

  // With 0x10000 entries, End puts the start at the last full screen, 0x10000 - 0x80 = 0xFF80, so
  // row 18 begins at 0xFFF8.
  std::vector<int32_t> big(0x10000, 7);
  big[0xFFFF] = 0x11223344;
  RunView([&](plat::KeyCode& k) { TQ27m_ArrayView32("Array", big, k); }, {"End", "A", "Esc"});
  EXPECT_EQ(Row(18), "0000FFF8 07000000 07000000 07000000 07000000 07000000 07000000 07000000 44332211");
  // The label counts bytes from entry 0: 0xFF80 * 4 = 261632 bytes, or 255.5 KB.
  EXPECT_EQ(Text(20, 1, 17), "Ad1KB 0000255.500");
  EXPECT_EQ(Text(20, 75, 1), "1");
  struct Case {
    std::initializer_list<std::string> keys;
    std::string first;
  } cases[] = {
      {{"PgDn", "Esc"}, "00000080"},       {{"Ctrl-PgDn", "Esc"}, "00000800"}, {{"D", "+", "Esc"}, "00000009"},
      {{"U", "Esc"}, "00000000"},          {{"I", "12", "Enter", "Esc"}, "00000012"},
      {{"Ctrl-Right", "Esc"}, "0000FF80"}, {{"M", "N", "Esc"}, "00000000"},
  };
  for (const Case& c : cases) {
    RunView([&](plat::KeyCode& k) { TQ27m_ArrayView32("Array", big, k); }, c.keys);
    EXPECT_EQ(Row(3).substr(0, 8), c.first) << *c.keys.begin();
  }
}

}  // namespace
