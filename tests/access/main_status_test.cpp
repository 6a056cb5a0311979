/*
 * Tests the main status screen: two status lines, an optional hex dump and the box frame, built
 * from the global settings G, the genlock board's indexed registers and a name block at window
 * offset 0x7F00. MainStatusTest swaps in GenlockWindow, a byte-array window backend, and SetUp
 * fills G and the registers with values that give a known reference line; TearDown removes the
 * window again. Each case changes a few inputs and compares screen text, while GenlockWindow
 * records which registers were selected. MainStatusSimTest repeats the name-block and genlock
 * checks against the simulated unit, configured through scenario strings.
 */
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "access/main_status.h"
#include "access/settings.h"
#include "platform/pcie_window.h"
#include "sim_fixture.h"

namespace {

// A window with the genlock board's indexed registers: writing the index byte of port
// 0x300 selects the register the data byte then reads.
class GenlockWindow final : public plat::WindowBackend {
 public:
  // Offsets past the array read as 0xFF, and writes there are dropped.
  std::vector<uint8_t> mem = std::vector<uint8_t>(0x20000, 0);
  // Registers not in the map read as 0.
  std::map<uint8_t, uint8_t> regs;
  // Every index write is logged in order, so a test can check which registers were selected and
  // how often.
  std::vector<uint8_t> indexWrites;

  uint8_t Rd8(uint32_t off) override {
    // The data port returns the register chosen by the last index write, not the byte stored at
    // its offset.
    if (off == kData) return regs.count(index_) ? regs[index_] : 0;
    return off < mem.size() ? mem[off] : 0xFF;
  }
  void Wr8(uint32_t off, uint8_t v) override {
    // Both steps happen only for the index offset. The index byte is also kept in mem below, like
    // any other write.
    if (off == kIndex) index_ = v, indexWrites.push_back(v);
    if (off < mem.size()) mem[off] = v;
  }
  // The wider accesses are built little-endian from byte accesses, so a 16- or 32-bit access over
  // the ports still passes through the index and data logic.
  uint16_t Rd16(uint32_t off) override { return uint16_t(Rd8(off) | Rd8(off + 1) << 8); }
  void Wr16(uint32_t off, uint16_t v) override { Wr8(off, uint8_t(v)), Wr8(off + 1, uint8_t(v >> 8)); }
  uint32_t Rd32(uint32_t off) override { return Rd16(off) | uint32_t(Rd16(off + 2)) << 16; }
  void Wr32(uint32_t off, uint32_t v) override { Wr16(off, uint16_t(v)), Wr16(off + 2, uint16_t(v >> 16)); }

