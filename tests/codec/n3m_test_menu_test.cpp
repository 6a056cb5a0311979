// "Test DUFR/N3M" against the simulated generation-3 codec modules: its screen and key
// table, the module and channel selection, the time-code keys, the register tests and
// the files it writes and reads.
#include "codec/n3m_test_menu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codec/codec_menus.h"
#include "console/keycodes.h"
#include "menu_checks.h"
#include "platform/process.h"
#include "screen_log.h"
#include "settings/global_vars.h"
#include "sim/codec_regs.h"
#include "sim/host_channels.h"
#include "sim_fixture.h"

namespace {

class N3mTestMenuTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // All eight modules, each with two DPRAMs, so DprAll checks 16 copies of every register.
    InstallSim("codec.generation = 3\n");
    G.gEnN4M = 0;
    G.gMod0 = 0, G.gMod1 = 7;
    G.gN3mAMvp = 0x1900;
    G.gNmmNbrDpr = 2;
  }
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  sim::HostChannels& Channels() { return *Sim().Find<sim::HostChannels>(); }
  // The menu on the keys; every key must be taken and the menu left.
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    N3m_TestMenu();
    EXPECT_EQ(Keys().Left(), 0u) << "every key was taken";
  }
  // Module-DPRAM register reg of every module and DPRAM (-1 when they differ).
  int DprAll(int reg) {
    const int v = Channels().DprReg(0, 0, reg);
    for (int m = 0; m < 8; ++m)
      for (int d = 0; d < G.gNmmNbrDpr; ++d)
        if (Channels().DprReg(m, d, reg) != v) return -1;
    return v;
  }
  std::vector<int> DprRange(int first, int count) {
    std::vector<int> v;
    for (int r = first; r < first + count; ++r) v.push_back(DprAll(r));
    return v;
  }
  // The file is read in binary, so getline keeps each line's '\r'; every line is cut at the first
  // '\r'.
  static std::vector<std::string> Lines(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l.substr(0, l.find('\r')));
    return lines;
  }
};

