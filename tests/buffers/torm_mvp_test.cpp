// The MVP window of a generation-3 codec module: the control block accesses as the window
// sees them, the burst dump and log capture, the live register dump, and the DDR viewer
// with its searches and save.
#include "buffers/torm_mvp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "key_on_screen.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/program_end.h"
#include "platform/scripted_keys.h"
#include "settings/global_vars.h"
#include "sim/codec_mvp.h"
#include "sim_fixture.h"

namespace {

using MvpAccess = sim::CodecMvp::Access;
// Window registers are written as offsets from M, so the access lists below read as M + n.
constexpr uint32_t M = 0x1900;

// The simulated CodecMvp logs every window access per module, and most checks here count or
// compare those accesses.
class TormMvpTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Prepare();
  }
  // Prepare runs again after InstallSim so that the module range and I/O base also hold for the
  // new scenario.
  void Install(const std::string& scenario) {
    InstallSim(scenario);
    Prepare();
  }
  void Prepare() {
    G.gEnN4M = 0;
    G.gMod0 = 0, G.gMod1 = 7;
    G.gGlkIoBase = 0x300;
  }
  sim::CodecMvp& Mvp() { return *Sim().Find<sim::CodecMvp>(); }
  std::string File(const std::string& name) {
    std::ifstream in(progDir_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Splits on CRLF only; text after the last CRLF is dropped, so a file cut off mid-line shows
  // only its whole lines.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
      out.push_back(text.substr(from, at - from));
    return out;
  }
  // Counts the logged accesses of one module that hit reg in the given direction; the tests use it
  // for polls, burst reads and setup writes.
  int Count(int module, bool write, uint32_t reg) {
    int n = 0;
    for (const MvpAccess& a : Mvp().Accesses(module)) n += a.write == write && a.reg == reg;
    return n;
  }
  // When the row is all spaces, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // row is erased.
  std::string Trimmed(int row) const {
    std::string r = Row(row);
    r.erase(r.find_last_not_of(' ') + 1);
    return r;
  }
  // The viewer's position and module, passed by reference to MvpDdrDump, which moves them.
  int unit_ = 0, module_ = 0;
  // The viewer runs here until the scripted keys run out, and the key source reports that with
  // KeysExhausted.
  void Ddr(std::initializer_list<std::string> keys) {
    Press(keys);
    EXPECT_THROW(MvpDdrDump(unit_, module_), plat::KeysExhausted);
  }
};

TEST_F(TormMvpTest, IndirectWordsGoThroughTheWindowHighHalfFirst) {
  Mvp().SetWord(1, 1, 0x40000, 0x12345678);
  int page = 1, address = 0x40000, value = 0, module = 1;
  TormRd32(page, address, value, module);
  EXPECT_EQ(uint32_t(value), 0x12345678u);
  // A read writes the page into the high byte of M + 8 and the address's low 16 bits into M + 9.
  // It then reads M + 10 twice and takes the high half, then the low half, from M + 11.
  EXPECT_EQ(Mvp().Accesses(1), (std::vector<MvpAccess>{{true, M + 8, 0x0104},
                                                    {true, M + 9, 0x0000},
                                                    {false, M + 10, 0},
                                                    {false, M + 10, 0},
                                                    {false, M + 11, 0x1234},
                                                    {false, M + 11, 0x5678}}));
  Mvp().ClearAccesses();
  page = 2, address = 0x40110, value = int(0xB0200000u);
  TormWr32(page, address, value, module);
  // A write sets up the same two registers and sends the high half, then the low half, to M + 10.
  // Page 2 is a block of its own, as the last check shows.
  EXPECT_EQ(Mvp().Accesses(1), (std::vector<MvpAccess>{{true, M + 8, 0x0204},
                                                    {true, M + 9, 0x0110},
                                                    {true, M + 10, 0xB020},
                                                    {true, M + 10, 0x0000}}));
  EXPECT_EQ(Mvp().Word(1, 2, 0x40110), 0xB0200000u);
  EXPECT_EQ(Mvp().Word(1, 1, 0x40110), 0u) << "the other channel's block";
}

