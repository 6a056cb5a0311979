// The CPU memory test menu against the simulated host processor and its memory.
#include "app/cpu_memory_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "frames.h"
#include "access/host_mailbox.h"
#include "settings/global_vars.h"
#include "console/keycodes.h"
#include "platform/keys.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"
#include "menu_checks.h"

namespace {

// Drives the CPU memory menu with timed keys, runs TestCpuMemory until Q, then checks the recorded
// screens and the simulated host memory.
class CpuMemoryTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // Installed after SimTest::SetUp, so every screen shown during the test lands in
    // frames_->shots; tests that loop over cases clear the shots themselves.
    frames_ = &Frames::Install();
  }
  sim::HostCpu& Host() { return *Sim().Find<sim::HostCpu>(); }

  // Keys one second apart, so that each arrives after the work of the one before (the
  // verify and the scan runs stop on a key that is already waiting). A text that is no
  // key name is typed character by character.
  void Script(std::initializer_list<std::string> names, int gapMs = 1000) {
    for (const std::string& n : names) {
      // Names it does not know, such as "256" or "H10", come back empty and are typed one
      // character at a time, each gapMs after the one before.
      const plat::KeyCode k = plat::KeyByName(n);
      if (!k.empty()) {
        Later(k, gapMs);
        continue;
      }
      for (char c : n) Later(std::string(1, c), gapMs);
    }
  }
  // Runs the menu on the keys given, then Q.
  void Run(std::initializer_list<std::string> names) {
    // Q is scripted after the given keys so that the menu ends once they are used.
    Script(names);
    Script({"Q"});
    TestCpuMemory();
    // A key left over means the menu ended before it read every scripted key.
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // The last screen shown (at a key read or a sleep) whose row starts with the text.
  const Frames::Shot* ShotWith(int row, const std::string& text) const {
    // Searches from the newest shot so that the latest match wins; rfind(text, 0) only matches at
    // the start of the row. nullptr means that no shot matched.
    for (auto it = frames_->shots.rbegin(); it != frames_->shots.rend(); ++it)
      if (it->RowText(row).rfind(text, 0) == 0) return &*it;
    return nullptr;
  }

  Frames* frames_ = nullptr;

 private:
  void Later(const plat::KeyCode& k, int gapMs) {
    // Each key is scheduled from whichever is later, the last key or the clock, so a script added
    // after time has passed still keeps its gap. Example: next_ at 3000, clock at 5000, gap 1000
    // gives 6000; a gap of 0 makes the key due with the one before.
    next_ = std::max(next_, NowMs()) + gapMs;
    Keys().PushAt(next_, k);
  }
  // Time of the last key scheduled, on the simulated clock in milliseconds.
  int64_t next_ = 0;
};

