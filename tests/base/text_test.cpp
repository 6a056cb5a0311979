#include "base/text.h"

#include <gtest/gtest.h>

#include <cmath>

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
