// The 10GbE test menus on a simulated codec module: both screens and key tables, the
// monitoring screen, the second MAC address and the SFP position, the port keys, the
// loop, the multicast tables, the receiver keys and the eye picture.
#include "ip/ten_gbe_menus.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../transceiver/xcvr_support.h"
#include "access/codec_mbx.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "core_log.h"
#include "frames.h"
#include "ip/mcast_hash.h"
#include "menu_checks.h"
#include "platform/scripted_keys.h"
#include "png_compare.h"
#include "transceiver/xcvr_reconfig.h"

namespace {

// A line of a listed hash table: the index with its blank, the word from column 15.
std::string TableLine(uint32_t idx, uint32_t word) {
  // The index follows one blank and is padded to 14 characters, so the word from Hex with width 8
  // starts at column 15; e.g. index 9 gives " 9", twelve blanks, then the word.
  std::string line = " " + std::to_string(idx);
  line.resize(14, ' ');
  return line + Hex(word, 8);
}

// A row of text with pieces placed at their columns.
std::string Placed(std::initializer_list<std::pair<int, std::string>> pieces) {
  // Columns are 1-based, hence col - 1; each piece overwrites its own length in order, so a later
  // piece wins where two overlap.
  std::string row(80, ' ');
  for (const auto& [col, text] : pieces) row.replace(size_t(col - 1), text.size(), text);
  return row;
}

// A row of DFE taps as key 3 places them: taps 1 to 9 every six columns from 13, taps 10
// and 11 at 68 and 75.
std::string TapRow(const std::string& label, const std::vector<int>& taps) {
  // A non-negative tap gets a leading blank so digits line up under negative ones; e.g. TAP3 (i =
  // 2) with value 3 goes as " 3" at column 13 + 12 = 25.
  std::string row = Placed({{1, label}});
  for (size_t i = 0; i < taps.size(); ++i) {
    const std::string v = (taps[i] < 0 ? "" : " ") + std::to_string(taps[i]);
    const int col = i == 9 ? 68 : i == 10 ? 75 : 13 + 6 * int(i);
    row.replace(size_t(col - 1), v.size(), v);
  }
  return row;
}

// Keeps every text screen shown, the last graphics screen shown, and the rows and
// error lines the bench looks at.
class TenGbeTee final : public plat::Presenter {
 public:
  // Every screen goes to both the row log and the frame list; only graphics screens replace the
  // kept copy, so graphics holds the last one even after the text screen returns.
  void Present(const plat::Screen& s) override {
    log.Present(s);
    frames.Present(s);
    if (s.Graphics()) graphics = s;
  }
  ShownRowsLog log;
  Frames frames;
  std::optional<plat::Screen> graphics;
};

class TenGbeMenuTest : public XcvrTest {
 protected:
  void SetUp() override {
    XcvrTest::SetUp();
    // An empty scenario here; tests that need counters or other settings call Start again, which
    // replaces the presenter and the core log.
    Start("");
  }
  void Start(const std::string& scenario) {
    // tee_ and screens_ both point into the newly installed presenter, so each Start drops the
    // screens recorded before it.
    tee_ = &InstallPresenter<TenGbeTee>();
    screens_ = &tee_->log;
    Install(scenario);
    TQ27m_LoadOdiPhaseTab();  // as the start-up loads it, for the eye key
    // Built after Install, over the new module's space and cores, so its log starts empty on each
    // Start.
    log_ = std::make_unique<CoreLog>(Regs().Space(kXcvrModule), *Mod().cores);
  }
  // A menu with the keys typed ahead; it must leave by its own quit key.
  void Menu1(std::initializer_list<std::string> keys) {
    Press(keys);
    // The trailing q ends the menu through its own quit key once the typed keys are used up.
    Press({"q"});
    Xcvr_10GbeMenu1();
  }
  void Menu2022(std::initializer_list<std::string> keys) {
    Press(keys);
    Press({"q"});
    Xcvr_10Gbe2022Menu();
  }
  // Whether some screen shown held the text at the row from the column.
  bool ShownAt(int row, int col, const std::string& text) const {
    // Every recorded shot is searched, not only the last, so text that a later screen overwrote
    // still counts; col is 1-based.
    for (const Frames::Shot& s : tee_->frames.shots)
      if (s.RowText(row).substr(size_t(col - 1), text.size()) == text) return true;
    return false;
  }
  // The first screen shown from shot on whose row starts with the text; -1 none.
  long ShotWith(int row, const std::string& text, long from = 0) const {
    // from lets a search begin at an earlier match, so a second call can prove that one screen
    // came after another.
    const auto& shots = tee_->frames.shots;
    for (size_t i = size_t(from); i < shots.size(); ++i)
      if (shots[i].RowText(row).compare(0, text.size(), text) == 0) return long(i);
    return -1;
  }
  sim::StreamCores& Cores() { return *Mod().cores; }
  uint32_t SfpControl() { return Mod().sfpControl->Value(); }
  int Pma(int lane, int number) {
    // Starts at 0; the status returned by Xcvr_RdPmaParam is not checked here.
    int value = 0;
    Xcvr_RdPmaParam(lane, number, value);
    return value;
  }
  // The lane preset of channel c, as the registers hold it.
  void ExpectPreset(int c) {
    // Lane c uses register channel 2c for its RX words and 2c + 1 for the TX PLL word; e.g. lane
    // 17 uses channels 34 and 35.
    SCOPED_TRACE("lane " + std::to_string(c));
    EXPECT_EQ(Word(2 * c, 0x13A) & 0x08, 0u) << "RX rate 0";
    EXPECT_EQ(Word(2 * c + 1, 0x111) & 0xFF, 0xA5u) << "TX PLL 0 from nibble 5";
    const std::vector<int> want = {-8, 0, 0, 0, 31, 5, 11, 2};
    for (int p = 0; p < 8; ++p) EXPECT_EQ(Pma(c, p), want[size_t(p)]) << "parameter " << p;
    EXPECT_EQ(Word(2 * c, 0x11F) & 0x30, 0x10u);
    EXPECT_EQ(Word(2 * c, 0x10C) & 0x07, 5u);
    EXPECT_EQ(Word(2 * c, 0x11C) & 0xE0, 0x40u);
  }
  // A lane that a preset has not touched: its rate bit set, its TX PLL nibble 5.
  void Unpreset(int c) {
    // Sets the RX rate bit that ExpectPreset requires cleared, so a passing check afterwards shows
    // the preset rewrote the lane.
    SetWord(2 * c, 0x13A, 0x08);
    SetWord(2 * c + 1, 0x117, 0x95);
  }
  // Good packets each port received during ms of the clock.
  std::pair<uint32_t, uint32_t> Received(int ms) {
    // The counters at 0x1318 and 0x1358 are read before and after advancing the simulated clock by
    // ms × 1000; unsigned subtraction still gives the count if a counter wraps. The loop test
    // expects 300 per port over 3 ms.
    sim::HostSpace& space = Regs().Space(kXcvrModule);
    const uint32_t a = space.Read(0x1318, 4), b = space.Read(0x1358, 4);
    Clock().Advance(int64_t(ms) * 1000);
    return {space.Read(0x1318, 4) - a, space.Read(0x1358, 4) - b};
  }

