// The encoder statistics of a generation-3 codec channel (raw table, "Msp_Stat.txt",
// the accumulated and final encoding screens) and the codec DSP memory viewer.
#include "buffers/codec_stat.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/io.h"
#include "platform/scripted_keys.h"
#include "settings/global_vars.h"
#include "sim/codec_regs.h"
#include "sim_fixture.h"

namespace {

// Each test runs on a newly installed generation-3 codec simulation. module_ and channel_ are
// passed to OmspStatMenu by reference, so the module and channel the menu's keys choose can be
// read after the call.
class CodecStatTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Install("");
  }
  // The globals are set after InstallSim, so a test that installs again still gets modules 0 to 7,
  // standard 10 and gEnN4M 0 along with its scenario.
  void Install(const std::string& scenario) {
    InstallSim("codec.generation = 3\n" + scenario);
    G.gEnN4M = 0;
    G.gMod0 = 0, G.gMod1 = 7;
    G.gStd = 10;
  }
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  // Only lines ended by CRLF are returned, so text after the last CRLF is dropped and an empty
  // line comes back as "".
  std::vector<std::string> FileLines(const std::string& name) {
    std::ifstream in(progDir_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string text = s.str();
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
      out.push_back(text.substr(from, at - from));
    return out;
  }
  std::string File(const std::string& name) {
    std::ifstream in(progDir_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Trimmed(int row) const {
    std::string r = Row(row);
    // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row
    // is erased and compares equal to "".
    r.erase(r.find_last_not_of(' ') + 1);
    return r;
  }
  void Stat(std::initializer_list<std::string> keys) {
    // The Q queued after the test's keys ends the menu. Finding no key left then shows that the
    // menu took every key before it.
    Press(keys);
    Press({"Q"});
    OmspStatMenu(module_, channel_);
    EXPECT_EQ(Keys().Left(), 0u);
  }
  int module_ = 0, channel_ = 0;
};

TEST_F(CodecStatTest, StatReadJoinsTheHalvesOfTheIndexedWord) {
  Install("codec.stat = 0:0:206:1234 0:0:207:0001 3:1:8B85:00FE 3:1:8B84:0077\n");
  int module = 0, channel = 0, codec = 0, zero = 0, entry = 2, slice = 3, perSlice = 0, value = 0;
  // Entry 2, slice 3 lands on words 0x206 and 0x207 of the scenario: 0x0001 x 65536 + 0x1234 =
  // 70196.
  StatRead(module, channel, codec, zero, entry, slice, perSlice, zero, value);
  EXPECT_EQ(value, 70196);
  perSlice = 1;
  StatRead(module, channel, codec, zero, entry, slice, perSlice, zero, value);
  EXPECT_EQ(value, 0) << "index 0x286";
  // Secondary codec, entry 11, per slice, slice 2 of channel 1: the first half alone.
  module = 3, channel = 1, codec = 1, entry = 11, slice = 2;
  // Words 0x8B84 and 0x8B85 are both set, yet only 0x8B84's 0x77 is expected.
  StatRead(module, channel, codec, zero, entry, slice, perSlice, zero, value);
  EXPECT_EQ(value, 0x77);
}

TEST_F(CodecStatTest, RawTableKeepsItsOffsetInRange) {
  Install("codec.stat = 0:0:206:1234 0:0:207:0001 0:1:8003:BEEF\n");
  // Four Downs bring the first row to 0x200. With eight words to a row, rows 6 to 21 span 0x200 to
  // 0x27F, so 0x206 and 0x207 sit in the last two columns of row 6.
  Stat({"Down", "Down", "Down", "Down"});
  EXPECT_EQ(Trimmed(1), " Dump stat data to OMSP:        <M>Module=1   <C>Channel=1   <T>Primary");
  EXPECT_EQ(Trimmed(4), "           00   01   02   03   04   05   06   07");
  EXPECT_EQ(Row(6).substr(0, 49), " 000200  0000 0000 0000 0000 0000 0000 1234 0001 ");
  EXPECT_EQ(Row(21).substr(0, 8), " 000278 ");
  EXPECT_EQ(Trimmed(23), " <Pu><Pd> <Up><Dn> <Home>  <F1>StatFile  <F2>Stat  <F3>Sf1/Sf2");

  const struct {
    std::vector<std::string> keys;
    const char* first;
  } cases[] = {
      {{"PgDn", "PgDn", "Down"}, " 001F80 "},
      {{"Up"}, " 000000 "},
      {{"PgUp"}, " 000000 "},
      {{"PgDn", "Down", "Home"}, " 000000 "},
      {{"PgDn", "Up", "x"}, " 000F80 "},
  };
  // The expected offsets hold when each call starts its table at 0: PgDn steps 0x1000, Up and Down
  // step 0x80, and the offset is clamped to 0..0x1F80. For example, PgDn then Up gives 0x1000 -
  // 0x80 = 0xF80, and x changes nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys[0]);
    for (const std::string& k : c.keys) Press({k});
    Stat({});
    EXPECT_EQ(Row(6).substr(0, 8), c.first);
  }
  Stat({"C", "t"});
  EXPECT_EQ(channel_, 1);
  EXPECT_EQ(Text(1, 58, 16), "2   <T>Secondary");
  EXPECT_EQ(Row(6).substr(0, 28), " 000000  0000 0000 0000 BEEF");
  // Module 2 is the last of the range 1 to 2, so lower-case m wraps to the first.
  G.gMod0 = 1, G.gMod1 = 2, module_ = 2;
  Stat({"m"});
  EXPECT_EQ(module_, 1);
}

TEST_F(CodecStatTest, StatFileListsEverySliceOfTheStandard) {
  Install("codec.stat = 0:0:206:1234 0:0:207:0001 0:0:286:0005\n");
  Stat({"F1", "Esc"});
  std::vector<std::string> lines = FileLines("Msp_Stat.txt");
  // There are two sections, accumulated and per slice. Each holds a title, a blank line, 45 slice
  // lines for standard 10 and a closing blank line.
  ASSERT_EQ(lines.size(), 2u * (3 + 45));
  EXPECT_EQ(lines[0], "Accumulated value");
  EXPECT_EQ(lines[1], "");
  std::string zeros = "Slice00  ";
  for (int e = 0; e < 15; ++e) zeros += "       0 ";
  EXPECT_EQ(lines[2], zeros);
  // Each slice line is a 9-character label followed by one 9-wide field per entry. The prefix
  // compared covers entries 0 to 2, and entry 2 of slice 3 is the joined 70196.
  EXPECT_EQ(lines[5].substr(0, 9 + 27), "Slice03         0        0    70196 ");
  EXPECT_EQ(lines[46], "Slice44" + zeros.substr(7));
  EXPECT_EQ(lines[47], "");
  EXPECT_EQ(lines[48], "Per Slice value");
  EXPECT_EQ(lines[53].substr(0, 9 + 27), "Slice03         0        0        5 ") << "index 0x286";
  EXPECT_EQ(lines.back(), "");

  G.gStd = 1;
  Stat({"F1", "Esc"});
  lines = FileLines("Msp_Stat.txt");
  ASSERT_EQ(lines.size(), 2u * (3 + 1));
  EXPECT_EQ(lines[2].substr(0, 7), "Slice00");
  EXPECT_EQ(lines[6].substr(0, 7), "Slice00");
}

TEST_F(CodecStatTest, AccumulatedWindowStaysOnTheSlices) {
  Install("codec.stat = 0:0:258:0007 0:0:259:0002\n");
  Press({"F2", "Right", "Left"});
  // No Q is queued, so the menu runs until the scripted keys run out and plat::KeysExhausted ends
  // it, leaving its screen to read.
  EXPECT_THROW(OmspStatMenu(module_, channel_), plat::KeysExhausted);
  EXPECT_EQ(Trimmed(1), "Accumulated Size    Slice=36-43    Module=1    Channel=1    Codec=Primary");
  // Entry 2, slice 44 (index 0x258): 2 x 65536 + 7, the last of the window before Left.
  Press({"F2", "Right"});
  EXPECT_THROW(OmspStatMenu(module_, channel_), plat::KeysExhausted);
  EXPECT_EQ(Text(1, 27, 5), "37-44");
  // Rows 3 to 17 hold ENC00 to ENC14, and the eight columns hold slices 37 to 44. So 131079 in
  // ENC02's last column is slice 44's words 0x258 and 0x259 joined.
  EXPECT_EQ(Trimmed(5), "ENC02:       0       0       0       0       0       0       0  131079");
  EXPECT_EQ(Trimmed(17), "ENC14:       0       0       0       0       0       0       0       0");

  G.gStd = 1;
  Press({"F2"});
  EXPECT_THROW(OmspStatMenu(module_, channel_), plat::KeysExhausted);
  EXPECT_EQ(Text(1, 21, 11), "Slice=00-07") << "the window starts at slice 0";
}

TEST_F(CodecStatTest, FinalEncodingListsTheSlicesInColumns) {
  Install("codec.stat.final = 0:0:6:12 0:0:7:3E7 0:0:58:1 0:0:8000:9\n");
  Press({"F3"});
  EXPECT_THROW(OmspStatMenu(module_, channel_), plat::KeysExhausted);
  EXPECT_EQ(Trimmed(1), "SF Final Encoding    Module=1    Channel=1    Codec=Primary");
  EXPECT_EQ(Text(4, 1, 12), "Sl00:000-000");
  // Slice 3 shows its two final words, 0x6 and 0x7, in decimal: 0x12 = 18 and 0x3E7 = 999.
  EXPECT_EQ(Text(7, 1, 12), "Sl03:018-999");
  // There are sixteen slices to a column and the columns are 18 apart. Slice 28 is row 4 + 12 of
  // the second column, and slice 44 is the last filled row of the third column, where its word
  // 0x58 holds 1.
  EXPECT_EQ(Text(16, 19, 12), "Sl28:000-000");
  EXPECT_EQ(Text(8, 37, 12), "Sl36:000-000");
  EXPECT_EQ(Text(16, 37, 12), "Sl44:001-000");
  EXPECT_EQ(Text(17, 37, 4), "    ") << "no slice 45";
  Press({"T", "F3"});
  EXPECT_THROW(OmspStatMenu(module_, channel_), plat::KeysExhausted);
  EXPECT_EQ(Text(4, 1, 12), "Sl00:009-000") << "the secondary codec's index 0x8000";
}

TEST_F(CodecStatTest, DspViewerMovesItsCursorInsideTheWindowAndWritesWords) {
  // Byte 0x80000000 + i holds i + 1, so the first word is bytes 01 to 04, shown most significant
  // byte first as 04030201.
  for (uint32_t i = 0; i < 0x40; ++i) Regs().SetReg(0, 0x80000000u + i, 1, i + 1);
  Press({"Esc"});
  CodDspMemDump();
  EXPECT_EQ(Text(1, 1, 18), "Codec DSP Mem Dump");
  EXPECT_EQ(Text(1, 42, 10), "<M> nMod:0");
  EXPECT_EQ(Text(1, 60, 10), "<L> Loop:0");
  EXPECT_EQ(Text(3, 16, 2), "00");
  EXPECT_EQ(Text(3, 79, 2), "1C");
  EXPECT_EQ(Row(4), "80000000 04030201 08070605 0C0B0A09 100F0E0D 14131211 18171615 1C1B1A19 201F1E1D");
  // Word k of a row starts at column 10 + 9k. The address is in colour 14, the word under the
  // cursor in 12 and the other words in 7.
  EXPECT_EQ(Fg(4, 1), 14);
  EXPECT_EQ(Fg(4, 10), 12) << "the cursor at the start";
  EXPECT_EQ(Fg(4, 19), 7);
  EXPECT_EQ(Trimmed(21), "<+><-><Pu><Pd><CPu><CPd><Ho><End><I>  <Up><Dn><Lf><Rg><W>  <S>");

  // The window start fits (cursor with its low four bits cleared) - 0x80: 0x80001290 - 0x80 =
  // 0x80001210. The cursor is then 0x84 on, four rows down and one word in, at row 8, column 19.
  Press({"I", "80001294", "Enter", "W", "12345678", "Enter", "Esc"});
  CodDspMemDump();
  EXPECT_EQ(Text(4, 1, 8), "80001210");
  EXPECT_EQ(Text(8, 19, 8), "12345678");
  EXPECT_EQ(Fg(8, 19), 12);
  EXPECT_EQ(Regs().Reg(0, 0x80001294, 4), 0x12345678u) << "bytes 78 56 34 12";
  EXPECT_TRUE(Trimmed(23).empty()) << "the prompt row is blanked";

  // Cursor 800001FC, window from 80000170: PgUp leaves it outside; the first Right puts
  // it on the window's last word, the second cannot step out.
  Press({"I", "800001FC", "Enter", "PgUp", "Right", "Right", "Esc"});
  CodDspMemDump();
  EXPECT_EQ(Text(4, 1, 8), "7FFFFF70");
  EXPECT_EQ(Fg(19, 73), 12);
  // Home takes the window to 0 while the cursor stays where this call began, above the window.
  // Down then brings the cursor to the window's last word.
  Press({"Home", "Down", "Esc"});
  CodDspMemDump();
  EXPECT_EQ(Text(4, 1, 8), "00000000");
  EXPECT_EQ(Fg(19, 73), 12) << "from above the window to its last word";
  Press({"Down", "Down", "Up", "Left", "Esc"});
  CodDspMemDump();
  EXPECT_EQ(Fg(4, 73), 12) << "80000000 + 0x20 + 0x20 - 0x20 - 4";
  EXPECT_EQ(Fg(4, 10), 7);
}

TEST_F(CodecStatTest, DspSaveWritesSixteenByteReads) {
  // Byte 0x80000000 + i holds i, so a file of bytes 0, 1, 2 ... shows the save started at
  // 0x80000000 although 80000005 was typed. Its 64 bytes run through 0x8000003F.
  for (uint32_t i = 0; i < 0x50; ++i) Regs().SetReg(0, 0x80000000u + i, 1, i);
  Press({"S", "80000005", "Enter", "8000003F", "Enter", "Ins", "dsp", "Enter", "Esc"});
  CodDspMemDump();
  const std::string got = File("dsp.Bin");
  ASSERT_EQ(got.size(), 64u);
  bool ok = true;
  for (size_t i = 0; i < got.size(); ++i) ok = ok && uint8_t(got[i]) == i;
  EXPECT_TRUE(ok);
  // A start past the end gives an empty file.
  Press({"S", "80000040", "Enter", "8000003F", "Enter", "Ins", "empty", "Enter", "Esc"});
  CodDspMemDump();
  EXPECT_EQ(File("empty.Bin"), "");
  // The two M keys are taken during the call, after gMod1 is 1: module 0 goes to 1, then past
  // module 1 back to 0.
  Press({"M", "M", "Esc"});
  G.gMod1 = 1;
  CodDspMemDump();
  EXPECT_EQ(Text(1, 42, 10), "<M> nMod:0") << "past the last module, the first";
}

}  // namespace
