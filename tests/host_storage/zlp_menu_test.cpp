// The "Test Q4M ZLP" register window against the simulated host processor: its screen and
// keys, the base and offset it keeps, and the accesses and loops of its keys.
#include "host_storage/zlp_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keycodes.h"
#include "host_storage/host_storage_menus.h"
#include "menu_checks.h"
#include "screen_log.h"
#include "settings/global_vars.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"

namespace {

// Keeps every access to a range of the host space, in order, as plain memory.
class AccessLog final : public sim::SpaceDevice {
 public:
  struct Access {
    bool write;
    uint32_t address;
    int width;
    uint32_t value;
  };
  uint32_t Read(uint32_t address, int width) override {
    log.push_back({false, address, width, 0});
    return 0;
  }
  void Write(uint32_t address, int width, uint32_t value) override { log.push_back({true, address, width, value}); }
  std::vector<Access> log;
};

class ZlpMenuTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    G.gEnQ3M = 3;
    // As the host board's detection leaves them.
    G.gFpgaHbufBase = int32_t(0xFF200000u);
    G.gPcDprBase = int32_t(0xFF220000u);
    G.gCodVidBase = int32_t(0xFF230000u);
    G.gFpgaCtlReg = int32_t(0xFF238000u);
    log_ = &ScreenLog::Install();
  }
  sim::HostCpu& Cpu() { return *Sim().Find<sim::HostCpu>(); }
  sim::HostSpace& Space() { return Cpu().Space(); }
  // The screen until the keys run out, as it stood at the last wait.
  void RunUntilWait(std::initializer_list<std::string> keys) {
    Press(keys);
    // TestZlp waits for a key once the pressed keys are used up, and the simulated platform then
    // throws KeysExhausted, so the screen stays as it stood at that last wait.
    EXPECT_THROW(TestZlp(), plat::KeysExhausted);
  }
  // The screen on the keys, which end with its quit key; every key must be used.
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    // Unlike RunUntilWait, TestZlp has to return by itself here, so the key list must end with q
    // or Q.
    TestZlp();
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // The rows of 2 to 6 that carry the ">" mark.
  std::vector<int> Marked() const {
    // All 25 rows are scanned, not only rows 2 to 6, so a mark on any other row would also fail
    // the comparison.
    std::vector<int> rows;
    for (int r = 1; r <= 25; ++r)
      if (Text(r, 1, 1) == ">") rows.push_back(r);
    return rows;
  }
  // Whether some screen shown held the text at the start of the row.
  bool Showed(int row, const std::string& text) const {
    // rfind(text, 0) == 0 is a prefix test on the logged screens; the row number is 1-based, so
    // row 21 is element 20.
    for (const std::vector<std::string>& s : log_->screens)
      if (s[size_t(row - 1)].rfind(text, 0) == 0) return true;
    return false;
  }

  // Set by SetUp; the log keeps every screen the menu drew, which is what Showed searches.
  ScreenLog* log_ = nullptr;
};

TEST_F(ZlpMenuTest, ScreenAndKeys) {
  // With no keys, this is the screen exactly as it first opens.
  RunUntilWait({});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "host_storage/snapshots/zlp_menu.txt"));
  EXPECT_EQ(Text(1, 52, 12), "Test Q4M ZLP");
  // The first base on row 2 is gFpgaHbufBase, shown as FF20.0000.
  EXPECT_EQ(Text(2, 6, 9), "FF20.0000");
  // Row 19 is the current address; at opening it is gFpgaCtlReg with offset 0.
  EXPECT_EQ(Text(19, 19, 8), "FF238000");
  // Row 5 is the row that goes with the control register base; the later cases put F on row 2, p
  // on row 3, V on row 4 and i on row 6.
  EXPECT_EQ(Marked(), std::vector<int>{5});
  // An empty routine name means the key reaches no routine; GAndUnknownKeysOnlyRedraw checks that
  // such keys only redraw.
  ExpectKeysReach(TestZlpKeys(), {{plat::KeyCode(KeyF1), "ZlpRegionBase"},
                                  {plat::KeyCode(KeyF4), "ZlpRegionBase"},
                                  {plat::KeyCode(KeyF5), "ZlpRegionDump"},
                                  {plat::KeyCode(KeyF6), "ZlpDdrFill"},
                                  {plat::KeyCode(KeyF7), "ZlpDdrFill"},
                                  {"f", "ZlpBlockBase"},
                                  {"P", "ZlpBlockBase"},
                                  {"v", "ZlpBlockBase"},
                                  {"A", "ZlpBlockBase"},
                                  {"i", "ZlpBlockBase"},
                                  {"U", "ZlpAskOffset"},
                                  {"e", "ZlpAskAddress"},
                                  {"r", "ZlpReadOnce"},
                                  {"Y", "ZlpReadOnce"},
                                  {"o", "ZlpReadOnce"},
                                  {"S", "ZlpReadByteLoop"},
                                  {"z", "ZlpReadWordLoop"},
                                  {"0", "ZlpReadLongLoop"},
                                  {"b", "ZlpWriteByte"},
                                  {"C", "ZlpWriteByteLoop"},
                                  {"w", "ZlpWriteWord"},
                                  {"X", "ZlpWriteWordLoop"},
                                  {"l", "ZlpWriteLong"},
                                  {"M", "ZlpWriteLongLoop"},
                                  {"d", "ZlpWriteCountLoop"},
                                  {"q", "quit"},
                                  {"Q", "quit"},
                                  {"G", ""},
                                  {plat::KeyCode(KeyEsc), ""},
                                  {plat::KeyCode(KeyF8), ""}});
}

