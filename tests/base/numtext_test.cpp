/*
 * Tests of the number-to-text formatters. The fixed-width forms fill w characters with zeros,
 * spaces or dots, and turn a value that does not fit into a run of E. StrReal formats a float with
 * q digits before the point and r after it, under flag characters. The rest give binary, dotted
 * address and hex text.
 */
#include "base/numtext.h"

#include <gtest/gtest.h>

#include <climits>

namespace {
struct IntCase {
  int32_t value;
  int w;
  const char* want;
};
}  // namespace

// StrZ pads with zeros to w characters, and a minus sign takes one of them. A positive value too
// wide becomes w E's. A negative one keeps only its low digits, so -123 in 3 gives -23 and -1 in 1
// gives just the sign.
TEST(NumText, StrZ) {
  const IntCase cases[] = {
      {123, 2, "EE"},    {-123, 3, "-23"}, {0, 4, "0000"},   {7, 3, "007"},  {999, 3, "999"},
      {1000, 3, "EEE"},  {-5, 4, "-005"},  {-1, 1, "-"},     {-123, 8, "-0000123"},
      {INT_MIN, 11, "-2147483648"},        {INT_MAX, 10, "2147483647"},
  };
  for (const auto& c : cases) EXPECT_EQ(StrZ(c.value, c.w), c.want) << c.value << " w " << c.w;
}

// StrZS always puts + or - before w zero-padded digits, keeping only the low w digits of a wider
// value: 1234 in 2 gives +34.
TEST(NumText, StrZS) {
  const IntCase cases[] = {
      {1234, 2, "+34"}, {0, 3, "+000"}, {-7, 2, "-07"}, {-1234, 3, "-234"}, {5, 1, "+5"},
  };
  for (const auto& c : cases) EXPECT_EQ(StrZS(c.value, c.w), c.want) << c.value << " w " << c.w;
}

// StrR right-aligns in spaces and keeps the low digits of a value too wide (-1234 in 3 gives 234);
// StrDot pads with dots and gives E's instead.
TEST(NumText, StrRAndStrDot) {
  const IntCase right[] = {{-1234, 3, "234"}, {42, 5, "   42"}, {-4, 3, " -4"}, {123, 3, "123"}};
  for (const auto& c : right) EXPECT_EQ(StrR(c.value, c.w), c.want) << c.value << " w " << c.w;
  const IntCase dot[] = {{42, 5, "...42"}, {123456, 5, "EEEEE"}, {999999, 5, "EEEEE"},
                         {-42, 4, ".-42"}, {12345, 5, "12345"}};
  for (const auto& c : dot) EXPECT_EQ(StrDot(c.value, c.w), c.want) << c.value << " w " << c.w;
}

TEST(NumText, StrTAndStrS) {
  EXPECT_EQ(StrT(-12), "-12");
  EXPECT_EQ(StrT(0), "0");
  EXPECT_EQ(StrS(5), " 5");
  EXPECT_EQ(StrS(0), " 0");
  EXPECT_EQ(StrS(-5), "-5");
}

TEST(NumText, StrFit) {
  EXPECT_EQ(StrFit("ABCDEFGHIJKLMNOPQRST", 15, 0), "ABCDEFGHIJKLM..");
  EXPECT_EQ(StrFit("abc", 6, 0), "abc   ");
  EXPECT_EQ(StrFit("abcdef", 6, 0), "abcdef");
  EXPECT_EQ(StrFit("abc", 6, 1), "");
}

// In the flags, + shows a sign on values of zero or more, - puts a space there, and 0 pads the
// whole-number part with zeros. Too wide gives E's, while a negative value padded with 0 and no
// room for its sign gives L's. Halves round upward: 0.125 gives 0.13, -0.125 gives -0.12.
TEST(NumText, StrReal) {
  struct Case {
    float value;
    int q, r;
    const char* flags;
    const char* want;
  } cases[] = {
      {1.5f, 3, 2, "", "  1.50"},
      {0.05f, 3, 2, "", "  0.05"},
      {-2.5f, 2, 1, "+0", "-02.5"},
      {12.34f, 1, 2, "", "E.EE"},
      {-1.0f, 1, 2, "0", "L.LL"},
      {0.0f, 1, 2, "+", "+0.00"},
      {0.0f, 1, 2, "-", " 0.00"},
      {0.125f, 1, 2, "", "0.13"},
      {-0.125f, 1, 2, "+", "-0.12"},
      {0.005f, 1, 2, "", "0.00"},
      {3.25f, 3, 2, "0", "003.25"},
      {7.0f, 3, 1, "+", "  +7.0"},
      {-7.0f, 3, 1, "-", "  -7.0"},
      {1000.0f, 3, 1, "+", "+EEE.E"},
      {-1000.0f, 3, 1, "+0", "-EEE.E"},
  };
  for (const auto& c : cases) {
    int q = c.q, r = c.r;
    EXPECT_EQ(StrReal(c.value, q, r, c.flags), c.want) << c.value << " q " << c.q << " r " << c.r << " " << c.flags;
  }
}

// q and r are taken by reference and raised to at least 1, so q = 0, r = -3 become 1 and 1 and
// 2.25 prints as 2.3.
TEST(NumText, StrRealRaisesDigitCountsBelowOne) {
  int q = 0, r = -3;
  EXPECT_EQ(StrReal(2.25f, q, r, ""), "2.3");
  EXPECT_EQ(q, 1);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(StrReal(2.25f, 0, 0, "0"), "2.3") << "constants work on a copy";
}

TEST(NumText, BinaryAndAddressTexts) {
  EXPECT_EQ(Bin8(5), "00000101");
  EXPECT_EQ(Bin8(0x1A5), "10100101") << "only the low 8 bits";
  EXPECT_EQ(Bin8Dot(0xA5), "1010.0101");
  EXPECT_EQ(Ip32_to_dat(int32_t(0xC0A87F6Fu)), "192.168.127.111");
  EXPECT_EQ(Ip32_to_dat(0), "0.0.0.0");
}

TEST(NumText, HexPadsToAtLeastItsDigitsAndShowsAll32Bits) {
  EXPECT_EQ(Hex(0xAB), "AB");
  EXPECT_EQ(Hex(0xAB, 4), "00AB");
  EXPECT_EQ(Hex(0x12345, 2), "12345") << "never cut";
  EXPECT_EQ(Hex(uint32_t(-1)), "FFFFFFFF");
  EXPECT_EQ(Hex(5, 20), "00000005") << "at most the eight digits of 32 bits";
}

TEST(NumText, HexByteShowsTheLowEightBitsAsTwoDigits) {
  EXPECT_EQ(HexByte(0x0A), "0A");
  EXPECT_EQ(HexByte(0x1FF), "FF");
  EXPECT_EQ(HexByte(-2), "FE") << "a negative value's low byte";
}
