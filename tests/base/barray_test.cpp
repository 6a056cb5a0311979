/*
 * Tests of the bounded array templates in one, two and three dimensions. Dim sets inclusive low
 * and high bounds and makes every element anew, value-initialised. The call operator checks each
 * index and throws std::out_of_range, with text naming the index and the bounds. Storage is flat,
 * with the first index varying slowest, and Data exposes it.
 */
#include "base/barray.h"

#include <gtest/gtest.h>

#include <string>

TEST(BArr, BoundsAreInclusiveAndElementsStartAtZero) {
  BArr<int> a;
  EXPECT_EQ(a.Lo(), 0);
  EXPECT_EQ(a.Hi(), -1);
  EXPECT_THROW(a(0), std::out_of_range) << "no elements before Dim";
  // Bounds -2..3 hold six elements: Size is Hi - Lo + 1 = 3 - (-2) + 1.
  a.Dim(-2, 3);
  EXPECT_EQ(a.Size(), 6u);
  EXPECT_EQ(a(-2), 0);
  a(3) = 7;
  EXPECT_EQ(a(3), 7);
  EXPECT_THROW(a(4), std::out_of_range);
  EXPECT_THROW(a(-3), std::out_of_range);
  a.Dim(0, 1);
  EXPECT_EQ(a(1), 0) << "Dim allocates anew, zeroed";
}

TEST(BArr, FaultNamesIndexAndBounds) {
  BArr2<std::string> m;
  m.Dim(1, 3, 0, 9);
  try {
    m(2, 10);
    FAIL() << "no fault";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "array index (2, 10) outside bounds (1..3, 0..9)");
  }
}

// With bounds 1..2 and 0..2 each row holds three elements, so (1, 2) sits at flat index (1-1)*3 +
// (2-0) = 2 and (2, 0) at 3.
TEST(BArr, FirstIndexVariesSlowest) {
  BArr2<int> m;
  m.Dim(1, 2, 0, 2);
  m(1, 2) = 5;
  m(2, 0) = 6;
  EXPECT_EQ(m.Data()[2], 5);
  EXPECT_EQ(m.Data()[3], 6);
  BArr3<int> c;
  c.Dim(0, 1, 0, 2, 0, 3);
  c(1, 2, 3) = 9;
  // (1, 2, 3) is the highest index of every dimension, so it lands in the last flat element.
  EXPECT_EQ(c.Data()[c.Size() - 1], 9);
  EXPECT_EQ(c.Lo(3), 0);
  EXPECT_EQ(c.Hi(2), 2);
  EXPECT_THROW(c(1, 3, 0), std::out_of_range);
}

TEST(BArr, EraseLeavesNoElements) {
  BArr<double> a;
  a.Dim(0, 4);
  a.Erase();
  EXPECT_EQ(a.Size(), 0u);
  EXPECT_EQ(a.Hi(), -1);
  EXPECT_THROW(a(0), std::out_of_range);
}

TEST(BArr, TextElementsStartEmptyAndDimEmptiesThemAgain) {
  BArr2<std::string> names;
  names.Dim(0, 63, 0, 255);
  EXPECT_EQ(names.Size(), 64u * 256u);
  const BArr2<std::string>& seen = names;
  EXPECT_EQ(seen(63, 255), "") << "read before any write";
  names(1, 2) = "CTRL";
  BArr2<std::string> copy = names;
  EXPECT_EQ(copy(1, 2), "CTRL");
  EXPECT_EQ(copy.Data()[1 * 256 + 2], "CTRL") << "storage order";
  names.Dim(0, 1, 0, 3);
  EXPECT_EQ(names(1, 2), "") << "Dim makes every element anew";
  EXPECT_EQ(copy(1, 2), "CTRL") << "the copy is its own";
  names.Fill("x");
  EXPECT_EQ(names(0, 0), "x");
  EXPECT_EQ(names(1, 3), "x");
  names.Erase();
  EXPECT_THROW(names(0, 0), std::out_of_range);
}