TEST_F(ZlpMenuTest, ANewBaseTakesTheOffsetBackToZero) {
  // A case gives the keys, the offset expected on row 18, the current address expected on row 19
  // and the rows expected to carry the mark.
  struct Case {
    std::initializer_list<std::string> keys;
    const char* offset;
    const char* current;
    std::vector<int> marked;
  };
  // The current address is the base plus the offset: U 10 on FF238000 gives FF238010. Choosing the
  // base already in use keeps the offset, as with E to ff238000 or F2 twice, which gives 20000008.
  // A different base resets the offset to 0, so F3 gives 40000000. E with an empty entry gives 0,
  // E " 1234abcd " is trimmed and shown in capitals, and U followed by Enter alone sets the offset
  // to 0.
  const Case cases[] = {
      {{"U", "10", "Enter"}, "00000010", "FF238010", {5}},
      {{"U", "10", "Enter", "a"}, "00000010", "FF238010", {5}},
      {{"U", "10", "Enter", "E", "ff238000", "Enter"}, "00000010", "FF238010", {5}},
      {{"U", "10", "Enter", "F"}, "00000000", "FF200000", {2}},
      {{"U", "10", "Enter", "p"}, "00000000", "FF220000", {3}},
      {{"U", "10", "Enter", "V"}, "00000000", "FF230000", {4}},
      {{"U", "10", "Enter", "i"}, "00000000", "FF238001", {6}},
      {{"U", "10", "Enter", "F3"}, "00000000", "40000000", {}},
      {{"F2", "U", "8", "Enter", "F2"}, "00000008", "20000008", {}},
      {{"U", "10", "Enter", "E", "Enter"}, "00000000", "00000000", {}},
      {{"E", " 1234abcd ", "Enter", "U", "Enter"}, "00000000", "1234ABCD", {}},
      {{"U", "FFFFFFFF", "Enter", "F4", "U", "20", "Enter"}, "00000020", "60000020", {}},
  };
  // Each case is a fresh call to TestZlp, so no state carries over from the case before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    RunUntilWait(c.keys);
    EXPECT_EQ(Text(18, 19, 8), c.offset);
    EXPECT_EQ(Text(19, 19, 8), c.current);
    EXPECT_EQ(Marked(), c.marked);
  }
  // Every opening starts again at the control register with no offset.
  RunUntilWait({});
  // Even after the cases, a new opening is back at FF238000.
  EXPECT_EQ(Text(19, 19, 8), "FF238000");
}

TEST_F(ZlpMenuTest, ReadsShowTheValueAtTheCurrentAddress) {
  // With F3's base 0x40000000 and offset 0x10, the reads hit this long. The byte read gives EF and
  // the word read gives CDEF, so narrower reads return the low end of the value.
  Space().Write(0x40000010, 4, 0x89ABCDEF);
  Run({"F3", "U", "10", "Enter", "R", "x", "Y", "x", "O", "x", "q"});
  EXPECT_TRUE(Showed(21, "  Read byte: EF"));
  EXPECT_TRUE(Showed(21, "  Read word: CDEF"));
  EXPECT_TRUE(Showed(21, "  Read long: 89ABCDEF"));
  // Each of the three read keys runs its own host command exactly once.
  EXPECT_EQ(Cpu().Runs(0x86), 1);
  EXPECT_EQ(Cpu().Runs(0x87), 1);
  EXPECT_EQ(Cpu().Runs(0x88), 1);
}

