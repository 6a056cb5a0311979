/*
 * Checks the number-entry routines by typing an entry and Enter ahead of each prompt, then
 * comparing the returned value and the echoed prompt line. Entries cover plain decimal, H- or
 * B-prefixed hexadecimal and binary, &D-prefixed decimal, and dotted addresses. For Hex2Int and
 * IPdat_to_32, the tests also check what is left in the caller's string or variable and on the
 * screen. The last test covers Pack4B and Split4B, which put the first byte lowest in an int32_t.
 */
#include "console/numinput.h"

#include "base/bytes.h"
#include "fixture.h"
#include "frames.h"

class NumInputTest : public Q3mTest {
 protected:
  // Types the entry and Enter ahead of the prompt.
  void Entry(const std::string& entry) {
    // Each character goes in as its own one-character key code, and Enter ends the line.
    for (char c : entry) Keys().Push(plat::KeyCode(1, c));
    Press({"Enter"});
  }
};

TEST_F(NumInputTest, InputNumReadsDecimalHexadecimalAndBinary) {
  struct Case {
    const char* entry;
    int32_t want;
  } cases[] = {
      {"H1234", 0x1234},
      {"b101", 5},
      {"-7", -7},
      {"H", 0},
      {"", 0},
      {"B", 0},
      {"+5", 5},
      {"  42  ", 42},
      {"12abc", 12},
      {"abc", 0},
      {"h ff", 0xFF},
      {"hx1y2", 0x12},
      {"HFFFFFFFF", -1},
      {"B10000000000000000000000000000000", INT32_MIN},
      {"B1x0z1", 5},
      {"4294967297", 1},
      {"1,5", 1},
  };
  // After an H or B prefix, non-digits are skipped: "hx1y2" reads 0x12 and "B1x0z1" reads binary
  // 101 = 5. A decimal entry stops at the first non-digit: "12abc" is 12 and "1,5" is 1. Values
  // keep their low 32 bits, so 4294967297 = 2^32 + 1 gives 1 and eight F's give -1.
  for (const auto& c : cases) {
    Entry(c.entry);
    EXPECT_EQ(InputNum("N"), c.want) << '"' << c.entry << '"';
  }
}

// Only the last eight hex digits or 32 binary digits count. "H123456789" keeps 23456789, a 1
// followed by 32 zeros loses the 1, and 40 ones give -1.
TEST_F(NumInputTest, InputNumKeepsTheDigitsThatFitItsFourBytes) {
  Entry("H123456789");
  EXPECT_EQ(InputNum(""), 0x23456789);
  Entry("HABCDEF0123456789");
  EXPECT_EQ(InputNum(""), 0x23456789);
  Entry("B1" + std::string(32, '0'));
  EXPECT_EQ(InputNum(""), 0) << "a 33rd binary digit has no place";
  Entry("B" + std::string(40, '1'));
  EXPECT_EQ(InputNum(""), -1);
}

TEST_F(NumInputTest, InputNumShowsPromptSuffixAndEntry) {
  Screen().Locate(3, 1);
  Entry("h12");
  EXPECT_EQ(InputNum("Count"), 0x12);
  EXPECT_EQ(Text(3, 1, 40), "Count (xx=dec, Hxx=hexa, Bxx=bin):? h12 ");
  EXPECT_EQ(Screen().CsrLin(), 4);
}

// Plain entries are hexadecimal and &D switches to decimal. The empty flag is 1 for an empty
// entry, an all-blank entry or one starting with a comma; in those cases value keeps 1234.
TEST_F(NumInputTest, InputHex) {
  struct Case {
    const char* entry;
    int32_t want;
    int empty;
  } cases[] = {
      {"&D100", 100, 0},  {"&d-5", -5, 0},   {"xyz", 0, 0},        {"0x1F", 0x1F, 0},
      {"1F", 0x1F, 0},    {"1 F", 0x1F, 0},  {"ffffffff", -1, 0},  {"123456789", 0x23456789, 0},
      {"  7  ", 7, 0},    {"", 1234, 1},     {"   ", 1234, 1},     {",12", 1234, 1},
  };
  for (const auto& c : cases) {
    Entry(c.entry);
    // Both outputs are preset: 1234 shows when value is left alone, and -1 shows that empty was
    // written every time.
    int32_t value = 1234;
    int empty = -1;
    InputHex("A", value, empty);
    EXPECT_EQ(value, c.want) << '"' << c.entry << '"';
    EXPECT_EQ(empty, c.empty) << '"' << c.entry << '"';
  }
}

TEST_F(NumInputTest, InputHexPrompts) {
  Screen().Locate(2, 1);
  Entry("10");
  EXPECT_EQ(InputHexV("Addr"), 0x10);
  EXPECT_EQ(Text(2, 1, 33), "Addr (xx=H.e x, &Dxx=Dec) ? 10   ");
  Entry("");
  // InputHexV hides the empty flag and returns 0 for an empty entry.
  EXPECT_EQ(InputHexV("Addr"), 0) << "an empty entry gives 0";
  Screen().Locate(5, 1);
  Entry("123456789ABCDEF0");
  EXPECT_EQ(InputHex64V("A64"), int64_t(0x123456789ABCDEF0));
  EXPECT_EQ(Text(5, 1, 26), "A64 (xx=H.e x, &Dxx=Dec):?");
  Screen().Locate(7, 1);
  Entry("1G2");
  EXPECT_EQ(InputHexDec64("D"), 1) << "read up to the first character that is no digit";
  EXPECT_EQ(Text(7, 1, 25), "D (xxx=Hex, &dxx=Dec):? 1");
}

