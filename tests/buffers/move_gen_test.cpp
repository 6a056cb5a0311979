// The move block and pattern generator menus against the simulated unit: their screens
// and keys, the counting pattern in picture memory, the move generator's register
// writes field by field, the restored pictures it moves and plays, the status loops; and
// the helpers of the group that no menu reaches.
#include "buffers/move_gen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "buffers/buffer_tests.h"
#include "console/keycodes.h"
#include "frames.h"
#include "host_files.h"
#include "key_on_screen.h"
#include "menu_checks.h"
#include "platform/paths.h"
#include "settings/global_vars.h"
#include "sim/host_cpu.h"
#include "sim/host_generators.h"
#include "sim/host_services.h"
#include "sim/host_space.h"
#include "sim_fixture.h"

namespace {

using W = sim::HostGenerators::RegWrite;

// Tests that loop over cases call Install again for each one, so every case starts on a fresh
// simulator with empty Writes and Moves.
class MoveGenTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Install("");
  }
  void Install(const std::string& scenario) {
    // The genlock counter read less often: the field waits cost little.
    InstallSim("genlock.read_ns = 20000\n" + scenario);
    // The globals are set again after every InstallSim, so each case runs with the same settings.
    G.gEnQ3M = 1;
    G.gMod0 = 0, G.gMod1 = 3;
    G.gNmmChPerMod = 1;
    G.gNmmFwOpMode = 0;
    G.gSlowDecMode = 0;
    G.gCodExtLC = 0;
    G.gCodAddInc = 0x1000;
    G.gQ3mTDCh = 1;
  }
  sim::HostGenerators& Gen() { return *Sim().Find<sim::HostGenerators>(); }
  sim::HostServices& Services() { return *Sim().Find<sim::HostServices>(); }
  sim::HostCpu& Cpu() { return *Sim().Find<sim::HostCpu>(); }
  sim::PictureMemory::Burst Burst(uint32_t b) { return Services().Hbuf().Read(b); }
  // Burst b as the counting pattern of key 0 leaves it: long k of the 8 bursts is k, the
  // first byte of each long the most significant.
  static sim::PictureMemory::Burst PatternBurst(uint32_t b) {
    sim::PictureMemory::Burst out{};
    for (uint32_t w = 0; w < 32; ++w) out[4 * w + 3] = uint8_t(((b - 0x1000) % 8) * 32 + w);
    return out;
  }
  // A picture file of one field of kind 0x5A holding the bytes.
  void PutPicture(const std::string& name, const std::string& bytes) {
    // The line count is the byte count divided by 8, rounded up: 301 bytes give 38. The data is
    // padded to 2048 bytes for each 256 lines, so 38 lines take one 2048-byte block after the
    // 8-byte header.
    const int lc = int((bytes.size() + 7) / 8);
    std::string file{char(0x5A), 1, 2, 3, char(lc >> 8), char(lc & 0xFF), 0, 4};
    std::string records = bytes;
    records.resize(size_t((lc + 255) / 256) * 2048, '\0');
    WriteRaw(progDir_ + "/" + name, file + records);
  }
  // The moves as (source, destination, count, field).
  std::vector<std::array<uint32_t, 4>> Moves() {
    std::vector<std::array<uint32_t, 4>> out;
    for (const auto& m : Gen().Moves()) out.push_back({m.source, m.dest, m.count, uint32_t(m.field)});
    return out;
  }
};

TEST_F(MoveGenTest, MoveBlockMenuAsDrawnAndItsKeys) {
  // x reaches no handler, and q ends the menu.
  Press({"x", "q"});
  TestMoveBlock();
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "buffers/snapshots/move_block.txt"));
  // Maps each key to the handler name it reaches, where an empty name means the key reaches none.
  ExpectKeysReach(MoveBlockKeys(), {{"0", "MbWritePattern"},
                                    {"1", "MbSetupBw"},
                                    {"2", "MbSetupGen"},
                                    {"3", "MbStopGen"},
                                    {"4", "MbPlayMix"},
                                    {"5", "MbPlayPic"},
                                    {"6", ""},
                                    {"s", "MbStatus"},
                                    {"S", "MbStatus"},
                                    {"q", "quit"},
                                    {"Q", "quit"},
                                    {KeyEsc, ""}});
}

