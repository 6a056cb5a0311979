/*
 * Checks the DPRAM hex dump against the simulator, with bytes placed through Fill and output read
 * back from screen rows. DprDumpLine prints one row: the offset, sixteen hex bytes and their
 * characters. DprDump prints a given number of such rows from an offset. DprDumpView is a
 * key-driven pager that draws a header and sixteen rows, then writes back the offset it ended on.
 */
#include "access/dpr_dump.h"
#include "sim_fixture.h"

namespace {

class DprDumpTest : public SimTest {
 protected:
  // Writes each element as one byte at consecutive addresses, starting at from.
  void Fill(uint32_t from, std::initializer_list<int> bytes) {
    for (int b : bytes) Sim().Poke(from++, 1, uint32_t(b));
  }
};

TEST_F(DprDumpTest, LineShowsHexAndCharacters) {
  Fill(0x40, {0x00, 0x1F, 0x20, 0x41, 0x7E, 0xB3, 0xFF, 0x31, 0, 0, 0, 0, 0, 0, 0, 0x0A});
  Screen().Locate(7, 1);
  DprDumpLine(0x40);
  // Bytes below 0x20 print as '.', while 0x20, 0x41, 0x7E, 0xB3 and 0xFF print as themselves.
  // After the row the cursor sits at column 1 of the next line.
  EXPECT_EQ(Row(7), "   0040   00 1F 20 41 7E B3 FF 31 00 00 00 00 00 00 00 0A    .. A~\xB3\xFF" "1........   ");
  EXPECT_EQ(Screen().CsrLin(), 8);
  EXPECT_EQ(Screen().Pos(), 1);
}

TEST_F(DprDumpTest, DumpWalksSixteenBytesAtATime) {
  Fill(0x7F00, {0x78, 0x56, 0x34, 0x12});
  Fill(0x7F10, {0xAB});
  Screen().Locate(3, 1);
  int offset = 0x7F00;
  // Three rows from 0x7F00 cover 0x7F00, 0x7F10 and 0x7F20, so 0x7F10 holds the byte 0xAB. The
  // caller's offset is left unchanged and row 6 stays blank.
  DprDump(offset, 3);
  EXPECT_EQ(offset, 0x7F00);
  EXPECT_EQ(Text(3, 1, 22), "   7F00   78 56 34 12 ");
  EXPECT_EQ(Text(4, 1, 13), "   7F10   AB ");
  EXPECT_EQ(Text(5, 1, 10), "   7F20   ");
  EXPECT_EQ(Row(6), std::string(80, ' '));
}

// Each case queues its keys and then q to leave. Offsets stay between 0 and 0x7F00: PgDn adds
// 0x800 (0x100 to 0x900), PgUp stops at 0, Down goes from 0 to 0x100 but not past 0x7F00, End
// jumps to 0x7F00 and Home to 0. Starts of 0x9000 and -5 are pulled in even with no key.
TEST_F(DprDumpTest, ViewerPagesWithinTheDpram) {
  struct {
    std::vector<std::string> keys;
    int from, to;
  } cases[] = {
      {{"PgDn"}, 0x7F00, 0x7F00}, {{"Up"}, 0, 0},          {{"Down"}, 0, 0x100},
      {{"PgDn"}, 0x100, 0x900},   {{"PgUp"}, 0x700, 0},    {{"End"}, 0x20, 0x7F00},
      {{"Home"}, 0x7F00, 0},      {{"Down", "x"}, 0x7E80, 0x7F00},
      {{}, 0x9000, 0x7F00},       {{}, -5, 0},
  };
  for (const auto& c : cases) {
    for (const auto& k : c.keys) Press({k});
    Press({"q"});
    int offset = c.from;
    DprDumpView("Host DPRAM", offset);
    EXPECT_EQ(offset, c.to) << (c.keys.empty() ? "" : c.keys[0]) << " from " << c.from;
    EXPECT_EQ(Keys().Left(), 0u);
  }
}

// End shows the last page, rows 4 to 19 for 0x7F00 to 0x7FF0, under a column header on row 3. Esc
// leaves the cursor on row 24.
TEST_F(DprDumpTest, ViewerScreen) {
  Fill(0x7F00, {0x78, 0x56});
  Press({"End", "Esc"});
  int offset = 0;
  DprDumpView("Host DPRAM", offset);
  EXPECT_EQ(Text(1, 1, 10), "Host DPRAM");
  EXPECT_EQ(Row(2), std::string(80, ' '));
  EXPECT_EQ(Text(3, 1, 57), "          00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");
  EXPECT_TRUE(Coloured(3, 1, 57, 14, 0));
  EXPECT_EQ(Text(4, 1, 16), "   7F00   78 56 ");
  EXPECT_EQ(Text(19, 1, 10), "   7FF0   ");
  EXPECT_TRUE(Coloured(4, 1, 77, 7, 0));
  EXPECT_EQ(Screen().CsrLin(), 24);
}

}  // namespace
