// The TGE1 PCIe link check, "Q4M Generic Test Menu" and "Test PciE Q4M:" against the
// simulated host board, its module's PCIe core and the ZEZ at the link's far end.
#include "host_storage/pcie_zez.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "host_storage/host_storage_menus.h"
#include "menu_checks.h"
#include "q4m_host_support.h"
#include "sim/host_cpu.h"
#include "sim/host_regfile.h"
#include "sim/zez.h"

namespace {

// Fixture for the PCIe check and its two menus. Start runs the base set-up first and then fixes
// two path flags, so every scenario begins with path 1 available and gPath3Avail at 0.
// AStorageBoardIsRoutedWhenTheMenuOpens sets gPath3Avail to 1 to get a storage board, so every
// other test runs without one.
class PcieZezTest : public Q4mHostTest {
 protected:
  void Start(const std::string& scenario) override {
    Q4mHostTest::Start(scenario);
    G.gPath1Avail = 1;
    G.gPath3Avail = 0;
  }
  // These three look up the simulated component on each call, so they stay valid after Start
  // rebuilds the simulation.
  sim::Zez& Zez() { return Sim().Find<sim::HostRegFile>()->TheZez(); }
  sim::Dpr8k& Dpr() { return Sim().Find<sim::HostRegFile>()->TheDpr8k(); }
  sim::HostSpace& HostMem() { return Sim().Find<sim::HostCpu>()->Space(); }
  // Scans every recorded frame, not just the final screen, so text that was drawn and later
  // overwritten still counts; rows are 1-based up to the shot's row count.
  bool AnyShotHas(const std::string& text) const {
    for (const Frames::Shot& s : frames_->shots)
      for (int r = 1; r <= s.rows; ++r)
        if (s.RowText(r).find(text) != std::string::npos) return true;
    return false;
  }
  bool MenuDrawn() const { return AnyShotHas("Test PciE Q4M:"); }
  // The screen on the keys, from an empty key (the menu).
  void RunPcie(std::initializer_list<std::string> keys) {
    // An empty key makes TestPcie draw its menu and read the queued keys; the key it hands back is
    // discarded here.
    Press(keys);
    std::string key;
    TestPcie(key);
  }
  // The ZEZ events of the trace, without the prefix.
  std::vector<std::string> ZezEvents(const std::string& file) {
    std::vector<std::string> out;
    for (const std::string& line : TraceLines(file))
      if (line.rfind("# ZEZ ", 0) == 0) out.push_back(line.substr(6));
    return out;
  }
  // The data reads of the shared memory's register pair between two ZEZ events (the
  // first of each, "" for the trace's end).
  // The menu drawn again after a loop reads the three live bytes once before its wait.
  static constexpr int kRedrawReads = 3;
  // Counting starts after the first line equal to "# ZEZ " plus from; the !in guard stops later
  // copies of that event from restarting it. It stops at the first matching to, or runs to the end
  // when to is empty. Only lines starting "1B354 8 R" count. Example: from "shared 04 = 02" and to
  // "" with 41 tries of 2 reads, plus the redraw, gives 85.
  int SharedReadsBetween(const std::string& file, const std::string& from, const std::string& to) {
    int reads = 0;
    bool in = false;
    for (const std::string& line : TraceLines(file)) {
      if (line == "# ZEZ " + from && !in) {
        in = true;
        continue;
      }
      if (in && !to.empty() && line == "# ZEZ " + to) break;
      if (in && line.rfind("1B354 8 R", 0) == 0) ++reads;
    }
    return reads;
  }
};

// ---- The TGE1 check ----

TEST_F(PcieZezTest, Tge1FieldsTheirColoursAndTheVerdict) {
  // Only the first word passes. In the others the register text takes colour 12, as does each
  // field whose text differs from the passing row's text; fields that match keep 10. 0x00230F05
  // matches on every field and still fails, so only its register is 12.
  struct Case {
    const char* word;
    int ok;
    std::vector<std::string> texts;  // register, LTSSM, link, speed, width
    std::vector<int> colours;
  } cases[] = {
      {"0x00230F04", 1, {"0x00230F04", "0x0F", "1", "Gen2", "4"}, {10, 10, 10, 10, 10}},
      {"0x00210F04", 0, {"0x00210F04", "0x0F", "1", "Gen1", "4"}, {12, 10, 10, 12, 10}},
      {"0x00250F04", 0, {"0x00250F04", "0x0F", "1", "Gen3", "4"}, {12, 10, 10, 12, 10}},
      {"0x00270F04", 0, {"0x00270F04", "0x0F", "1", "0x03", "4"}, {12, 10, 10, 12, 10}},
      {"0x00230F05", 0, {"0x00230F05", "0x0F", "1", "Gen2", "4"}, {12, 10, 10, 10, 10}},
      {"0x00120B04", 0, {"0x00120B04", "0x0B", "0", "Gen2", "2"}, {12, 12, 12, 10, 12}},
  };
  for (const Case& c : cases) {
    // A fresh Start for each case resets the simulation with that register word.
    Start(std::string("host.tge1 = ") + c.word);
    // A good link returns by itself after a second; Esc during the pause leaves a bad one.
    if (c.ok == 0) Press({"Esc"});
    int ok = -1;
    const int64_t start = NowMs();
    // The second argument is the mode: 1 draws the screen, 0 draws nothing (next test) and 2
    // repeats each second (the test after that).
    Q4m_ChkTge1Pcie(1, 1, ok);
    EXPECT_EQ(ok, c.ok) << c.word;
    // No key left over shows that a bad link consumed its Esc and that a good link read no key.
    EXPECT_EQ(Keys().Left(), 0u) << c.word;
    if (c.ok == 1) {
      // The exact 1000 ms shows the pause runs on the simulated clock.
      EXPECT_EQ(NowMs() - start, 1000) << c.word;
    }
    EXPECT_TRUE(frames_->Shown(1, 1, "Check Q4M TGE1 PCIe", 7, 0));
    // Rows 4 to 8 at column 22 hold the register, LTSSM, link, speed and width, in the order of
    // texts.
    for (int i = 0; i < 5; ++i)
      EXPECT_TRUE(frames_->Shown(4 + i, 22, c.texts[size_t(i)], c.colours[size_t(i)], 0))
          << c.word << " row " << 4 + i;
  }
}

TEST_F(PcieZezTest, Tge1BadLinkWaitsForAKeyAndModeZeroDrawsNothing) {
  Start("host.tge1 = 0x00210F04");
  int ok = -1;
  Press({});
  // With an empty queue, reading the key throws KeysExhausted, which proves a bad link's pass
  // stops for input.
  EXPECT_THROW(Q4m_ChkTge1Pcie(1, 1, ok), plat::KeysExhausted) << "a bad link waits for a key";
  // Each key re-reads: the pass counter moves on.
  Press({"x", "y", "Esc"});
  Q4m_ChkTge1Pcie(1, 1, ok);
  EXPECT_TRUE(frames_->Shown(1, 22, "2", 7, 0));

  // The default scenario has a good link (see the first case of StatusAfterTheCoreReset...), so
  // mode 0 returns ok = 1.
  Start("");
  ClrScr();
  // The screen and the recorded frames are cleared first, so anything found below could only come
  // from mode 0.
  frames_->shots.clear();
  Q4m_ChkTge1Pcie(1, 0, ok);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(Row(1), std::string(80, ' '));
  EXPECT_FALSE(AnyShotHas("Check Q4M TGE1 PCIe"));
}

// With no Start of its own, this part runs on the fixture's default good link.
TEST_F(PcieZezTest, Tge1ModeTwoRepeatsEverySecondUntilAKey) {
  int ok = 0;
  // A key at 3500 ms: the title's counter shows 4 and no fifth title is drawn before the empty
  // queue throws.
  PressAt(NowMs() + 3500, "x");
  EXPECT_THROW(Q4m_ChkTge1Pcie(1, 2, ok), plat::KeysExhausted) << "after the key each pass waits for one";
  EXPECT_TRUE(frames_->Shown(1, 22, "4", 7, 0));
  EXPECT_FALSE(AnyShotHas("Check Q4M TGE1 PCIe  5"));
  EXPECT_EQ(ok, 1);
  // Esc during the pause leaves.
  Start("");
  const int64_t start = NowMs();
  // The call returns at exactly 1500 ms, so Esc cuts the one-second pause short rather than
  // waiting for it to end.
  PressAt(start + 1500, "Esc");
  Q4m_ChkTge1Pcie(1, 2, ok);
  EXPECT_EQ(NowMs() - start, 1500);
}

// ---- The generic test menu ----

TEST_F(PcieZezTest, GenericMenuScreenAndKeys) {
  Press({});
  // The menu is drawn and then throws at its first key read, leaving that screen for the snapshot.
  EXPECT_THROW(Q4m_GenericTestMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "host_storage/snapshots/q4m_generic_menu.txt"));
  // An empty target means the key does nothing, and "quit" means it leaves the menu. Upper and
  // lower case are checked only where both are listed.
  ExpectKeysReach(Q4mGenericTestMenuKeys(), {{"N", "TQ27q_IdEeprMenu"},
                                             {"n", "TQ27q_IdEeprMenu"},
                                             {"K", "Q4m_DimmTestMenu"},
                                             {"T", "Q4m_HbufSoftTest"},
                                             {"S", "Q4m_HbufSoftTest"},
                                             {"s", "Q4m_HbufSoftTest"},
                                             {"P", "Q4m_ChkTge1Pcie"},
                                             {"I", "Q4m_I2cTestMenu"},
                                             {"R", "L4m_DimmTestMenu"},
                                             {"X", "Q4mL4m_DimmTestMenu"},
                                             {"U", "UUpdateUtilsMenu"},
                                             {"u", "UUpdateUtilsMenu"},
                                             {"Q", "quit"},
                                             {plat::KeyCode(KeyEsc), "quit"},
                                             {"A", ""},
                                             {"6", ""}});
}