  // Points at the presenter InstallPresenter returned; the fixture does not own or delete it.
  TenGbeTee* tee_ = nullptr;
  std::unique_ptr<CoreLog> log_;
};

TEST_F(TenGbeMenuTest, ScreensAndKeys) {
  // With no keys queued, each menu draws its screen and then throws at its first key read, leaving
  // that screen for the snapshot.
  Press({});
  EXPECT_THROW(Xcvr_10GbeMenu1(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "ip/snapshots/ten_gbe_menu1.txt"));
  EXPECT_THROW(Xcvr_10Gbe2022Menu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "ip/snapshots/ten_gbe_2022_menu.txt"));

  const plat::KeyCode esc(KeyEsc);
  // Bindings shared by both menus; an empty target means the key reaches nothing, as 0, K and F1
  // do in both.
  const std::vector<std::pair<plat::KeyCode, std::string>> both = {
      {"Q", "quit"},
      {"q", "quit"},
      {esc, "quit"},
      {"4", "Xcvr_10GbeShowCtle"},
      {"5", "Xcvr_10GbeSetEq"},
      {"6", "Xcvr_10GbeShowEq"},
      {"7", "Xcvr_PmaAdjMenu"},
      {"8", "Xcvr_DfeAdjMenu"},
      {"9", "Xcvr_10GbeDfeOff"},
      {"1", "Xcvr_10GbeDfeContinuous"},
      {"2", "Xcvr_10GbeDfeManual"},
      {"3", "Xcvr_10GbeShowDfe"},
      {"?", "TgDebugValues"},
      {"t", "TgStaticSfp2"},
      {"S", "TgStaticSfp1"},
      {"h", "TgSecondMac"},
      {"R", "TgBandwidth"},
      {"m", "TgStreamTablesOpen"},
      {"N", "TgStreamTablesShut"},
      {"0", ""},
      {"K", ""},
      {plat::KeyCode(KeyF1), ""},
  };
  ExpectKeysReach(TenGbeMenu1Keys(), both);
  ExpectKeysReach(TenGbe2022MenuKeys(), both);
  // Keys that differ between the two variants; e.g. E and f exist only in Menu1, while e, X, F and
  // z reach the 2022 key handler only in the 2022 menu.
  ExpectKeysReach(TenGbeMenu1Keys(), {{"E", "TgSpeed"},
                                      {"f", "TgDfeTaps"},
                                      {"g", "TgMonitorMenu1"},
                                      {"B", "TgStreamSfp2"},
                                      {"d", "TgStreamSfp1"},
                                      {"C", "TgEyeMenu1"},
                                      {"L", "TgLoopMenu1"},
                                      {"P", "TgGroupsMenu1"},
                                      {"@", "TgHpsTablesOpen"},
                                      {"!", "TgHpsTablesShut"},
                                      {"Z", ""},
                                      {"x", ""},
                                      {"A", ""},
                                      {"*", ""}});
  ExpectKeysReach(TenGbe2022MenuKeys(), {{"e", "Xcvr_Smpte2022Key"},
                                         {"X", "Xcvr_Smpte2022Key"},
                                         {"F", "Xcvr_Smpte2022Key"},
                                         {"z", "Xcvr_Smpte2022Key"},
                                         {"A", "Xcvr_Smpte2022Key"},
                                         {"*", "Xcvr_Smpte2022Key"},
                                         {"G", "TgMonitor2022"},
                                         {"c", "TgEye2022"},
                                         {"l", "TgLoop2022"},
                                         {"p", "TgGroups2022"},
                                         {"B", ""},
                                         {"D", ""},
                                         {"@", ""},
                                         {"!", ""}});
}