TEST_F(N3mTestMenuTest, ScreenAndKeys) {
  // With no keys queued, the menu draws its screen and then throws when it waits for a key. The
  // screen is left for the snapshot.
  EXPECT_THROW(N3m_TestMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec/snapshots/n3m_test_menu.txt"));
  ExpectKeysReach(N3mTestKeys(), {{"?", "N3mModTemps"},
                                  {"6", "N3mDprEdit"},
                                  {"#", "N3mTrackLoop"},
                                  {std::string(KeyRight.View()), "N3mModRight"},
                                  {std::string(KeyLeft.View()), "N3mModLeft"},
                                  {std::string(KeyUp.View()), "N3mChToggle"},
                                  {std::string(KeyDown.View()), "N3mChToggle"},
                                  {std::string(KeyF1.View()), "N3mCvbs"},
                                  {std::string(KeyF2.View()), "N3mSdi"},
                                  {std::string(KeyF3.View()), "N3mFldCnt"},
                                  {std::string(KeyF4.View()), "N3mDumpHbuf"},
                                  {std::string(KeyF5.View()), "N3m_VbusTestMenu"},
                                  {std::string(KeyF6.View()), "N3mTormLog"},
                                  {std::string(KeyF7.View()), "N3mDspLogMenu"},
                                  {std::string(KeyF8.View()), "N3mMvpTestPoint"},
                                  {std::string(KeyF9.View()), "N4mBase_CfgGpoMenu"},
                                  {"z", "N3mResetPll"},
                                  {"I", "N3m_PllAdjMenu"},
                                  {"l", "SelTestPointMenu"},
                                  {"A", "N3mAnalyse"},
                                  {"g", "N3mDbgRegTest"},
                                  {"*", "N3mEnitStatus"},
                                  {"/", "N3mLocalLoop"},
                                  {"5", "N3mVitf"},
                                  {"c", "Cod16AccessView"},
                                  {"0", "FillCodbuf"},
                                  {"1", "WrCodbufPattern"},
                                  {"M", "CodDspMemDump"},
                                  {"b", "N3mSaveXdcam"},
                                  {"J", "N3mLoadXdcam"},
                                  {"s", "N3mSaveStats"},
                                  {"Y", "N3mMvpDdr"},
                                  {"k", "N3mTormRegs"},
                                  {"N", "N3mSaveLogAna"},
                                  {"2", "N3mShowLogAna"},
                                  {"e", "N3mTcCopy"},
                                  {"P", "N3mVitcPos"},
                                  {"t", "N3mTcGenerator"},
                                  {"X", "N3mTcDump"},
                                  {"u", "N3mTcUserBits"},
                                  {"V", "N3mTcSetTime"},
                                  {"+", "N3mTcTestBit"},
                                  {"-", "N3mTcTestBit"},
                                  {"3", "N3mSmpteDecoder"},
                                  {"4", "N3mSmpteEncoder"},
                                  {"o", "Osd_Init"},
                                  {"F", "N3mDufrOvl"},
                                  {"w", "N3mFpgaWrite"},
                                  {"R", "N3mFpgaRead"},
                                  {"d", "N3mDpramView"},
                                  {"H", "OmspStatMenu"},
                                  {"q", "quit"},
                                  {"Q", "quit"},
                                  {"7", ""},
                                  {std::string(KeyEsc.View()), ""}});
}

TEST_F(N3mTestMenuTest, ModuleAndChannelStayInTheirRanges) {
  // Range 1 to 3: eight Rights after a Left must stop at the upper bound 3, and the single Up
  // toggles the channel to 1.
  G.gMod0 = 1, G.gMod1 = 3;
  Press({"Left"});
  for (int i = 0; i < 8; ++i) Press({"Right"});
  Press({"Up"});
  EXPECT_THROW(N3m_TestMenu(), plat::KeysExhausted);
  // Row 1, columns 29 to 72.
  EXPECT_EQ(Text(1, 29, 44), "<Lf/Rg> nMod (0-7): 3   <Up/Dn> nCh (0-1): 1");
}

TEST_F(N3mTestMenuTest, TimeCodeBytesFromText) {
  struct Case {
    std::string text;
    std::vector<int> bytes;
  };
  // Separators are dropped and digits are packed in pairs. For "1:2", the appended zeros make
  // "1200000000", whose first eight digits give 12 00 00 00; for "", the zeros alone give four 0
  // bytes. Digits past the eighth are ignored.
  for (const Case& c : {Case{"12:34:56:78", {0x12, 0x34, 0x56, 0x78}}, Case{"123456789", {0x12, 0x34, 0x56, 0x78}},
                        Case{"1:2", {0x12, 0, 0, 0}}, Case{"", {0, 0, 0, 0}}}) {
    std::string text = c.text;
    WrTcBytes(0x3C8, text);
    EXPECT_EQ(DprRange(0x3C8, 4), c.bytes) << c.text;
    // WrTcBytes appends eight '0' characters to its argument in place.
    EXPECT_EQ(text, c.text + "00000000") << "the caller's text grows";
  }
}

TEST_F(N3mTestMenuTest, TestBitWalksTheBlock) {
  struct Case {
    int n, byte, mask;
  };
  // Bit numbers map to a byte of the 16-byte block at 0x3C0 and a mask in it. Bit 0 is byte 3,
  // mask 1; bit 8 stays in byte 3 with mask 0x10; bit 127 is byte 12, mask 0x80.
  for (const Case& c : {Case{0, 3, 1}, Case{4, 7, 1}, Case{8, 3, 0x10}, Case{16, 2, 1}, Case{64, 11, 1},
                        Case{127, 12, 0x80}}) {
    EXPECT_EQ(N3mTcBitByte(c.n), c.byte) << c.n;
    EXPECT_EQ(N3mTcBitMask(c.n), c.mask) << c.n;
  }
  Run({"+", "Q"});
  // One + sets bit 0: byte 3 becomes 1 and every other byte stays 0.
  EXPECT_EQ(DprRange(0x3C0, 16), (std::vector<int>{0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Channels().Queues().size(), 1u) << "only the bit set, nothing cleared";
  Run({"+", "+", "-", "Q"});  // the bit starts at -1 again: 0, 1, 0
  EXPECT_EQ(DprAll(0x3C3), 1);
  // Row 10, column 44 shows the current bit number, back to 0 after the -.
  EXPECT_EQ(Text(10, 44, 2), " 0");
}

TEST_F(N3mTestMenuTest, UserBitsAndTimeTyped) {
  // U takes the user bits typed as 12345678 into 0x3C4 to 0x3C7. The empty second entry writes
  // four zero bytes at 0x3CC, through the same digit packing as WrTcBytes.
  Run({"U", "12345678\r", "\r", "Q"});
  EXPECT_EQ(DprAll(0x3E2), 0xE0);
  EXPECT_EQ(DprRange(0x3C4, 4), (std::vector<int>{0x12, 0x34, 0x56, 0x78}));
  EXPECT_EQ(DprRange(0x3CC, 4), (std::vector<int>{0, 0, 0, 0}));
  // V with Enter accepts the PC's time, written with frame 00 at 0x3C3; then the typed time goes
  // to 0x3C8.
  Run({"V", "\r", "01:02:03:04\r", "Q"});
  EXPECT_EQ(DprRange(0x3C8, 4), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(DprAll(0x3C3), 0) << "the PC's time with frame 00";
}

TEST_F(N3mTestMenuTest, GeneratorSteps) {
  N3mTcTime t;
  t.seconds = 59, t.field = 59;
  // From 0:00:59 at field 59, the next field rolls over into minute 1, and frames 0 and 1 are
  // skipped, so the field lands on 4.
  N3mTcNext(t);
  EXPECT_EQ(t.minutes, 1);
  EXPECT_EQ(t.seconds, 0);
  EXPECT_EQ(t.field, 4) << "frame 2: frames 0 and 1 dropped";
  t = N3mTcTime{};
  t.minutes = 9, t.seconds = 59, t.field = 59;
  N3mTcNext(t);
  EXPECT_EQ(t.minutes, 10);
  EXPECT_EQ(t.field, 0) << "every tenth minute keeps its frames";
  // The fifth member is 50 here, so field 49 is the last of a second, and 23:59:59 rolls over to
  // hour 0, field 0.
  N3mTcTime p{23, 59, 59, 49, 50, 0};
  N3mTcNext(p);
  EXPECT_EQ(p.hours, 0);
  EXPECT_EQ(p.field, 0);
  p.field = 49;  // frame 24, odd field
  auto b = N3mTcBytes(p);
  EXPECT_EQ(b[0], 0x80);
  EXPECT_EQ(b[1], 0x81);
  // Field 49 is frame 24, written as the BCD byte 0x24.
  EXPECT_EQ(b[4], 0x24);
  // Field 59 is frame 29. Byte 3 is seconds 0x56 with 0x80 added, giving 0xD6; byte 4 is frame
  // 0x29 with 0x40 added, giving 0x69.
  N3mTcTime d{12, 34, 56, 59, 60, 1};
  b = N3mTcBytes(d);
  EXPECT_EQ(b[0], 0x12);
  EXPECT_EQ(b[1], 0x13);
  EXPECT_EQ(b[2], 0x34);
  EXPECT_EQ(b[3], 0xD6) << "the field bit in the seconds";
  EXPECT_EQ(b[4], 0x69) << "the drop flag in the frames";
  // The second hours byte is the next hour, 0 after 23.
  for (const auto& [hours, next] : {std::pair{22, 0x23}, std::pair{23, 0x00}}) {
    b = N3mTcBytes(N3mTcTime{hours, 0, 0, 0, 60, 1});
    EXPECT_EQ(b[1], next) << hours;
  }
}

TEST_F(N3mTestMenuTest, GeneratorAgreesWithTheCodecFieldCount) {
  // A 59.94-rate genlock with g50Hz cleared; the generator started by T is compared against the
  // codec's own field count.
  InstallSim("codec.generation = 3\ngenlock.std = 1080i59\n");
  G.g50Hz = 0;
  ScreenLog& log = ScreenLog::Install();
  Press({"T"});
  PressAt(NowMs() + 500, " ");
  PressAt(NowMs() + 600, "Q");
  N3m_TestMenu();
  const std::vector<std::string> shot = log.With("00:00:00:0");
  ASSERT_FALSE(shot.empty());
  bool sawCount = false;
  for (const auto& screen : log.screens) {
    // Only screens whose row 0 has ':' at column 2 and is at least 72 columns long are generator
    // screens. On each of them, columns 49 and 50 must read 00.
    if (screen[0].size() < 72 || screen[0].substr(2, 1) != ":") continue;
    sawCount = true;
    EXPECT_EQ(screen[0].substr(49, 2), "00") << screen[0];
  }
  EXPECT_TRUE(sawCount);
  EXPECT_EQ(Regs().Reg16(0, 0x1C06), 0x80C0u);
}

TEST_F(N3mTestMenuTest, CopyAndDumpOfTheExtractedTimeCode) {
  sim::HostChannels::Area& one = Channels().ChannelArea(1);
  // Channel area 1 gets the bytes 0x10 to 0x1F at offset 960; the copy with E must bring them to
  // area 2 at the same offset.
  for (int i = 0; i < 16; ++i) one[size_t(960 + i)] = uint8_t(0x10 + i);
  ScreenLog& log = ScreenLog::Install();
  Run({"E", "A\r", "C\r", "0\r", "x", "X", "q", "Q"});
  const sim::HostChannels::Area& two = Channels().ChannelArea(2);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(two[size_t(960 + i)], 0x10 + i) << i;
  EXPECT_EQ(DprAll(0x3E2), 0x20);
  const std::vector<std::string> dump = log.With("VITC: ");
  ASSERT_FALSE(dump.empty());
  int lines = 0;
  for (const std::string& row : dump)
    if (row.rfind("VITC: ", 0) == 0) ++lines;
  // The dump prints 23 rows starting with "VITC: ". The first row splits the 16 bytes into eight
  // VITC bytes and eight LTC bytes.
  EXPECT_EQ(lines, 23);
  EXPECT_EQ(dump[0].substr(0, 64), "VITC: 10 11 12 13  14 15 16 17    LTC: 18 19 1A 1B  1C 1D 1E 1F ")
      << "module 0 extracts what its partner inserts";
}

TEST_F(N3mTestMenuTest, RegisterTestCountsStuckBits) {
  // One stuck register on module 0; only modules 0 and 1 are tested.
  InstallSim("codec.generation = 3\ncodec.reg16.stuck = 0:101C:1\n");
  G.gMod1 = 1;
  ScreenLog& log = ScreenLog::Install();
  Run({"G", " ", "Q"});
  const std::vector<std::string> s = log.With("Test 16-bit debug register");
  ASSERT_GE(s.size(), 10u);
  // Rows are listed per module in the order G, M, E, so s[3] to s[5] are module 0 and s[6] to s[8]
  // are module 1. Only module 0's G row counts errors.
  EXPECT_EQ(s[3].substr(0, 23), "nMod:0  FPGA-G  Ner: 17");
  EXPECT_EQ(s[4].substr(0, 22), "nMod:0  FPGA-M  Ner: 0");
  EXPECT_EQ(s[8].substr(0, 22), "nMod:1  FPGA-E  Ner: 0");
}

TEST_F(N3mTestMenuTest, FieldCountRegisters) {
  G.gMod1 = 1;
  ScreenLog& log = ScreenLog::Install();
  Run({"F3", "Q"});
  for (int m = 0; m <= 1; ++m) {
    // F3 writes the same pair of field-count values into both modules in the range.
    EXPECT_EQ(Regs().Reg16(m, 0x1C04), 0x1234u);
    EXPECT_EQ(Regs().Reg16(m, 0x1C05), 0xF678u);
  }
  EXPECT_FALSE(log.With("nMod:1 FldCnt Presence Register: 80C0").empty());
}

TEST_F(N3mTestMenuTest, FpgaWriteAndRead) {
  G.gMod1 = 1;
  ScreenLog& log = ScreenLog::Install();
  // H marks hex input. Address 0x1A is written on each module both as 0x001A and as 0x021A, module
  // by module.
  Run({"W", "Enter", "H1A\r", "H1234\r", "Q"});
  const std::vector<std::string> w = log.With("Write=1234");
  ASSERT_FALSE(w.empty());
  std::vector<std::string> lines;
  for (const std::string& row : w)
    if (row.rfind("nMod=", 0) == 0) lines.push_back(row.substr(0, 27));
  EXPECT_EQ(lines, (std::vector<std::string>{"nMod=0  Add=001A Write=1234", "nMod=0  Add=021A Write=1234",
                                             "nMod=1  Add=001A Write=1234", "nMod=1  Add=021A Write=1234"}));
  // Run calls the menu again on the state the first run left; the value is planted only in module
  // 1's 0x21A.
  Regs().SetReg16(1, 0x21A, 0xBEEF);
  Run({"R", "Enter", "H1A\r", " ", "Q"});
  EXPECT_FALSE(log.With("nMod=1  Add=021A Read=BEEF").empty());
  EXPECT_EQ(Regs().Reg16(1, 0x21A), 0xBEEFu) << "a read writes nothing";
}

TEST_F(N3mTestMenuTest, StatisticsFile) {
  sim::HostChannels::Area& a = Channels().ChannelArea(1);
  // The value 1 at offset 768 (24 * 32) and 5 at offset 788 come back in the file's first data
  // line as LC:000001 and SF:00005, after the header line.
  a[24 * 32] = 1;
  a[24 * 32 + 20] = 5;
  Run({"Right", "S", "Esc", "Q"});
  const std::vector<std::string> lines = Lines("DUFR.TBL");
  ASSERT_EQ(lines.size(), 769u);
  EXPECT_EQ(lines[0], "#DUFR STAT");
  EXPECT_EQ(lines[1], "LC:000001 SF:00005 B0:00000 B1:00000 B2:00000 B3:00000");
  EXPECT_EQ(lines[6], " ");
}

TEST_F(N3mTestMenuTest, LogicAnalyserSamples) {
  ScreenLog& log = ScreenLog::Install();
  Run({"2", " ", "Q"});
  const std::vector<std::string> s = log.With("003F");
  ASSERT_GE(s.size(), 25u);
  // Each of the first 20 rows starts with a sample number 4 hex digits wide, one higher than the
  // row above.
  for (size_t r = 0; r + 1 < 20; ++r)
    EXPECT_EQ(std::stoi(s[r + 1].substr(0, 4), nullptr, 16), std::stoi(s[r].substr(0, 4), nullptr, 16) + 1)
        << "sample k is k: " << s[r];
}

// "4" writes the 24 words of "334dec.txt" through the external window and reads them
// back from the register after its data register, until a key; the unit takes both.
TEST_F(N3mTestMenuTest, SmpteEncoderTestReadsBackTheWordsOfItsFile) {
  std::string line;
  for (int i = 1; i <= 24; ++i) {
    char word[8];
    std::snprintf(word, sizeof word, "%04X", i * 0x10 + 1);
    // Word i is i * 0x10 + 1, so it runs 0011 to 0181, except that word 5 is "AB" padded with two
    // blanks.
    line += i == 5 ? "AB  " : word;  // trailing blanks dropped: 0xAB
  }
  std::ofstream("334dec.txt", std::ios::binary) << line << "\r\n";
  G.gN3mCodBuf = 0x1440, G.gN3mCodBufE = 0x14A0;  // as the program's start sets them
  ScreenLog& log = ScreenLog::Install();
  Run({"Right", "4", " ", "Q"});
  EXPECT_TRUE(ProtocolFaults().empty()) << ProtocolFaults().front();
  const std::vector<std::string> shown = log.With("0011 0021 ");
  ASSERT_GE(shown.size(), 2u);
  // The first 16 words fill one row, and the last 8 fill the second.
  EXPECT_EQ(shown[0], "0011 0021 0031 0041 00AB 0061 0071 0081 0091 00A1 00B1 00C1 00D1 00E1 00F1 0101 ");
  EXPECT_EQ(Trimmed(shown[1]), "0111 0121 0131 0141 0151 0161 0171 0181");
}

TEST_F(N3mTestMenuTest, ShortXdcamTableIsRefused) {
  // A 100-byte file, well short of the 256 bytes the error message names.
  std::ofstream("short.tbx", std::ios::binary) << std::string(100, 'x');
  ScreenLog& log = ScreenLog::Install();
  Run({"J", "Enter", " ", "Q"});
  EXPECT_TRUE(Channels().Records(0, 0).empty()) << "nothing written";
  ASSERT_FALSE(log.Errors().empty());
  EXPECT_NE(log.Errors().back().find("short.tbx - not a 256-byte XDCAM table"), std::string::npos);
}

TEST_F(N3mTestMenuTest, TestProgramThatCannotStart) {
  ScreenLog& log = ScreenLog::Install();
  std::vector<std::string> started;
  // The stub records the program path and whether arguments were passed, and returns -1 so that
  // the start fails.
  plat::SetProgramRunner([&started](const std::string& p, const std::vector<std::string>& args) {
    started.push_back(p + (args.empty() ? "" : " with arguments"));
    return -1;
  });
  Run({"F", " ", "Q"});
  // Resets the program runner to nullptr, so later tests do not run with this stub.
  plat::SetProgramRunner(nullptr);
  ASSERT_EQ(started.size(), 1u);
  // The path ends in a backslash followed by DUFR_OVL, 9 characters in all.
  EXPECT_EQ(started[0].substr(started[0].size() - 9), "\\DUFR_OVL");
  ASSERT_FALSE(log.Errors().empty());
  EXPECT_NE(log.Errors().back().find("DUFR_OVL could not be started"), std::string::npos);
}

TEST_F(N3mTestMenuTest, DspLogMenuIgnoresModulesSixAndSeven) {
  // Module 6 is chosen inside the DSP log menu; the check is only that the simulated protocol
  // records no fault.
  Run({"F7", "6", "Q"});
  EXPECT_TRUE(ProtocolFaults().empty());
}

}  // namespace
