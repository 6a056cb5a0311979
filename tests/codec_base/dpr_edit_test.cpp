// The mailbox memory editors of both sides: editing keys and modes, the view and cursor
// limits, fills and checks, the module side's own keys, and the host side's care for the
// mailbox's page register and its own registers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec_base/dpr_tools.h"
#include "codec_base/n4m_base_menu.h"
#include "codec_base_support.h"
#include "sim/host_space.h"

namespace {

class DprEditTest : public CodecBaseTest {
 protected:
  // An editor with these keys, left at its wait for the next key.
  void Host(std::initializer_list<std::string> keys) {
    Press(keys);
    EXPECT_THROW(DprEdit_Qmm("Q3M", offset_, module_), plat::KeysExhausted);
  }
  void Module(std::initializer_list<std::string> keys) {
    Press(keys);
    EXPECT_THROW(DprEdit_Tq27n(offset_, module_), plat::KeysExhausted);
  }
  // Byte i of the view as shown, and its colour.
  std::string Cell(int i) const { return Text(3 + i / 16, 7 + 3 * (i % 16), 2); }
  int CellFg(int i) const { return Fg(3 + i / 16, 7 + 3 * (i % 16)); }
  uint8_t Byte(int b, int m = 0) { return Mbx().DprByte(m, b); }
  void SetByte(int b, uint8_t v, int m = 0) { Regs().SetReg(m, 0x4000 + uint32_t(b), 1, v); }

