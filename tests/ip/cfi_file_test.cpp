// The IP configuration file decoder: the example file, the section and parameter tables,
// the value kinds and number forms, every message with its physical line number, and the
// ways out that leave the count or the current folder as they were.
#include "ip/cfi_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cfi_support.h"
#include "ip/cfi_tables.h"
#include "platform/paths.h"

namespace {

using CfiFileTest = CfiTest;

TEST_F(CfiFileTest, TheExampleDecodesToFourRows) {
  // Each RowBytes entry is column i - 1 of the row. Entry 0 is column -1, the module range with
  // its last module in the high nibble and its first in the low nibble, so 0x50 means modules 0 to
  // 5. Entries 1 to 3 are the opcode, the length and the subcode.
  EXPECT_EQ(Decode(kCfiExample), 4);
  EXPECT_TRUE(Errors().empty());
  std::vector<int> global(57, 0);
  global[0] = 0x50;  // modules 0 to 5
  global[1] = 48, global[2] = 55, global[3] = 3;
  // ADD1 sits in columns 8 to 11 and the second address in columns 32 to 35; each column is one
  // entry further along.
  global[1 + 8] = 192, global[1 + 9] = 168, global[1 + 10] = 0, global[1 + 11] = 10;
  global[1 + 32] = 10, global[1 + 33] = 0, global[1 + 34] = 0, global[1 + 35] = 2;
  EXPECT_EQ(RowBytes(1), global);
  std::vector<int> vidin(33, 0);
  vidin[0] = 0x31, vidin[1] = 49, vidin[2] = 31, vidin[3] = 0, vidin[1 + 4] = 0x83;
  vidin[1 + 12] = 239, vidin[1 + 13] = 0, vidin[1 + 14] = 5, vidin[1 + 15] = 1;
  vidin[1 + 16] = 0x27, vidin[1 + 17] = 0x11;
  EXPECT_EQ(RowBytes(2), vidin);
  // The long in columns 8 to 11 is stored with its low byte first: 0x12345678 becomes 78 56 34 12.
  // Column 3 is 1 because this is an audio stream.
  std::vector<int> audout = {0, 56, 23, 1, 1, 0x81, 0, 0, 0, 0x78, 0x56, 0x34, 0x12};
  audout.resize(25, 0);
  EXPECT_EQ(RowBytes(3), audout);
  // A range-only section holds just the range, the header and a zero in column 3.
  EXPECT_EQ(RowBytes(4), (std::vector<int>{0, 56, 3, 2, 0}));
}

TEST_F(CfiFileTest, EverySectionAndParameterFitsItsCommand) {
  // Only these three sections have no parameters besides NMOD and MOD.
  const std::set<std::string> rangeOnly = {"#AUDOUTDIS", "#AUDINDIS", "#ANCINDIS"};
  const std::pair<std::string, int> sizes[] = {{"#GLOBAL", 56}, {"#VIDIN", 32},  {"#VIDOUT", 32},    {"#VIDGOUT", 8},
                                               {"#AUDGOUT", 8}, {"#AUDOUT", 24}, {"#AUDOUTDIS", 4}, {"#AUDIN", 24},
                                               {"#AUDINDIS", 4}, {"#PTPCFG", 16}, {"#ANCGOUT", 8},  {"#ANCOUT", 40},
                                               {"#ANCIN", 40},   {"#ANCINDIS", 4}};
  ASSERT_EQ(CfiSections().size(), std::size(sizes));
  for (size_t i = 0; i < std::size(sizes); ++i) {
    const CfiSection& s = CfiSections()[i];
    EXPECT_EQ(s.name, sizes[i].first);
    // The size of a command counts one byte more than len.
    EXPECT_EQ(s.len + 1, sizes[i].second) << s.name;
    ASSERT_GE(s.params.size(), 2u) << s.name;
    EXPECT_EQ(s.params[0].name, std::string("NMOD"));
    EXPECT_EQ(s.params[1].name, std::string("MOD"));
    EXPECT_EQ(s.params.size() == 2, rangeOnly.count(s.name) == 1) << s.name;
    std::set<std::string> names;
    for (const CfiParam& p : s.params) {
      EXPECT_TRUE(names.insert(p.name).second) << s.name << " " << p.name << " twice";
      // A long or IPv4 parameter takes four bytes and a word takes two. For example, a long at
      // column 16 of #VIDIN, where len is 31, ends at 19.
      const int width = p.kind == kCfiIpv4 || p.kind == kCfiLongLoHi ? 4
                        : p.kind == kCfiWordHiLo || p.kind == kCfiWordLoHi ? 2
                                                                            : 1;
      // A parameter without a byte of its own (byte < 0) is skipped by the bounds check, so NMOD
      // and MOD never take part in it.
      if (p.byte >= 0) {
        EXPECT_GE(p.byte, 4) << s.name << " " << p.name;
        EXPECT_LE(p.byte + width - 1, s.len) << s.name << " " << p.name;
      }
    }
  }

  // Each section starts a row of its own command: opcode, length and subcode, byte 3 at
  // 1 only for the audio streams, every other byte and the range at 0.
  std::vector<std::string> lines = {"#N4MIPCONFIG"};
  for (const auto& [name, size] : sizes) lines.push_back(name + " NMOD=7");
  // This decoding fills every row with a range of 0x77; its result is thrown away, so that the
  // next decoding must clear it.
  Decode(lines);
  // Section names match regardless of case, as "#ancin" and "#AncInDis" show.
  EXPECT_EQ(Decode({"#N4MIPCONFIG", "#GLOBAL", "#VIDIN", "#VIDOUT", "#VIDGOUT", "#AUDGOUT", "#AUDOUT", "#AUDOUTDIS",
                    "#AUDIN", "#AUDINDIS", "#PTPCFG", "#ANCGOUT", "#ANCOUT", "#ancin", "#AncInDis"}),
            14);
  for (int r = 1; r <= 14; ++r) {
    const CfiSection& s = CfiSections()[size_t(r - 1)];
    // The expected row has a zero range, its header, column 3 set to 1 for #AUDOUT and #AUDIN, and
    // 0 everywhere else. Any 0x77 left over from the decoding above would fail the comparison.
    std::vector<int> want(size_t(s.len) + 2, 0);
    want[1] = s.opcode, want[2] = s.len, want[3] = s.subcode;
    if (std::string(s.name) == "#AUDOUT" || std::string(s.name) == "#AUDIN") want[4] = 1;
    EXPECT_EQ(RowBytes(r), want) << s.name << ": a new row starts clear of the earlier decoding";
  }
}

TEST_F(CfiFileTest, ValuesByKindAndTheirFaults) {
  struct Case {
    // Each case supplies the lines after the header, the messages expected in order, and the
    // (column, value) cells of the last row; column -1 is the module range.
    std::vector<std::string> body;  // lines after the header
    std::vector<std::string> errors;
    std::vector<std::pair<int, int>> cells;  // (column, value) of the last row
  } cases[] = {
      {{"#VIDIN IN=1"}, {}, {{4, 0x80}}},
      {{"#VIDIN IN=16"}, {}, {{4, 0x8F}}},
      {{"#VIDIN IN=0"}, {"Cfi error: Lin=2 IN Bad Value (0)"}, {{4, 0}}},
      {{"#VIDIN NIN=16"}, {"Cfi error: Lin=2 NIN Bad Value (16)"}, {{4, 0}}},
      {{"#VIDIN NIN=3 ENIN=0"}, {}, {{4, 0x03}}},
      {{"#VIDIN ENIN=1 NIN=3", "ENIN=2"}, {"Cfi error: Lin=3 ENIN Bad Value (2)"}, {{4, 0x83}}},
      {{"#VIDIN SRCPRT=0x2711"}, {}, {{16, 0x27}, {17, 0x11}}},
      {{"#VIDIN SRCPRT=H2711"}, {}, {{16, 0x27}, {17, 0x11}}},
      {{"#VIDIN SRCPRT=10001"}, {}, {{16, 0x27}, {17, 0x11}}},
      {{"#VIDIN SRCPRT=10_001"}, {}, {{16, 0x27}, {17, 0x11}}},
      {{"#VIDIN SRCPRT=&h2711"}, {}, {{16, 0x27}, {17, 0x11}}},
      {{"#VIDIN SRCPRT=b10011100010001"}, {}, {{16, 0x27}, {17, 0x11}}},
      {{"#VIDIN SRCPRT=65536"}, {"Cfi error: Lin=2 SRCPRT Bad Value (65536)"}, {{16, 0}, {17, 0}}},
      {{"#VIDIN FLAGS=5"}, {}, {{6, 5}}},
      {{"#VIDIN FLAGS=7 FLAGS=256"}, {"Cfi error: Lin=2 FLAGS Bad Value (256)"}, {{6, 7}}},
      {{"#VIDIN FLAGS=-1"}, {"Cfi error: Lin=2 FLAGS Bad Value (-1)"}, {{6, 0}}},
      // Read in 32 bits this would wrap round to 5.
      {{"#VIDIN FLAGS=H100000005"}, {"Cfi error: Lin=2 FLAGS Bad Value (H100000005)"}, {{6, 0}}},
      {{"#GLOBAL ADD1=192.168.0.10", "ADD1=192.168.0"},
       {"Cfi error: Lin=3 ADD1 Bad Value (192.168.0)"},
       {{8, 192}, {9, 168}, {10, 0}, {11, 10}}},
      {{"#GLOBAL MSK1=255.255.256.0 GATE1=1.2.3.4.5"},
       {"Cfi error: Lin=2 MSK1 Bad Value (255.255.256.0)", "Cfi error: Lin=2 GATE1 Bad Value (1.2.3.4.5)"},
       {{12, 0}, {14, 0}, {16, 0}}},
      {{"#GLOBAL hgate2=10.0.0.254"}, {}, {{52, 10}, {55, 254}}},
      {{"#VIDOUT TSOFS=0x12345678"}, {}, {{16, 0x78}, {17, 0x56}, {18, 0x34}, {19, 0x12}}},
      {{"#VIDOUT TSOFS=H123456789"}, {}, {{16, 0x89}, {17, 0x67}, {18, 0x45}, {19, 0x23}}},
      {{"#VIDOUT SSRC=-2"}, {}, {{20, 0xFE}, {21, 0xFF}, {22, 0xFF}, {23, 0xFF}}},
      {{"#VIDIN MOD=2-4"}, {}, {{-1, 0x31}}},
      {{"#VIDIN NMOD=1-3"}, {}, {{-1, 0x31}}},
      {{"#VIDIN MOD=C"}, {}, {{-1, 0x22}}},
      {{"#VIDIN mod=h-a"}, {}, {{-1, 0x07}}},
      {{"#VIDIN NMOD=5 MOD=0"}, {"Cfi error: Lin=2 MOD Bad Value (0)"}, {{-1, 0}}},
      {{"#VIDIN NMOD=9"}, {"Cfi error: Lin=2 NMOD Bad Value (9)"}, {{-1, 0x99}}},
      {{"#VIDIN NMOD=8"}, {"Cfi error: Lin=2 NMOD Bad Value (8)"}, {{-1, 0x88}}},
      {{"#VIDIN NMOD=2-8"}, {"Cfi error: Lin=2 NMOD Bad Value (2-8)"}, {{-1, 0x82}}},
      {{"#VIDIN NMOD=5 NMOD=1-24"}, {}, {{-1, 0x55}}},
      {{"#VIDIN NMOD=5 NMOD=123"}, {"Cfi error: Lin=2 NMOD Bad Value (123)"}, {{-1, 0x55}}},
      {{"#GLOBAL", "ADD1 = 1.2.3.4"},
       {"Cfi error - Lin=3 Unknown Field: ADD1", "Cfi error - Lin=3 Unknown Field: =",
        "Cfi error - Lin=3 Unknown Field: 1.2.3.4"},
       {{8, 0}}},
      {{"#GLOBAL ENDHCP1=1,ENDHCP2=2"}, {}, {{4, 1}, {5, 2}}},
      {{"#GLOBAL", "\t,ENDHCP1=1"}, {}, {{4, 1}}},
      {{"#GLOBAL FOO=1"}, {"Cfi error - Lin=2 Param Unknown: FOO"}, {}},
      {{"#GLOBAL", "#FOO MSK1=255.0.0.0"}, {"Cfi error - Lin=3 Command Unknown: #FOO"}, {{0, 48}, {12, 255}}},
      {{"", "' note", "   ", "#VIDIN", "' IN=0", "IN=0"}, {"Cfi error: Lin=7 IN Bad Value (0)"}, {}},
      {{"#AUDIN NSTRIN=2"}, {}, {{3, 1}, {4, 0x82}}},
      {{"#PTPCFG ENPTP=1 MODE2=2 DOMAIN2=127 PROFILE2=4"}, {}, {{3, 0}, {4, 1}, {12, 2}, {13, 127}, {14, 4}}},
  };
  // IN counts from 1, so IN=1 gives 0x80 and IN=16 gives 0x8F. A rejected value leaves the earlier
  // value in place, as with FLAGS=7 followed by 256. Message line numbers count the header, blank
  // lines and ' comments, so IN=0 is reported as Lin=7. A long keeps its low 32 bits without any
  // message, so H123456789 becomes 0x23456789.
  for (const Case& c : cases) {
    std::vector<std::string> lines = {"#N4MIPCONFIG"};
    lines.insert(lines.end(), c.body.begin(), c.body.end());
    errors_->shown.clear();
    // The second argument gives one key for each expected message, since each message waits for a
    // key.
    const int count = Decode(lines, int(c.errors.size()));
    const std::string label = c.body.back();
    EXPECT_EQ(Errors(), c.errors) << label;
    ASSERT_GE(count, 1) << label;
    // count is the number of the last row, so the cells are read from the row decoded last.
    for (const auto& [column, value] : c.cells) EXPECT_EQ(CfiCmd()(count, column), value) << label << " column " << column;
  }
}

// Each end of a range outside its values is reported on its own: the same message twice,
// each taking its key (a message fewer would leave a key, one more would find none).
TEST_F(CfiFileTest, EachBadEndOfAModuleRangeIsAFaultOfItsOwn) {
  const struct {
    const char* name;
    const char* value;
    int faults;
    // faults is the number of identical messages the value must raise; cell is the range byte that
    // is left. NMOD keeps even a rejected value, while a rejected MOD leaves 0.
    int cell;
  } cases[] = {
      {"NMOD", "9-9", 2, 0x99}, {"NMOD", "8-1", 1, 0x18}, {"NMOD", "9", 1, 0x99},
      {"MOD", "0-9", 2, 0x00},  {"MOD", "I-A", 1, 0x00},  {"MOD", "9", 1, 0x00},
  };
  for (const auto& c : cases) {
    errors_->shown.clear();
    const std::string param = std::string(c.name) + "=" + c.value;
    const int count = Decode({"#N4MIPCONFIG", "#VIDIN " + param}, c.faults);
    ASSERT_EQ(count, 1) << param;
    // Only the last message is checked, because the messages for the two ends of a range have the
    // same text.
    EXPECT_EQ(Errors().back(), std::string("Cfi error: Lin=2 ") + c.name + " Bad Value (" + c.value + ")")
        << param;
    EXPECT_EQ(CfiCmd()(1, -1), c.cell) << param;
  }
}

TEST_F(CfiFileTest, AParameterBeforeAnySectionFillsNothing) {
  // An NMOD before any section is refused, yet the #PTPCFG later on the same line still opens row
  // 1, and ENPTP fills its column 4.
  EXPECT_EQ(Decode({"#N4MIPCONFIG", "NMOD=1 #PTPCFG ENPTP=1"}, 1), 1);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Cfi error - Lin=2 Param for unknown Command (0): NMOD"});
  EXPECT_EQ(CfiCmd()(1, -1), 0);
  EXPECT_EQ(CfiCmd()(1, 4), 1);
}

TEST_F(CfiFileTest, AFileWithoutItsHeaderGivesNoRows) {
  // The header has to be the first line, in capitals and alone; an empty file also fails.
  const std::vector<std::vector<std::string>> files = {
      {"", "#N4MIPCONFIG", "#GLOBAL"},  {"' comment", "#N4MIPCONFIG", "#GLOBAL"}, {"#n4mipconfig", "#GLOBAL"},
      {"#N4MIPCONFIG #GLOBAL"},        {},
  };
  for (const auto& lines : files) {
    errors_->shown.clear();
    EXPECT_EQ(Decode(lines, 1, 7), 0) << lines.size();
    EXPECT_EQ(Errors(), std::vector<std::string>{"Cfi_DecFile - #N4MIPCONFIG header not found"});
  }
  // Only blanks around the header are trimmed. Cfi_CleanLine turns tabs and commas into blanks,
  // but it cannot have run before this header check.
  EXPECT_EQ(Decode({"  #N4MIPCONFIG  ", "#GLOBAL"}), 1) << "blanks around the header are trimmed";
  // Only blanks: a comma or a tab is part of the line.
  for (const char* header : {"#N4MIPCONFIG,", "#N4MIPCONFIG\t", "\t#N4MIPCONFIG", ",#N4MIPCONFIG"}) {
    errors_->shown.clear();
    EXPECT_EQ(Decode({header, "#GLOBAL"}, 1, 7), 0) << header;
    EXPECT_EQ(Errors(), std::vector<std::string>{"Cfi_DecFile - #N4MIPCONFIG header not found"}) << header;
  }
}

TEST_F(CfiFileTest, AMissingFolderOrFileLeavesCountAndFolder) {
  const std::string here = plat::CurDir();
  // There is one key for each of the two messages below.
  for (int i = 0; i < 2; ++i) Press({"a"});
  int count = 7;
  // On failure, count keeps its value of 7 and the current folder is restored.
  Cfi_DecFile("C:\\NoSuchFolder", "t.cfi", CfiCmd(), count);
  EXPECT_EQ(count, 7);
  Cfi_DecFile("C:\\Q3MConfig", "none.cfi", CfiCmd(), count);
  EXPECT_EQ(count, 7);
  EXPECT_EQ(plat::CurDir(), here);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Cfi_DecFile - Path does not exist: C:\\NoSuchFolder",
                                                "Cfi_DecFile - File does not exist: none.cfi"}));

  // A file of another folder is found there, and the caller's folder comes back.
  WriteRaw(settingsDir_ + "/Net.cfi", "#N4MIPCONFIG\r\n#PTPCFG\r\n");
  // C:\Q3MConfig reaches settingsDir_, and net.cfi finds Net.cfi. count is replaced rather than
  // added to, so it becomes 1.
  Cfi_DecFile("C:\\Q3MConfig", "net.cfi", CfiCmd(), count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(plat::CurDir(), here);
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(CfiFileTest, TheTableEndsAt1023Rows) {
  std::vector<std::string> lines = {"#N4MIPCONFIG"};
  for (int i = 0; i < 1100; ++i) lines.push_back(i == 1023 ? "#AUDINDIS NMOD=3" : "#AUDOUTDIS NMOD=1");
  lines.push_back("BAD");  // never reached
  const std::string here = plat::CurDir();
  EXPECT_EQ(Decode(lines, 1), kCfiRows);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Cfi_DecFile - Too many Cmd (1023) - Lin=1025"});
  // The last row still holds the #AUDOUTDIS NMOD=1 row, with range 0x11, because the #AUDINDIS
  // never wrote.
  EXPECT_EQ(RowBytes(kCfiRows), (std::vector<int>{0x11, 56, 3, 2, 0}));
  EXPECT_EQ(plat::CurDir(), here);
}

TEST_F(CfiFileTest, NumbersAndTokens) {
  const struct {
    const char* text;
    int64_t value;
    int ok;
  } numbers[] = {
      {"0x2711", 0x2711, 1},        {"0X27_11", 0x2711, 1},   {"H2711", 0x2711, 1},     {"h27.11", 0x2711, 1},
      {"&H2711", 0x2711, 1},        {"D10001", 10001, 1},     {"10 001", 10001, 1},     {"B101", 5, 1},
      {"&b101", 5, 1},              {"-1", -1, 1},            {"+7", 7, 1},             {"7", 7, 1},
      {"x", 0, 1},                  {"", 0, 1},               {"12ab", 12, 1},          {"H", 0, 1},
      {"0x", 0, 1},                 {"5_", 5, 1},             {"D-5", 0, 1},            {"HFFFFFFFF", 0xFFFFFFFF, 1},
      {"H100000000", 0x100000000, 0}, {"-2147483648", -2147483648LL, 1}, {"-2147483649", -2147483649LL, 0},
      {"18446744073709551621", 5, 0},
  };
  for (const auto& n : numbers) {
    int64_t v = -99;
    int ok = -1;
    Cfi_ValNum(n.text, v, ok);
    EXPECT_EQ(v, n.value) << n.text;
    EXPECT_EQ(ok, n.ok) << n.text;
  }

  const struct {
    const char* text;
    int module, ok;
  } designators[] = {{"1", 0, 1}, {"8", 7, 1}, {"A", 0, 1}, {"h", 7, 1}, {"0", 0, 0}, {"9", 0, 0}, {"I", 0, 0}, {"", 0, 0}};
  for (const auto& d : designators) {
    int m = -1, ok = -1;
    Cfi_ValMod(d.text, m, ok);
    EXPECT_EQ(m, d.module) << d.text;
    EXPECT_EQ(ok, d.ok) << d.text;
  }

  // No parameter takes a 16-bit number low byte first; the kind stores the low 16 bits.
  Cfi_SetParam("H123456", kCfiWordLoHi, 1, 4, CfiCmd(), "X", 2);
  // H123456 keeps its low 16 bits 0x3456 with the low byte first in columns 4 and 5; column 6 is
  // untouched.
  EXPECT_EQ(CfiCmd()(1, 4), 0x56);
  EXPECT_EQ(CfiCmd()(1, 5), 0x34);
  EXPECT_EQ(CfiCmd()(1, 6), 0);

  std::string line = "A\t=B=C,  X ";
  // Each tab and comma becomes one blank, so the line keeps its length of 11.
  Cfi_CleanLine(line);
  EXPECT_EQ(line, "A =B=C   X ");
  line = "A=B=C   X ";
  std::string token, name, value;
  // The line loses its first token and the blanks after it. The name ends at the first '=', so
  // "A=B=C" splits into A and B=C.
  Cfi_SplitParam(line, token, name, value);
  EXPECT_EQ(token, "A=B=C");
  EXPECT_EQ(name, "A");
  EXPECT_EQ(value, "B=C");
  EXPECT_EQ(line, "X ");
  Cfi_SplitParam(line, token, name, value);
  // A token with no '=' gives an empty name and value, and the line is then empty; splitting an
  // empty line gives an empty token.
  EXPECT_EQ(token, "X");
  EXPECT_EQ(name + value + line, "");
  Cfi_SplitParam(line, token, name, value);
  EXPECT_EQ(token, "");
}

}  // namespace