 private:
  static constexpr uint32_t kData = 0x1B300, kIndex = 0x1B301;
  uint8_t index_ = 0;
};

// The block is a 4-byte marker at 0x7F00, then a 19-byte name padded with spaces from 0x7F04.
void WriteNameBlock(std::vector<uint8_t>& mem, const std::string& name) {
  const uint8_t marker[4] = {0x78, 0x56, 0x34, 0x12};
  for (int i = 0; i < 4; ++i) mem[size_t(0x7F00 + i)] = marker[i];
  std::string n = name;
  n.resize(19, ' ');
  for (int i = 0; i < 19; ++i) mem[size_t(0x7F04 + i)] = uint8_t(n[size_t(i)]);
}

class MainStatusTest : public Q3mTest {
 protected:
  GenlockWindow* win_ = nullptr;
  void SetUp() override {
    Q3mTest::SetUp();
    auto w = std::make_unique<GenlockWindow>();
    win_ = w.get();
    plat::SetWindow(std::move(w));
    // In this state the genlock is locked. StandardAndGenlockField shows that register 2 needs 1
    // in bits 5 up and register 3 needs 6, or the field gains a '!'.
    win_->regs = {{0x12, 0x00}, {2, 0x20}, {3, 6}};  // locked
    G.gNCodV = 8;
    G.gMod0 = 0;
    G.gMod1 = 7;
    G.gRevVTxt = "N4M";
    G.gRevA = 0x12;
    G.gRevAe = 3;
    G.gRevAe2 = 0xAB;
    G.gRevRvq = 0xD0;
    G.gHboot = 1;
    G.gL4mKind = 2;
    G.gHdMd = 1;
    G.g50Hz = 1;
    G.gHdGl = 1;
    G.gQyMd = 0xA;
  }
  void TearDown() override {
    plat::ClearWindow();
    Q3mTest::TearDown();
  }
  // Status line 1 without the frame column.
  std::string Line1() {
    ClrScr();
    DisMainStatus(0);
    // The line is read from row 2, column 2, for 78 characters.
    return Text(2, 2, 78);
  }
  // Characters 46 to 61 hold the video standard and the genlock field.
  std::string StdField() { return Line1().substr(46, 16); }
  void ClrScr() { Screen().Cls(); }
};

TEST_F(MainStatusTest, StatusLineOneLayout) {
  std::string want = " V:18 N4M          A:12.03.AB H:D0.1 R:2      1080i-50 Glk:Tr  F:A  ";
  want.resize(78, ' ');
  EXPECT_EQ(Line1(), want);
  EXPECT_TRUE(Coloured(2, 2, 68, 10, 0));
  EXPECT_TRUE(Coloured(3, 2, 77, 10, 0));

  G.gNCodV = 0;
  G.gBeepOn = 0;
  std::string l = Line1();
  // A code count of 0 is shown as "--".
  EXPECT_EQ(l.substr(0, 9), " V:-- N4M");
  // With the beep off, a '!' follows the F field.
  EXPECT_EQ(l.substr(62, 6), " F:A !");
}

TEST_F(MainStatusTest, StandardAndGenlockField) {
  struct {
    int stdExt, hdMd, n1125, hz50, enN4M, hdGl, src, lockA, lockB;
    const char* want;
  } cases[] = {
      {1, 0, 0, 0, 0, 0, 0, 1, 6, "1080p-60 Glk:Bi "},
      {5, 1, 1, 1, 0, 1, 0, 1, 6, "1080p-50 Glk:Tr "},
      {3, 0, 0, 0, 0, 0, 0, 1, 6, " 525i-60 Glk:Bi "},
      {0, 0, 0, 1, 0, 0, 0, 1, 6, " 625i-50 Glk:Bi "},
      {0, 1, 0, 0, 0, 0, 0, 1, 6, "1080i-60 Glk:Bi "},
      {0, 1, 1, 1, 0, 0, 0, 1, 6, " 720p-50 Glk:Bi "},
      {0, 0, 0, 0, 1, 0, 0x05, 1, 6, " 525i-60 Glk:Sx "},
      {0, 0, 0, 0, 1, 0, 0xFD, 1, 6, " 525i-60 Glk:S5 "},
      {0, 0, 0, 0, 1, 1, 0x08, 1, 6, " 525i-60 Glk:S0 "},
      {0, 0, 0, 0, 0, 0, 0, 1, 5, " 525i-60 Glk:Bi!"},
      {0, 0, 0, 0, 0, 0, 0, 2, 6, " 525i-60 Glk:Bi!"},
      {0, 0, 0, 0, 0, 0, 0, 0, 0xFF, " 525i-60 Glk:Bi!"},
  };
  for (const auto& c : cases) {
    // Each case sets all the inputs the field reads, so values left over from the previous case
    // cannot leak into it.
    G.gStdExt = c.stdExt, G.gHdMd = c.hdMd, G.gn1125 = c.n1125, G.g50Hz = c.hz50;
    G.gEnN4M = c.enN4M, G.gHdGl = c.hdGl;
    win_->regs = {{0x12, uint8_t(c.src)}, {2, uint8_t(c.lockA << 5 | 0x1F)}, {3, uint8_t(c.lockB)}};
    EXPECT_EQ(StdField(), c.want);
  }
}

TEST_F(MainStatusTest, GenlockRegistersAreSelectedBeforeEachRead) {
  // With gEnN4M set, register 0x12 (the reference source) is selected before the two lock
  // registers. Without it, only registers 2 and 3 are read, each selected just before its read.
  G.gEnN4M = 1;
  Line1();
  EXPECT_EQ(win_->indexWrites, (std::vector<uint8_t>{0x12, 2, 3}));
  win_->indexWrites.clear();
  G.gEnN4M = 0;
  Line1();
  EXPECT_EQ(win_->indexWrites, (std::vector<uint8_t>{2, 3}));
}

TEST_F(MainStatusTest, GenerationFourNames) {
  G.gEnN4M = 1;
  G.gCurRbfName = std::string(50, 'r');
  G.gCodeSubDir = ".\\AB";
  Line1();
  // A name of 50 characters is cut to 43 plus "..", and the ".\" prefix is stripped from the
  // folder.
  EXPECT_EQ(Text(3, 2, 77), " CurRbf:" + std::string(43, 'r') + "..   Dir:AB" + std::string(15, ' '));
  G.gCurRbfName = "short";
  G.gCodeSubDir = ".\\" + std::string(20, 'x');
  Line1();
  // A folder of 20 characters is cut to 17.
  EXPECT_EQ(Text(3, 2, 77), " CurRbf:short" + std::string(40, ' ') + "   Dir:" + std::string(17, 'x'));
}

TEST_F(MainStatusTest, PublishedNameShowsBesideTheCurrentFolder) {
  G.gEnN4M = 0;
  G.gPrmLastImport = "Lab.prm";
  G.gCodeSubDir = ".\\XY";
  WriteNameBlock(win_->mem, ".\\AB");
  Line1();
  EXPECT_EQ(Text(3, 2, 77), " Parent:Lab.prm" + std::string(12, ' ') + "  Cur:AB" + std::string(15, ' ') +
                                "      RBF:XY" + std::string(15, ' '));
  // Once the marker no longer matches, Cur shows blank rather than the name bytes.
  win_->mem[0x7F03] = 0x13;  // marker broken
  Line1();
  EXPECT_EQ(Text(3, 31, 21), "Cur:" + std::string(17, ' '));
}

TEST_F(MainStatusTest, DumpAndFrames) {
  for (int i = 0; i < 128; ++i) win_->mem[size_t(0x100 + i)] = uint8_t(i + 0x20);
  Screen().SetColor(7, 1);
  Screen().Cls();
  // A nonzero argument is the window offset where the dump starts.
  DisMainStatus(0x100);
  EXPECT_EQ(Text(5, 2, 76),
            "  0100   20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F     !\"#$%&'()*+,-./");
  // The dump runs 8 rows of 16 bytes, rows 5 to 12, so 128 bytes end with the row at 0x170.
  EXPECT_EQ(Text(12, 2, 9), "  0170   ");
  EXPECT_EQ(Text(13, 2, 10), std::string(10, '\xC4'));
  EXPECT_TRUE(Coloured(5, 2, 77, 7, 1));
  // The status line is drawn in foreground 10 and keeps the background 1 set before Cls.
  EXPECT_TRUE(Coloured(2, 2, 60, 10, 1));  // only the foreground changes
  // The frame uses code page 437 box characters: corners, horizontal lines, tees at row 4 and
  // vertical bars at columns 1 and 80.
  EXPECT_EQ(Row(1), "\xDA" + std::string(78, '\xC4') + "\xBF");
  EXPECT_EQ(Row(4), "\xC3" + std::string(78, '\xC4') + "\xB4");
  EXPECT_EQ(Row(13), "\xC0" + std::string(78, '\xC4') + "\xD9");
  for (int r : {2, 3, 5, 9, 12}) {
    EXPECT_EQ(Text(r, 1, 1), "\xB3") << r;
    EXPECT_EQ(Text(r, 80, 1), "\xB3") << r;
  }
  EXPECT_EQ(Row(14), std::string(80, ' '));
}

TEST_F(MainStatusTest, CurrentNameBlock) {
  std::string name;
  RdQmmCurName(name);
  // Without a valid marker the name is 18 spaces.
  EXPECT_EQ(name, std::string(18, ' '));
  WriteNameBlock(win_->mem, ".\\Z9");
  win_->mem[0x7F10] = 0;  // a zero byte is taken as a character like any other
  RdQmmCurName(name);
  ASSERT_EQ(name.size(), 19u);
  EXPECT_EQ(name.substr(0, 4), ".\\Z9");
  // The zero byte at 0x7F10 lands at index 12 of the 19-character name.
  EXPECT_EQ(name[12], '\0');
}

// The same against the simulated unit, whose boot writes the name block.
class MainStatusSimTest : public SimTest {};

TEST_F(MainStatusSimTest, NameBlockOfTheUnitShowsInCur) {
  G.gEnN4M = 0;
  DisMainStatus(0x7F00);
  // Before the block is written, Cur is blank.
  EXPECT_EQ(Text(3, 31, 21), "Cur:" + std::string(17, ' '));
  const uint8_t block[] = {0x78, 0x56, 0x34, 0x12, '.', '\\', 'Q', 'A'};
  for (uint32_t i = 0; i < sizeof block; ++i) Sim().Poke(0x7F00 + i, 1, block[i]);
  for (uint32_t i = sizeof block; i < 23; ++i) Sim().Poke(0x7F00 + i, 1, ' ');
  Screen().Cls();
  DisMainStatus(0x7F00);
  EXPECT_EQ(Text(3, 31, 21), "Cur:QA" + std::string(15, ' '));
  EXPECT_EQ(Text(5, 2, 39), "  7F00   78 56 34 12 2E 5C 51 41 20 20 ");
  // The ASCII column of the dump shows the marker and name bytes as characters.
  EXPECT_EQ(Text(5, 62, 9), "xV4..\\QA ");
}

TEST_F(MainStatusSimTest, TheGenlockFieldShowsTheUnitsReferenceAndLock) {
  struct Case {
    const char* scenario;
    const char* field;
  } cases[] = {
      {"", "Glk:S1 "},  // the healthy unit: a 625i reference, locked
      {"genlock.std = 1080p50", "Glk:S7 "},
      {"genlock.lock = unlocked", "Glk:S1!"},
      {"genlock.ref = none", "Glk:Sx!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    // Each scenario reconfigures the simulated unit, so the field reflects that unit's genlock
    // reference and lock state.
    InstallSim(c.scenario);
    G.gEnN4M = 1;
    Screen().Cls();
    DisMainStatus(0);
    EXPECT_NE(Row(2).find(c.field), std::string::npos) << Row(2);
  }
}

}  // namespace