TEST_F(MoveGenTest, PatGenMenuAsDrawnAndItsKeys) {
  Press({"x", "Q"});
  TestPatGen();
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "buffers/snapshots/pat_gen.txt"));
  ExpectKeysReach(PatGenKeys(), {{"s", "PgSelect"},
                                 {"S", "PgSelect"},
                                 {"e", "PgErrorStatus"},
                                 {"E", "PgErrorStatus"},
                                 {"q", "quit"},
                                 {"Q", "quit"},
                                 {"1", ""},
                                 {KeyEsc, ""}});
}

// 1024 copies of eight bursts each make 8192 bursts, which is 0x1000 through 0x2FFF. Burst 0x3000
// stays zero.
TEST_F(MoveGenTest, Key0FillsTheCountingPatternOnceAndCopiesItFromTheMailbox) {
  const long before = Cpu().Runs(0xA5);
  // A key while the copies run would stop them.
  Press({"0"});
  // The q is delayed ten seconds so it does not stop the copies.
  PressAt(NowMs() + 10000, "q");
  TestMoveBlock();
  EXPECT_EQ(Cpu().Runs(0xA5) - before, 1024);
  for (uint32_t b = 0x1000; b < 0x3000; ++b) ASSERT_EQ(Burst(b), PatternBurst(b)) << std::hex << b;
  EXPECT_EQ(Burst(0x1001)[3], 0x20);
  EXPECT_EQ(Burst(0x3000), sim::PictureMemory::Burst{});
}

TEST_F(MoveGenTest, Key0StoppedByAKeyLeavesThePatternUpToTheLastCopyShown) {
  KeyOnScreen& op = KeyOnScreen::Install(Keys());
  // When the progress counter at row 1, column 70 shows 00000010, an x is typed. The q follows
  // once the menu title is back.
  op.When(1, 70, "00000010", "x").When(1, 1, "Test Move Block:", "q");
  Press({"0"});
  TestMoveBlock();
  EXPECT_EQ(op.Fired(), 2u);
  // Copy 0x10 finished and copy 0x11 did not. Burst 0x1087 matches PatternBurst(0x1007) because
  // the pattern repeats every eight bursts.
  EXPECT_EQ(Burst(0x1000 + 8 * 0x10 + 7), PatternBurst(0x1007));
  EXPECT_EQ(Burst(0x1000 + 8 * 0x11), sim::PictureMemory::Burst{});
}