TEST_F(PcieZezTest, GenericMenuReadsTheSerialAtEachDrawingAndChecksTheLink) {
  const int64_t start = NowMs();
  Press({"P"});
  // The check's one-second pause ends at 1000 ms, so Q at 2000 ms reaches the redrawn menu rather
  // than the pause.
  PressAt(start + 2000, "Q");  // a key typed ahead would end the check's pause
  Q4m_GenericTestMenu();
  EXPECT_TRUE(frames_->Shown(4, 22, "0x00230F04", 10, 0)) << "P runs the TGE1 check";
  EXPECT_GE(NowMs() - start, 1000);
  int menus = 0;
  for (const Frames::Shot& s : frames_->shots)
    if (s.RowText(1).rfind("Q4M Generic Test Menu", 0) == 0 && s.RowText(15).rfind(" <Q> Quit", 0) == 0) ++menus;
  EXPECT_GE(menus, 2);
}

TEST_F(PcieZezTest, WithoutAStorageBoardRAndUDoNothing) {
  // R and U reach routines in GenericMenuScreenAndKeys; here gPath3Avail is 0, so each key is
  // consumed without leaving the menu.
  Press({"R", "U", "r", "u", "Q"});
  Q4m_GenericTestMenu();
  EXPECT_EQ(Keys().Left(), 0u);
  for (const Frames::Shot& s : frames_->shots)
    EXPECT_EQ(s.RowText(1).rfind("Q4M Generic Test Menu", 0), 0u) << "only the menu was shown";
}