TEST_F(TormMvpTest, BurstDumpRunsTheAddressOnAcrossBursts) {
  Mvp().SetWord(0, 1, 0x40000, 0x01020304);
  Mvp().SetWord(0, 1, 0x401FC, 0xA1B2C3D4);
  std::FILE* f = std::fopen(plat::HostPath("burst.txt").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  int page = 1, address = 0x40000, count = 4, module = 0;
  TormBurstDump(page, address, count, module, f);
  std::fclose(f);
  // Four bursts of 128 bytes move the address on by 0x200, from 0x40000 to 0x40200.
  EXPECT_EQ(address, 0x40200);
  const std::vector<std::string> lines = Lines(File("burst.txt"));
  // The file holds one heading line and 16 rows of eight words: 512 bytes at 32 bytes a row.
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[0], "      00       04       08       0C       10       14       18       1C ");
  EXPECT_EQ(lines[1], "40000 01020304 00000000 00000000 00000000 00000000 00000000 00000000 00000000");
  EXPECT_EQ(lines[16], "401E0 00000000 00000000 00000000 00000000 00000000 00000000 00000000 A1B2C3D4");
  // Each burst reads M + 10 66 times, 32 words in two halves plus two more reads. M + 8 is set
  // once per burst, with the page byte raised by 4 in burst mode.
  EXPECT_EQ(Count(0, false, M + 10), 4 * 66);
  EXPECT_EQ(Count(0, true, M + 8), 4);
  EXPECT_EQ(Mvp().Accesses(0)[0], (MvpAccess{true, M + 8, 0x0504})) << "burst mode: page + 4";
}

// The whole capture: about 560,000 register reads, the length the log has on a board.
TEST_F(TormMvpTest, LogCaptureWritesItsStepsAndAStrayKeyChangesNothing) {
  Mvp().SetWord(0, 1, 0x40000, 0xCAFE0001);
  Mvp().SetWord(0, 1, 0x3FFE0, 0x00C0FFEE);
  Press({"x"});
  int channel = 0, module = 0;
  TormLogMenu(channel, module);
  EXPECT_EQ(Keys().Left(), 0u);
  const std::vector<std::string> lines = Lines(File("LogMvp_M0_C0.txt"));
  // The first part is a header, an empty line, a heading and the 16 rows of the first burst, 19
  // lines in all. Then each of four steps adds an empty line, its write line, a heading and 8192
  // rows; 8192 × 32 bytes covers 0 to 0x3FFFF, whose last row starts at 3FFE0.
  ASSERT_EQ(lines.size(), 1u + 18u + 4 * (3u + 8192u));
  EXPECT_EQ(lines[0], "Torm LOG  -  nModule:0  nChannel:0");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[3].substr(0, 15), "40000 CAFE0001 ");
  EXPECT_EQ(lines[18].substr(0, 5), "401E0");
  const char* values[] = {"B0200000", "B0240000", "B0280000", "B02C0000"};
  for (size_t k = 0; k < 4; ++k) {
    const size_t at = 19 + k * (3 + 8192);
    EXPECT_EQ(lines[at], "");
    // Each step writes the next value to 0x40110 and logs it before its dump; the last value
    // written stays in the block.
    EXPECT_EQ(lines[at + 1], std::string("Wr @ 0x40110, 0x") + values[k]);
    EXPECT_EQ(lines[at + 3].substr(0, 5), "00000");
    EXPECT_EQ(lines[at + 3 + 8191], "3FFE0 00C0FFEE 00000000 00000000 00000000 00000000 00000000 00000000 00000000");
  }
  EXPECT_EQ(Mvp().Word(0, 1, 0x40010), 0x1Fu);
  EXPECT_EQ(Mvp().Word(0, 1, 0x40110), 0xB02C0000u);
  EXPECT_EQ(Row(1).substr(0, 34), "Torm LOG  -  nModule:0  nChannel:0");
  EXPECT_EQ(Trimmed(5), "Wr @ 0x40110, 0xB02C0000");
}