TEST_F(MoveGenTest, SetUpKeysWriteTheirMovesAtLine50OfEachField) {
  // Writes are (register, width, value). Each field gets control 0x90 or 0x80, then fifteen moves
  // of 625 bursts and one of 475, 9850 bursts in all, after the source and destination are set
  // once.
  const std::vector<W> bw = [] {
    std::vector<W> w{{0xC0, 4, 0x1000}, {0xC4, 4, 0x5000}};
    for (uint32_t control : {0x90u, 0x80u}) {
      w.push_back({0xCA, 2, control});
      for (int k = 0; k < 15; ++k) w.push_back({0xC8, 2, 625});
      w.push_back({0xC8, 2, 475});
    }
    return w;
  }();
  struct Case {
    const char* key;
    std::vector<W> writes;
    std::vector<std::array<uint32_t, 3>> moves;  // of each field
  } cases[] = {
      {"1", bw, std::vector<std::array<uint32_t, 3>>(15, {0x1000, 0x5000, 625})},
      {"2",
       {{0xCA, 2, 0x90}, {0xC0, 4, 0x1000}, {0xC4, 4, 0x5000}, {0xC8, 2, 4}, {0xC0, 4, 0x40001000}, {0xC4, 4, 0x6000},
        {0xC8, 2, 4}, {0xCA, 2, 0x80}, {0xC0, 4, 0x1000}, {0xC4, 4, 0x5000}, {0xC8, 2, 4}, {0xC0, 4, 0x40001000},
        {0xC4, 4, 0x6000}, {0xC8, 2, 4}},
       {{0x1000, 0x5000, 4}, {0x40001000, 0x6000, 4}}},
      {"3",
       {{0xCA, 2, 0x90}, {0xC0, 4, 0x40000000}, {0xC8, 2, 0}, {0xCA, 2, 0x80}, {0xC0, 4, 0x40000000}, {0xC8, 2, 0}},
       {{0x40000000, 0, 0}}},
  };
  // The final 475-burst move is added here because the initializer above could only repeat the
  // 625-burst move.
  cases[0].moves.push_back({0x1000, 0x5000, 475});
  for (Case& c : cases) {
    Install("");
    Press({c.key, "q"});
    TestMoveBlock();
    EXPECT_EQ(Gen().Writes(), c.writes) << c.key;
    std::vector<std::array<uint32_t, 4>> moves;
    // The same moves are expected in field 0 and then in field 1.
    for (uint32_t field : {0u, 1u})
      for (const auto& m : c.moves) moves.push_back({m[0], m[1], m[2], field});
    EXPECT_EQ(Moves(), moves) << c.key;
  }
}

TEST_F(MoveGenTest, TheBandwidthMovesCopyThePattern) {
  Press({"0"});
  PressAt(NowMs() + 10000, "1");
  PressAt(NowMs() + 20000, "q");
  TestMoveBlock();
  // Every bandwidth move has the same source and destination, so only the first 625 bursts are
  // ever copied, however many moves run.
  for (uint32_t b = 0; b < 625; ++b) ASSERT_EQ(Burst(0x5000 + b), PatternBurst(0x1000 + b)) << b;
  EXPECT_EQ(Burst(0x5000 + 625), sim::PictureMemory::Burst{});
}

TEST_F(MoveGenTest, PlayKeysRestoreMoveAndPlayFromTheDestination) {
  struct Case {
    const char* key;
    const char* file;  // as it lies in the folder
    std::vector<std::array<uint32_t, 3>> moves;
  } cases[] = {
      {"4", "J-MIX8.F3M", {{0x40197000, 0x1B7000, 0x800}}},
      {"5", "j-Pic8.f3m", {{0x197000, 0x1B7000, 0x800}, {0x401B7000, 0x197000, 0x800}}},
  };
  for (const Case& c : cases) {
    Install("");
    // Removes any file left by an earlier case. The folder names differ in case from the names the
    // keys load.
    plat::Kill(c.file);
    const std::string picture = std::string(300, 'p') + c.key;
    PutPicture(c.file, picture);
    Press({c.key, "q"});
    TestMoveBlock();
    EXPECT_EQ(Keys().Left(), 0u);
    std::vector<std::array<uint32_t, 4>> moves;
    for (uint32_t field : {0u, 1u})
      for (const auto& m : c.moves) moves.push_back({m[0], m[1], m[2], field});
    EXPECT_EQ(Moves(), moves) << c.key;
    // The restored picture has to lie at both addresses after the run.
    for (uint32_t at : {0x197000u, 0x1B7000u})
      for (size_t i = 0; i < picture.size(); ++i)
        ASSERT_EQ(Services().Hbuf().Byte(at, uint32_t(i)), uint8_t(picture[i])) << c.key << std::hex << at << i;
    ASSERT_FALSE(Services().CodecStarts().empty());
    const auto& start = Services().CodecStarts().back();
    EXPECT_EQ(start.code, 0xA1);
    std::vector<int> bytes;
    for (int i = 2; i <= 12; ++i) bytes.push_back(start.At(i));
    EXPECT_EQ(bytes, (std::vector<int>{1, 0, 1, 0, 1, 0, 0x00, 0x70, 0x1B, 0x00, 2})) << c.key;
    plat::Kill(c.file);
  }
}