TEST_F(PcieZezTest, AStorageBoardIsRoutedWhenTheMenuOpens) {
  G.gUdp_PC = 1;
  Press({"Q"});
  Q4m_GenericTestMenu();
  // Both calls share one Start, so gUdp_PC keeps the 1 set above until a menu opens with
  // gPath3Avail at 1.
  EXPECT_EQ(G.gUdp_PC, 1) << "no storage board: nothing routed";
  G.gPath3Avail = 1;
  Press({"Q"});
  Q4m_GenericTestMenu();
  EXPECT_EQ(G.gUdp_PC, 0) << "UDP goes through the host board to the storage board";
}

// ---- "Test PciE Q4M:" ----

TEST_F(PcieZezTest, PcieScreenWithTheBootedZezAndKeys) {
  PressAt(NowMs() + 7000, "Q");
  std::string key;
  TestPcie(key);
  EXPECT_EQ(key, "Q");
  // The value at row 14, column 53 is 00000000 in an early frame and 00011111 at the end: the menu
  // keeps updating it while it waits for Q at 7000 ms.
  EXPECT_EQ(Text(14, 53, 8), "00011111") << "the ZEZ booted";
  EXPECT_TRUE(MatchesSnapshot(Screen(), "host_storage/snapshots/pcie_zez_menu.txt"));
  EXPECT_TRUE(frames_->Shown(1, 42, "With Reset", 10, 0));
  EXPECT_TRUE(frames_->Shown(14, 53, "00000000", 10, 0)) << "before the ZEZ booted";
  ExpectKeysReach(TestPcieKeys(), {{"L", "BootTransferLoop"},
                                   {"X", "BootAccessLoop"},
                                   {"x", "BootAccessLoop"},
                                   {plat::KeyCode(KeyF5), "TgeSharedWr"},
                                   {plat::KeyCode(KeyF8), "TgeSharedWr"},
                                   {" ", "RereadType"},
                                   {"R", "ResetPulseOpenDrain"},
                                   {"Z", "ResetPulseDriveHigh"},
                                   {"G", "ResetLineStays"},
                                   {"H", "ResetLineStays"},
                                   {"0", "ResetLineStays"},
                                   {"1", "ResetLineStays"},
                                   {"S", "ArriaStatus"},
                                   {"P", "ArriaReset"},
                                   {"I", "Interrupt"},
                                   {"j", "InterruptLoop"},
                                   {"?", "SharedWithHost"},
                                   {"/", "SharedCheckToggle"},
                                   {"\\", "SharedCheckCount"},
                                   {"T", "SharedCheckMailbox"},
                                   {"q", "quit"},
                                   {plat::KeyCode(KeyEsc), "quit"},
                                   {"2", ""},
                                   {plat::KeyCode(KeyF9), ""}});

  // Without a reset type, the header at column 42 turns to colour 12.
  Start("zez.type = without_reset");
  RunPcie({"Q"});
  EXPECT_TRUE(frames_->Shown(1, 42, "W/O Reset", 12, 0));
}

