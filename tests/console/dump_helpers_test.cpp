/*
 * Checks the console helpers that turn numbers and bit runs into text, the sliding-window average,
 * the 32-bit mask builder, the fatal-error path and the hex dump to a file. The plain tests call
 * the helpers directly. The Q3mTest-based ones use the fixture's scripted keys, captured screen
 * and program folder, so screen rows and written files can be read after each call. An AvgWin must
 * go through Avg_Init before Avg_Add, and Avg_Free releases its ring.
 */
#include "console/dump_helpers.h"

#include "console/settings.h"
#include "fixture.h"
#include "platform/paths.h"

namespace {

TEST(NumberTexts, Str0xAndHex8Dot) {
  EXPECT_EQ(Str0x(0), "0x0");
  EXPECT_EQ(Str0x(255), "0xFF");
  EXPECT_EQ(Str0x(0x1234ABCD), "0x1234ABCD");
  // A negative value prints as its 32-bit two's complement pattern with no leading zeros, while
  // Hex8Dot always pads to eight digits in two groups of four.
  EXPECT_EQ(Str0x(-1), "0xFFFFFFFF");
  EXPECT_EQ(Hex8Dot(0x1234ABCD), "1234.ABCD");
  EXPECT_EQ(Hex8Dot(0x5), "0000.0005");
  EXPECT_EQ(Hex8Dot(-2), "FFFF.FFFE");
}

// With a window of 3, the sample 1 drops out when 10 arrives, so sum is 2+3+10 = 15 and mean 5.
// Max and min cover all time, so min stays 1 after 1 has left the window.
TEST(SlidingAverage, WindowSumMeanAndAllTimeExtremes) {
  AvgWin w;
  ASSERT_EQ(Avg_Init(3, w), 0);
  EXPECT_EQ(w.max, INT32_MIN);
  EXPECT_EQ(w.min, INT32_MAX);
  for (int s : {1, 2, 3, 10}) Avg_Add(w, s);
  EXPECT_EQ(w.sum, 15);
  EXPECT_EQ(w.count, 3u);
  EXPECT_EQ(w.mean, 5);
  EXPECT_EQ(w.max, 10);
  EXPECT_EQ(w.min, 1);
  // Adding 0 drops the 2: 3+10+0 = 13, mean 13/3 truncates to 4, and after five adds the next ring
  // slot is 5 mod 3 = 2.
  Avg_Add(w, 0);
  EXPECT_EQ(w.sum, 13);
  EXPECT_EQ(w.mean, 4);
  EXPECT_EQ(w.min, 0);
  EXPECT_EQ(w.max, 10);
  EXPECT_EQ(w.idx, 2u);
}

// Two-sample means that fall on .5 round to the even integer: 2.5 gives 2, 3.5 gives 4, -3.5 gives
// -4 and -0.5 gives 0. The extreme pairs check the mean stays exact where the two samples' sum
// leaves the int32 range.
TEST(SlidingAverage, HalvesGoToTheEvenNeighbour) {
  struct {
    int a, b, mean;
  } cases[] = {{2, 3, 2}, {3, 4, 4}, {-2, -3, -2}, {-3, -4, -4}, {1, 2, 2}, {-1, 0, 0},
               {INT32_MAX, INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN, INT32_MIN}};
  for (const auto& c : cases) {
    AvgWin w;
    ASSERT_EQ(Avg_Init(2, w), 0);
    Avg_Add(w, c.a);
    Avg_Add(w, c.b);
    EXPECT_EQ(w.mean, c.mean) << c.a << " " << c.b;
  }
}

// A failed Avg_Init and a freed ring both make Avg_Add a no-op, so count and sum keep the single
// sample 5.
TEST(SlidingAverage, NoWindowTakesNoSamples) {
  AvgWin w;
  EXPECT_EQ(Avg_Init(0, w), -1);
  Avg_Add(w, 5);
  EXPECT_EQ(w.count, 0u);
  ASSERT_EQ(Avg_Init(4, w), 0);
  Avg_Add(w, 5);
  Avg_Free(w);
  EXPECT_EQ(w.ring, nullptr);
  Avg_Add(w, 7);
  EXPECT_EQ(w.count, 1u);
  EXPECT_EQ(w.sum, 5);
}

// Polarity 0 and 2 give only bit n set, while 1 and -1 give every bit but n. Rows past 31 pin down
// the values the table expects there.
TEST(BitMask, Table) {
  struct {
    int n, pol;
    uint32_t want;
  } cases[] = {{5, 0, 0x20},          {5, 1, 0xFFFFFFDF},  {5, 2, 0x20},          {5, -1, 0xFFFFFFDF},
               {0, 0, 1},             {15, 0, 0x8000},     {31, 0, 0x80000000u},  {31, 1, 0x7FFFFFFF},
               {32, 0, 0},            {32, 1, 0xFFFFFFFF}, {40, 0x1234, 0x1234},  {33, 1, 1},
               // A negative n leaves the result as it was.
               {-1, 1, 0x5A5A5A5A},   {-9, 0, 0x5A5A5A5A}};
  for (const auto& c : cases) {
    // The start pattern is kept visible so that cases which must leave r unchanged can be told
    // apart.
    int32_t r = 0x5A5A5A5A;
    BitMask32(r, c.n, c.pol);
    EXPECT_EQ(static_cast<uint32_t>(r), c.want) << "n " << c.n << " polarity " << c.pol;
  }
}

class BitsToTextTest : public Q3mTest {
 protected:
  // Writes the given bits into the global bit array from index first upward.
  void Set(int first, std::initializer_list<int> bits) {
    int i = first;
    for (int b : bits) G.gBitArray(i++) = b;
  }
};

// The element at the first index is least significant, and "B" prints the highest index first. So
// stored 1,0,1,1 reads "1101", which is D hex and 13 decimal. For "S", the top element is the sign
// and the rest form u.
TEST_F(BitsToTextTest, Formats) {
  Set(10, {1, 0, 1, 1});
  EXPECT_EQ(BitsToText(10, 13, "B"), "1101 ");
  EXPECT_EQ(BitsToText(10, 13, "b"), "1101 ");
  EXPECT_EQ(BitsToText(10, 13, "H"), "D ");
  EXPECT_EQ(BitsToText(10, 13, "D"), "13 ");
  EXPECT_EQ(BitsToText(10, 13, "S"), "-3 ");  // sign 1, u = 5, 8 - 5
  EXPECT_EQ(BitsToText(10, 12, "S"), "-3 ");  // sign 1, u = 1, 4 - 1
  EXPECT_EQ(BitsToText(11, 13, "S"), "-2 ");  // sign 1, u = 2, 4 - 2
  EXPECT_EQ(BitsToText(10, 13, "x"), " ");
}

TEST_F(BitsToTextTest, PaddingAndPartialGroups) {
  // Stored 1,1,0,0,1 is 1+2+16 = 19, hex 13. Ten elements can reach 1023, so the decimal form pads
  // to four digits. A last index below the first yields only the trailing blank.
  Set(0, {1, 1, 0, 0, 1, 0, 0, 0, 0, 0});
  EXPECT_EQ(BitsToText(0, 4, "H"), "13 ");     // 5 elements: two digits, 1 then 3
  EXPECT_EQ(BitsToText(0, 9, "D"), "0019 ");   // 2^10 = 1024 has four digits
  EXPECT_EQ(BitsToText(0, 9, "S"), "+019 ");   // 2^9 = 512: three digits, sign 0
  EXPECT_EQ(BitsToText(3, 2, "B"), " ");
}

// Thirty-one elements overflow the decimal form, so the program ends with "OVF dec" on row 1.
// Thirty elements give ten digits plus the blank.
TEST_F(BitsToTextTest, DecimalOverflowEndsTheProgram) {
  EXPECT_PROGRAM_END(BitsToText(0, 30, "D"), 0);
  EXPECT_NE(Row(1).find("OVF dec"), std::string::npos);
  EXPECT_EQ(BitsToText(0, 29, "d").size(), 11u);  // 30 elements still fit
  EXPECT_PROGRAM_END(BitsToText(0, 31, "S"), 0);
}

// The single scripted key is used up by the wait after the message is shown, before the program
// ends.
TEST_F(Q3mTest, FatalErrorReportsWaitsAndEnds) {
  Press({"x"});
  EXPECT_PROGRAM_FAILS(FatalError("boom"), "Fatal Error: boom");
  EXPECT_EQ(Text(1, 1, 17), "Fatal Error: boom");
  EXPECT_EQ(Keys().Left(), 0u);
}

// Each line starts with a four-digit hex index followed by up to sixteen bytes. Indices 2 through
// 17 fill the first line, and 18 (0x12) through 20 the second. Esc answers the wait after the file
// name is shown.
TEST_F(Q3mTest, DumpArrayWritesSixteenToALineAndShowsTheFile) {
  BArr<uint8_t> buf;
  buf.Dim(0, 40);
  for (int i = 0; i <= 40; ++i) buf(i) = uint8_t(i * 3);
  Press({"Esc"});
  DumpArray(buf, 2, 20);
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadLines("DumpArray.txt", lines));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "0002  06 09 0C 0F 12 15 18 1B 1E 21 24 27 2A 2D 30 33 ");
  EXPECT_EQ(lines[1], "0012  36 39 3C ");
  EXPECT_EQ(Text(1, 4, 19), "File: DumpArray.txt");
  // Indices past the buffer are not dumped.
  Press({"Esc"});
  // The range is cut at the buffer's upper bound 40, leaving nine bytes from index 32 (0x20).
  DumpArray(buf, 32, 99);
  ASSERT_TRUE(plat::ReadLines("DumpArray.txt", lines));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "0020  60 63 66 69 6C 6F 72 75 78 ");
}

}  // namespace