TEST_F(MoveGenTest, PlayKeyWithoutItsFileSaysSoAndGoesOn) {
  Frames& frames = Frames::Install();
  Press({"4", "x", "q"});
  TestMoveBlock();
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_TRUE(frames.Shown(24, 3, "GetF3m_Sub - File not found j-mix8.f3m", 15, 12));
  // Even without the file, two moves are recorded.
  EXPECT_EQ(Gen().Moves().size(), 2u);
}

TEST_F(MoveGenTest, StatusPrintsTheControlWordOncePerFieldUntilAKey) {
  KeyOnScreen& op = KeyOnScreen::Install(Keys());
  int64_t first = 0, third = 0;
  std::vector<std::string> rows;
  // Rule 1 notes the time the first status line appears on row 19. Rule 2 types x at the third
  // line on row 21 and keeps rows 18..22, and rule 3 quits once the menu is back.
  op.When(19, 1, "status: 128", "", [&] { first = NowMs(); })
      .When(21, 1, "status: 128", "x",
            [&] {
              third = NowMs();
              for (int r = 18; r <= 22; ++r) rows.push_back(Row(r));
            })
      .When(1, 1, "Test Move Block:", "q");
  Press({"1", "S"});
  TestMoveBlock();
  EXPECT_EQ(op.Fired(), 3u);
  // Pads a row's text to the 80-column width.
  auto line = [](const std::string& t) { return t + std::string(80 - t.size(), ' '); };
  EXPECT_EQ(rows, (std::vector<std::string>{line(""), line("status: 128"), line("status: 128"), line("status: 128"),
                                            line("")}));
  // Two fields of 20 ms (625 lines, 50 fields a second) between the first and the third.
  EXPECT_GE(third - first, 39);
  EXPECT_LE(third - first, 41);
}

TEST_F(MoveGenTest, PatGenSelectionWritesTheTypedHexadecimal) {
  // J reaches no handler in this menu. The selection takes the hex text 1a and writes 0x1A to
  // register 0x104.
  Press({"J"});
  Keys().Type("S");
  Keys().Type("1a \r");
  Press({"q"});
  TestPatGen();
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(Gen().Writes(), (std::vector<W>{{0x104, 2, 0x1A}}));
}

TEST_F(MoveGenTest, PatGenErrorStatusShowsTheStatusUntilAKey) {
  struct Case {
    const char* scenario;
    std::string shown;
  } cases[] = {
      {"", "status:C0"}, {"host.patgen.status = 0xC3\n", "status:C3"}, {"host.patgen.status = 5\n", "status:5"}};
  for (const Case& c : cases) {
    Install(c.scenario);
    KeyOnScreen& op = KeyOnScreen::Install(Keys());
    std::vector<std::string> rows;
    op.When(6, 1, c.shown, "x", [&] {
        for (int r = 1; r <= 7; ++r) rows.push_back(Row(r).substr(0, 14));
      }).When(1, 1, "Test Pattern Generator:", "q");
    Press({"e"});
    TestPatGen();
    EXPECT_EQ(op.Fired(), 2u) << c.shown;
    EXPECT_EQ(rows, (std::vector<std::string>{"b7   = pvid   ", "b6   = vlock  ", "b5   = erpvid ", "b4-0 = crcerr ",
                                              std::string(14, ' '), (c.shown + "              ").substr(0, 14),
                                              std::string(14, ' ')}))
        << c.shown;
    ASSERT_FALSE(Gen().Writes().empty());
    // Every write the error status makes is the value 0 to register 0x105.
    for (const W& w : Gen().Writes()) EXPECT_EQ(w, (W{0x105, 2, 0})) << c.shown;
  }
}