TEST_F(PcieZezTest, OneKeyRunsItsActionWithoutTheMenu) {
  // A non-empty key runs that one action (here the TGE1 check) and returns without drawing the
  // menu.
  std::string key = "s";
  TestPcie(key);
  EXPECT_TRUE(AnyShotHas("Check Q4M TGE1 PCIe"));
  EXPECT_FALSE(MenuDrawn());
  EXPECT_EQ(Keys().Left(), 0u);
  // The shared command keys, each once.
  const std::pair<plat::KeyCode, int> commands[] = {{KeyF5, 8}, {KeyF6, 1}, {KeyF7, 2}, {KeyF8, 4}};
  for (const auto& [k, byte] : commands) {
    key = k;
    TestPcie(key);
    EXPECT_EQ(Dpr().Stored(0x1F04), byte);
  }
  EXPECT_FALSE(MenuDrawn());
}

TEST_F(PcieZezTest, ResetLineKeysAndTheTypeReread) {
  struct Case {
    std::initializer_list<std::string> keys;
    int line;  // bits 1-0 of index 28 afterwards
  } cases[] = {{{"0", "Q"}, 1}, {{"1", "Q"}, 3}, {{"H", "Q"}, 2}, {{"G", "Q"}, 0},
               {{"Z", "Q"}, 2}, {{"R", "Q"}, 0}, {{"0", " ", "Q"}, 0}};
  for (const Case& c : cases) {
    // Each case restarts, so the line starts from the same state. The last case shows that the
    // space (type re-read) drives the line back to 0 after "0".
    Start("");
    RunPcie(c.keys);
    // The message gives the first key and the key count, which tells apart the two cases that
    // start with "0".
    EXPECT_EQ(Zez().ReadReset() & 3, c.line) << *c.keys.begin() << " " << c.keys.size();
  }
}

TEST_F(PcieZezTest, ResetPulsesOfTheCoreAndOfTheZez) {
  Start("trace = p.trc");
  RunPcie({"P", "Z", "Q"});
  const std::vector<sim::Zez::CoreWrite> writes = Zez().CoreWrites();
  // P holds the PCIe core and then releases it 10 ms later; Z does not write the core.
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_TRUE(writes[0].held);
  EXPECT_FALSE(writes[1].held);
  EXPECT_EQ(writes[1].ms - writes[0].ms, 10);
  EXPECT_TRUE(AnyShotHas("PCIe Reset on Arria10"));
  EXPECT_TRUE(AnyShotHas("ZEZ reset pulse (Drive on High Level mode)"));
  std::vector<std::string> events = ZezEvents("p.trc");
  EXPECT_EQ(events, (std::vector<std::string>{"reset line 00", "PCIe core held", "PCIe core released",
                                              "reset line 03", "reset line 02"}));
}

