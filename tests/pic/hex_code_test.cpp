/*
 * Table-driven tests of GetHexCode, which reads hex records into 64-byte pages. The pages go to
 * G.gHexCode, their bases to gHexCodeAdd, and the page count to gHexCode_Nline. Each fault shows
 * one error line and waits for one key. Most faults stop the reading and then add the "No end"
 * line. The return value and HexCodeWhole are true only when no message was shown. Unset bytes
 * keep an erased fill. Other tests cover a missing file, a file name in any case, tables of
 * unequal size and FillHexCodeBad.
 */
#include "pic/hex_code.h"

#include <algorithm>
#include <cctype>

#include "fixture.h"
#include "hex_support.h"
#include "settings/global_vars.h"

using hextest::Bytes;
using hextest::kEnd;
using hextest::Rec;

namespace {

// Bytes a record set in a page; later runs overwrite earlier ones.
struct Span {
  // The offset counts from the page base, from 0 to 63.
  int offset;
  std::vector<int> bytes;
};
struct Page {
  int base;
  std::vector<Span> runs;
};

struct Case {
  std::string name;
  std::vector<std::string> lines;
  // A nonzero value makes the odd bytes fill with 0xFF instead of 0x3F.
  int byteWide;
  std::vector<std::string> messages;  // error lines in the order shown; none = whole
  std::vector<Page> pages;            // in page order
};

std::string Lower(std::string s) {
  // Casting to unsigned char keeps tolower defined for every char value.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// This line is shown last whenever reading ends before an end record, including after a fault that
// stops reading.
const std::string kNoEnd = "No end of dat in Hexcode!";

std::vector<Case> Cases() {
  std::vector<Case> c;
  {
    // The record runs from 0x438 to 0x447, past the page end at 0x43F. Page 0x0400 is already
    // counted but stays blank, and the 0x0800 record is never read.
    const std::string cross = Rec(0, 0x0438, Bytes(16, 0x40));
    c.push_back({"RecordAcrossPageBoundaryStopsReading",
                 {Rec(4, 0, {0, 0}), Rec(0, 0x0010, {1, 2, 3, 4}), cross, Rec(0, 0x0800, {9}), kEnd},
                 0,
                 {"Add Overflow in page: " + cross, kNoEnd},
                 {{0x0000, {{0x10, {1, 2, 3, 4}}}}, {0x0400, {}}}});
    // 0x0471 plus 15 bytes ends at 0x47F, the last byte of page 0x0440, so it fits. Starting from
    // 0x0472 ends at 0x480, one byte over.
    const std::string oneOver = Rec(0, 0x0472, Bytes(15, 0));
    c.push_back({"RecordOneBytePastPageStopsReading",
                 {Rec(0, 0x0471, Bytes(15, 0x10)), oneOver, kEnd},
                 0,
                 {"Add Overflow in page: " + oneOver, kNoEnd},
                 {{0x0440, {{0x31, Bytes(15, 0x10)}}}}});
  }
  c.push_back({"DataAfterEndRecordIsTaken",
               {Rec(0, 0x0400, {0x12, 0x34}), kEnd, Rec(0, 0x0800, {0x56})},
               0,
               {},
               {{0x0400, {{0, {0x12, 0x34}}}}, {0x0800, {{0, {0x56}}}}}});
  {
    // The end record was already seen, so the checksum fault stops reading without the "No end"
    // line.
    const std::string bad = Rec(0, 0x0800, {1, 2}, 1);
    c.push_back({"FaultAfterEndRecordStopsWithoutEndMessage",
                 {Rec(0, 0x0400, {0x12}), kEnd, bad, Rec(0, 0x0C00, {3})},
                 0,
                 {"Checksum Error: " + bad},
                 {{0x0400, {{0, {0x12}}}}}});
  }
  c.push_back({"MissingEndRecordLoadsAllThenComplains",
               {Rec(0, 0x0400, Bytes(16, 0)), Rec(0, 0x0440, Bytes(16, 0x80))},
               0,
               {kNoEnd},
               {{0x0400, {{0, Bytes(16, 0)}}}, {0x0440, {{0, Bytes(16, 0x80)}}}}});
  c.push_back({"EmptyAndBlankIndentedLinesAreAccepted",
               {"", "    " + Rec(0, 0x0402, {0xA5}), "   ", "  " + kEnd, ""},
               0,
               {},
               {{0x0400, {{2, {0xA5}}}}}});
  {
    // An indent of spaces is accepted, but a tab after it is not.
    const std::string tabbed = "\t" + Rec(0, 0x0440, {1});
    c.push_back({"TabIndentedLineIsNotValid",
                 {Rec(0, 0x0400, {7}), "  " + tabbed, kEnd},
                 0,
                 {"Non Valid line: " + tabbed, kNoEnd},
                 {{0x0400, {{0, {7}}}}}});
  }
  c.push_back({"ZeroByteRecordTakesItsPageErased", {Rec(0, 0x0400, {}), kEnd}, 0, {}, {{0x0400, {}}}});
  {
    const std::string seventeen = Rec(0, 0x0400, Bytes(17, 0), 5);
    c.push_back({"SeventeenBytesRefusedBeforeChecksum",
                 {seventeen, kEnd},
                 0,
                 {"Bad nbr of data in HexCode: " + seventeen, kNoEnd},
                 {}});
  }
  {
    // The load stops at the type 2 record, so 0x0440 is never read.
    const std::string segment = Rec(2, 0, {0x10, 0x00});
    c.push_back({"ExtendedSegmentAddressIsUnknownType",
                 {Rec(0, 0x0400, {1}), segment, Rec(0, 0x0440, {2}), kEnd},
                 0,
                 {"Unknown Type: " + segment, kNoEnd},
                 {{0x0400, {{0, {1}}}}}});
  }
  // The bytes {0x00, 0x30} give a base of 0x300000 for every record that follows.
  c.push_back({"ExtendedAddressHoldsForFollowingRecords",
               {Rec(4, 0, {0x00, 0x30}), Rec(0, 0x000E, {0x12, 0x34, 0x56}), Rec(0, 0x0040, {0x78}), kEnd},
               0,
               {},
               {{0x300000, {{0x0E, {0x12, 0x34, 0x56}}}}, {0x300040, {{0, {0x78}}}}}});
  c.push_back({"ByteWideFillIsFFEverywhere",
               {Rec(0, 0x0805, {0x11, 0x22, 0x33}), kEnd},
               1,
               {},
               {{0x0800, {{5, {0x11, 0x22, 0x33}}}}}});
  // The upper address is 0xEF0000. 0x0ABC falls in page 0xEF0A80 at offset 0xABC - 0xA80 = 0x3C.
  c.push_back({"LowerCaseDigitsReadAsUpperCase",
               {Lower(Rec(4, 0, {0x00, 0xEF})), Lower(Rec(0, 0x0ABC, {0xAB, 0xCD, 0xEF, 0xFA})), kEnd},
               0,
               {},
               {{0xEF0A80, {{0x3C, {0xAB, 0xCD, 0xEF, 0xFA}}}}}});
  // Pages keep the order in which they are first touched. The later EE EE overwrites bytes 0x38
  // and 0x39 of the first run.
  c.push_back({"RecordsOfOnePageInAnyOrderLaterOverwrite",
               {Rec(0, 0x0430, Bytes(16, 0x30)), Rec(0, 0x0800, {7}), Rec(0, 0x0400, Bytes(16, 0)),
                Rec(0, 0x0438, {0xEE, 0xEE}), kEnd},
               0,
               {},
               {{0x0400, {{0x30, Bytes(16, 0x30)}, {0, Bytes(16, 0)}, {0x38, {0xEE, 0xEE}}}},
                {0x0800, {{0, {7}}}}}});
  {
    const std::string at = Rec(4, 0x0010, {0, 1});
    const std::string three = Rec(4, 0, {0, 1, 2});
    const std::string high = Rec(4, 0, {0x01, 0x00});
    c.push_back({"Type4WithRecordAddress", {at, kEnd}, 0, {"Bad add on line Type 4: " + at, kNoEnd}, {}});
    c.push_back({"Type4WithThreeBytes", {three, kEnd}, 0, {"Bad nbr of data on line Type 4: " + three, kNoEnd}, {}});
    // Above 24 bits the records would fold onto low pages.
    c.push_back({"Type4Beyond24Bits",
                 {high, Rec(0, 0x0400, {1}), kEnd},
                 0,
                 {"Bad add on line Type 4: " + high, kNoEnd},
                 {}});
  }
  {
    std::vector<std::string> lines;
    std::vector<Page> pages;
    // The records fall in 513 separate pages. The 513th overflows the table, and the first 512 are
    // kept.
    for (int i = 0; i < 513; ++i) {
      lines.push_back(Rec(0, i * 64, {i & 0xFF}));
      if (i < 512) pages.push_back({i * 64, {{0, {i & 0xFF}}}});
    }
    lines.push_back(kEnd);
    c.push_back({"PageOverflowKeeps512Pages", lines, 0, {"gHexCode_Nline Overflow!", kNoEnd}, pages});
  }
  return c;
}

class HexCodeTable : public Q3mTest, public ::testing::WithParamInterface<Case> {};

TEST_P(HexCodeTable, LoadsImageAndReportsFaults) {
  const Case& tc = GetParam();
  hextest::WriteFile("fw.hex", tc.lines);
  auto& errors = hextest::ErrorLines::Install();
  // One key is pressed for each message expected.
  for (size_t i = 0; i < tc.messages.size(); ++i) Press({"x"});

  bool whole = GetHexCode("fw.hex", tc.byteWide);

  EXPECT_EQ(errors.shown, tc.messages);
  EXPECT_EQ(Keys().Left(), 0u) << "each message waits for one key";
  EXPECT_EQ(whole, tc.messages.empty());
  EXPECT_EQ(HexCodeWhole(), whole);
  ASSERT_EQ(G.gHexCode_Nline, int(tc.pages.size()));
  const int oddFill = tc.byteWide ? 0xFF : 0x3F;
  for (int p = 1; p <= G.gHexCode_Nline; ++p) {
    const Page& want = tc.pages[size_t(p - 1)];
    std::vector<int> bytes(64), got(64);
    // Even bytes fill with 0xFF and odd bytes with oddFill. In word mode that makes each erased
    // word 0x3FFF.
    for (int b = 0; b < 64; ++b) bytes[size_t(b)] = (b & 1) ? oddFill : 0xFF;
    for (const Span& r : want.runs)
      for (size_t i = 0; i < r.bytes.size(); ++i) bytes[size_t(r.offset) + i] = r.bytes[i];
    // Pages are indexed from 1 to gHexCode_Nline.
    for (int b = 0; b < 64; ++b) got[size_t(b)] = G.gHexCode(p, b);
    EXPECT_EQ(G.gHexCodeAdd(p), want.base) << "page " << p;
    EXPECT_EQ(got, bytes) << "page " << p;
  }
}

INSTANTIATE_TEST_SUITE_P(Records, HexCodeTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

using HexCodeTest = Q3mTest;

// The bytes 1 and 2 read as the word 0x0201, low byte first.
TEST_F(HexCodeTest, MissingFileEmptiesTheImageWithOneMessage) {
  hextest::WriteFile("good.hex", {Rec(0, 0x0400, {1, 2}), Rec(4, 0, {0, 1}), Rec(0, 0x0040, {3}), kEnd});
  ASSERT_TRUE(GetHexCode("good.hex", 0));
  ASSERT_EQ(G.gHexCode_Nline, 2);
  EXPECT_EQ(HexCodeWord(1, 0), 0x0201);
  EXPECT_TRUE(HexCodeWhole());

  auto& errors = hextest::ErrorLines::Install();
  Press({"x"});
  EXPECT_FALSE(GetHexCode("nothere.hex", 0));
  EXPECT_EQ(errors.shown, std::vector<std::string>{"HexCode not found: nothere.hex"});
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(G.gHexCode_Nline, 0);
  EXPECT_FALSE(HexCodeWhole());
  // The earlier pages are erased, not merely uncounted.
  EXPECT_EQ(G.gHexCodeAdd(2), 0);
  EXPECT_EQ(HexCodeWord(1, 0), 0x3FFF);
}

TEST_F(HexCodeTest, FileNameMatchesWhateverItsCase) {
  // The name written in upper case is found by its lower-case spelling. The bytes AA 3F give the
  // word 0x3FAA.
  hextest::WriteFile("T05R01C00L02_0107.HEX", {Rec(0, 0x0400, {0xAA, 0x3F}), kEnd});
  EXPECT_TRUE(GetHexCode("t05r01c00l02_0107.hex", 0));
  EXPECT_EQ(HexCodeWord(1, 0), 0x3FAA);
}

TEST_F(HexCodeTest, TablesOfDifferentSizeAreReportedAndNeverOverrun) {
  // Only gHexCodeAdd is shrunk to pages 1 to 3. That size mismatch is reported, then the overflow
  // at the fourth page, then the missing end.
  G.gHexCodeAdd.Dim(1, 3);
  std::vector<std::string> lines;
  for (int i = 0; i < 5; ++i) lines.push_back(Rec(0, 0x0400 + i * 64, {i}));
  lines.push_back(kEnd);
  hextest::WriteFile("fw.hex", lines);
  auto& errors = hextest::ErrorLines::Install();
  Press({"x", "x", "x"});

  EXPECT_FALSE(GetHexCode("fw.hex", 0));
  EXPECT_EQ(errors.shown, (std::vector<std::string>{"GetHexCode Error: Dim Array not match",
                                                    "gHexCode_Nline Overflow!", kNoEnd}));
  EXPECT_EQ(G.gHexCode_Nline, 3);
}

TEST_F(HexCodeTest, BadCodeFillsPagesInUseOnly) {
  hextest::WriteFile("fw.hex", {Rec(0, 0x0400, {1, 2, 3}), Rec(0, 0x1000, {4}), kEnd});
  ASSERT_TRUE(GetHexCode("fw.hex", 0));
  // Only the pages in use get 0x3FAA. Page 3 keeps its erased FF and 3F bytes, and the page
  // addresses are unchanged.
  FillHexCodeBad();
  for (int p = 1; p <= 2; ++p)
    for (int k = 0; k < 32; ++k) ASSERT_EQ(HexCodeWord(p, k), 0x3FAA) << "page " << p << " word " << k;
  EXPECT_EQ(G.gHexCodeAdd(1), 0x0400);
  EXPECT_EQ(G.gHexCodeAdd(2), 0x1000);
  EXPECT_EQ(G.gHexCode(3, 0), 0xFF);
  EXPECT_EQ(G.gHexCode(3, 1), 0x3F);
}

}  // namespace