// A new menu's zone ends on the last byte of the memory; Z and R put it one byte lower:
// start = size x 1 MB - range - 1.
TEST_F(CpuMemoryTest, ZAndRPutTheZoneOneByteBelowThatOfANewMenu) {
  // Each case gives the keys typed, then the size, start and range the menu must show, and the
  // error text expected on row 24.
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    std::string size, start, range;
    std::string error;  // "" none
  } cases[] = {
      {"a fresh menu", {}, "256", "0FFFF000", "00001000", ""},
      {"Z 256", {"Z", "256", "Enter"}, "256", "0FFFEFFF", "00001000", ""},
      {"Z 64", {"Z", "64", "Enter"}, "64", "03FFEFFF", "00001000", ""},
      {"R 4 after S", {"S", "8", "Enter", "R", "4", "Enter"}, "256", "0FFFEFFF", "00001000", ""},
      {"R 64", {"R", "64", "Enter"}, "256", "0FFEFFFF", "00010000", ""},
      {"S 8", {"S", "8", "Enter"}, "256", "00002000", "00001000", ""},
      {"S then Z", {"S", "8", "Enter", "Z", "32", "Enter"}, "32", "01FFEFFF", "00001000", ""},
      {"S at the top", {"S", "262140", "Enter"}, "256", "0FFFF000", "00001000", ""},
      // The zone stays inside the memory, and the error line says what was used instead.
      {"R as large as the memory",
       {"Z", "32", "Enter", "R", "32768", "Enter", "x"},
       "32",
       "00000000",
       "01FFFFFF",
       "TestCpuMemory - Add range outside the memory, set to 0x01FFFFFF"},
      {"Z below the range",
       {"R", "65536", "Enter", "Z", "32", "Enter", "x"},
       "32",
       "00000000",
       "01FFFFFF",
       "TestCpuMemory - Add range outside the memory, set to 0x01FFFFFF"},
      {"S above the memory",
       {"S", "300000", "Enter", "x"},
       "256",
       "0FFFF000",
       "00001000",
       "TestCpuMemory - Start add outside the memory, set to 0x0FFFF000"},
      {"S negative",
       {"S", "-5", "Enter", "x"},
       "256",
       "00000000",
       "00001000",
       "TestCpuMemory - Start add outside the memory, set to 0x00000000"},
      {"R negative",
       {"R", "-1", "Enter", "x"},
       "256",
       "0FFFFFFF",
       "00000000",
       "TestCpuMemory - Add range outside the memory, set to 0x00000000"},
      {"Z 0 keeps the size",
       {"Z", "0", "Enter", "x"},
       "256",
       "0FFFEFFF",
       "00001000",
       "TestCpuMemory - Simms size refused (1 to 4095 MB): 0"},
      {"Z 4096 keeps the size",
       {"Z", "4096", "Enter", "x"},
       "256",
       "0FFFEFFF",
       "00001000",
       "TestCpuMemory - Simms size refused (1 to 4095 MB): 4096"},
  };
  // Each case gets a fresh simulated unit through InstallSim; next_ is not reset, and Later's max
  // with the clock keeps the keys ahead of time.
  for (const Case& c : cases) {
    InstallSim();
    frames_->shots.clear();
    for (const std::string& k : c.keys) Script({k});
    Run({});
    EXPECT_EQ(Row(1), "Test CPU MEMORY" + std::string(65, ' ')) << c.what;
    EXPECT_EQ(Row(9).substr(0, 49 + c.size.size()), "T test simms                      Z size simms= " + c.size + " ")
        << c.what;
    // Start is shown as eight hex digits; for Z 64 it is 64 x 0x100000 - 0x1000 - 1 = 0x03FFEFFF.
    EXPECT_EQ(Row(13).substr(0, 22), "S start add = " + c.start) << c.what;
    EXPECT_EQ(Row(14).substr(0, 22), "R add range = " + c.range) << c.what;
    EXPECT_EQ(Row(15).substr(0, 6), "Q quit") << c.what;
    bool shown = false;
    // The error must appear as a "TestCpuMemory - " line on row 24 with background 12 in some
    // shot; a case with no error text expects no such line.
    for (const Frames::Shot& shot : frames_->shots)
      shown = shown || (shot.RowText(24).find("TestCpuMemory - ") != std::string::npos && shot.At(24, 3).bg == 12 &&
                        shot.RowText(24).find(c.error) != std::string::npos);
    EXPECT_EQ(shown, !c.error.empty()) << c.what;
  }
}

TEST_F(CpuMemoryTest, FillThenVerifyOfTheZoneFindsNoMismatch) {
  // F fills the zone and V verifies it; x is the key read after the verify, before Q.
  Run({"F", "V", "x"});
  const Frames::Shot* s = ShotWith(2, "Verify:          U8");
  ASSERT_NE(s, nullptr);
  // Row 4, where the first mismatch line would stand, is blank.
  EXPECT_EQ(s->RowText(4).find_first_not_of(' '), std::string::npos) << "no mismatch line";
  EXPECT_EQ(s->RowText(6).substr(0, 6), "Ner 0 ");
  // The fill wrote the zone, the last byte of the memory included, and nothing around it.
  int written = 0;
  // The default zone runs from 0x0FFFF000 to the last byte below 256 MB, 4096 bytes. More than
  // 4000 non-zero bytes shows that the fill covered it.
  for (uint32_t a = 0x0FFFF000; a < 0x10000000; ++a) written += Host().Space().Read(a, 1) != 0;
  EXPECT_GT(written, 4000);
  EXPECT_NE(Host().Space().Read(0x0FFFFFFC, 4), 0u) << "the last group";
  // The group just below the zone and the word at 0x10000000, just past 256 MB, stay zero.
  EXPECT_EQ(Host().Space().Read(0x0FFFEFFC, 4), 0u);
  EXPECT_EQ(Host().Space().Read(0x10000000, 4), 0u);
}