TEST_F(PcieZezTest, StatusAfterTheCoreResetShowsTheLinkTrainedOnTime) {
  struct Case {
    const char* scenario;
    const char* word;
    int colour;
  } cases[] = {
      {"", "0x00230F04", 10},
      // A link that does not come back after the reset.
      {"host.tge1.train_ms = -1", "0x00000000", 12},
  };
  // The default link retrains and reads 0x00230F04 in colour 10; with train_ms = -1 the link never
  // returns and S reads zeros in colour 12, with link field 0.
  for (const Case& c : cases) {
    Start(c.scenario);
    // P pulses the core and waits; S reads the link once, right after.
    Press({"P", "S"});
    PressAt(NowMs() + 1200, "Esc");  // leaves a bad link's check during its pause
    PressAt(NowMs() + 3000, "Q");
    std::string key;
    TestPcie(key);
    EXPECT_TRUE(frames_->Shown(4, 22, c.word, c.colour, 0)) << c.scenario;
    EXPECT_TRUE(frames_->Shown(6, 22, c.colour == 10 ? "1" : "0", c.colour, 0)) << c.scenario;
    EXPECT_TRUE(frames_->Shown(1, 22, "1", 7, 0)) << c.scenario;
    // The title counter stays at 1: S makes one pass only.
    EXPECT_FALSE(AnyShotHas("Check Q4M TGE1 PCIe  2")) << c.scenario << ": one pass";
  }
}

TEST_F(PcieZezTest, LoopOnAHealthyZezPrintsTheRatesAndEndsOnAKey) {
  Start("trace = l.trc");
  // The x at 3000 ms is seen at the end of the first iteration; the Q one ms later then leaves the
  // menu.
  PressAt(NowMs() + 3000, "x");
  PressAt(NowMs() + 3001, "Q");
  RunPcie({"L"});
  EXPECT_TRUE(AnyShotHas("Loop TGE1 Start"));
  EXPECT_TRUE(AnyShotHas("It 1"));
  // The two rates are separated by ten spaces, the width of the print zones.
  EXPECT_TRUE(AnyShotHas(" 400" + std::string(10, ' ') + " 800")) << "in print zones";
  EXPECT_FALSE(AnyShotHas("It 2")) << "the key ended the loop after its iteration";
  for (const char* m : {"TimeOut", "Not OK"}) EXPECT_FALSE(AnyShotHas(m)) << m;
  // The restart, in order.
  std::vector<std::string> events = ZezEvents("l.trc");
  // resize pads a short list with empty strings, so a trace with fewer than ten events fails the
  // comparison instead of reading past the end.
  events.resize(10);
  EXPECT_EQ(events, (std::vector<std::string>{"reset line 00", "reset line 01", "PCIe core held", "shared 00 = 00",
                                              "shared 01 = 00", "shared 02 = 00", "shared 03 = 00",
                                              "shared 04 = 00", "PCIe core released", "reset line 00"}));
}

TEST_F(PcieZezTest, LoopFailuresWithTheirTriesAndMessages) {
  struct Case {
    const char* scenario;
    const char* loopKey;
    const char* message;
    const char* from;  // the event the tries count from
    int tries;
    int readsPerTry;
  } cases[] = {
      {"zez.rates = 37:100", "L", "Read Tf Not OK 296           800", "shared 04 = 02", 41, 2},
      {"zez = absent", "L", "TimeOut boot 00000000", "reset line 00", 71, 1},
      {"zez.login = fail", "L", "TimeOut Login 00011111", "shared 04 = 01", 1, 1},
      {"zez.access = bad", "X", "Bad R/W @Reg 0x44", "shared 04 = 08", 61, 1},
  };
  for (const Case& c : cases) {
    Start(std::string("trace = f.trc\n") + c.scenario);
    // Esc at the message ends the loop; Q then leaves the menu.
    Press({c.loopKey, "Esc", "Q"});
    std::string key;
    TestPcie(key);
    EXPECT_TRUE(AnyShotHas(c.message)) << c.scenario;
    EXPECT_EQ(Keys().Left(), 0u) << c.scenario;
    EXPECT_FALSE(AnyShotHas("It 2")) << c.scenario;
    // The tries: the restart's release of the reset line is the second "reset line 00"
    // (the first is the type read of the menu).
    if (std::string(c.from) == "reset line 00") {
      std::vector<std::string> lines = TraceLines("f.trc");
      int seen = 0, reads = 0;
      for (const std::string& line : lines) {
        if (line == "# ZEZ reset line 00") ++seen;
        else if (seen == 2 && line.rfind("1B354 8 R", 0) == 0) ++reads;
      }
      EXPECT_EQ(reads - kRedrawReads, c.tries) << c.scenario;
    } else {
      EXPECT_EQ(SharedReadsBetween("f.trc", c.from, "") - kRedrawReads, c.tries * c.readsPerTry) << c.scenario;
    }
  }
  // Login failed: "It" and Esc; a key other than Esc goes on with the next step.
  Start("zez.login = fail");
  Press({"L", "x", "Esc", "Q"});
  std::string key;
  TestPcie(key);
  EXPECT_TRUE(AnyShotHas("TimeOut Login 00011111"));
  // Zero rates show that, after a failed login, a key other than Esc skips the transfer test that
  // was never run.
  EXPECT_TRUE(AnyShotHas("Read Tf Not OK 0" + std::string(12, ' ') + " 0")) << "the test never started";
}

