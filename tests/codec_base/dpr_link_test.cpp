// The page viewer of a module's mailbox slot, the two link tests and the menu's link test
// loop around them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec_base/dpr_tools.h"
#include "codec_base/n4m_base_menu.h"
#include "codec_base_support.h"

namespace {

class DprLinkToolsTest : public CodecBaseTest {
 protected:
  // The count starts at -1, so a call that never sets it shows as -1 rather than 0.
  int LinkErrors() {
    int errors = -1;
    DprLinkTest(errors);
    return errors;
  }
  int RunErrors() {
    int errors = -1;
    DprLinkTestRun(errors);
    return errors;
  }
  // The listed mismatches: the lines printed that start with the tag.
  std::vector<std::string> Listed(const std::string& tag) {
    std::vector<std::string> out;
    // rfind with position 0 matches the tag only at the start of a row.
    for (int r = 1; r <= 25; ++r)
      if (Row(r).rfind(tag, 0) == 0) out.push_back(Trimmed(Row(r)));
    return out;
  }
};

TEST_F(DprLinkToolsTest, ThePageViewerShowsOneSlotPageAtATime) {
  for (uint32_t j = 0; j < 32; ++j) Regs().SetReg(0, 0x4000 + 32 * 255 + j, 1, 0xA0 + j);
  // Page 255 holds 0xA0 to 0xBF, and page 16 starts with 0x16, so the two pages can be told apart
  // when shown.
  Regs().SetReg(0, 0x4000 + 32 * 16, 1, 0x16);
  Press({"F9", "+"});
  EXPECT_THROW(N4mBase_Menu(), plat::KeysExhausted);
  EXPECT_EQ(Trimmed(Row(1)), "    00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F     32-Byte_Pg:000");
  EXPECT_EQ(G.nMod, 0) << "module A when all were selected";
  struct Case {
    std::initializer_list<std::string> keys;
    const char* page;
  } cases[] = {{{"PgDn"}, "001"},
               {{"End"}, "255"},
               {{"End", "PgDn"}, "255"},
               {{"End", "Home"}, "000"},
               {{"PgUp"}, "000"},
               {{"Ctrl-PgDn"}, "016"},
               {{"Ctrl-PgDn", "Ctrl-PgUp"}, "000"},
               {{"Ctrl-PgDn", "Ctrl-PgDn", "PgUp"}, "031"},
               {{"Ctrl-End", "x"}, "000"}};
  // Each call starts again at page 0: two Ctrl-PgDn and a PgUp go 0, 16, 32 and back to 31.
  for (const Case& c : cases) {
    Press(c.keys);
    EXPECT_THROW(DprPg32_View(), plat::KeysExhausted);
    EXPECT_EQ(Text(1, 68, 3), c.page);
  }
  Press({"Ctrl-PgDn"});
  EXPECT_THROW(DprPg32_View(), plat::KeysExhausted);
  EXPECT_EQ(Trimmed(Row(3)), "00  16 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
  Press({"End"});
  EXPECT_THROW(DprPg32_View(), plat::KeysExhausted);
  EXPECT_EQ(Trimmed(Row(3)), "00  A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF");
  EXPECT_EQ(Trimmed(Row(4)), "01  B0 B1 B2 B3 B4 B5 B6 B7 B8 B9 BA BB BC BD BE BF");
  Press({"q"});
  // "q" makes the viewer return normally.
  DprPg32_View();
}

TEST_F(DprLinkToolsTest, ThePortTestCountsEachByteReadWrongOnPresentModules) {
  VSelMod(3);
  EXPECT_EQ(LinkErrors(), 0);
  EXPECT_EQ(G.nMod, 3) << "the selection of entry";
  Start("codec.port.flip = 0x04");
  // The mask 0x04 flips bytes on module 2 only.
  EXPECT_EQ(LinkErrors(), 256) << "both bytes of 128 rounds on module 2";
  Start("codec.port.flip = 0x30\ncodec.modules = 0x0F\ncodec.base2.id = 0xFF");
  // Flips on modules 4 and 5 count for nothing because the mask 0x0F leaves them out.
  EXPECT_EQ(LinkErrors(), 0) << "modules 4 and 5 are not there";
}

TEST_F(DprLinkToolsTest, TheRunWritesByPagesAndReadsByBlocksBothWays) {
  VSelMod(-1);
  EXPECT_EQ(RunErrors(), 0);
  EXPECT_EQ(G.nMod, -1);
  EXPECT_TRUE(Listed("E2:").empty());
  // Every module's memory from byte 128 on holds the inverted pattern of the last pass.
  for (int m = 0; m < 8; ++m) EXPECT_NE(Mbx().DprByte(m, 128) ^ Mbx().DprByte(m, 129), 0) << m;

  // A byte the module reads wrong: once in each pass on the module's side, once more
  // on the PC's side after the module wrote it back inverted.
  Start("codec.dpr.flip = 0:200:01");
  EXPECT_EQ(RunErrors(), 4);
  const std::vector<std::string> e2 = Listed("E2:"), e3 = Listed("E3:");
  ASSERT_EQ(e2.size(), 2u);
  ASSERT_EQ(e3.size(), 2u);
  for (const std::string& line : {e2[0], e2[1], e3[0], e3[1]}) {
    EXPECT_EQ(line.substr(3, 11), " nMod=0    ") << line;
    EXPECT_EQ(line.substr(14, 20), " Add=0x0200 Ofs=0x00") << line;
    // Columns 40 and 48 hold the byte written and the byte read. They differ only in bit 0, the
    // flipped bit.
    const int dw = std::stoi(line.substr(40, 2), nullptr, 16), dr = std::stoi(line.substr(48, 2), nullptr, 16);
    EXPECT_EQ(dw ^ dr, 1) << line;
  }

  // At most four lines of each side, however many mismatches.
  Start("codec.dpr.flip = 2:300:80 2:301:80 2:302:80 2:303:80 2:304:80 2:305:80");
  // Six flipped bytes, each counted four times, give 24 errors, but each side lists only four of
  // them.
  EXPECT_EQ(RunErrors(), 24);
  EXPECT_EQ(Listed("E2: nMod=2").size(), 4u);
  EXPECT_EQ(Listed("E3: nMod=2").size(), 4u);
}

TEST_F(DprLinkToolsTest, TheMenusLinkLoopAddsUpTheRuns) {
  Press({"K", "x", "q"});
  N4mBase_Menu();
  EXPECT_TRUE(Shown("Test DPR, IO & CBI link for all modules"));
  EXPECT_EQ(RowsStarting("Nit:"), std::vector<std::string>{"Nit: 1  Ner: 0  ErMax: 0  ErIO: 0"});

  Start("codec.dpr.flip = 0:200:01");
  Press({"K", "x", "q"});
  N4mBase_Menu();
  // ErMax takes the run's 4 errors, while Ner counts only one failing iteration.
  EXPECT_EQ(RowsStarting("Nit:"), std::vector<std::string>{"Nit: 1  Ner: 1  ErMax: 4  ErIO: 0"});
  EXPECT_EQ(RowsStarting("E2:").size(), 2u);

  Start("codec.port.flip = 0x80");
  // The keys go in only once "Nit: 2" shows, so the loop runs twice. ErIO adds 256 port errors on
  // each pass, giving 256 and then 512.
  KeyWhenShown("Nit: 2", {"x", "q"});
  Press({"K"});
  N4mBase_Menu();
  EXPECT_EQ(RowsStarting("Nit:"),
            (std::vector<std::string>{"Nit: 1  Ner: 0  ErMax: 0  ErIO: 256", "Nit: 2  Ner: 0  ErMax: 0  ErIO: 512"}));
}

}  // namespace
