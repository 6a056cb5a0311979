// The audio generator load, the transfer and gain tables, and the AdGen screen.
#include "audio/adgen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "access/window.h"
#include "audio_path_support.h"
#include "menu_checks.h"
#include "platform/paths.h"

namespace {

// Records each generator load that command 0x98 receives, so tests can check the entries' bytes
// and the time between loads.
class AdgenTest : public AudioPathTest {
 protected:
  // Each command 0x98 the host processor takes: its bytes from 2, and when it came.
  struct Load {
    std::vector<uint8_t> bytes;
    int64_t ms;
  };
  void CaptureLoads() {
    Cpu().On(0x98, [this](sim::Unit& u) {
      // 2 to 4 + 5 * 48 * 8 copies 1922 bytes: the count and field bytes, then room for 48
      // eight-byte entries over 5 fields. Returning 0 is the command's result.
      loads_.push_back({std::vector<uint8_t>(u.Memory() + 2, u.Memory() + 4 + 5 * 48 * 8), NowMs()});
      return uint8_t(0);
    });
  }
  // Entry e of a load, entries of size bytes.
  static std::vector<int> Entry(const Load& l, int e, int size) {
    // Entries begin after the two header bytes. For example, entry 30 of size 5 covers bytes 152
    // to 156.
    return std::vector<int>(l.bytes.begin() + 2 + e * size, l.bytes.begin() + 2 + (e + 1) * size);
  }
  std::vector<std::string> Log(const char* name) {
    std::vector<std::string> lines;
    // EXPECT instead of ASSERT: a missing file is reported and an empty list is returned.
    EXPECT_TRUE(plat::ReadLines(name, lines)) << name;
    return lines;
  }
  std::vector<Load> loads_;
};

// With gEnQ3M = 2 and no q4m, the generator gets two loads of 5-byte entries. Byte 3 carries 0x80
// in the first load and has it cleared in the second, for example 0xBC then 0x3C in entry 30. The
// log goes to kAdgenLogQmm.
TEST_F(AdgenTest, Generation3LoadPulsesTheResetBitForTwoFramesAndLogsTheEntries) {
  Install("q4m = absent");
  G.gEnQ3M = 2;
  CaptureLoads();
  int done = 0;
  IniZoveAdgen(24, 24, 48, 0, done, 0);
  EXPECT_EQ(done, 1);
  ASSERT_EQ(loads_.size(), 2u);
  for (const Load& l : loads_) EXPECT_EQ(std::vector<int>({l.bytes[0], l.bytes[1]}), std::vector<int>({48, 1}));
  EXPECT_EQ(Entry(loads_[0], 0, 5), std::vector<int>({0x00, 0x00, 0x00, 0x80, 0x03}));
  EXPECT_EQ(Entry(loads_[0], 30, 5), std::vector<int>({0x00, 0x0F, 0x00, 0xBC, 0x02}));
  EXPECT_EQ(Entry(loads_[1], 0, 5), std::vector<int>({0x00, 0x00, 0x00, 0x00, 0x03}));
  EXPECT_EQ(Entry(loads_[1], 30, 5), std::vector<int>({0x00, 0x0F, 0x00, 0x3C, 0x02}));
  EXPECT_GE(loads_[1].ms - loads_[0].ms, 40) << "two frames of 625 lines between them";

  const std::vector<std::string> log = Log(kAdgenLogQmm);
  // Two header lines, 48 entries and two trailing lines: 52 in all.
  ASSERT_EQ(log.size(), 2u + 48 + 2);
  EXPECT_EQ(log[0], "Init ZOVE Adgen:");
  EXPECT_EQ(log[1], "");
  EXPECT_EQ(log[2], " Add=0000000 Rec=0 Aud=1 Tn=00");
  EXPECT_EQ(log[2 + 30], " Add=0000F00 Rec=1 Aud=1 Tn=30");
  EXPECT_EQ(log[50], " ");
  EXPECT_EQ(log[51], " ");
}

// GetTfModeSplit turns the letter into the five set-up arguments. Letter Z gives a single load of
// 8-byte entries, logged only to kAdgenLogQ4m.
TEST_F(AdgenTest, LetterZSendsOneLoadWithTheResetBitHeld) {
  CaptureLoads();
  std::string letter = "Z";
  int r = 0, p = 0, g = 0, w = 0, c = 0, done = 0;
  GetTfModeSplit(letter, r, p, g, w, c);
  IniZoveAdgen(r, p, g, w, done, c);
  ASSERT_EQ(loads_.size(), 1u);
  EXPECT_EQ(Entry(loads_[0], 0, 8), std::vector<int>({0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x08, 0x80}));
  EXPECT_EQ(Entry(loads_[0], 30, 8), std::vector<int>({0x00, 0x0F, 0x00, 0x80, 0x06, 0x00, 0x08, 0x9E}));
  const std::vector<std::string> log = Log(kAdgenLogQ4m);
  ASSERT_EQ(log.size(), 52u);
  EXPECT_EQ(log[2], " Add128=0000000 Sz2K=0006 Rec=0 Ch=8 Tn=EE");
  for (int g = 0; g < 48; ++g) EXPECT_TRUE(log[size_t(2 + g)].ends_with(" Tn=EE")) << log[size_t(2 + g)];
  EXPECT_FALSE(plat::FileExists(kAdgenLogQmm));
}

// In the entries, groups below the play count play (byte 3 is 0) and the rest record (0x80). Case
// 2 has 5 fields at 60 Hz, so 48 × 5 = 240 entries. In case 3, bytes 1 and 0 hold g * 128; for
// group 2 that is 256, written as 0x00 then 0x01.
TEST_F(AdgenTest, EntriesFollowTheSplitFieldsAndStandard) {
  struct Case {
    int record, play, rwComBuf, fields, is50Hz;
    std::function<void(const std::vector<std::vector<int>>&)> check;
  } cases[] = {
      {12, 36, 1, 1, 1,
       [](const auto& e) {
         // Play group g uses block 12 + g: groups 24 to 35 share blocks 36 to 47.
         EXPECT_EQ(e[0], std::vector<int>({0x00, 0x06, 0x00, 0x00, 0x06, 0x00, 0x08, 0x00}));
         EXPECT_EQ(e[24], std::vector<int>({0x00, 0x12, 0x00, 0x00, 0x06, 0x00, 0x08, 24}));
         EXPECT_EQ(e[36], std::vector<int>({0x00, 0x12, 0x00, 0x80, 0x06, 0x00, 0x08, 36}));
       }},
      {24, 24, 0, 5, 0,
       [](const auto& e) {
         ASSERT_EQ(e.size(), 240u);
         EXPECT_EQ(e[48], std::vector<int>({0x00, 0x20, 0x00, 0x00, 0x05, 0x00, 0x08, 0x00}));
         EXPECT_EQ(e[239], std::vector<int>({0x80, 0x97, 0x00, 0x80, 0x05, 0x00, 0x08, 47}));
       }},
      {48, 0, 0, 1, 1,
       [](const auto& e) {
         for (int g = 0; g < 48; ++g) {
           EXPECT_EQ(e[size_t(g)][3], 0x80) << "every group records";
           EXPECT_EQ(e[size_t(g)][1] << 8 | e[size_t(g)][0], g * 128);
         }
       }},
      {0, 48, 0, 1, 1,
       [](const auto& e) {
         for (int g = 0; g < 48; ++g) EXPECT_EQ(e[size_t(g)][3], 0) << "every group plays";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    loads_.clear();
    CaptureLoads();
    G.gZove_ABuf_Nfld = c.fields;
    G.g50Hz = c.is50Hz;
    int done = 0;
    IniZoveAdgen(c.record, c.play, 48, c.rwComBuf, done, 0);
    ASSERT_EQ(loads_.size(), 2u);
    EXPECT_EQ(loads_[1].bytes[1], c.fields);
    std::vector<std::vector<int>> entries;
    // Entries are read from the second load only, 48 for each field.
    for (int e = 0; e < 48 * c.fields; ++e) entries.push_back(Entry(loads_[1], e, 8));
    c.check(entries);
    EXPECT_EQ(Log(kAdgenLogQ4m)[2 + 5], " Add128=" + std::string(c.rwComBuf ? "0000880" : "0000280") + " Sz2K=000" +
                                            (c.is50Hz ? "6" : "5") + " Rec=" + (c.play > 5 ? "0" : "1") +
                                            " Ch=8 Tn=05");
  }
}

// 100 fields × 48 entries cannot fit the mailbox. No load is sent, done stays 0, and one error is
// shown.
TEST_F(AdgenTest, ATableThatWouldLeaveTheMailboxIsRefused) {
  CaptureLoads();
  G.gZove_ABuf_Nfld = 100;
  Press({"x"});
  int done = 0;
  IniZoveAdgen(24, 24, 48, 0, done, 0);
  EXPECT_TRUE(loads_.empty());
  EXPECT_EQ(done, 0);
  EXPECT_EQ(errors_->shown, std::vector<std::string>({"IniZoveAdgen - Count out of range: 100 x 48"}));
  EXPECT_EQ(WinRd8(0x7FFD), 0) << "the host processor's reset byte untouched";
}

// Each case checks 192 16-bit entries from register 16, two registers apart. In mode 3, k = 40
// gives 32 * (16 % 72 / 12) + 16 % 12 = 32 + 4 = 36. Mode 8 reaches its 639 limit from k = 147
// onward.
TEST_F(AdgenTest, TransferTableFollowsTheSwitchMode) {
  struct Case {
    int record, mode;
    std::function<int(int)> entry;  // by k
  } cases[] = {
      {0, 2, [](int) { return 1024; }},
      {24, 1, [](int k) { return k < 96 ? 1024 : k - 96; }},
      {48, 2, [](int k) { return k < 96 ? k % 8 + 16 * (k / 8) : k + 96; }},
      {48, 3, [](int k) { return k < 24 ? 192 + k : 32 * ((k - 24) % 72 / 12) + (k - 24) % 12; }},
      {48, 4, [](int k) { return 200 + k % 16; }},
      {48, 5, [](int k) { return 104 + k % 16; }},
      {48, 6, [](int k) { return k == 0 ? 192 : k < 32 ? k : k + 72; }},
      {48, 7, [](int k) { return k < 128 ? 512 + k : k - 128; }},
      {48, 8,
       [](int k) {
         if (k < 24) return 192 + k;
         if (k < 72) return 16 * ((k - 24) / 8) + (k - 24) % 8;
         if (k < 84) return 512 + k - 72;
         return std::min(576 + k - 84, 639);
       }},
      {12, 9, [](int k) { return k < 144 ? 1024 : 103; }},
  };
  for (const Case& c : cases) {
    WrRvqXferTbl(c.record, 48 - c.record, 48, c.mode, 104, 119);
    for (int k = 0; k < 192; ++k) EXPECT_EQ(Reg16(16 + 2 * k), c.entry(k)) << "mode " << c.mode << " entry " << k;
  }
  // Spot checks of the whole-table rules.
  WrRvqXferTbl(48, 0, 48, 2, 104, 119);
  // These are k = 8, 15, 96 and 191 in mode 2: 0 + 16 = 16, 7 + 16 = 23, 96 + 96 = 192, and 191 +
  // 96 = 287.
  EXPECT_EQ(std::vector<int>({Reg16(16 + 16), Reg16(16 + 30), Reg16(16 + 192), Reg16(16 + 382)}),
            std::vector<int>({16, 23, 192, 287}));
  WrRvqXferTbl(48, 0, 48, 8, 104, 119);
  for (int k = 148; k < 192; ++k) EXPECT_EQ(Reg16(16 + 2 * k), 639);
  WrRvqXferTbl(0, 48, 48, 1, 0, 0);
  // Mode 1 with no record groups fills every entry with 1024, stored as low byte 0 and high byte
  // 4.
  EXPECT_EQ(std::vector<int>({Reg(16), Reg(17), Reg(398), Reg(399)}), std::vector<int>({0, 4, 0, 4}));
  // Thirteen tables were written, each as 192 entries of two bytes, so 384 × 13 = 4992 writes.
  EXPECT_EQ(Cpu().Runs(0x9B), 384 * 13) << "384 writes a table";
}

TEST_F(AdgenTest, GainTableLoadsItsLowBytes) {
  BArr<int32_t> table;
  table.Dim(0, 691);
  // Entry 5 is 35 + 0x300. Only its low byte, 35, reaches register 1101.
  for (int i = 0; i <= 691; ++i) table(i) = i * 7 % 136 + (i == 5 ? 0x300 : 0);
  LdZoveGainTbl(table);
  for (int i = 0; i <= 691; ++i) EXPECT_EQ(Reg(1096 + i), (i * 7 % 136) & 0xFF) << i;
  EXPECT_EQ(Reg(1096 + 5), 35);
}

TEST_F(AdgenTest, ScreenShowsTheChoicesAndTheTransferTableAsTheBoardHoldsIt) {
  int done = 0, write = 1, load = 0;
  // write = 1 has the table written and the flag cleared. load = 0 means no generator load.
  IniRvqAdgenMenu(24, 24, 48, 0, done, 0, 2, 104, 119, write, load, 1, 0);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(write, 0);
  EXPECT_EQ(Cpu().Runs(0x98), 0) << "no load asked for";
  EXPECT_TRUE(MatchesSnapshot(Screen(), "audio/snapshots/adgen_screen.txt"));

  // Page 1 from entry 96; the board's own bytes are shown, not what was meant.
  Board().Register(16 + 2 * 100) = 0x34;
  // Entry 100 now holds 0x0134, which is shown in decimal as 308. The second call has write = 0,
  // so the table is not rewritten over these bytes.
  Board().Register(17 + 2 * 100) = 0x01;
  IniRvqAdgenMenu(24, 24, 48, 1, done, 0, 5, 104, 119, write, load, 1, 1);
  EXPECT_EQ(Text(1, 66, 13), "<1><2> Page 2");
  EXPECT_EQ(Text(4, 32, 7), "096:000");
  EXPECT_EQ(Text(8, 32, 7), "100:308");
  EXPECT_EQ(Text(19, 72, 7), "191:183");
  // The value part is drawn in colour 14 and the entry index in colour 7.
  EXPECT_EQ(Fg(4, 36), 14);
  EXPECT_EQ(Fg(4, 32), 7);
  EXPECT_EQ(Text(12, 1, 1), "\xFE") << "RWComBuf with 24 record groups";
  EXPECT_EQ(Text(7, 1, 1), " ");
  EXPECT_EQ(Text(20, 1, 1), "\xFE") << "switch mode 5";
  EXPECT_EQ(Text(20, 1, 20), "\xFE<F5>  User: 104 119");
}

TEST_F(AdgenTest, LoadRequestWritesTheTableThenLoadsTheGenerator) {
  CaptureLoads();
  int done = 0, write = 0, load = 1;
  // load = 1 writes the table and then loads the generator. All three flags come back as 1, 0, 0,
  // and no screen is drawn.
  IniRvqAdgenMenu(48, 0, 48, 0, done, 0, 7, 104, 119, write, load, 0, 0);
  EXPECT_EQ(std::vector<int>({done, write, load}), std::vector<int>({1, 0, 0}));
  EXPECT_EQ(loads_.size(), 2u);
  // In mode 7, entry 0 is 512 + 0.
  EXPECT_EQ(Reg16(16), 512);
  EXPECT_EQ(Screen().RowText(1).find("Init RVQ"), std::string::npos) << "no screen";
  // Nothing asked: nothing written.
  const long writes = Cpu().Runs(0x9B);
  // With write and load both at 0, the call makes no 0x9B write.
  IniRvqAdgenMenu(48, 0, 48, 0, done, 0, 7, 104, 119, write, load, 0, 0);
  EXPECT_EQ(Cpu().Runs(0x9B), writes);
}

}  // namespace