// The acquisition memory as a test device: a write of 0xFE selects the entry, reads of
// 0xFC give its bytes one after the other (with a high byte that the dump drops).
class AcqMemory final : public sim::SpaceDevice {
 public:
  // Takes 0xFA..0xFF, and all accesses other than reads of 0xFC fall through to plain memory.
  explicit AcqMemory(sim::HostSpace& space) : space_(space) { space.Attach(0xFA, 0xFF, *this); }
  uint32_t Read(uint32_t address, int width) override {
    if (address != 0xFC) return space_.Plain(address, width);
    // The low byte is the entry index * 0x20 plus how many 0xFC reads the entry has had, and
    // 0xAB00 is the high byte the dump drops.
    return 0xAB00u | uint32_t((index_ * 0x20 + next_++) & 0xFF);
  }
  void Write(uint32_t address, int width, uint32_t value) override {
    space_.SetPlain(address, width, value);
    // A write to 0xFE selects entry value and restarts its byte count.
    if (address == 0xFE) index_ = int(value), next_ = 0;
  }

 private:
  sim::HostSpace& space_;
  int index_ = 0, next_ = 0;
};

TEST_F(MoveGenTest, AcquisitionDumpWritesEighteenBytesAnEntry) {
  AcqMemory acq(Cpu().Space());
  // Answers the prompt with 12, which ends up at 0xFA. The three entries 0..2 leave 2 at 0xFE.
  Keys().Type("12\r");
  Press({"x"});
  AcqDumpToFile(3);
  EXPECT_EQ(Cpu().Space().Plain(0xFA, 2), 12u);
  EXPECT_EQ(Cpu().Space().Plain(0xFE, 2), 2u);
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadLines("Anac.tbl", lines));
  std::vector<std::string> expected(3);
  for (int e = 0; e < 3; ++e)
    for (int k = 0; k < 18; ++k) {
      static const char* kDigits = "0123456789ABCDEF";
      const int v = (e * 0x20 + k) & 0xFF;
      // For entry 1 and byte 0 the value is 0x20, printed as 20.
      expected[size_t(e)] += std::string(k ? " " : "") + kDigits[v >> 4] + kDigits[v & 15];
    }
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(Row(1).substr(0, 11), "Analyse Q3m");
  EXPECT_EQ(Text(1, 60, 2), " 2");
  EXPECT_EQ(Text(8, 1, 4), "Done");
}

TEST(MoveGenHelpers, RateLabels) {
  const std::pair<std::pair<int, int>, const char*> cases[] = {
      {{0, 0}, " 270/IN270-540"},   {{1, 1}, " 540/IN270-1485"}, {{2, 0}, " 742/IN270-540"},
      {{3, 5}, "1485/IN270-1485"}, {{4, 0}, "2970/IN270-540"},  {{5, 0}, "????" "/IN270-540"},
      {{-1, 1}, "????" "/IN270-1485"}};
  for (const auto& [args, label] : cases) EXPECT_EQ(RateLabel(args.first, args.second), label) << args.first;
}

// A group of four starting at index i is reversed only when i+3 is at most min(count, size-1).
// Count 7 reverses 4..7 because 7 ≤ 7, while count 6 leaves that group alone. Sizes under four and
// negative counts change nothing.
TEST(MoveGenHelpers, LongOrderSwapReversesWholeGroupsOfFour) {
  struct Case {
    size_t size;
    int count;
    std::vector<int32_t> after;
  } cases[] = {
      {10, 8, {3, 2, 1, 0, 7, 6, 5, 4, 8, 9}},  // count 8: up to index 7
      {10, 7, {3, 2, 1, 0, 7, 6, 5, 4, 8, 9}},
      {10, 6, {3, 2, 1, 0, 4, 5, 6, 7, 8, 9}},
      {10, 2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {10, 100, {3, 2, 1, 0, 7, 6, 5, 4, 8, 9}},  // limited to index 9, then 7
      {8, 100, {3, 2, 1, 0, 7, 6, 5, 4}},
      {3, 3, {0, 1, 2}},
      {10, -4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> longs(c.size);
    for (size_t i = 0; i < c.size; ++i) longs[i] = int32_t(i);
    SwapLongOrder(longs, c.count);
    EXPECT_EQ(longs, c.after) << c.size << " " << c.count;
  }
}

}  // namespace