TEST_F(ZlpMenuTest, WritesPutTheTypedValueAtTheCurrentAddress) {
  // The writes go to offsets 0, 4 and 8 from 0x40000000. H1FF keeps only the byte FF, H12345 keeps
  // only the word 2345, and -2 is stored as the long FFFFFFFE.
  Run({"F3", "B", "H1FF", "Enter", "U", "4", "Enter", "W", "H12345", "Enter", "U", "8", "Enter", "L", "-2", "Enter",
       "q"});
  EXPECT_EQ(Space().Read(0x40000000, 4), 0xFFu) << "the low byte only";
  EXPECT_EQ(Space().Read(0x40000004, 4), 0x2345u);
  EXPECT_EQ(Space().Read(0x40000008, 4), 0xFFFFFFFEu);
  // Row 21 echoes the prompt together with the text exactly as it was typed.
  EXPECT_TRUE(Showed(21, "  WrB (xx=dec, Hxx=hexa, Bxx=bin):? H1FF"));
}

TEST_F(ZlpMenuTest, TheDdrFillsNeedAnExactYAndTheDumpShowsTheirLongs) {
  // Neither "y" nor "yes" is accepted as the confirmation, so both DDR areas stay 0 and the host
  // command 0x82 never runs.
  Run({"F6", "y", "Enter", "F7", "yes", "Enter", "q"});
  for (uint32_t start : {0x40000000u, 0x60000000u})
    for (uint32_t j = 0; j < 16; ++j) EXPECT_EQ(Space().Read(start + 4 * j, 4), 0u);
  EXPECT_EQ(Cpu().Runs(0x82), 0);
  EXPECT_TRUE(Showed(1, "Write in DDR @0x40000000 - Sure [Y]? y"));
  EXPECT_TRUE(Showed(1, "Write in DDR @0x60000000 - Sure [Y]? yes"));

  // The confirmation here is "Y", and each x answers the wait that follows each fill and the dump.
  Run({"F6", "Y", "Enter", "x", "F7", "Y", "Enter", "x", "F5", "x", "q"});
  // Each fill writes 16 longs, and each long holds its own address.
  for (uint32_t start : {0x40000000u, 0x60000000u})
    for (uint32_t j = 0; j < 16; ++j) EXPECT_EQ(Space().Read(start + 4 * j, 4), start + 4 * j);
  // Each dump line is eight longs of ten characters each, "XXXXXXXX  ". Column 60 therefore starts
  // the seventh value of the second row: 0x40000000 + 4 × 14 = 0x40000038.
  const std::vector<std::string> dump = log_->With("40000000  40000004");
  ASSERT_FALSE(dump.empty());
  EXPECT_EQ(Trimmed(dump[0]), "00000000");
  EXPECT_EQ(dump[1], "00000000  00000000  00000000  00000000  00000000  00000000  00000000  00000000  ");
  // The dump shows three areas, each under a line with its start address: 0 first, then 0x40000000
  // on the seventh line, then 0x60000000 on the tenth.
  EXPECT_EQ(Trimmed(dump[6]), "40000000");
  EXPECT_EQ(dump[7].substr(0, 18), "40000000  40000004");
  EXPECT_EQ(dump[8].substr(60), "40000038  4000003C  ");
  EXPECT_EQ(Trimmed(dump[9]), "60000000");
  EXPECT_EQ(dump[10].substr(0, 8), "60000000");
}

TEST_F(ZlpMenuTest, GAndUnknownKeysOnlyRedraw) {
  RunUntilWait({});
  // The count is taken after the opening screen, so that only the host commands run by G, K and F8
  // are compared.
  const int before = Cpu().CommandsRun();
  Run({"G", "K", "F8", "q"});
  EXPECT_EQ(Cpu().CommandsRun(), before);
  EXPECT_EQ(Text(19, 19, 8), "FF238000");
}