TEST_F(CpuMemoryTest, AnInjectedBitErrorShowsOneLineWithTheBadBitInYellow) {
  // Bit 2 of the byte at 0x0FFFF805 reads back inverted.
  InstallSim("host.sdram.faults = FFFF804:400");
  Run({"F", "V", "x"});
  const Frames::Shot* s = ShotWith(2, "Verify:          U8");
  ASSERT_NE(s, nullptr);
  const std::string line = s->RowText(4);
  EXPECT_EQ(line.substr(0, 8), "FFFF804 ");
  for (int i = 0; i < 4; ++i) {
    // Each byte takes 18 characters: expected bits at 8 + 18i, read bits at 17 + 18i, each string
    // starting with bit 7. So bit 2 of byte 1 differs at string index 5.
    const std::string expected = line.substr(size_t(8 + 18 * i), 8), read = line.substr(size_t(17 + 18 * i), 8);
    for (int bit = 0; bit < 8; ++bit) {
      // At() columns are one above string offsets, so the read bits stand at columns 18 + 18i +
      // bit.
      const int col = 18 + 18 * i + bit;
      const bool bad = i == 1 && bit == 5;
      EXPECT_EQ(expected[size_t(bit)] != read[size_t(bit)], bad) << "byte " << i << " bit " << 7 - bit;
      // Only the differing bit is drawn in colour 14; every other bit is drawn in 7.
      EXPECT_EQ(s->At(4, col).fg, bad ? 14 : 7) << "byte " << i << " bit " << 7 - bit;
    }
  }
  EXPECT_EQ(s->RowText(5).find_first_not_of(' '), std::string::npos) << "one line only";
  EXPECT_EQ(s->RowText(7).substr(0, 6), "Ner 1 ");
}

TEST_F(CpuMemoryTest, TheVerifyPausesAfterSixteenMismatchesAndEscEndsIt) {
  // The first 20 groups of the zone are faulty.
  std::string faults;
  char buf[16];
  // One fault per group for 20 groups from the zone start, giving " FFFF000:1 FFFF004:1 ..." up to
  // 0x0FFFF04C.
  for (uint32_t a = 0x0FFFF000; a < 0x0FFFF000 + 20 * 4; a += 4) {
    std::snprintf(buf, sizeof buf, " %X:1", a);
    faults += buf;
  }
  struct Case {
    const char* key;
    std::string ner;
    int row;
  } cases[] = {{"Esc", "Ner 16", 3}, {"x", "Ner 20", 10}};
  for (const Case& c : cases) {
    InstallSim("host.sdram.faults =" + faults);
    frames_->shots.clear();
    Run({"F", "V", c.key, "x"});
    // While it is paused, the sixteenth mismatch, 0x0FFFF000 + 15 x 4 = 0x0FFFF03C, stands on row
    // 19, with the first still on row 4.
    const Frames::Shot* paused = ShotWith(19, "FFFF03C ");
    ASSERT_NE(paused, nullptr) << c.key;
    EXPECT_EQ(paused->RowText(4).substr(0, 8), "FFFF000 ") << c.key;
    const Frames::Shot* end = ShotWith(c.row, "Ner");
    ASSERT_NE(end, nullptr) << c.key;
    EXPECT_EQ(end->RowText(c.row).substr(0, c.ner.size() + 1), c.ner + " ") << c.key;
  }
}

TEST_F(CpuMemoryTest, AKeyWaitingStopsTheVerifyAfterTheGroupAtHand) {
  InstallSim("host.sdram.faults = FFFF004:1");
  Script({"F", "V"});
  // With a gap of 0 the key is due with V itself, so it is waiting when the first group is done.
  // The faulty group at 0x0FFFF004 is then never read, and y is the key after the result.
  Script({"x"}, 0);  // typed with the V: waiting when the first group is done
  Run({"y"});
  const Frames::Shot* s = ShotWith(6, "Ner");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->RowText(6).substr(0, 6), "Ner 0 ") << "the faulty second group was not reached";
}

