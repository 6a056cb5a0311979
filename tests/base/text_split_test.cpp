/*
 * Tests of the line-parsing helpers. Positions are 1-based and passed by reference, so successive
 * calls to GetWord, GetToken, GetNextInt and GetQuoted walk along one line, each setting found to
 * 1 or 0. The rest split paths, comments and key=value pairs, build bit masks from number lists
 * and format Unix time.
 */
#include "base/text_split.h"

#include <gtest/gtest.h>

namespace {

// The text is dd/mm/yy hh:mm with a two-digit year, and negative counts fall in 1969.
TEST(TextSplit, UnixTimeStrFormatsDayMonthYearHoursMinutes) {
  struct Case {
    int64_t seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "01/01/70 00:00"},
      {86399, "01/01/70 23:59"},          // seconds are dropped, not rounded
      {951782400, "29/02/00 00:00"},      // leap day of 2000
      {1767268800, "01/01/26 12:00"},
      {-60, "31/12/69 23:59"},
  };
  for (const Case& c : cases) {
    std::string text;
    UnixTimeStr(c.seconds, text);
    EXPECT_EQ(text, c.text) << c.seconds;
  }
}

// Each call starts from mask 123 and error 9, so both must be overwritten. Bit n - base is set for
// each listed n: with base 1, "1,3,5-7" sets bits 0, 2, 4, 5, 6, giving 0x75. Any value whose bit
// falls outside 0..31 gives error 1 and mask 0.
TEST(TextSplit, StrToBitMaskSetsBitsOfValuesAndRanges) {
  struct Case {
    const char* list;
    int base;
    uint32_t mask;
    int error;
  };
  const Case cases[] = {
      {"1,3,5-7", 1, 0x75, 0},
      {"3", 0, 0x8, 0},
      {"40", 0, 0, 1},
      {"40", 1, 0, 1},
      {"0-31", 0, 0xFFFFFFFF, 0},
      {"1\t2 , 4", 1, 0xB, 0},
      {"2.6", 0, 0x8, 0},            // numbers are rounded
      {"5-3 1", 1, 0x1, 0},          // a falling range names nothing
      {"1,2,32", 0, 0, 1},           // one value outside clears what was set
      {"0", 1, 0, 1},                // below the base
      {"1-2000000000", 1, 0, 1},     // a huge range stops at its first bad value
      {"   ", 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::string list = c.list;
    int mask = 123, error = 9;
    StrToBitMask(list, c.base, mask, error);
    EXPECT_EQ(uint32_t(mask), c.mask) << c.list;
    EXPECT_EQ(error, c.error) << c.list;
  }
  std::string padded = "  1,2  ";
  int mask = 0, error = 0;
  StrToBitMask(padded, 1, mask, error);
  EXPECT_EQ(padded, "1,2");  // trimmed in the caller's variable
}

// The last word still comes back with found 1; only the call after it finds nothing.
TEST(TextSplit, GetWordFindsTheLastWordToo) {
  const std::string text = "ab, cd";
  int pos = 1, found = -1;
  std::string word;
  GetWord(text, pos, word, found);
  EXPECT_EQ(word, "ab");
  EXPECT_EQ(found, 1);
  GetWord(text, pos, word, found);
  EXPECT_EQ(word, "cd");
  EXPECT_EQ(found, 1);
  GetWord(text, pos, word, found);
  EXPECT_EQ(word, "");
  EXPECT_EQ(found, 0);
}

// Any character of the set ends a token, and pos moves past it: after "x" at 1 it is 3. A token
// ended by the string's end comes back with found 0 and pos one past the end, and an empty token,
// as in "a;;;" from 3, also gives found 0.
TEST(TextSplit, GetTokenReportsATokenRunningToTheEndAsNotFound) {
  int pos = 1, found = -1;
  std::string token;
  GetToken("x=12;y=7", pos, ";=", token, found);
  EXPECT_EQ(token, "x");
  EXPECT_EQ(found, 1);
  EXPECT_EQ(pos, 3);
  GetToken("x=12;y=7", pos, ";=", token, found);
  EXPECT_EQ(token, "12");
  EXPECT_EQ(pos, 6);
  pos = 8;
  GetToken("x=12;y=7", pos, ";=", token, found);
  EXPECT_EQ(token, "7");
  EXPECT_EQ(found, 0);
  EXPECT_EQ(pos, 9);
  pos = 3;
  GetToken("a;;;", pos, ";", token, found);
  EXPECT_EQ(token, "");
  EXPECT_EQ(found, 0);
}

// SplitPath cuts at the last backslash and SplitComment at the first apostrophe, dropping it.
// SplitKeyVal takes the first blank-separated word off line and splits it at = when it has one.
TEST(TextSplit, SplitPathCommentAndKeyValue) {
  std::string a, b, c;
  SplitPath("C:\\Q3MConfig\\x.prm", a, b);
  EXPECT_EQ(a, "C:\\Q3MConfig");
  EXPECT_EQ(b, "x.prm");
  SplitPath("name.txt", a, b);
  EXPECT_EQ(a, "");
  EXPECT_EQ(b, "name.txt");

  SplitComment("Word1 12 ' first 'quoted'", a, b);
  EXPECT_EQ(a, "Word1 12 ");
  EXPECT_EQ(b, " first 'quoted'");
  SplitComment("no comment", a, b);
  EXPECT_EQ(a, "no comment");
  EXPECT_EQ(b, "");

  std::string line = "  gMod0=3   gMod1=5 rest";
  SplitKeyVal(line, a, b, c);
  EXPECT_EQ(a, "gMod0=3");
  EXPECT_EQ(b, "gMod0");
  EXPECT_EQ(c, "3");
  EXPECT_EQ(line, "gMod1=5 rest");
  line = "plain word";
  SplitKeyVal(line, a, b, c);
  EXPECT_EQ(a, "plain");
  EXPECT_EQ(b, "");
  EXPECT_EQ(c, "");
  EXPECT_EQ(line, "word");
}

TEST(TextSplit, GetNextIntAndGetQuotedSkipSeparators) {
  const std::string text = " 12,\t-7 x";
  int pos = 1, value = 0, found = 0;
  std::string s;
  GetNextInt(text, pos, value, found);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(found, 1);
  GetNextInt(text, pos, value, found);
  EXPECT_EQ(value, -7);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(pos, 8);  // behind "-7"
  GetNextInt(text, pos, value, found);
  EXPECT_EQ(found, 0);

  // GetWord leaves its position two past the end after a line's last word; a position
  // past the end finds nothing.
  std::string word;
  pos = 1;
  GetWord("a 5", pos, word, found);
  GetWord("a 5", pos, word, found);
  EXPECT_EQ(pos, 5);
  for (int past : {5, 6, 100}) {
    pos = past;
    found = 1;
    GetNextInt("a 5", pos, value, found);
    EXPECT_EQ(found, 0) << past;
    GetQuoted("a 5", pos, s, found);
    EXPECT_EQ(found, 0) << past;
  }

  // Empty quotes give an empty string with found 1, while a non-blank character before the next
  // quote, or a quote never closed, gives found 0.
  const std::string q = ", \"first one\" \"\" x \"never\"";
  pos = 1;
  GetQuoted(q, pos, s, found);
  EXPECT_EQ(s, "first one");
  EXPECT_EQ(found, 1);
  GetQuoted(q, pos, s, found);
  EXPECT_EQ(s, "");
  EXPECT_EQ(found, 1);
  GetQuoted(q, pos, s, found);  // "x" stands before the next quote
  EXPECT_EQ(found, 0);
  pos = 1;
  GetQuoted("\"open", pos, s, found);
  EXPECT_EQ(found, 0);

  std::string t = "a,b\tc d";
  CommaTabToSpace(t);
  EXPECT_EQ(t, "a b c d");
}

}  // namespace