TEST_F(TormMvpTest, F10DuringTheCaptureEndsTheProgramWithTheLogReadable) {
  // F10, then the key the end's message about the missing parameter file waits for.
  Press({"F10", "x"});
  int channel = 1, module = 2;
  // F10 ends the program through ProgramEnded, and the log is read after the throw, so it must
  // already hold what was written before it.
  EXPECT_THROW(TormLogMenu(channel, module), plat::ProgramEnded);
  const std::vector<std::string> lines = Lines(File("LogMvp_M2_C1.txt"));
  ASSERT_EQ(lines.size(), 7u) << "header, empty line, heading and the first burst";
  // Row 6 is the fourth row of the first burst: 0x40000 + 3 × 0x20 = 0x40060.
  EXPECT_EQ(lines[6].substr(0, 5), "40060");
  EXPECT_EQ(Count(2, true, M + 8), 2) << "the step's write and one burst";
}

TEST_F(TormMvpTest, RegisterDumpShowsTheBlockAndTheInvertedLevels) {
  // The scenario puts words on pages 1 and 2 of module 0 and sets an interrupt value; channel 0
  // shows page 1's block and channel 1 shows page 2's.
  Install("codec.torm.words = 0:1:40000:12345678 0:2:4013C:9\ncodec.torm.irq = 0x0302\n");
  // L at 100 ms stops the live refresh and Esc at 5 s leaves; the reads of M + 12 counted below
  // show how many passes ran.
  Keys().PushAt(NowMs() + 100, plat::KeyCode("L"));
  Keys().PushAt(NowMs() + 5000, plat::KeyCode("\x1b"));
  int channel = 0, module = 0;
  std::string title = "Dump MVP Torm Reg";
  TormCtlRegDump(channel, title, module);
  EXPECT_EQ(Row(1).substr(0, 46), "Dump TORM Control Register   Dump MVP Torm Reg");
  EXPECT_EQ(Text(1, 55, 21), "Loop=0  nMod=0  nCh=0");
  EXPECT_EQ(Trimmed(3), "gVpCMSTAT:    12345678");
  EXPECT_EQ(Trimmed(9), "gVpCODECMODE: 00000000");
  EXPECT_EQ(Trimmed(18), "gVpTINTSHMSK: 00000000");
  EXPECT_EQ(Trimmed(19), "PSHIRQ Level: 1");
  EXPECT_EQ(Trimmed(20), "PEHIRQ Level: 0");
  EXPECT_EQ(Trimmed(22), "<ESC> <L> <M> <C>");
  // Live for 100 ms (a few passes, two genlock waits each), then one pass after L and
  // none in the 4.9 s before Esc.
  const int passes = Count(0, false, M + 12) / 2;
  EXPECT_GE(passes, 2);
  EXPECT_LE(passes, 10);

  // C: the other channel's block and the high byte of the levels.
  Keys().Push(plat::KeyCode("C"));
  Keys().PushAt(NowMs() + 100, plat::KeyCode("L"));
  Keys().PushAt(NowMs() + 200, plat::KeyCode("\x1b"));
  TormCtlRegDump(channel, title, module);
  EXPECT_EQ(channel, 1);
  EXPECT_EQ(Trimmed(18), "gVpTINTSHMSK: 00000009");
  EXPECT_EQ(Trimmed(19), "PSHIRQ Level: 0");
  EXPECT_EQ(Trimmed(20), "PEHIRQ Level: 0");
  EXPECT_EQ(Text(1, 55, 21), "Loop=0  nMod=0  nCh=1");
}

TEST_F(TormMvpTest, DdrReadStartGivesUpSilentlyWithoutTheReadyBit) {
  // With no scenario the ready bit comes after two polls. With ready_reads = -1 it never comes,
  // and the start gives up after 101 polls of M + 18 without showing a message.
  for (const auto& [scenario, ctlReads] : {std::pair{"", 3 + 2}, std::pair{"codec.mvp.ready_reads = -1", 3 + 101}}) {
    SCOPED_TRACE(scenario);
    Install(scenario);
    int unit = 0x123456, module = 3;
    MvpDdrRdStart(unit, module);
    EXPECT_EQ(Count(3, false, M + 18), ctlReads) << "two before, one, then the polls";
    const std::vector<MvpAccess>& a = Mvp().Accesses(3);
    ASSERT_GE(a.size(), 8u);
    // The start writes 0, then 4 to M + 18, the unit's high byte to M + 16, its low 16 bits to M +
    // 17, then 5 to M + 18; 0x123456 gives 0x12 and 0x3456.
    EXPECT_EQ(a[2], (MvpAccess{true, M + 18, 0}));
    EXPECT_EQ(a[3], (MvpAccess{true, M + 18, 4}));
    EXPECT_EQ(a[4], (MvpAccess{true, M + 16, 0x12}));
    EXPECT_EQ(a[5], (MvpAccess{true, M + 17, 0x3456}));
    EXPECT_EQ(a[6], (MvpAccess{true, M + 18, 5}));
    // Both ways end with one read of M + 19, the dropped read that the search test subtracts for
    // each start.
    EXPECT_EQ(a.back(), (MvpAccess{false, M + 19, 0}));
    EXPECT_TRUE(Row(24).find_first_not_of(' ') == std::string::npos) << "no message";
  }
}