TEST_F(CpuMemoryTest, AKeyTypedDuringALongVerifyStopsItSoon) {
  // A zone of 64 KB: 16384 groups, about 200 ms of the clock; the key comes 20 ms in.
  Script({"R", "64", "Enter", "F", "V"});
  Script({"x"}, 20);
  Run({"y"});
  const Frames::Shot* s = ShotWith(6, "Ner");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->RowText(6).substr(0, 6), "Ner 0 ");
  // Host command 0x86 runs once per byte read, so runs / 4 is the number of groups read.
  const long groups = Host().Runs(0x86) / 4;  // bytes read one by one
  EXPECT_GT(groups, 100) << "the verify ran until the key came";
  // More than 100 groups shows that the verify was still running 20 ms in; fewer than half shows
  // that it stopped well before the end.
  EXPECT_LT(groups, 16384 / 2) << "and stopped soon after it";
}

TEST_F(CpuMemoryTest, TheModuleCheckShowsEachMegabyteAndMarksABadByte) {
  // All bits of the third byte of megabyte 2 read back inverted.
  InstallSim("host.sdram.size = 4\nhost.sdram.faults = 200000:FF0000");
  Run({"Z", "4", "Enter", "T", "x"});
  const Frames::Shot* s = ShotWith(6, "                              <U8>");
  ASSERT_NE(s, nullptr);
  for (int mb = 0; mb < 4; ++mb) {
    // Row 1 + mb shows megabyte mb: its address in decimal (2097152 for mb 2) twice, in 14-column
    // fields, then four 12-column cells from offset 28.
    const std::string line = s->RowText(1 + mb), addr = " " + std::to_string(mb << 20);
    EXPECT_EQ(line.substr(0, 28), addr + std::string(14 - addr.size(), ' ') + addr + std::string(14 - addr.size(), ' '));
    for (int k = 0; k < 4; ++k) {
      // Read value at cell offsets 2 and 3, expected value at 5 and 6. The marks read "=" when
      // they match and "!", "-", "!" when they do not; the bad byte differs in all eight bits, XOR
      // 0xFF.
      const std::string cell = line.substr(size_t(28 + 12 * k), 12);
      const bool bad = mb == 2 && k == 2;
      const std::string read = cell.substr(2, 2), want = cell.substr(5, 2);
      if (bad) {
        EXPECT_EQ(cell.substr(0, 2) + cell.substr(4, 1) + cell.substr(7), " !-!    ") << cell;
        EXPECT_EQ(std::stoi(read, nullptr, 16) ^ std::stoi(want, nullptr, 16), 0xFF) << cell;
      } else {
        EXPECT_EQ(cell.substr(0, 2) + cell.substr(4, 1) + cell.substr(7), "  =     ") << cell;
        EXPECT_EQ(read, want) << "megabyte " << mb << " byte " << k;
      }
    }
  }
  // Row 7, below the four megabyte rows, counts the bad bytes: one here.
  EXPECT_EQ(s->RowText(7).substr(0, 11), " 1 errors !");
  // The values depend on the address alone: other megabytes hold other values.
  EXPECT_NE(s->RowText(1).substr(28), s->RowText(2).substr(28));
}

TEST_F(CpuMemoryTest, TheFullScanRunsTheAskedNumberOfRunsAndStopsOnErrors) {
  struct Case {
    const char* answer;
    const char* faults;
    // runs is the number of host commands expected: a blank answer runs once, 20000 is cut to
    // 9999, and a run with errors stops after the first of the 5 asked.
    int runs;
    std::string count, last;
  } cases[] = {
      {"", "", 1, "Number of test: 1", "It:0001  Number of error: 0"},
      {"3", "", 3, "Number of test: 3", "It:0003  Number of error: 0"},
      {"20000", "", 9999, "Number of test: 9999", "It:9999  Number of error: 0"},
      {"5", "100:1 FFFFFFC:3", 1, "Number of test: 5", "It:0001  Number of error: 2"},
  };
  for (const Case& c : cases) {
    InstallSim(std::string("host.sdram.faults = ") + c.faults);
    frames_->shots.clear();
    Script({"A"});
    if (*c.answer) Script({c.answer});
    Script({"Enter"});
    // A run with errors ends with an error status, which the mailbox wait shows first.
    if (*c.faults) Script({"F9"});
    Run({"x"});
    EXPECT_EQ(Host().CommandsRun(), c.runs) << c.answer;
    // Many runs scroll the screen: the end line stands on row 24.
    const int row = c.runs < 10 ? 8 + c.runs : 24;
    const Frames::Shot* s = ShotWith(row, "End of test or Error detected: Press any key");
    ASSERT_NE(s, nullptr) << c.answer;
    EXPECT_EQ(s->RowText(row - 2).substr(0, c.last.size()), c.last) << c.answer;
    if (c.runs < 10) {
      EXPECT_EQ(s->RowText(6).substr(0, c.count.size()), c.count) << c.answer;
    }
  }
}

