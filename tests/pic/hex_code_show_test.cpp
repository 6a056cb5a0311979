/*
 * Tests SaveHexCodeTxt, which writes the loaded page image to Hexcode.txt as a count line followed
 * by one line per page. The tests also cover the screen notice, the error for a file that cannot
 * be written, and ShowCodePage. ShowCodePage prints 32 words in four rows, waits for a key and
 * clears the screen. Each test first loads the image with GetHexCode or leaves it empty.
 */
#include <filesystem>

#include "fixture.h"
#include "hex_support.h"
#include "pic/hex_code.h"
#include "platform/paths.h"

using hextest::kEnd;
using hextest::Rec;

namespace {

using HexCodeShowTest = Q3mTest;

// A page of 64 bytes is printed as "XX " 64 times, which is 192 characters. Adding the 6-digit
// address and " : " makes a line of 201 characters.
std::string Row201(const std::string& address, const std::string& bytes) { return address + " : " + bytes; }

TEST_F(HexCodeShowTest, HexcodeTxtHoldsCountAndOnePageALine) {
  // The type 4 record puts the pages at 0x300000. The byte 0x0F at 0x0001 becomes the high byte of
  // the first word.
  hextest::WriteFile("fw.hex", {Rec(4, 0, {0, 0x30}), Rec(0, 0x0001, {0x0F}), Rec(0, 0x0400, {0x12, 0xAB}), kEnd});
  ASSERT_TRUE(GetHexCode("fw.hex", 0));
  // An older file of another spelling is the one replaced.
  hextest::WriteFile("HEXCODE.TXT", {"old"});
  const int64_t before = NowMs();

  SaveHexCodeTxt();

  std::string erased;
  // Erased memory reads as FF 3F, so each word is 0x3FFF. The first pair of each page is replaced
  // by its loaded bytes.
  for (int k = 0; k < 32; ++k) erased += "FF 3F ";
  std::string page1 = "FF 0F " + erased.substr(6);
  std::string page2 = "12 AB " + erased.substr(6);
  const std::string raw = ReadRaw("HEXCODE.TXT");
  EXPECT_EQ(raw, "gHexCode_Nline= 2\r\n" + Row201("300000", page1) + "\r\n" + Row201("300400", page2) + "\r\n");
  EXPECT_EQ(Row201("300000", page1).size(), 201u);

  EXPECT_EQ(Row(2).substr(0, 6 + plat::CurDir().size()), " Pth: " + plat::CurDir());
  EXPECT_EQ(Row(3).substr(0, 27), " Hexcode.txt file generated");
  // Saving advances the simulated clock by exactly 2000 ms.
  EXPECT_EQ(NowMs() - before, 2000);
}

TEST_F(HexCodeShowTest, EmptyImageGivesTheCountLineOnly) {
  SaveHexCodeTxt();
  EXPECT_EQ(ReadRaw("Hexcode.txt"), "gHexCode_Nline= 0\r\n");
}

TEST_F(HexCodeShowTest, FileThatCannotBeWrittenIsReportedNotAnnounced) {
  // A directory with the file's name makes the write fail. One key answers the error line, and no
  // "generated" notice appears.
  std::filesystem::create_directory("Hexcode.txt");
  auto& errors = hextest::ErrorLines::Install();
  Press({"x"});
  SaveHexCodeTxt();
  EXPECT_EQ(errors.shown, std::vector<std::string>{"SaveHexCodeTxt - Write failed: Hexcode.txt"});
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(Row(r).find("generated"), std::string::npos) << "row " << r;
}

TEST_F(HexCodeShowTest, CodePageShowsFourRowsOfEightWordsThenWaits) {
  Screen().Locate(10, 1);
  Screen().Print("left over");
  // Word k holds k x 0x111, so word 24 is 0x1998 and starts row 6. Word 0 is 0x3FAA.
  for (int k = 0; k < 32; ++k) gPicPgWords(k) = k == 0 ? 0x3FAA : k * 0x111;
  Press({"x"});

  ShowCodePage("Page 0x0400", gPicPgWords);

  EXPECT_EQ(Row(1).substr(0, 12), "Page 0x0400 ");
  EXPECT_EQ(Row(2), std::string(80, ' '));
  EXPECT_EQ(Row(3).substr(0, 41), "3FAA 0111 0222 0333 0444 0555 0666 0777  ");
  EXPECT_EQ(Row(6).substr(0, 41), "1998 1AA9 1BBA 1CCB 1DDC 1EED 1FFE 210F  ");
  EXPECT_EQ(Row(7), std::string(80, ' '));
  // The "left over" text on row 10 is gone after the key, because the screen was cleared.
  EXPECT_EQ(Row(9).substr(0, 25), "Press any key to continue");
  EXPECT_EQ(Row(10), std::string(80, ' ')) << "the screen was cleared";
  EXPECT_EQ(Keys().Left(), 0u);
}

}  // namespace