TEST_F(TenGbeMenuTest, TheMonitorShowsBothCoresUntilAKeyOtherThanABlank) {
  // The scenario presets counter words on module 0 that the monitor must show in the SFP1 and SFP2
  // columns.
  Start("fpga.counters.codec = 0:130C:5 0:1358:1234\n");
  VSelMod(0);
  // Timed keys 50 ms apart: G opens the monitor, the blank clears the counters while the screen
  // stays, x leaves the monitor and q leaves the menu.
  PressAt(NowMs(), "G");
  PressAt(NowMs() + 50, " ");
  PressAt(NowMs() + 100, "x");
  PressAt(NowMs() + 150, "q");
  Xcvr_10GbeMenu1();
  const long counts = ShotWith(4, "10Gbe Rx CRC Error   : 00000005   00000000");
  ASSERT_GE(counts, 0);
  const Frames::Shot& shot = tee_->frames.shots[size_t(counts)];
  EXPECT_EQ(shot.RowText(1).substr(0, 17), "10Gbe monitoring:");
  EXPECT_EQ(shot.RowText(3).substr(0, 40), "                         SFP1       SFP2");
  EXPECT_EQ(shot.RowText(7).substr(0, 42), "10Gbe Rx pkt OK      : 00000000   00001234");
  EXPECT_EQ(shot.RowText(9).substr(0, 42), "UDP TX framing error : 00000000   00000000");
  // The search starts at the screen that showed the counts, so the zeroed screen is proven to
  // follow it.
  const long cleared = ShotWith(4, "10Gbe Rx CRC Error   : 00000000   00000000", counts);
  ASSERT_GT(cleared, counts) << "the blank clears both cores and the screen stays";
  EXPECT_EQ(tee_->frames.shots[size_t(cleared)].RowText(7).substr(0, 42),
            "10Gbe Rx pkt OK      : 00000000   00000000");
  EXPECT_EQ(Fpga().CodecRegsOf(0)->counters->Value(0x130C), 0u);
  // Column 29 is 1-based; Menu1's title differs from the 2022 title.
  EXPECT_EQ(Row(1).substr(29 - 1, 15), "Tst 10Gbe Menu1") << "x went back to the menu";

  // The 2022 variant has no framing error row.
  PressAt(NowMs(), "G");
  PressAt(NowMs() + 50, "x");
  PressAt(NowMs() + 100, "q");
  // Shots recorded so far; the search below looks only at this run of the 2022 menu.
  const long before = long(tee_->frames.shots.size());
  Xcvr_10Gbe2022Menu();
  const long pass = ShotWith(8, "10Gbe Rx Pause Frame : ", before);
  ASSERT_GE(pass, 0);
  EXPECT_EQ(tee_->frames.shots[size_t(pass)].RowText(9), std::string(80, ' '));
}