TEST_F(CpuMemoryTest, SingleAccessesAddTheMemoryBaseAndReadsStayOnScreen) {
  // The base is added to each address typed, so the word at 0x1020 is address 0x20, which is 32 in
  // decimal. An "H" prefix makes an entry hex; without it the entry is read as decimal.
  G.gQmmMemBase = 0x1000;
  Host().Space().Write(0x1020, 4, 0x89ABCDEF);
  struct Case {
    std::vector<std::string> keys;
    int row;
    std::string shown;
  } cases[] = {
      {{"B", "H10", "Enter", "H15A", "Enter", "D", "H10", "Enter"}, 18, "MEM RD B ------>  5A"},
      {{"L", "H14", "Enter", "H12345678", "Enter", "N", "H14", "Enter"}, 19, "MEM RD L ------>  12345678"},
      {{"D", "32", "Enter"}, 18, "MEM RD B ------>  EF"},
      {{"N", "H20", "Enter"}, 19, "MEM RD L ------>  89ABCDEF"},
  };
  for (const Case& c : cases) {
    frames_->shots.clear();
    for (const std::string& k : c.keys) Script({k});
    Run({});
    // The read stays: the next key is awaited with the menu and the result on screen.
    const Frames::Shot* s = ShotWith(c.row, c.shown);
    ASSERT_NE(s, nullptr) << c.shown;
    EXPECT_EQ(s->RowText(1).substr(0, 15), "Test CPU MEMORY") << c.shown;
  }
  // The byte and word writes landed at 0x1010 and 0x1014, at base + 0x10 and base + 0x14.
  EXPECT_EQ(Host().Space().Read(0x1010, 1), 0x5Au);
  EXPECT_EQ(Host().Space().Read(0x1014, 4), 0x12345678u);
  EXPECT_EQ(Host().Space().Read(0x10, 4), 0u) << "nothing below the base";
}

TEST_F(CpuMemoryTest, TheFirst128BytesCheckListsEachMismatch) {
  // Bit 0 of the byte at 0x41 and bit 7 of the byte at 0x7F read back inverted.
  InstallSim("host.sdram.faults = 40:100 7C:80000000");
  Run({"*", "x"});
  // Each entry reads address:expected-read: byte 0x41 should hold 0x41 and reads 0x40, byte 0x7F
  // should hold 0x7F and reads 0xFF.
  const Frames::Shot* s = ShotWith(18, "00000041:40-41   0000007F:FF-7F   ");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->RowText(18).substr(34).find_first_not_of(' '), std::string::npos);
  // Plain gives a at every address, faulty ones included, so the check wrote each of the first 128
  // bytes its own address.
  for (uint32_t a = 0; a < 128; ++a) EXPECT_EQ(Host().Space().Plain(a, 1), a);
}