// Each loop goes on until a key that comes 20 ms after it starts.
TEST_F(ZlpMenuTest, TheLoopsRepeatUntilAKey) {
  // Attached over the first 0x60 bytes of F3's base, the probe takes every access the loops make
  // there. Every read returns 0 and no write is kept.
  AccessLog probe;
  Space().Attach(0x40000000, 0x4000005F, probe);
  // Each run starts from F3's base. x arrives 20 ms of simulated time later to end the loop, and q
  // arrives 1 ms after that to quit the menu.
  auto loop = [&](std::initializer_list<std::string> keys) {
    probe.log.clear();
    Press({"F3"});
    Press(keys);
    PressAt(NowMs() + 20, "x");
    PressAt(NowMs() + 21, "q");
    TestZlp();
    EXPECT_EQ(Keys().Left(), 0u);
  };

  // D: the bytes 0 to 255 in turn, pass after pass.
  loop({"D"});
  // More than 256 entries proves the counter wrapped at least once; entry i must hold i % 256.
  ASSERT_GT(probe.log.size(), 256u);
  for (size_t i = 0; i < probe.log.size(); ++i) {
    EXPECT_TRUE(probe.log[i].write && probe.log[i].address == 0x40000000 && probe.log[i].width == 1);
    EXPECT_EQ(probe.log[i].value, i % 256) << i;
  }

  // M: the longs 0 to 255; the value typed takes no part.
  loop({"M", "7", "Enter"});
  // Typing 7 before the loop does not change the sequence, which still counts 0 to 255 in longs.
  ASSERT_GT(probe.log.size(), 256u);
  for (size_t i = 0; i < probe.log.size(); ++i) {
    EXPECT_TRUE(probe.log[i].write && probe.log[i].width == 4);
    EXPECT_EQ(probe.log[i].value, i % 256) << i;
  }
  EXPECT_TRUE(Showed(21, "  Long WR LOOP ----->  "));

  // 0: longs at every byte address from + 0x40 to + 0x5F.
  loop({"0"});
  ASSERT_GT(probe.log.size(), 32u);
  // A count that is a multiple of 32 means the key only ends the loop at the end of a full pass
  // over 0x40 to 0x5F.
  EXPECT_EQ(probe.log.size() % 32, 0u);
  for (size_t i = 0; i < probe.log.size(); ++i) {
    EXPECT_FALSE(probe.log[i].write);
    EXPECT_EQ(probe.log[i].address, 0x40000040 + i % 32) << i;
    EXPECT_EQ(probe.log[i].width, 4);
  }

  // S: the byte, shown at row 21.
  loop({"S"});
  EXPECT_GT(probe.log.size(), 1u);
  for (const AccessLog::Access& a : probe.log) EXPECT_TRUE(!a.write && a.address == 0x40000000 && a.width == 1);
  // The probe returns 0 for every read, so row 21 shows 00.
  EXPECT_TRUE(Showed(21, "00"));
}

TEST_F(ZlpMenuTest, TheHostLoopsRunUntilAKeyAndAreStopped) {
  struct Case {
    std::initializer_list<std::string> keys;
    uint8_t code;
    const char* line;
  };
  const Case cases[] = {
      {{"C", "H5A", "Enter"}, 0x83, "  Byte WR LOOP ----->  Loop started - Press any key to exit loop!"},
      {{"X", "H1234", "Enter"}, 0x84, "  Word WR LOOP ----->  Loop started - Press any key to exit loop!"},
      {{"Z"}, 0x8A, "  Read Word loop:  "},
  };
  // Unlike the probe loops above, these loops run as host commands. Each code runs once, and
  // LoopRunning returns to -1 once the x key stops it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Press({"F3"});
    Press(c.keys);
    Press({"x", "q"});
    TestZlp();
    EXPECT_EQ(Keys().Left(), 0u);
    EXPECT_EQ(Cpu().Runs(c.code), 1);
    EXPECT_EQ(Cpu().LoopRunning(), -1) << "stopped by the key";
    EXPECT_TRUE(Showed(21, c.line));
  }
  // The byte loop wrote 5A first and the word loop wrote 1234 later at the same address, so the
  // long read there is 0x1234.
  EXPECT_EQ(Space().Read(0x40000000, 4), 0x1234u) << "the word loop wrote last";
}

}  // namespace