TEST_F(TormMvpTest, DdrViewerShowsFourUnitsAndKeepsItsLimits) {
  // One unit is 0x80 bytes shown in four rows of eight words. So byte 0x80 starts unit 1 on row 8,
  // and byte 0x1FF ends unit 3 in the last word of row 19.
  Install("codec.mvp.ddr = 0:0:00112233 0:80:AA 0:1FF:EE\n");
  Ddr({});
  EXPECT_EQ(Trimmed(1), "MVP DDR2 MEM           nMod:0        Loop:0");
  EXPECT_EQ(Trimmed(3), "       00       04       08       0C       10       14       18       1C");
  EXPECT_EQ(Fg(3, 8), 14);
  EXPECT_EQ(Trimmed(4), "000000 00112233 00000000 00000000 00000000 00000000 00000000 00000000 00000000");
  EXPECT_EQ(Fg(4, 1), 14);
  EXPECT_EQ(Text(8, 1, 16), "000001 AA000000 ");
  // Only the first row of a unit carries its number; its other rows start with blanks.
  EXPECT_EQ(Text(19, 1, 7), "       ");
  EXPECT_EQ(Text(19, 71, 8), "000000EE");
  EXPECT_EQ(Trimmed(21), "Add: <+><Dn><Pd><Lf><C-Pd>    Module: <M>         Search-2B: <2>");
  EXPECT_EQ(Trimmed(23), "     <Home><End><C-End><I>      Quit: <Q><ESC>         Save: <S>");

  // Each case sets a start, presses its keys and q, and checks where the viewer stops. The first
  // three check that - at 0, and Down and + at 0x3FFFFC, do not move past the ends.
  const struct {
    int from;
    std::vector<std::string> keys;
    int to;
  } cases[] = {
      {0, {"-"}, 0},
      {0x3FFFFC, {"Down"}, 0x3FFFFC},
      {0x3FFFFC, {"+"}, 0x3FFFFC},
      {0x100, {"I", "Enter"}, 0},
      {0, {"i", "3F", "Enter"}, 0x3F},
      {0, {"PgDn", "Right", "Ctrl-PgUp", "+"}, 0x8881},
      {0x8881, {"Ctrl-PgDn", "Left", "PgUp", "Up"}, 0},
      {5, {"End"}, 0x20000},
      {5, {"Ctrl-End"}, 0x3F8000},
      {5, {"Home"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys[0]);
    unit_ = c.from;
    for (const std::string& k : c.keys) Press({k});
    Press({"q"});
    MvpDdrDump(unit_, module_);
    EXPECT_EQ(unit_, c.to);
  }
  // The last case leaves the viewer at 0, the number that row 4 shows.
  EXPECT_EQ(Text(4, 1, 6), "000000");

  // m steps the module within gMod0 to gMod1 and wraps from 3 back to 2.
  G.gMod0 = 2, G.gMod1 = 3, module_ = 3;
  Press({"m", "Esc"});
  MvpDdrDump(unit_, module_);
  EXPECT_EQ(module_, 2);
}

TEST_F(TormMvpTest, SearchFindsAValueSplitAcrossUnits) {
  Install("codec.mvp.ddr = 0:2FF:ABCD 0:1000:123456\n");
  // Esc arrives once row 4 shows unit 5, the unit where the hit starts.
  KeyOnScreen::Install(Keys()).When(4, 1, "000005", plat::KeyCode("\x1b"));
  Press({"L", "2", "ABCD", "Enter"});
  MvpDdrDump(unit_, module_);
  // ABCD starts at byte 0x2FF, the last byte of unit 5 (0x280 to 0x2FF), and ends at 0x300 in unit
  // 6. So AB is marked in colour 12 at the end of row 7, and CD opens row 8.
  EXPECT_EQ(unit_, 5);
  EXPECT_EQ(Text(7, 77, 2), "AB");
  EXPECT_EQ(Fg(7, 77), 12);
  EXPECT_EQ(Fg(7, 75), 7);
  EXPECT_EQ(Text(8, 1, 16), "000006 CD000000 ");
  EXPECT_EQ(Text(1, 38, 6), "Loop:0") << "a hit ends the live display";

  // The 3-byte search remembers its own text: an empty line searches for it again.
  Install("codec.mvp.ddr = 0:1000:123456 0:1100:123456\n");
  unit_ = 0;
  // The value 123456 sits at units 0x20 and 0x22. The first search stops at 0x20 and + moves to
  // 0x21; then 3 with an empty answer to the prompt showing [123456] finds the second hit.
  KeyOnScreen::Install(Keys())
      .When(4, 1, "000020", plat::KeyCode("+"))
      .When(4, 1, "000021", plat::KeyCode("3"))
      .When(2, 1, "Search value hexa (24-bit) [123456] ? ", plat::KeyCode("\r"))
      .When(4, 1, "000022", plat::KeyCode("q"));
  Press({"3", "123456", "Enter"});
  MvpDdrDump(unit_, module_);
  EXPECT_EQ(unit_, 0x22);
  EXPECT_EQ(Text(4, 8, 2), "12");
  EXPECT_EQ(Fg(4, 8), 12);
}

TEST_F(TormMvpTest, SearchWithoutAHitRunsPastTheEndUntilAKey) {
  Install("codec.mvp.ddr = 0:0:5A\n");
  unit_ = 0x3FFFF0;
  Press({"2", "5A5A", "Enter"});
  // A key 40 ms on (of the bus's time) ends the search some hundred units on.
  Keys().PushAt(NowMs() + 40, plat::KeyCode("x"));
  KeyOnScreen::Install(Keys()).When(4, 1, "3FFFFC", plat::KeyCode("q"));
  MvpDdrDump(unit_, module_);
  EXPECT_EQ(unit_, 0x3FFFFC);
  // Three read starts (a dropped read each) and two screens of 4 units besides.
  const int unitsRead = (Count(0, false, M + 19) - 3 - 8 * 64) / 64;
  // More than 0x11 units read from 0x3FFFF0 means the search ran past the last unit.
  EXPECT_GT(unitsRead, 0x11) << "on past unit 3FFFFF";
  EXPECT_LT(unitsRead, 5000) << "ended by the key";
  EXPECT_NE(Fg(4, 8), 12) << "no hit marked";
}

TEST_F(TormMvpTest, SaveWritesTheUnitsInStreamOrder) {
  Install("codec.mvp.ddr = 0:0:0102 0:17F:FF\n");
  Press({"S", "0", "Enter", "2", "Enter", "Ins", "ddr", "Enter", "q"});
  MvpDdrDump(unit_, module_);
  const std::string got = File("ddr.BinMvp");
  // The save covers units 0 to 2: three units of 128 bytes.
  ASSERT_EQ(got.size(), 384u);
  EXPECT_EQ(got.substr(0, 3), std::string("\x01\x02\x00", 3));
  // Bytes are saved in memory order, so byte 0x17F, the last byte of unit 2, holds FF.
  EXPECT_EQ(uint8_t(got[0x17F]), 0xFF);
  Press({"s", "5", "Enter", "4", "Enter", "Ins", "none", "Enter", "q"});
  MvpDdrDump(unit_, module_);
  // File also returns an empty string for a file that is absent, so this passes whether the file
  // is empty or never written.
  EXPECT_EQ(File("none.BinMvp"), "") << "end below start";

  // F1 in the selector takes the next module and asks again; Esc saves nothing.
  Press({"S", "0", "Enter", "0", "Enter", "F1", "Esc", "q"});
  MvpDdrDump(unit_, module_);
  EXPECT_EQ(module_, 1);
}

}  // namespace