TEST_F(TenGbeMenuTest, TheSecondMacAddressAndTheSfpPositionChooseTheLanes) {
  // Lanes 17 and 19 are where SFP position 2 puts SFP1 and SFP2, so their presets can be checked
  // below.
  Unpreset(17);
  Unpreset(19);
  // H takes the MAC value 100 and SFP position 2; core 0's word 0x28 gets 0x3E01BD30 + 8 × 100 =
  // 0x3E01C050.
  Menu1({"H", "100", "Enter", "2", "Enter"});
  EXPECT_EQ(Cores().Written(0, 0x2C), 0x029Au);
  EXPECT_EQ(Cores().Written(0, 0x28), 0x3E01C050u);
  EXPECT_EQ(SfpControl(), 0x30u);
  EXPECT_EQ(Regs().Reg(kXcvrModule, 0x100C, 4), 0x00103045u) << "the build time reads on";
  // Both cores' 0x38 hold 14 until R below sets 37.
  EXPECT_EQ(Cores().Written(0, 0x38), 14u);
  EXPECT_EQ(Cores().Written(1, 0x38), 14u);

  Menu2022({"?"});
  // The debug text follows the quit prompt on the same line with no break.
  EXPECT_TRUE(ShownIn("Esc to QuitgSFP_pos 1")) << "behind the quit line";
  EXPECT_TRUE(Shown("glch_sfp1 = 17"));
  EXPECT_TRUE(Shown("glch_sfp2 = 19"));

  // S presets only SFP1's lane; SFP2's lane 19 keeps the rate bit Unpreset set until T runs in the
  // 2022 menu.
  Menu1({"S", "7", "Enter"});
  ExpectPreset(17);
  EXPECT_EQ(Word(2 * 19, 0x13A) & 0x08, 0x08u) << "T's lane untouched so far";
  Menu2022({"T", "8", "Enter"});
  ExpectPreset(19);
  EXPECT_EQ(Cores().Written(1, 0x00), 0xC0A80008u);

  // The value does not fit in 32 bits; position 0 moves SFP1 to lane 20 and SFP2 to lane 18.
  Menu1({"h", "99999999999", "Enter", "0", "Enter"});
  EXPECT_EQ(SfpControl(), 0x10u);
  EXPECT_EQ(glch_sfp1, 20);
  EXPECT_EQ(glch_sfp2, 18);
  // 8 × 99999999999 is reckoned in 64 bits and then cut to the low 32 bits of the register.
  EXPECT_EQ(Cores().Written(0, 0x28), uint32_t(0x3E01BD30ull + 8ull * 99999999999ull)) << "reckoned in 64 bits";
  Menu1({"R", "37", "Enter"});
  EXPECT_EQ(Cores().Written(0, 0x38), 37u);
  EXPECT_EQ(Cores().Written(1, 0x38), 37u);
}