TEST_F(PcieZezTest, InterruptAndSharedMemoryChecksOfTheHostProcessor) {
  HostMem().Write(0x64, 2, 0);
  // "Done" waits for a key and then takes one more: the next keys come later.
  const int64_t t0 = NowMs();
  Press({"I", "x"});
  for (const char* k : {"?", "x"}) PressAt(t0 + 50, k);
  PressAt(t0 + 60, "Q");
  std::string key;
  TestPcie(key);
  EXPECT_EQ(HostMem().Read(0x64, 2), 0x10u);
  EXPECT_TRUE(AnyShotHas("Done"));
  EXPECT_TRUE(frames_->Shown(1, 1, "Read DW: 12345678", 7, 0));
  EXPECT_TRUE(frames_->Shown(2, 1, "Read word1: 1234", 7, 0));
  EXPECT_TRUE(frames_->Shown(3, 1, "Read word2: 5678", 7, 0));
  EXPECT_TRUE(frames_->Shown(4, 1, "Read word1 (pg access): 0000", 7, 0));
  // Host memory is not reset between the RunPcie calls below: each call sees the word written just
  // before it at 0x120.
  EXPECT_EQ(HostMem().Read(0x11C, 2), 0x8028u);

  // The toggle check counts 0x0000 and 0xFFFF; any other word ends it.
  RunPcie({"/", "x", "Q"});
  // The first run finds one 0x0000 before x ends it, which implies the word at 0x120 starts at
  // 0x0000.
  EXPECT_TRUE(frames_->Shown(1, 1, "Nbr of 0x0000 = 1 Nbr of 0xFFFF = 0", 7, 0));
  HostMem().Write(0x120, 2, 0xFFFF);
  RunPcie({"/", "x", "Q"});
  EXPECT_TRUE(frames_->Shown(1, 1, "Nbr of 0x0000 = 0 Nbr of 0xFFFF = 1", 7, 0));
  HostMem().Write(0x120, 2, 0x1234);
  RunPcie({"/", "x", "Q"});
  // The error is drawn at row 2, column 2, not on row 1 where the counts go.
  EXPECT_TRUE(frames_->Shown(2, 2, "Error! Read value (hex) = 1234", 7, 0));
}

TEST_F(PcieZezTest, CountCheckKeepsItsCounterForTheStay) {
  // Each use ends at its first look at the keyboard, after 257 rounds.
  RunPcie({"\\", "x", "\\", "y", "Q"});
  // Both "\\" uses happen in one TestPcie call and share the counter.
  EXPECT_EQ(HostMem().Read(0x126, 2), 0x0101u) << "the second use went on from 257";
  // A new stay starts again at 0.
  RunPcie({"\\", "x", "Q"});
  // A second RunPcie is a new TestPcie call, and the word differs from 0x0101 only in that the
  // counter began again.
  EXPECT_EQ(HostMem().Read(0x126, 2), 0x0100u);
}

TEST_F(PcieZezTest, MailboxCheckSendsCommandSevenUntilAKey) {
  // Declares the simulation's "unknown command 07" fault as expected, so it does not fail the
  // test.
  ExpectProtocolFaults({"unknown command 07"});
  const int64_t t0 = NowMs();
  Press({"T", "x"});
  PressAt(t0 + 1000, "y");
  PressAt(t0 + 2000, "Q");
  std::string key;
  TestPcie(key);
  // The host processor ran command 7 32 times between the T and the key at t0 + 1000.
  EXPECT_EQ(Sim().Find<sim::HostCpu>()->Runs(7), 32);
  EXPECT_TRUE(frames_->Shown(1, 1, ".", 7, 0));
  // The check draws dots and never sets colour 12 behind row 24, column 2, so no message line was
  // shown.
  for (const Frames::Shot& s : frames_->shots) EXPECT_NE(s.At(24, 2).bg, 12) << "no message line";
}

}  // namespace
