// GS register-set files: keys in any case, the "_" registers, a save loaded back, the
// 256-entry limit, a missing file, and the view of a set.
#include "pic/gs_reg_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "error_lines.h"
#include "settings/global_vars.h"
#include "sim_fixture.h"

namespace {

// Loads and saves register-set files kept in progDir_, then reads the sets back out of the global
// G tables.
class GsRegFilesTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // The base SetUp runs first, and then the installed log collects each error line shown.
    // errors_ keeps a pointer to that log.
    errors_ = &ErrorLineLog::Install();
  }
  void WriteFile(const std::string& name, const std::string& text) { std::ofstream(progDir_ + "/" + name) << text; }
  // The file is read in binary mode so that the "\r\n" line ends are compared exactly as saved.
  std::string ReadFile(const std::string& name) {
    std::ifstream in(progDir_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  struct Entry {
    std::string name;
    int address, data;
    // The defaulted equality lets whole vectors of entries be compared in one EXPECT_EQ.
    bool operator==(const Entry&) const = default;
  };
  // Copies entries 0 to gRegCnt(set) - 1, so a set with a count of 0 gives an empty vector.
  static std::vector<Entry> Set(int set) {
    std::vector<Entry> out;
    for (int i = 0; i < G.gRegCnt(set); ++i) out.push_back({G.gRegName(set, i), G.gRegAdd(set, i), G.gRegData(set, i)});
    return out;
  }
  ErrorLineLog* errors_ = nullptr;
};

TEST_F(GsRegFilesTest, KeysInAnyCaseLoadAndASavedSetLoadsBackTheSame) {
  // Blank lines and "not an entry" are skipped, and the tab-led line is not loaded at all. The "_"
  // register addr 86 comes back as 0x7386, and data "00ff" reads as 0xFF.
  WriteFile("Ref.dat",
            "#GS12141 Ref\r\n"
            "   <reg name=\"Eq_Gain\" addr=\"1a\" data=\"00ff\" />\r\n"
            "\r\n"
            "not an entry\r\n"
            "<REG NAME=\"_Stat\" ADDR=\"86\" DATA=\"1234\" />\r\n"
            "\t<REG NAME=\"Tabbed\" ADDR=\"1\" DATA=\"1\" />\r\n"
            "<Reg Name=\"Mixed Case\" Addr=\"7F\" Data=\"AD00\" />\r\n");
  // The lower-case name still finds Ref.dat.
  Tulp_GS_LdRegVal("ref.dat", 3);
  EXPECT_EQ(G.gRegSetName(3), "GS12141 Ref");
  const std::vector<Entry> want{{"Eq_Gain", 0x1A, 0xFF}, {"_Stat", 0x7386, 0x1234}, {"Mixed Case", 0x7F, 0xAD00}};
  EXPECT_EQ(Set(3), want);

  // The saved form uses upper-case REG, four-space indents and hex with no leading zeros, and ends
  // with two " \r\n" lines.
  GS_SvRegVal("Saved.dat", 3);
  EXPECT_EQ(ReadFile("Saved.dat"),
            "#GS12141 Ref\r\n"
            "    <REG name=\"Eq_Gain\" addr=\"1A\" data=\"FF\" />\r\n"
            "    <REG name=\"_Stat\" addr=\"7386\" data=\"1234\" />\r\n"
            "    <REG name=\"Mixed Case\" addr=\"7F\" data=\"AD00\" />\r\n"
            " \r\n"
            " \r\n");
  // The stale name and the count of 9 must both be replaced by the load.
  G.gRegSetName(4) = "old";
  G.gRegCnt(4) = 9;
  Tulp_GS_LdRegVal("Saved.dat", 4);
  EXPECT_EQ(G.gRegSetName(4), "GS12141 Ref");
  EXPECT_EQ(Set(4), want);

  // A file without a name line keeps the set's name.
  WriteFile("NoName.dat", "<REG name=\"A\" addr=\"2\" data=\"3\" />\n");
  Tulp_GS_LdRegVal("NoName.dat", 4);
  EXPECT_EQ(G.gRegSetName(4), "GS12141 Ref");
  EXPECT_EQ(Set(4), (std::vector<Entry>{{"A", 2, 3}}));
  EXPECT_TRUE(errors_->shown.empty());
}

TEST_F(GsRegFilesTest, AFileOfMoreThan256EntriesKeepsTheFirstAndAMissingFileTheSet) {
  std::string text = "#Long\n";
  // Each address is written as decimal text but read as hex. So the entry R255 with "255" becomes
  // 0x255.
  for (int i = 0; i < 257; ++i)
    text += "<REG name=\"R" + std::to_string(i) + "\" addr=\"" + std::to_string(i) + "\" data=\"1\" />\n";
  WriteFile("Long.dat", text);
  // One key is pressed for the one error message.
  Press({"x"});
  Tulp_GS_LdRegVal("Long.dat", 7);
  EXPECT_EQ(errors_->shown, std::vector<std::string>{"Sub Tulp_GS_LdRegVal - gRegAdd Dim error  257"});
  EXPECT_EQ(G.gRegCnt(7), 256);
  EXPECT_EQ(G.gRegName(7, 255), "R255");
  EXPECT_EQ(G.gRegAdd(7, 255), 0x255);

  errors_->shown.clear();
  Press({"x"});
  // A missing file shows its name and leaves the set's count and name untouched.
  Tulp_GS_LdRegVal("C:\\Q3MConfig\\Gone.dat", 7);
  EXPECT_EQ(errors_->shown, std::vector<std::string>{"C:\\Q3MConfig\\Gone.dat - File not found!"});
  EXPECT_EQ(G.gRegCnt(7), 256);
  EXPECT_EQ(G.gRegSetName(7), "Long");
}

TEST_F(GsRegFilesTest, TheViewShowsTheHeadAndAtMost125Registers) {
  G.gRegSetName(5) = "Big";
  // The set holds 130 registers, but the view lists only R0 to R124.
  G.gRegCnt(5) = 130;
  for (int i = 0; i < 130; ++i) {
    G.gRegName(5, i) = "R" + std::to_string(i);
    G.gRegAdd(5, i) = i;
    G.gRegData(5, i) = 0xAB00 + i;
  }
  // Ctrl-PgDn pages on, so the last row shows R124: address 0x7C and data 0xAB00 + 124 = 0xAB7C.
  Press({"Ctrl-PgDn", "Esc"});
  GS_DisRegVal(5);
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += Row(row) + "\n";
  EXPECT_NE(screen.find("007C AB7C R124"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("R125"), std::string::npos) << screen;

  // A plain Esc leaves the first page showing. It holds the set name and count, then R0 at address
  // 0 with data 0xAB00.
  Press({"Esc"});
  GS_DisRegVal(5);
  EXPECT_EQ(Text(2, 3, 24), "Big   Nbr of data: 130  ");
  EXPECT_EQ(Text(4, 3, 15), "0000 AB00 R0   ");
  EXPECT_TRUE(errors_->shown.empty());
}

}  // namespace