TEST_F(TenGbeMenuTest, AStaticAddressPresetsTheLaneAndBringsThePortUp) {
  Unpreset(20);
  Press({"S", "5", "Enter"});
  // q arrives 6 s later, so the 5-second link wait shown on row 19 finishes before the menu quits.
  PressAt(NowMs() + 6000, "q");
  Xcvr_10GbeMenu1();
  // The core log's first two writes are 0x133C = 8 and 0x1320 = 0x87; the last write to 0x1320 is
  // 0x280.
  const auto pairs = log_->Pairs();
  ASSERT_GE(pairs.size(), 2u);
  EXPECT_EQ(pairs[0], std::make_pair(0x133Cu, 8u));
  EXPECT_EQ(pairs[1], std::make_pair(0x1320u, 0x87u));
  // Lane 20 is SFP1's lane at the start-up position, which S presets.
  ExpectPreset(20);
  EXPECT_TRUE(ShownAt(18, 1, "Node number:"));
  EXPECT_TRUE(ShownAt(19, 1, "Wait 5 seconds so that SFP1 physical link,... has time to establish !"));
  // The low byte of both words carries node 5; word 0 is 192.168.0.5.
  EXPECT_EQ(Cores().Written(0, 0x18), 0x3E02C005u);
  EXPECT_EQ(Cores().Written(0, 0x00), 0xC0A80005u);
  EXPECT_EQ(log_->At(0x1320).back(), 0x280u);
  EXPECT_GE(NowMs(), 5000);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(TenGbeMenuTest, SingleStreamsGoToTheTypedNode) {
  // D sends SFP1 to node 9 and starts it with y; B sends SFP2 to node 7 and leaves it ready with
  // n.
  Menu1({"D", "9", "Enter", "y", "Enter", "a", "B", "7", "Enter", "n", "Enter", "a"});
  EXPECT_EQ(Cores().Written(0, 0x10), 0xC0A80009u);
  EXPECT_EQ(Cores().Written(0, 0x3C), 9u) << "SFP1's stream 4 started";
  EXPECT_EQ(Cores().Written(1, 0x10), 0xC0A80007u);
  EXPECT_EQ(Cores().Written(1, 0x3C), 6u) << "SFP2's stream 3 left ready";
  EXPECT_TRUE(ShownAt(18, 1, "Destination Node number"));
  EXPECT_TRUE(Shown("Start Streaming!"));
  EXPECT_TRUE(Shown("Streaming ready (ARP cache OK) but not started!"));
}

TEST_F(TenGbeMenuTest, TheLoopSendsEachPortToTheOther) {
  // L points each port at the other's address and starts both: 0x133C gets 9 and 0x137C gets 7.
  Menu1({"L", "a"});
  EXPECT_EQ(Cores().Written(1, 0x10), 0xC0A80001u) << "SFP2 to 192.168.0.1";
  EXPECT_EQ(Cores().Written(0, 0x10), 0xC0A80002u) << "SFP1 to 192.168.0.2";
  EXPECT_TRUE(ShownAt(18, 1, "Wait 1 seconds so that SFP2 physical link"));
  EXPECT_TRUE(ShownAt(19, 1, "Wait 1 seconds so that SFP1 physical link"));
  EXPECT_TRUE(ShownAt(20, 1, "SFP2 Streaming ready (ARP cache OK) but not started!"));
  EXPECT_TRUE(ShownAt(21, 1, "Start Streaming on SFP1!"));
  EXPECT_TRUE(ShownAt(22, 1, "Start Streaming on SFP2!"));
  EXPECT_EQ(log_->At(0x133C).back(), 9u);
  EXPECT_EQ(log_->At(0x137C).back(), 7u);
  // With both streams running, each port receives 300 good packets in 3 ms of clock.
  EXPECT_EQ(Received(3), std::make_pair(300u, 300u));

  Menu2022({"N", "L", "a"});
  EXPECT_EQ(Cores().Written(1, 0x10), 0xEFFF0001u);
  EXPECT_EQ(Cores().Written(0, 0x10), 0xEFFF0002u);
  EXPECT_EQ(log_->At(0x133C).back(), 9u);
  EXPECT_EQ(log_->At(0x137C).back(), 7u);
  EXPECT_EQ(Received(3), std::make_pair(0u, 0u)) << "the groups pass no closed table";
  Menu2022({"M"});
  EXPECT_EQ(Received(3), std::make_pair(300u, 300u));
  // M sets the hash words from index 128 on core 1 to all ones; three of them are sampled.
  for (uint32_t i : {128u, 140u, 159u}) EXPECT_EQ(Cores().HashWord(1, i), 0xFFFFFFFFu);
}

TEST_F(TenGbeMenuTest, TheHpsTablesOpenAndShutInMenu1) {
  // @ writes all ones at 0x8000 + 256 × i for i from 0 to 31 on both cores; three indices are
  // sampled.
  Menu1({"@", "a"});
  for (int core : {0, 1})
    for (uint32_t i : {0u, 7u, 31u}) EXPECT_EQ(Cores().HashWord(core, 0x8000 + 256 * i), 0xFFFFFFFFu);
  EXPECT_TRUE(ShownIn("HPS HASH enable all"));
  Menu1({"!", "a"});
  EXPECT_EQ(Cores().HashWord(1, 0x8000 + 256 * 31), 0u);
  // Core 0's word 0x30 is written 64 times across the two keys.
  EXPECT_EQ(Cores().Writes(0, 0x30), 64);
  EXPECT_TRUE(ShownIn("HPS HASH disable all"));
}

TEST_F(TenGbeMenuTest, SpecificGroupsDifferBetweenTheVariants) {
  // The 2022 P key lists each table, index and word, and the words must match what the cores hold
  // from index 128.
  Menu2022({"P", "a"});
  EXPECT_TRUE(ShownIn("CRC = BDD800FA"));
  EXPECT_TRUE(Shown("FCS = 05FF2742"));
  EXPECT_TRUE(Shown("SFP2 hash table 239.0.4.1"));
  EXPECT_TRUE(Shown("SFP1 hash table 239.0.5.1"));
  const std::vector<std::pair<uint32_t, uint32_t>> sfp2 = {{2, 4}, {9, 0x80}, {23, 0x80000000}, {24, 0x20}};
  for (const auto& [idx, word] : sfp2) {
    EXPECT_TRUE(Shown(TableLine(idx, word))) << idx;
    EXPECT_EQ(Cores().HashWord(1, 128 + idx), word) << idx;
  }
  for (uint32_t idx : {2u, 9u, 22u, 26u}) EXPECT_NE(Cores().HashWord(0, 128 + idx), 0u) << idx;

  // A fresh module, so Menu1's tables are not mixed with the 2022 ones.
  Start("");
  Menu1({"P", "a"});
  EXPECT_FALSE(ShownIn("hash table"));
  EXPECT_TRUE(Shown("Hash init done  3"));
  // Menu1's groups end in .2 and are checked against McastHash's own table for the group: SFP2's
  // on core 1, SFP1's on core 0.
  for (const auto& [group, core] : {std::pair{"239.0.4.2", 1}, std::pair{"239.0.5.2", 0}}) {
    McastTable want{};
    McastHash(group, want, 1);
    for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(Cores().HashWord(core, 128 + i), want[i]) << group << " word " << i;
  }
}

TEST_F(TenGbeMenuTest, TheEqualiserIsSetAndReadOnBothLanes) {
  // Key 5 sets the equaliser on both lanes and key 6 shows each value for SFP1 at column 29 and
  // for SFP2 eight columns on.
  Menu1({"5", "6", "a"});
  const std::vector<std::string> want = {"00", "10", "05", "40"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(ShownAt(18 + k, 29, want[size_t(k)] + "      " + want[size_t(k)])) << "row " << 18 + k;
  }
  EXPECT_TRUE(ShownAt(17, 1, "                           SFP1    SFP2"));
  EXPECT_TRUE(ShownAt(18, 1, "one_stage_enable(hexa) : "));
  EXPECT_TRUE(ShownAt(21, 1, "Termination reg (hexa) : "));
  // Every write to the transceiver block must fall inside an access, none left over.
  EXPECT_EQ(Gx().UntakenWrites(), 0) << "every write within an access";
  EXPECT_EQ(Word(2 * 18, 0x11F) & 0x30, 0x10u);
}

TEST_F(TenGbeMenuTest, TheConvergedGainsShowTheirCodes) {
  // This scenario sets converged codes in the simulated transceiver; SFP1's value shows at column
  // 31 and SFP2's at 39.
  Start("fpga.xcvr.ctle = 3:14:3E 3:12:0F\n");
  Menu2022({"4", "a"});
  EXPECT_TRUE(ShownAt(17, 1, "                              SFP1    SFP2"));
  EXPECT_TRUE(ShownAt(18, 1, Placed({{1, "Converged AC CTLE value : "}, {31, " 27"}, {39, " 31"}})))
      << "code 14 is 27, 15 is 31";
  EXPECT_TRUE(ShownAt(19, 1, Placed({{1, "Converged VGA value     : "}, {31, " 3"}, {39, " 0"}})));
  Start("");
  Menu2022({"4", "a"});
  // Columns are moved left by 26 so the placed row compares from column 27; its first 20
  // characters cover both values.
  EXPECT_TRUE(ShownAt(18, 27, Placed({{31 - 26, " 10"}, {39 - 26, " 10"}}).substr(0, 20))) << "the default byte";
  EXPECT_TRUE(ShownAt(19, 31, " 3       3"));
}

TEST_F(TenGbeMenuTest, TheAdaptationModesAndTheConvergedTaps) {
  const std::vector<int> adapted = {24, -6, 3, -5, 2, -1, 1, 0, -1, 0, 0};
  // Key 1 starts continuous adaptation on both lanes and key 3 shows the taps, so two adaptations
  // are counted.
  Menu1({"1", "a", "3", "a"});
  EXPECT_TRUE(ShownAt(17, 1, "            TAP1  TAP2  TAP3  TAP4  TAP5  TAP6  TAP7  TAP8  TAP9  TAP10  TAP11"));
  EXPECT_TRUE(ShownAt(18, 1, TapRow("DFE SFP1 :", adapted)));
  EXPECT_TRUE(ShownAt(19, 1, TapRow("DFE SFP2 :", adapted)));
  EXPECT_TRUE(ShownIn("Esc to Quit........Any key to continue")) << "four polls a lane, a dot each";
  EXPECT_EQ(Gx().Adaptations(), 2);

  // Key 9 turns the DFE off, so all eleven taps read 0 and lane 20's tap bits at 0x123 are
  // cleared.
  Menu1({"9", "a", "3", "a"});
  EXPECT_TRUE(ShownAt(18, 1, TapRow("DFE SFP1 :", std::vector<int>(11, 0))));
  EXPECT_EQ(Word(2 * 20, 0x123) & 0x0E, 0u);
  EXPECT_EQ(Word(2 * 20, 0x14D) & 0x03, 3u) << "0x534 of key 9";

  const int before = Gx().Adaptations();
  // Key 2 starts one more adaptation a lane without waiting for it to finish.
  Menu1({"2"});
  EXPECT_EQ(Gx().Adaptations(), before + 2);
  EXPECT_EQ(Word(2 * 18, 0x100) & 0x40, 0x40u) << "started, not awaited";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(TenGbeMenuTest, AnAdaptationThatNeverEndsTimesOutPerLane) {
  Start("fpga.xcvr.adapt_reads = -1\n");
  // Key 9 followed by three keys for the two lanes' error lines and the closing prompt.
  Menu2022({"9", "a", "a", "a"});
  // Two lanes, two error lines (each takes a key), then the closing key: no key is
  // left over for the menu (its A key would open the buffer screen, and the menu would
  // then run out of keys).
  ASSERT_FALSE(Errors().empty());
  // rfind at position 0 checks that each error line starts with the text.
  for (const std::string& e : Errors()) EXPECT_EQ(e.rfind("TimeOut 10Gbe adaptation - Rd @0x400=0x", 0), 0u) << e;
  EXPECT_EQ(Row(1).substr(28, 15), "Test 10Gbe Menu");
}

TEST_F(TenGbeMenuTest, TheEyeScanDrawsLane20InTrueColour) {
  // C draws lane 20's eye on a graphics screen that the tee keeps after the menu returns to text.
  Menu1({"C", "a"});
  ASSERT_TRUE(tee_->graphics.has_value());
  EXPECT_TRUE(tee_->graphics->TrueColour());
  EXPECT_TRUE(ShowsPng(*tee_->graphics, "ip/golden/ten_gbe_eye.png"));
  EXPECT_FALSE(Screen().Graphics()) << "the text screen again";
  EXPECT_GT(Gx().EyeCounts(), 0);
}

TEST_F(TenGbeMenuTest, SpeedAndDfeTapCountOfMenu1) {
  // E with speed 0 shows both PLL readings; F with input 18 and 7 taps shows seven adapted taps
  // with the rest 0.
  Menu1({"E", "0", "Enter", "a"});
  EXPECT_TRUE(ShownAt(20, 1, "Speed (0=10312.5Mbps, 1=12890.625Mbps):"));
  EXPECT_TRUE(Shown("Fpll_10Gbe :"));
  EXPECT_TRUE(ShownIn("ATXPLL :"));
  Menu1({"F", "18", "Enter", "7", "Enter", "a"});
  EXPECT_TRUE(ShownAt(20, 1, "IN selection (0=SGMII,1=SFP1,2=SFP2,...):"));
  EXPECT_TRUE(Shown(" 24 -6  3 -5  2 -1  1  0  0  0  0 ")) << "seven taps adapted, one line";
  // Lane 18's channel 36 holds the tap count field set by F.
  EXPECT_EQ(Word(2 * 18, 0x123) & 0x0E, 0x0Au);
}

}  // namespace
