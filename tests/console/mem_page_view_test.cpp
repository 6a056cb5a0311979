/*
 * Drives MemPageView, which draws a 256-byte page as sixteen hex-and-character rows under a header
 * and marks the value under the cursor. It writes address and value lines on rows 24 and 25 and
 * handles at most one waiting key. It returns 0 for a key it used, -1 when none waits, and the
 * code of any other key as read. Page address, cursor and width live in the MemPageState it is
 * handed, so each test sets that state, presses keys, calls the view and reads the state back.
 */
#include <array>
#include <cstdio>

#include "console/key_numeric.h"
#include "console/mem_page_view.h"
#include "fixture.h"

namespace {

// Each byte holds its own offset, so any cell's text shows which byte it came from.
std::array<uint8_t, 256> Ramp() {
  std::array<uint8_t, 256> p{};
  for (int i = 0; i < 256; ++i) p[size_t(i)] = uint8_t(i);
  return p;
}

class MemPageViewTest : public Q3mTest {
 protected:
  std::array<uint8_t, 256> page_ = Ramp();
  MemPageState st_{};
  void SetUp() override {
    Q3mTest::SetUp();
    st_.startAddr = 0;
    st_.endAddr = 0x10000;
    st_.width = 1;
  }
  int View() { return MemPageView(3, page_, st_, ""); }
};

TEST_F(MemPageViewTest, DrawsHexAndCharacterColumns) {
  page_[0x10] = 0x20;  // a blank shows as "."
  page_[0x11] = 0x21;
  page_[0x12] = 0x00;
  page_[0x13] = 'A';
  EXPECT_EQ(View(), -1);
  // With the header on row 3, offset n sits on row 4 + n/16, its hex at column 5 + 3 (n mod 16)
  // and its character at column 60 + n mod 16.
  EXPECT_EQ(Text(3, 1, 52), "    00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ");
  std::string line = "10  20 21 00 41 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F        .!.A............";
  EXPECT_EQ(Text(5, 1, int(line.size())), line);
  EXPECT_EQ(Text(19, 1, 6), "F0  F0");
  EXPECT_EQ(Text(4, 60, 16), "................");  // 0x00-0x0F are all controls
}

TEST_F(MemPageViewTest, HighlightsTheValueUnderTheCursorInBothColumns) {
  st_.cursor = 0x15;
  st_.width = 4;
  View();
  // Row of offset 0x10 is row 5; byte i at column 5 + 3 i, character at 60 + i.
  for (int i = 0; i < 16; ++i) {
    // Cursor 0x15 with width 4 covers bytes 0x15 to 0x18, so i = 5 to 8 take colour 14 and the
    // rest colour 7.
    int want = (i >= 5 && i <= 8) ? 14 : 7;
    EXPECT_EQ(Fg(5, 5 + 3 * i), want) << "hex byte " << i;
    EXPECT_EQ(Fg(5, 60 + i), want) << "char byte " << i;
  }
  EXPECT_EQ(Fg(4, 5 + 3 * 5), 7);
}

TEST_F(MemPageViewTest, StatusLinesShowAddressAndLittleEndianValue) {
  st_.pageAddr = 0x1200;
  st_.cursor = 4;
  st_.width = 4;
  MemPageView(3, page_, st_, "<Q>");
  // The address shown is the page address, not page plus cursor, and the value is bytes 4 to 7
  // read low byte first.
  EXPECT_EQ(Row(24).substr(0, 71),
            "Current Addr : 0000001200 <A><a>,<PgU>,<PgD>,<+>,<->,Up,Dwn,Lft,Rght<Q>");
  EXPECT_EQ(Text(25, 1, 15), "Val : 07060504 ");
}

TEST_F(MemPageViewTest, ValueLineLeavesNoDigitsOfAWiderValue) {
  st_.width = 8;
  View();
  EXPECT_EQ(Text(25, 1, 22), "Val : 0706050403020100");
  st_.width = 1;
  View();
  EXPECT_EQ(Text(25, 1, 22), "Val : 00              ");
}

TEST_F(MemPageViewTest, LongHintDoesNotScrollThePage) {
  View();
  std::string header = Row(3);
  MemPageView(3, page_, st_, std::string(60, 'h'));
  EXPECT_EQ(Row(3), header);
  // The fixed part of row 24 ends at column 68, so only 11 of the 60 hint characters fit; the rest
  // is cut at the screen edge and nothing moves.
  EXPECT_EQ(Text(24, 69, 11), std::string(11, 'h'));
  EXPECT_EQ(Text(25, 1, 6), "Val : ");
}

// One key press from page address from, in the range start to end, and the page address it must
// leave.
struct AddrCase {
  const char* key;
  uint64_t start, end, from, to;
};

TEST_F(MemPageViewTest, PagingKeysStayInsideTheRange) {
  // u, d, + and - step one 0x100 page, PgUp and PgDn step 0x1000 and their Ctrl forms 0x10000.
  // Each stops at the start or at the last page, which begins 0x100 below the end, so PgDn from
  // 0xEF00 gives 0xFF00 and Ctrl-PgUp from 0x8000 gives 0.
  const AddrCase cases[] = {
      {"-", 0, 0x10000, 0, 0},
      {"u", 0, 0x10000, 0x200, 0x100},
      {"U", 0x1000, 0x3000, 0x1080, 0x1000},
      {"+", 0, 0x10000, 0xFF00, 0xFF00},
      {"d", 0, 0x10000, 0xFE00, 0xFF00},
      {"D", 0, 0x10000, 0x100, 0x200},
      {"PgDn", 0, 0x10000, 0xF001, 0xFF00},
      {"PgDn", 0, 0x10000, 0xEF00, 0xFF00},
      {"PgDn", 0, 0x10000, 0xE000, 0xF000},
      {"PgUp", 0, 0x10000, 0x0F00, 0},
      {"PgUp", 0, 0x10000, 0x3000, 0x2000},
      {"Ctrl-PgDn", 0, 0x10000, 0, 0xFF00},
      {"Ctrl-PgDn", 0, 0x100000, 0x100, 0x10100},
      {"Ctrl-PgUp", 0, 0x100000, 0x8000, 0},
      {"Ctrl-PgUp", 0, 0x100000, 0x18000, 0x8000},
      {"Home", 0x400, 0x10000, 0x8000, 0x400},
      {"End", 0, 0x10000, 0, 0xFF00},
      // 64-bit addresses are not cut to 32 bits.
      {"+", 0x100000000ull, 0x200000000ull, 0x100000000ull, 0x100000100ull},
      // A range shorter than a page has only its first page.
      {"+", 0, 0x80, 0, 0},
      {"End", 0x1000, 0x1080, 0x1000, 0x1000},
  };
  for (const auto& c : cases) {
    st_.startAddr = c.start;
    st_.endAddr = c.end;
    st_.pageAddr = c.from;
    Press({c.key});
    EXPECT_EQ(View(), 0) << c.key;
    EXPECT_EQ(st_.pageAddr, c.to) << c.key << " from 0x" << std::hex << c.from;
  }
}

struct CursorCase {
  const char* key;
  uint32_t width;
  uint64_t from, to;
  uint32_t widthAfter;
};

TEST_F(MemPageViewTest, CursorAndWidthKeys) {
  // Up and Down move one 16-byte row inside the page: Up from 10 stops at 0, and Down from 250 at
  // width 4 stops at 252, the last 4-byte value. Space steps the width 1, 2, 4, 8 and back to 1,
  // reading 0 as 1, and widening to 8 pulls cursor 250 back to 248.
  const CursorCase cases[] = {
      {"Right", 8, 248, 248, 8}, {"Right", 1, 10, 11, 1},  {"Left", 1, 0, 0, 1},
      {"Left", 2, 7, 6, 2},      {"Up", 1, 10, 0, 1},      {"Up", 4, 40, 24, 4},
      {"Down", 4, 250, 252, 4},  {"Down", 1, 200, 216, 1}, {"Space", 8, 248, 248, 1},
      {"Space", 4, 250, 248, 8}, {"Space", 1, 5, 5, 2},    {"Space", 0, 5, 5, 2},
  };
  for (const auto& c : cases) {
    st_.width = c.width;
    st_.cursor = c.from;
    Press({c.key});
    EXPECT_EQ(View(), 0) << c.key;
    EXPECT_EQ(st_.cursor, c.to) << c.key << " width " << c.width << " from " << c.from;
    EXPECT_EQ(st_.width, c.widthAfter) << c.key;
  }
}

TEST_F(MemPageViewTest, WidthEightAtTheLastValueThenBlank) {
  st_.width = 8;
  st_.cursor = 248;
  // Right cannot pass the last 8-byte value at 248, and Space wraps the width to 1. The second
  // View finds no key and just redraws byte 0xF8.
  Press({"Right", "Space"});
  View();
  View();
  EXPECT_EQ(st_.width, 1u);
  EXPECT_EQ(st_.cursor, 248u);
  EXPECT_EQ(Text(25, 1, 8), "Val : F8");
}

TEST_F(MemPageViewTest, CursorPastThePageIsPulledBackBeforeReading) {
  st_.width = 3;  // not a width: taken as 1
  // A cursor past the page's 256 bytes is pulled back to 255, the last byte.
  st_.cursor = 1000;
  View();
  EXPECT_EQ(st_.width, 1u);
  EXPECT_EQ(st_.cursor, 255u);
  EXPECT_EQ(Text(25, 1, 8), "Val : FF");
}

// Typed hex picks the page that holds it, kept in range like the paging keys: 1234 gives 0x1200,
// fffff the last page 0xFF00, an empty entry the range start. In 2345xyz the digits are read up to
// the first non-hex character.
TEST_F(MemPageViewTest, TypedAddressPicksItsPage) {
  struct {
    const char* typed;
    uint64_t start, to;
  } cases[] = {{"1234", 0, 0x1200}, {"fffff", 0, 0xFF00}, {"10ff", 0x1000, 0x1000},
               {"", 0x1000, 0x1000}, {"2345xyz", 0, 0x2300}};
  for (const auto& c : cases) {
    st_.startAddr = c.start;
    st_.pageAddr = 0x5000;
    Screen().Locate(1, 1);
    Screen().Print("old");
    Press({"A", c.typed, "Enter"});
    EXPECT_EQ(View(), 0);
    EXPECT_EQ(st_.pageAddr, c.to) << c.typed;
    EXPECT_EQ(Text(1, 1, 3), "   ") << "screen cleared";
  }
}

TEST_F(MemPageViewTest, AddressPromptOnTheLastRow) {
  Press({"a", "12"});  // no Enter yet: the prompt is still on screen when keys run out
  // The test keyboard throws when its keys run out, which stops the view while it waits for Enter.
  EXPECT_THROW(View(), plat::KeysExhausted);
  EXPECT_EQ(Text(25, 1, 14), "Add (Hexa): 12");
}

TEST_F(MemPageViewTest, UnusedKeysAreReturnedUnchanged) {
  st_.pageAddr = 0x300;
  st_.cursor = 7;
  Press({"q", "Esc", "F1", "F"});
  EXPECT_EQ(View(), 'q');
  EXPECT_EQ(View(), 27);
  EXPECT_EQ(View(), 315);
  EXPECT_EQ(View(), 'F');
  // No key waits and the virtual clock stays at 0, so the view neither slept nor moved the page or
  // cursor.
  EXPECT_EQ(View(), -1);  // nothing waiting: returns at once
  EXPECT_EQ(st_.pageAddr, 0x300u);
  EXPECT_EQ(st_.cursor, 7u);
  EXPECT_EQ(NowMs(), 0);
}

TEST_F(MemPageViewTest, ShowDrawsWithoutCursorAndWaitsForAKey) {
  PressAt(40, "x");
  // MemPageShow draws from row 2 with no cursor mark and no status rows, then sleeps until the key
  // pressed at 40 ms.
  EXPECT_EQ(MemPageShow(page_, 2), 'x');
  EXPECT_GE(NowMs(), 40);
  EXPECT_EQ(Text(3, 1, 6), "00  00");
  EXPECT_TRUE(Coloured(3, 5, 48, 7, 0));
  EXPECT_EQ(Row(24), std::string(80, ' '));
}

TEST_F(Q3mTest, NumericKeyCodes) {
  Press({"F1", "a", "Home", "Up", "PgUp", "Left", "Right", "End", "Down", "PgDn", "Ctrl-PgDn",
         "Ctrl-PgUp"});
  // Extended keys read as 256 plus their scan code, so F1 is 315.
  for (int want : {315, int('a'), 327, 328, 329, 331, 333, 335, 336, 337, 374, 388}) EXPECT_EQ(KeyPoll(), want);
  EXPECT_EQ(KeyPoll(), -1);
}

TEST_F(Q3mTest, KeyWaitPollsUntilAKeyComes) {
  PressAt(25, "b");
  EXPECT_EQ(KeyWait(), 'b');
  EXPECT_GE(NowMs(), 25);
  EXPECT_LE(NowMs(), 27);
  Press({"q", "Ctrl-Left"});
  EXPECT_EQ(KeyWaitUcase(), 'Q');
  EXPECT_EQ(KeyWaitUcase(), 256 + 0x53);  // upper-cased Ctrl-Left reads as Del
}

TEST_F(Q3mTest, AnyKeyWaitPromptsAtTheCursor) {
  Screen().Locate(7, 3);
  Press({"Enter"});
  EXPECT_EQ(AnyKeyWait(), 13);
  EXPECT_EQ(Text(7, 3, 19), "Any key to continue");
  EXPECT_EQ(Screen().CsrLin(), 7);
}

TEST_F(Q3mTest, IsVisibleCharAboveBlank) {
  EXPECT_EQ(IsVisibleChar(32), 0);
  EXPECT_EQ(IsVisibleChar(0), 0);
  EXPECT_EQ(IsVisibleChar(33), 1);
  EXPECT_EQ(IsVisibleChar(200), 1);
}

TEST_F(Q3mTest, PrintColorAtKeepsCursorAndBackground) {
  Screen().SetColor(3, 1);
  Screen().Locate(10, 20);
  PrintColorAt(2, 5, 14, "abc");
  EXPECT_EQ(Text(2, 5, 3), "abc");
  EXPECT_TRUE(Coloured(2, 5, 3, 14, 1));
  EXPECT_EQ(Screen().CsrLin(), 10);
  EXPECT_EQ(Screen().Pos(), 20);
  EXPECT_EQ(Screen().Fg(), 7);
  EXPECT_EQ(Screen().Bg(), 1);
}

}  // namespace