// &D-9000000000 needs more than 32 bits, and sixteen F's read back as -1. An empty entry leaves v
// at 99 and sets empty. InputHexDec64 has no character filter, so "0x10" stops at the x and gives
// 0.
TEST_F(NumInputTest, InputHex64AndInputHexDec64) {
  int64_t v = 99;
  int empty = 0;
  Entry("");
  InputHex64("", v, empty);
  EXPECT_EQ(v, 99);
  EXPECT_EQ(empty, 1);
  Entry("&D-9000000000");
  InputHex64("", v, empty);
  EXPECT_EQ(v, -9000000000LL);
  EXPECT_EQ(empty, 0);
  Entry("0xFFFFFFFFFFFFFFFF");
  InputHex64("", v, empty);
  EXPECT_EQ(v, -1);

  Entry("&d20");
  EXPECT_EQ(InputHexDec64(""), 20);
  Entry("");
  EXPECT_EQ(InputHexDec64(""), 0);
  Entry("ff");
  EXPECT_EQ(InputHexDec64(""), 255);
  Entry("0x10");
  EXPECT_EQ(InputHexDec64(""), 0) << "no character filter";
}

TEST_F(NumInputTest, Hex2Int) {
  // The caller's string is passed by reference and comes back without its leading blanks.
  std::string text = "  ff";
  EXPECT_EQ(Hex2Int(text), 255);
  EXPECT_EQ(text, "ff") << "leading blanks are removed from the caller's text";
  struct Case {
    const char* text;
    int32_t want;
  } cases[] = {{"FFFFFFFF", -1}, {"1g", 0x10}, {"7fffffff", INT32_MAX}, {"a b", 0xA0B}, {"0", 0}};
  // A non-hex character inside the text counts as a zero digit: "a b" reads a, 0, b = 0xA0B, and
  // "1g" reads 0x10.
  for (const auto& c : cases) EXPECT_EQ(Hex2Int(std::string(c.text)), c.want) << c.text;
}

// An empty, all-blank or nine-digit text ends the program. Before it ends, the message is printed
// at row 1, column 1.
TEST_F(NumInputTest, Hex2IntEndsTheProgramOnEmptyOrLongTexts) {
  for (const char* bad : {"", "   ", "123456789"}) {
    Screen().Cls();
    EXPECT_PROGRAM_FAILS(Hex2Int(std::string(bad)), "Too long hexa string!");
    EXPECT_EQ(Text(1, 1, 21), "Too long hexa string!") << '"' << bad << '"';
  }
}

TEST_F(NumInputTest, IPdat_to_32) {
  struct Case {
    const char* text;
    uint32_t want;
  } cases[] = {
      {"192.168.0.1", 0xC0A80001u},  {"169.254.0.3", 0xA9FE0003u}, {"255.255.255.255", 0xFFFFFFFFu},
      {" 10 . 1 . 2 . 3", 0x0A010203u}, {"1..2.3", 0x01000203u},   {"1.2.3.4.5", 0x01020304u},
      {"1.2.3.254.6", 0x010203FFu},  {"192.168.0.300", 0},          {"1.2.3", 0},
      {"1.2.3.-1", 0},               {"", 0},
  };
  for (const auto& c : cases) {
    int32_t value = 77;
    IPdat_to_32(c.text, value, 1);
    EXPECT_EQ(uint32_t(value), c.want) << c.text;
  }
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(NowMs(), 0) << "quiet: no error line waited";
}

// With 0 as the third argument, a bad address shows the error line, waits for the queued key, and
// zeroes the value.
TEST_F(NumInputTest, IPdat_to_32ReportsABadAddress) {
  Frames& frames = Frames::Install();
  Press({"x"});
  int32_t value = 5;
  IPdat_to_32("192.168.0.300", value, 0);
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(frames.Shown(24, 2, " IPdat_to_32 Error - Bad format:192.168.0.300 ", 15, 12));
  EXPECT_EQ(Keys().Left(), 0u);
}

// Pack4B masks each argument to 8 bits: 0x1FF → FF, -1 → FF, 0x100 → 00, FF → FF, which gives
// 0xFF00FFFF. Split4B of -1 gives 255 for every byte.
TEST(Bytes, Pack4BAndSplit4B) {
  int32_t v = 0;
  Pack4B(v, 0x78, 0x56, 0x34, 0x12);
  EXPECT_EQ(v, 0x12345678);
  int32_t b0, b1, b2, b3;
  Split4B(v, b0, b1, b2, b3);
  EXPECT_EQ(b0, 0x78);
  EXPECT_EQ(b1, 0x56);
  EXPECT_EQ(b2, 0x34);
  EXPECT_EQ(b3, 0x12);
  Pack4B(v, 0x1FF, -1, 0x100, 0xFF);
  EXPECT_EQ(uint32_t(v), 0xFF00FFFFu) << "each byte masked to 8 bits";
  Split4B(-1, b0, b1, b2, b3);
  EXPECT_EQ(b0, 255);
  EXPECT_EQ(b3, 255);
}