TEST_F(CpuMemoryTest, ThePageViewerMovesByItsKeysAndNeverBelowZero) {
  // The cases show the steps: Right and Left move 1, Down and Up move 0x40, PgDn and PgUp move
  // 0x200 (16 rows of 0x20 bytes), Home goes back to 0. A move below 0 stops at 0, as PgUp from
  // 0x100 does.
  struct Case {
    std::vector<std::string> keys;
    std::string first;  // the address of the first row
  } cases[] = {
      {{"Left"}, "00000000"},
      {{"Right", "Right", "Down"}, "00000042"},
      {{"I", "H100", "Enter", "PgUp"}, "00000000"},
      {{"I", "H100", "Enter", "Up"}, "000000C0"},
      {{"I", "H100", "Enter", "Left", "PgDn"}, "000002FF"},
      {{"PgDn", "Home"}, "00000000"},
      {{"I", "HFF200000", "Enter"}, "FF200000"},
      {{"S", "H55", "Enter"}, "00000000"},
  };
  Host().Space().Write(0x24, 4, 0x12345678);
  Host().Space().Write(0x1FC, 4, 0xCAFEF00D);
  for (const Case& c : cases) {
    frames_->shots.clear();
    Script({"U"});
    for (const std::string& k : c.keys) Script({k});
    Run({"q"});
    const Frames::Shot* s = ShotWith(1, "Dump MCF RAM");
    ASSERT_NE(s, nullptr) << c.first;
    EXPECT_EQ(s->RowText(4).substr(0, 8), c.first) << c.first;
    const std::string hint = "<Up>     <Dn>     <Lf>add-1   <Rg>add+1   <I>newadd   <S>search";
    EXPECT_EQ(s->RowText(21).substr(0, hint.size() + 1), hint + " ");
  }
  // Row 3 heads the eight word offsets and each row covers 0x20 bytes, so 0x24 is the second word
  // of row 5 and 0x1FC is the last word of row 19.
  const Frames::Shot* s = ShotWith(4, "00000000 ");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->RowText(3), "        " + std::string(" 00000000 00000004 00000008 0000000C 00000010 00000014 00000018 0000001C"));
  EXPECT_EQ(s->RowText(5), "00000020 00000000 12345678 00000000 00000000 00000000 00000000 00000000 00000000");
  EXPECT_EQ(s->RowText(19).substr(0, 8), "000001E0");
  EXPECT_EQ(s->RowText(19).substr(71), " CAFEF00D");
}

TEST_F(CpuMemoryTest, TheRepetitiveTestEndsFourBytesBelowTheMemorySize) {
  Script({"Z", "64", "Enter", "P"});
  // A gap of 1 ms: the key comes just after P starts the loop and stops it.
  Script({"x"}, 1);
  Run({});
  // After P, byte 0 of the dual-port area reads 0x8C, and bytes 6 to 9 hold the end address 64 x
  // 0x100000 - 4 = 0x03FFFFFC.
  EXPECT_EQ(DprRd8(0), 0x8C);
  EXPECT_EQ(DprRdLe(6, 4), 0x03FFFFFCu);
  EXPECT_EQ(Host().LoopRunning(), -1) << "stopped by the key";
}

TEST_F(CpuMemoryTest, KeysReachTheirRoutinesAndReadsStay) {
  // Keys in either case reach the named routine; an empty name marks a key that reaches none.
  ExpectKeysReach(CpuMemMenuKeys(), {{"b", "WriteByte"},
                                     {"D", "ReadByte"},
                                     {"l", "WriteLong"},
                                     {"N", "ReadLong"},
                                     {"c", "WriteByteLoop"},
                                     {"E", "ReadByteLoop"},
                                     {"m", "WriteLongLoop"},
                                     {"O", "ReadLongLoop"},
                                     {"x", "SimpleSdramTest"},
                                     {"Z", "SetSimmSize"},
                                     {"p", "RepetitiveSdramTest"},
                                     {"A", "ScanAllMemory"},
                                     {"t", "CheckModules"},
                                     {"S", "SetZoneStart"},
                                     {"r", "SetZoneRange"},
                                     {"f", "FillZone"},
                                     {"V", "VerifyZone"},
                                     {"u", "DumpMemory"},
                                     {"*", "CheckFirst128"},
                                     {"q", "quit"},
                                     {"Q", "quit"},
                                     {"g", ""},
                                     {plat::KeyCode(KeyEsc), ""}});
  // These keys keep the screen as it is after their routine (kStay), so the result stays in view;
  // the next keys redraw the menu.
  for (const char* key : {"d", "n", "e", "o", "f"})
    EXPECT_EQ(MenuFind(CpuMemMenuKeys(), key)->next, MenuNext::kStay) << key;
  for (const char* key : {"b", "v", "z"}) EXPECT_EQ(MenuFind(CpuMemMenuKeys(), key)->next, MenuNext::kRedraw) << key;
}

TEST_F(CpuMemoryTest, ScreenSnapshot) {
  // With no keys scripted, the menu reads until the key source runs out and throws, leaving its
  // first screen to compare with the stored snapshot.
  EXPECT_THROW(TestCpuMemory(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "app/snapshots/cpu_memory_menu.txt"));
}

}  // namespace
