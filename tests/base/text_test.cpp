/*
 * Tests of the string helpers. They cover ASCII-only case change, blank trimming and fixed-width
 * pad or cut. They also cover readers of a leading hex, whole or decimal number, which stop at the
 * first unusable character and give 0 when there is none. Hex-digit lookup and escaping of control
 * bytes as \xHH complete the set.
 */
#include "base/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

TEST(Text, CaseAndBlanks) {
  EXPECT_EQ(UCase("abc\xFFxyz1"), "ABC\xFFXYZ1");
  EXPECT_EQ(Trim("  a b  "), "a b");
  EXPECT_EQ(LTrim("  a "), "a ");
  EXPECT_EQ(RTrim("  a "), "  a");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(PadCut("ab", 4), "ab  ");
  EXPECT_EQ(PadCut("abcdef", 4), "abcd");
  EXPECT_EQ(PadCut("", 0), "");
}

// Digits past eight keep only the low 32 bits, and a set top bit gives a negative value: FFFFFFFF
// is -1.
TEST(Text, ValHexReadsLeadingHexadecimalDigitsAsAmpersandHWould) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"1f", 0x1F}, {"  AbC  ", 0xABC}, {"12 34", 0x12}, {"", 0},      {"G1", 0},
               {"FFFFFFFF", -1}, {"123456789", 0x23456789}, {"0x10", 0}, {"80000000", INT32_MIN}};
  for (const Case& c : cases) EXPECT_EQ(ValHex(c.text), c.value) << c.text;
}

TEST(Text, ValLngReadsTheLeadingWholeNumber) {
  EXPECT_EQ(ValLng("  -42x"), -42);
  EXPECT_EQ(ValLng("+7"), 7);
  EXPECT_EQ(ValLng("12.9"), 12);
  EXPECT_EQ(ValLng("x1"), 0);
  EXPECT_EQ(ValLng("-"), 0);
  EXPECT_EQ(ValLng(""), 0);
}

TEST(Text, ValReadsTheLeadingDecimalNumber) {
  EXPECT_DOUBLE_EQ(Val(" 1.5e2x"), 150.0);
  EXPECT_DOUBLE_EQ(Val("-.25"), -0.25);
  EXPECT_DOUBLE_EQ(Val("+3."), 3.0);
  // D counts as an exponent marker like E, so 2D1 is 20; an exponent with no digits is ignored.
  EXPECT_DOUBLE_EQ(Val("2D1"), 20.0);
  EXPECT_DOUBLE_EQ(Val("7e"), 7.0);
  EXPECT_DOUBLE_EQ(Val("abc"), 0.0);
  EXPECT_DOUBLE_EQ(Val("."), 0.0);
  EXPECT_TRUE(std::isinf(Val("1e999")));
  EXPECT_DOUBLE_EQ(Val("1e-999"), 0.0);
}

TEST(Text, HexDigit) {
  EXPECT_EQ(HexDigit('0'), 0);
  EXPECT_EQ(HexDigit('f'), 15);
  EXPECT_EQ(HexDigit('F'), 15);
  EXPECT_EQ(HexDigit('g'), -1);
  EXPECT_EQ(HexDigit(' '), -1);
}

TEST(Text, ControlsEscapedLeavesNothingATerminalWouldObey) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain = text", "plain = text"},
      {"\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
      {"\x1B[2J\r\n", "\\x1B[2J\\x0D\\x0A"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x7F\x1F ~", "\\x7F\\x1F ~"},
      {"C:\\x\xC3\xA9", "C:\\x\xC3\xA9"},  // backslashes and UTF-8 stay
  };
  // Bytes below 0x20 and 0x7F become \xHH in upper-case hex, while bytes 0x80 and above pass
  // through unchanged.
  for (const Case& c : cases) EXPECT_EQ(ControlsEscaped(c.in), c.out) << c.out;
}
