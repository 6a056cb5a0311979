// The audio board's DPRAM dump screen.
#include <gtest/gtest.h>

#include <string>

#include "audio/j3m_mailbox.h"
#include "j3m_support.h"
#include "platform/scripted_keys.h"

namespace {

// Fixture for the DPRAM dump. Every DPRAM byte gets a value that changes from byte to byte and
// from page to page, so any row shown can be matched to the DPRAM range it came from.
class J3mDprDumpTest : public J3mTest {
 protected:
  void SetUp() override {
    J3mTest::SetUp();
    // The pattern is i * 13 + (i >> 8), cut to 8 bits. For example, i = 0x100 gives 3329 = 0xD01,
    // which is stored as 0x01.
    for (int i = 0; i < 4096; ++i) Board().Dpram(i) = uint8_t(i * 13 + (i >> 8));
  }
  // The row's DPRAM address and bytes as the screen should show them.
  std::string Expected(int address) {
    // A row is one space, three hex digits of the address, two spaces, then sixteen "XX " groups.
    // That is 1 + 3 + 2 + 48 = 54 characters, the width the tests compare.
    std::string line = " " + Hex3(address) + "  ";
    for (int i = 0; i < 16; ++i) line += Hex2(Board().Dpram(address + i)) + " ";
    return line;
  }
  static std::string Hex2(int v) {
    char b[4];
    // The mask keeps the output to two digits, whatever the sign or size of v.
    std::snprintf(b, sizeof b, "%02X", v & 0xFF);
    return b;
  }
  static std::string Hex3(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%03X", v);
    return b;
  }
  // The first shown rows' addresses of each screen after keys, the screen left by Q.
  int FirstRowAfter(int address, std::initializer_list<std::string> keys) {
    Press(keys);
    Press({"Q"});
    DumpJ3mDpr("Dump J3M Dpr", address);
    // Columns 2 to 4 of row 5 hold the address of the first row shown. They are parsed as
    // hexadecimal.
    return std::stoi(Text(5, 2, 3), nullptr, 16);
  }
};

TEST_F(J3mDprDumpTest, ShowsSixteenRowsFromTheRowOfTheAddress) {
  // L stops the live rereads before Q leaves, so the screen is drawn and the call returns without
  // waiting.
  Press({"L", "Q"});
  int address = 0x35;
  DumpJ3mDpr("Dump J3M Dpr", address);
  EXPECT_EQ(address, 0x35) << "no key moved it";
  EXPECT_EQ(Row(1).substr(0, 12), "Dump J3M Dpr");
  EXPECT_EQ(Row(3).substr(0, 54), "      00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ");
  EXPECT_EQ(Text(22, 5, 40), "  <Home> <End> <Up><Dn><Pu>Pd> <L> <Q>  ");
  // The address 0x35 is rounded down to its row, 0x30. Each of the 16 screen rows, from row 5 to
  // row 20, starts 16 bytes after the one above.
  for (int r = 0; r < 16; ++r) EXPECT_EQ(Text(5 + r, 1, 54), Expected(0x30 + 16 * r)) << r;
  EXPECT_EQ(Fg(5, 2), 7);
  EXPECT_EQ(Fg(5, 7), 14) << "the bytes in yellow";
}

TEST_F(J3mDprDumpTest, KeysMoveTheAddressWithinTheDpram) {
  struct Case {
    int from;
    std::initializer_list<std::string> keys;
    int first;
  } cases[] = {
      {0x35, {}, 0x030},
      {0x35, {"End", "Down"}, 0xF00},
      {0x35, {"End", "PgDn"}, 0xF00},
      {0x100, {"Up"}, 0x0F0},
      {0x100, {"Up", "PgUp"}, 0x000},
      {0x100, {"PgDn", "Down", "x"}, 0x210},
      {0xF00, {"Home"}, 0x000},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstRowAfter(c.from, c.keys), c.first) << c.from;
  int address = 0x100;
  Press({"End", "Down", "q"});
  DumpJ3mDpr("Dump J3M Dpr", address);
  EXPECT_EQ(address, 0xF00) << "the address keeps its last value";
  // Row 20 is the sixteenth row: 0xF00 + 15 * 16 = 0xFF0.
  EXPECT_EQ(Text(20, 2, 3), "FF0");
}

TEST_F(J3mDprDumpTest, LiveModeRereadsTheDpramUntilLTurnsItOff) {
  // Each refresh reads the row of DPRAM byte 0 once.
  int address = 0;
  // L arrives at 200 ms and Q at 300 ms. The screen is live for the first 200 ms and then only
  // waits for keys.
  PressAt(200, "L");
  PressAt(300, "Q");
  const long reads = Board().CommandByteReads();
  DumpJ3mDpr("Dump J3M Dpr", address);
  EXPECT_EQ(NowMs(), 300);
  // 200 ms of live refreshes at 20 ms each is about 10 reads of the command byte. The upper bound
  // of 12 shows that the 100 ms spent waiting for Q adds almost none.
  EXPECT_GE(Board().CommandByteReads() - reads, 10) << "a refresh every 20 ms while live";
  EXPECT_LE(Board().CommandByteReads() - reads, 12) << "none while waiting for the key";
}

}  // namespace