  int offset_ = -1, module_ = -1;
};

TEST_F(DprEditTest, HexInputWritesOnTheSecondDigitAndTheOtherSideSeesIt) {
  Host({"4", "2"});
  EXPECT_EQ(Byte(0), 0x42);
  EXPECT_EQ(Cell(0), "42");
  EXPECT_EQ(CellFg(0), 14);
  EXPECT_EQ(Fg(1, 60), 12);
  EXPECT_EQ(Text(1, 60, 3), "Q3M");
  EXPECT_EQ(offset_, 0);
  EXPECT_EQ(module_, 0);
  Module({});
  EXPECT_EQ(Cell(0), "42");
  EXPECT_EQ(Regs().Reg(0, 0x4000, 1), 0x42u);
  EXPECT_EQ(Text(1, 60, 5), "TQ27N");
  EXPECT_EQ(Text(1, 70, 8), "Crs:0000");

  // A digit waits for the second; any other key drops it.
  Host({"Right", "4"});
  EXPECT_EQ(Cell(1), "4.");
  EXPECT_EQ(CellFg(1), 14);
  Host({"Right", "4", "Right", "7"});
  EXPECT_EQ(Byte(1), 0);
  EXPECT_EQ(Text(1, 1, 4), "0002");
  EXPECT_EQ(Cell(2), "7.");
}

TEST_F(DprEditTest, BitModesAndTheStep) {
  struct Case {
    const char* what;
    std::initializer_list<std::string> keys;
    uint8_t before, after;
  } cases[] = {
      {"set bit 7 by 9", {"S", "9"}, 0x00, 0x80},
      {"set bit 0", {"S", "0"}, 0x10, 0x11},
      {"reset bit 4", {"R", "4"}, 0xFF, 0xEF},
      {"reset bit 7 by F", {"R", "F"}, 0xFF, 0x7F},
      {"toggle bit 2 twice", {"T", "2", "2"}, 0x04, 0x04},
      {"toggle bit 3", {"T", "3"}, 0x00, 0x08},
      {"step 8 writes nothing", {"P", "3"}, 0x3C, 0x3C},
      {"+ with step 8", {"P", "3", "+"}, 0xF0, 0xF8},
      {"+ stops at FF", {"P", "3", "+"}, 0xFE, 0xFF},
      {"- stops at 0", {"P", "3", "-"}, 0x05, 0x00},
      {"- by 1", {"-", "-"}, 0x05, 0x03},
  };
  for (const Case& c : cases) {
    Start("");
    SetByte(0, c.before);
    Press(c.keys);
    Module({});
    EXPECT_EQ(Byte(0), c.after) << c.what;
  }
  Module({"P", "7"});
  EXPECT_EQ(Text(3, 60, 12), "Inc/Dec Step");
  EXPECT_EQ(Text(4, 60, 14), "Inc Step:  128");
}

TEST_F(DprEditTest, CursorAndViewStayWithinTheMemory) {
  struct Case {
    std::initializer_list<std::string> keys;
    const char* cursor;  // decimal, as shown
    const char* view;    // the first row's offset
  } cases[] = {
      {{"Left"}, "0255", "0000"},           {{"Left", "Right"}, "0000", "0000"},
      {{"End", "Down", "Down"}, "0047", "0000"}, {{"Up"}, "0000", "0000"},
      {{"Left", "Down"}, "0255", "0000"},   {{"End", "Home"}, "0000", "0000"},
      {{"PgDn", "Left"}, "0511", "0100"},   {{"Ctrl-PgDn", "PgUp"}, "1023", "0300"},
      {{"Ctrl-End"}, "7936", "1F00"},       {{"Ctrl-End", "PgDn"}, "7936", "1F00"},
      {{"Ctrl-End", "Ctrl-Home"}, "0255", "0000"}, {{"PgUp"}, "0000", "0000"},
  };
  for (const Case& c : cases) {
    Start("");
    Press(c.keys);
    Host({});
    EXPECT_EQ(Text(1, 1, 4), c.cursor) << c.view;
    EXPECT_EQ(Text(3, 1, 4), c.view) << c.cursor;
  }
  EXPECT_EQ(offset_, 0) << "the caller's variable follows the view";
  Module({"Ctrl-End"});
  EXPECT_EQ(Text(3, 1, 4), "3F00");
  EXPECT_EQ(Text(18, 1, 4), "3FF0");
  EXPECT_EQ(offset_, 0x3F00);
}

TEST_F(DprEditTest, FillsAndChecksOfBothSides) {
  SetByte(5, 0x77);
  Host({"N"});
  EXPECT_EQ(Byte(0x123), 0x23);
  EXPECT_EQ(Byte(0x122), 0x01);
  EXPECT_EQ(Byte(0x1FFE), 0x1F);
  EXPECT_EQ(Cell(5), "05");
  Module({"PgDn"});
  EXPECT_EQ(Cell(0x22), "01");
  EXPECT_EQ(Cell(0x23), "23");

  // Random from page 4 on: the first 128 bytes stay; the check reads it back.
  Host({"Z", "X", "K"});
  EXPECT_EQ(Byte(5), 0);
  EXPECT_NE(Byte(128), 0) << "the seed";
  EXPECT_TRUE(Shown("Check Dpr Rnd pattern"));
  EXPECT_TRUE(Shown("Test OK"));
  EXPECT_FALSE(Shown("Test Fail"));

  // The module side's random pattern is the same from its first byte 128 on: the host
  // side's check takes it.
  Start("");
  SetByte(5, 0x77);
  Module({"X", "K"});
  EXPECT_EQ(Byte(5), 0x77);
  EXPECT_TRUE(Shown("Test OK"));
  Host({"K"});
  EXPECT_EQ(RowsStarting("Test OK").size(), 1u);
  EXPECT_FALSE(Shown("Test Fail"));

  // The small test: 512 bytes from 7168.
  Start("");
  Module({"M", "X", "K"});
  EXPECT_EQ(Text(16, 60, 18), "<M> RND TstSz 512 ");
  EXPECT_EQ(Byte(7167), 0);
  EXPECT_NE(Byte(7168), 0);
  EXPECT_EQ(Byte(7680), 0);
  EXPECT_TRUE(Shown("Test OK"));
}

TEST_F(DprEditTest, AByteTheModuleReadsWrongFailsItsCheck) {
  Start("codec.dpr.flip = 0:200:01");
  Module({"X", "K", "x"});
  EXPECT_TRUE(Shown("Test Fail - Ner: 1"));
  const std::vector<std::string> listed = RowsStarting("200 ");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(std::stoi(listed[0].substr(14, 2), nullptr, 16) ^ 1, std::stoi(listed[0].substr(28, 2), nullptr, 16))
      << listed[0];
  // The host side reads the memory true.
  Host({"K"});
  EXPECT_EQ(RowsStarting("Test OK").size(), 1u);

  // "*": the small test until a key; each failing pass waits for one.
  Start("codec.dpr.flip = 0:1C10:01");
  Module({"*", "x", "y"});
  EXPECT_TRUE(Shown(" 1  1"));
  EXPECT_TRUE(Shown("Test Fail - Ner: 1"));
  EXPECT_FALSE(Shown(" 2 "));
}

TEST_F(DprEditTest, ModuleSideKeysOfItsOwn) {
  Module({"I", "&H5A", "Enter", "Right", "I", "&b101", "Enter", "Right", "I", "77", "Enter", "Right", "I", "Enter"});
  EXPECT_EQ(Byte(0), 0x5A);
  EXPECT_EQ(Byte(1), 0x05);
  EXPECT_EQ(Byte(2), 77);
  EXPECT_EQ(Byte(3), 0);
  EXPECT_TRUE(Shown("New Data (decimal, &H hexadecimal or &B binary):? &H5A"));

  // A size below the view is refused and the size kept; another one holds.
  Module({"F9", "80", "Enter", "x", "Ctrl-End"});
  EXPECT_EQ(Errors(), std::vector<std::string>{"DprEdit_Tq27n - Dpr Size below 0x100 refused: 0x80"});
  EXPECT_EQ(Text(3, 1, 4), "3F00");
  EXPECT_TRUE(Shown("Dpr Size= 16384 - New Value"));
  Module({"F9", "180", "Enter", "Ctrl-End", "Left"});
  EXPECT_EQ(Text(3, 1, 4), "0080");
  EXPECT_EQ(Text(1, 74, 4), "0383") << "the last byte of the memory";

  // The top pattern of the module's registers (the processor's registers at 0x7F80 keep
  // what is written beside what they show).
  sim::HostSpace& space = Regs().Space(0);
  for (int i = 0; i < 16; ++i) space.SetPlain(0x7F80 + 4 * uint32_t(i), 1, 0xEE);
  Module({"Ctrl-F2"});
  for (uint32_t k = 0; k < 64; ++k) ASSERT_EQ(space.Plain(0x7FC0 + k, 1), (k & 0xF) * 0x11) << k;
  EXPECT_EQ(space.Plain(0x7F80, 1), 0xEEu);
  Module({"Ctrl-F3"});
  for (int i = 0; i < 16; ++i) EXPECT_EQ(space.Plain(0x7F80 + 4 * uint32_t(i), 1), 0u) << i;
  EXPECT_EQ(space.Plain(0x7FC1, 1), 0x11u);
}

TEST_F(DprEditTest, TheHostSideWorksOnOneModuleAndPutsThePageBack) {
  // From the menu with all modules selected: module A's slot, no doorbell rung.
  VSetPage(7);
  const int doorbells = Mbx().Doorbells();
  Press({"F9", "H", "5", "A", "Q", "q"});
  N4mBase_Menu();
  EXPECT_EQ(Byte(0), 0x5A);
  for (int m = 1; m < 8; ++m) EXPECT_EQ(Byte(0, m), 0) << m;
  EXPECT_EQ(Mbx().Doorbells(), doorbells);
  EXPECT_EQ(Mbx().Page(), 7);
  EXPECT_EQ(G.gNmmPageCache, 7);

  // F1 to F8 choose the module; "I" rings the module's doorbell, on whatever the
  // operator left in the page (here page 7, so no request is posted).
  ExpectProtocolFaults({"doorbell with no command byte"});
  Host({"F3", "1", "2", "I"});
  EXPECT_EQ(module_, 2);
  EXPECT_EQ(Byte(0, 2), 0x12);
  EXPECT_EQ(Text(18, 60, 16), "<F1-F8> Module 3");
  EXPECT_EQ(Mbx().Doorbells(), doorbells + 1);
}

TEST(DprTypedNumber, DecimalHexadecimalAndBinary) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"77", 77},    {"  -3", -3},  {"&H5a", 0x5A}, {"&hFFFFFFFF", -1}, {"&B101", 5},
               {"&b1012", 5}, {"&H", 0},     {"", 0},        {"x1", 0},          {"12ab", 12}};
  for (const Case& c : cases) EXPECT_EQ(DprTypedNumber(c.text), c.value) << c.text;
}

}  // namespace
