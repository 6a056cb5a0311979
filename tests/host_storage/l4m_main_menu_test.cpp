// The storage board's main test menu against the simulated unit: its live screen and
// keys, the set-up of both stream cores, the transfer keys and the all-transfer check on
// the presets, the profile keys, the register keys, the viewers, and the version waits
// that end it.
#include "host_storage/l4m_main_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "access/tq27m_tables.h"
#include "access/udp_access.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "host_storage/host_storage_menus.h"
#include "l4m_support.h"
#include "menu_checks.h"
#include "platform/io.h"
#include "platform/scripted_keys.h"
#include "settings/global_vars.h"
#include "sim/host_regfile.h"
#include "sim/module_pic.h"

namespace {

class L4mMainMenuTest : public L4mTfTest {
 protected:
  // A visit without the stream cores set up, as the menu finds the unit.
  void Fresh(const std::string& scenario = "") {
    Install(scenario, false);
    TQ27m_SetGxRegMap(kStorageSx);  // as the program's start leaves the register map
    G.gL4mStartTime = plat::Timer();
  }
  // The menu on the keys; the screen stays as it was at the wait that ran out of keys.
  void RunUntilWait(std::initializer_list<std::string> keys) {
    Press(keys);
    EXPECT_THROW(L4m_MainTestMenu(), plat::KeysExhausted);
  }
  // The menu on the keys, which end with Q; every key must be used.
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    L4m_MainTestMenu();
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // Lets the board's Linux finish its start before the menu opens.
  void DrainBoot() {
    std::string text;
    for (int i = 0; i < 150 && text.find("Kernel") == std::string::npos; ++i) UGetVersion(text, 1);
    ASSERT_NE(text.find("Kernel"), std::string::npos);
    screens_->rows.clear();
  }
  // Whether a message line showed the text white on green.
  bool ShownGreen(const std::string& text) const {
    const std::vector<std::string>& green = screens_->greenLines.shown;
    return std::find(green.begin(), green.end(), text) != green.end();
  }
  // Writes of the engine's ranges (0x1140 to 0x1147 included) at one offset.
  static std::vector<sim::StorageEngine::Written> At(const std::vector<sim::StorageEngine::Written>& all,
                                                     uint32_t offset) {
    std::vector<sim::StorageEngine::Written> out;
    for (const auto& w : all)
      if (w.offset == offset) out.push_back(w);
    return out;
  }
};

TEST_F(L4mMainMenuTest, ScreenIdentityAndKeys) {
  Fresh();
  RunUntilWait({"O"});  // the refresh off: the status is drawn once and the menu waits
  EXPECT_TRUE(MatchesSnapshot(Screen(), "host_storage/snapshots/l4m_main_menu.txt"));
  EXPECT_EQ(Text(1, 1, 31), " Q4M Status 000         L4M Rx ");
  EXPECT_EQ(Text(1, 32, 13), "(169.254.0.3)");
  EXPECT_EQ(Text(7, 71, 5), "TQ27L");
  EXPECT_TRUE(Coloured(7, 71, 5, 10, 0));
  EXPECT_EQ(Text(8, 71, 8), "9A110005");
  EXPECT_TRUE(Coloured(8, 71, 8, 10, 0)) << "a sound board's code";
  // This menu's external DDR code is not the one the test menu shows green for the
  // same register.
  EXPECT_EQ(Text(9, 71, 8), "9A410007");
  EXPECT_TRUE(Coloured(9, 71, 8, 12, 0));
  EXPECT_EQ(Text(10, 71, 3), "040");
  EXPECT_TRUE(Coloured(10, 71, 3, 10, 0));
  EXPECT_EQ(Text(12, 71, 6) + Text(13, 71, 6) + Text(14, 71, 1) + Text(15, 71, 1), "0x00800x000001");
  EXPECT_TRUE(Coloured(12, 71, 6, 14, 0));
  EXPECT_TRUE(Coloured(17, 2, 3, 14, 0)) << "<I>";
  EXPECT_TRUE(Coloured(19, 67, 4, 14, 0)) << "<MT>";
  EXPECT_TRUE(Coloured(14, 55, 3, 14, 0)) << "<O>";
  EXPECT_TRUE(Coloured(17, 5, 9, 15, 0));
  ExpectKeysReach(L4mMainMenuKeys(), {{" ", "MainClearCounters"},
                                      {"o", "MainToggleLoop"},
                                      {"P", "MainSize"},
                                      {"f", "MainFillParam"},
                                      {"#", "MainPreset"},
                                      {"V", "MainVersion"},
                                      {"i", "MainInitAll"},
                                      {"S", "MainSpi"},
                                      {"e", "MainPcie"},
                                      {"A", "MainAllTransfers"},
                                      {"c", "L4m_PcieCacheMenu"},
                                      {"N", "Tq27l_EepromMenu"},
                                      {"r", "MainReset"},
                                      {"R", "MainPic"},
                                      {"z", "MainRxReset"},
                                      {"l", "MainDiskList"},
                                      {"L", "MainPhyList"},
                                      {plat::KeyCode(KeyF1), "MainSend"},
                                      {plat::KeyCode(KeyShiftF1), "MainRoundTrip"},
                                      {plat::KeyCode(KeyF2), "MainCheckSend"},
                                      {plat::KeyCode(KeyF3), "MainReturn"},
                                      {plat::KeyCode(KeyShiftF3), "MainReturnLoop"},
                                      {plat::KeyCode(KeyF4), "MainCheckRebuild"},
                                      {plat::KeyCode(KeyF5), "MainCheckRx"},
                                      {plat::KeyCode(KeyF6), "VE410_DisStatus"},
                                      {plat::KeyCode(KeyF7), "VE410_DisStatus"},
                                      {plat::KeyCode(KeyF8), "MainStorageTests"},
                                      {plat::KeyCode(KeyF9), "L4m_TfMenu"},
                                      {"H", "L4m_HddMenu"},
                                      {"u", "MainStorageView"},
                                      {"D", "MainHostView"},
                                      {"m", "MainDdrTest"},
                                      {"T", "MainDimm"},
                                      {"x", "L4m_ZlpMenu"},
                                      {"q", "quit"},
                                      {plat::KeyCode(KeyEsc), ""},
                                      {"k", ""}});
}

TEST_F(L4mMainMenuTest, TheSecondsCountFromTheStartTime) {
  Fresh();
  G.gL4mStartTime = plat::Timer() - 12.9;
  RunUntilWait({"O"});
  EXPECT_EQ(Text(1, 13, 3), "012");
}

TEST_F(L4mMainMenuTest, VersionWordsGreenOnlyAtTheCodesThisMenuKnows) {
  struct Case {
    const char* scenario;
    const char* fpga;
    int fpgaColour;
    const char* ddr;
    int ddrColour;
  } cases[] = {
      {"", "9A110005", 10, "9A410007", 12},
      {"storage.fpga.version = 0x9A110007", "9A110007", 12, "9A410007", 12},
      {"storage.fpga.version = 0x9A110004", "9A110004", 12, "9A410007", 12},
      {"storage.regs = 2FF8:9A410008", "9A110005", 10, "9A410008", 10},
  };
  for (const Case& c : cases) {
    Fresh(c.scenario);
    RunUntilWait({"O"});
    EXPECT_EQ(Text(8, 71, 8), c.fpga) << c.scenario;
    EXPECT_TRUE(Coloured(8, 71, 8, c.fpgaColour, 0)) << c.scenario;
    EXPECT_EQ(Text(9, 71, 8), c.ddr) << c.scenario;
    EXPECT_TRUE(Coloured(9, 71, 8, c.ddrColour, 0)) << c.scenario;
  }
}

TEST_F(L4mMainMenuTest, TheProbeTellsTheModuleBoardFromThePrototype) {
  Fresh("storage.board = prototype");
  RunUntilWait({"O"});
  EXPECT_EQ(Text(7, 71, 7), "L4M_Ctl");
  EXPECT_TRUE(Coloured(7, 71, 7, 12, 0));
}

// I sets both cores up; then every transfer key on preset 1, each with its own result,
// and F3's end flags green against 10 at the next refresh.
TEST_F(L4mMainMenuTest, InitThenEachTransferKeyPasses) {
  Fresh();
  RunUntilWait({"O", "I"});
  EXPECT_FALSE(ShownIn("I2C scan not ok!"));
  RunUntilWait({"O", "F1", "F2", "Esc", "F3"});
  EXPECT_TRUE(ShownGreen("Q4M to L4M transfer Ok"));
  EXPECT_EQ(Text(3, 13, 8), "00001010");
  EXPECT_TRUE(Coloured(3, 13, 8, 10, 0));
  Press({"O", "F4", "Esc", "F5", "Esc", "Q"});
  L4m_MainTestMenu();
  EXPECT_TRUE(ShownGreen("Verify Rebuild data OK"));
  EXPECT_TRUE(ShownGreen("Check Q4M Rcv Buffer OK"));
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// I on each disk hardware: its text, the version after it, and the storage scan against
// the devices of the code it found (the pack's fan controller, or the support board's
// expander), without an error.
TEST_F(L4mMainMenuTest, InitShowsTheDiskHardwareAndScansForIt) {
  struct Case {
    const char* scenario;
    const char* text;
  };
  for (const Case& c : {Case{"", "Pack Disk Detected"}, Case{"storage.disk_support = hdd", "HDD support Detected"}}) {
    SCOPED_TRACE(c.text);
    Fresh(c.scenario);
    Run({"I", "Esc", "Q"});
    EXPECT_TRUE(ShownIn("Disable Q4M Irq, Init PMA & UDP stack..."));
    EXPECT_TRUE(ShownIn(c.text));
    EXPECT_TRUE(ShownIn("TQ27L Linux Kernel 4.19.0"));
    EXPECT_TRUE(ShownIn("Scan I2C address L4M: "));
    EXPECT_TRUE(Errors().empty()) << Errors().front();
  }
}

TEST_F(L4mMainMenuTest, TheSetUpOfBothModules) {
  Fresh();
  int code = -1;
  L4m_IniUdpPma(kHostSx, kStorageSx, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Text(1, 1, 25), "TQ27L Linux Kernel 4.19.0") << "the version last";
  EXPECT_TRUE(Errors().empty());
  const auto writes = WritesOf([&] { Run({"I", "Esc", "Q"}); });
  const std::vector<sim::StorageEngine::Written> expected = {{false, 0x1144, 0}, {true, 0x1144, 0xFFE00007}};
  EXPECT_EQ(At(writes, 0x1144), expected);
}

TEST_F(L4mMainMenuTest, AllTransfersPassOnPresetsOneAndTwo) {
  for (const char* preset : {"1", "2"}) {
    SCOPED_TRACE(preset);
    Fresh();
    RunUntilWait({"O", "I", "Esc", "#", preset, "Enter", "A", "Esc"});
    EXPECT_TRUE(ShownGreen("Q4M-L4M-Q4M All Ok"));
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Text(15, 71, 1), preset);
    EXPECT_EQ(Text(3, 13, 8), "00001010") << "against 10 after A";
    EXPECT_TRUE(Coloured(3, 13, 8, 10, 0));
  }
  // Preset 3 (two segments a command) passes too: l4m_tf_runs_test.cpp runs it whole.
  // Preset 4's steps make its buffers overlap, so its checks fail: tf_overlap_test.cpp.
  for (const auto& [preset, size] : {std::pair{"3", "0x84D0"}, std::pair{"4", "0xFA08"}}) {
    RunUntilWait({"#", preset, "Enter", "O"});
    EXPECT_EQ(Text(12, 71, 6), size);
    EXPECT_EQ(Text(15, 71, 1), preset);
  }
}

// The four presets as their table gives them; every one lists the failing blocks, keeps
// one parity buffer, seeds 0 and sends from after eight receive buffers.
TEST(L4mPresets, TheFourPresets) {
  struct Want {
    int n1KB, n, hostBase, hostStep, hostTx, bufStep, idStep;
  };
  const Want want[] = {{128, 4, 0, 0x4000, 0x20000, 0x1000, 0x10000},
                       {130, 5, 0x400000, 0x4000, 0x420000, 0x1000, 0x10000},
                       {34000, 4, 0, 0x10000, 0x80000, 0x4000, 0x40000},
                       {64008, 9, 0x400000, 0x4000, 0x420000, 0x1000, 0x10000}};
  for (int preset = 1; preset <= 4; ++preset) {
    SCOPED_TRACE(preset);
    TfParams p;
    p.verbose = 2;
    p.FillParam = 7;
    SetTfPreset(preset, p);
    const Want& w = want[preset - 1];
    EXPECT_EQ(std::vector<int>({p.n1KB, p.n, p.HostBase1KB, p.HostStep1KB, p.HostTx1KB, p.BufStep1KB, p.IdStep1KB}),
              std::vector<int>({w.n1KB, w.n, w.hostBase, w.hostStep, w.hostTx, w.bufStep, w.idStep}));
    EXPECT_EQ(std::vector<int>({p.verbose, p.nPlus, p.FillParam}), std::vector<int>({1, 1, 0}));
  }
}

TEST_F(L4mMainMenuTest, FailuresOfTheTransferKeys) {
  Fresh();  // no set-up: nothing reaches the storage board
  Run({"F1", "F2", "Esc", "Q"});
  EXPECT_EQ(Errors(), std::vector<std::string>{"Q4m to L4m Transfer Failed - Bad Status Flag Value!"});
  EXPECT_FALSE(ShownIn("Q4M to L4M transfer Ok"));

  Fresh("storage.engine.parity = bad");
  Press({"I", "Esc", "A"});
  // The lists and messages of the failing checks; the menu takes what is left.
  for (int i = 0; i < 30; ++i) Press({"Esc"});
  Press({"Q"});
  L4m_MainTestMenu();
  ASSERT_FALSE(Errors().empty());
  EXPECT_EQ(Errors().back(), "Q4M-L4M-Q4M Full test failure!");
  EXPECT_FALSE(ShownIn("Q4M-L4M-Q4M All Ok"));
}

TEST_F(L4mMainMenuTest, ProfileKeys) {
  Fresh();
  RunUntilWait({"#", "7", "Enter", "F", "12", "Enter", "O"});
  EXPECT_EQ(Text(15, 71, 1), "7");
  EXPECT_EQ(Text(12, 71, 6), "0x0080") << "a preset outside 1 to 4 keeps the profile";
  EXPECT_EQ(Text(13, 71, 6), "0x000C");
  EXPECT_EQ(Text(14, 71, 1), "0");
  RunUntilWait({"P", "300", "Enter", "O"});  // a new visit starts over, with preset 1
  EXPECT_EQ(Text(12, 71, 6), "0x012C");
  EXPECT_EQ(Text(15, 71, 1), "1");
}

TEST_F(L4mMainMenuTest, ClearAndReceiveResetWrites) {
  Fresh();
  const auto writes = WritesOf([&] { Run({" ", "Z", "Q"}); });
  const std::vector<sim::StorageEngine::Written> expected = {
      {true, 0x1140, 0x1FFFF8}, {false, 0x2628, 0xFFFFFF}, {true, 0x1140, 0x1FFFF8},
      {false, 0x2628, 0xFFFFFF}, {true, 0x13C4, 0xF1},      {true, 0x13C4, 0xF0}};
  std::vector<sim::StorageEngine::Written> seen;
  for (const auto& w : writes)
    if (w.offset == 0x1140 || w.offset == 0x2628 || w.offset == 0x13C4) seen.push_back(w);
  EXPECT_EQ(seen, expected);
  EXPECT_TRUE(ShownIn("Reset Receive Logic"));
  EXPECT_EQ(Reg(kHostSx, kTfLinkCtl), 0x480u);
  EXPECT_EQ(Reg(kStorageSx, kTfLinkCtl), 0x480u);
}

TEST_F(L4mMainMenuTest, TheViewersOpenWhereTheProfileSays) {
  Fresh();
  RunUntilWait({"D"});
  EXPECT_TRUE(ShownIn("DDR Q4M: <F1>Rcv0 <F2>Rcv1 <F3>Rcv2 <F4>Rcv3 <F9>Tr (BufStp bu128=0x20000)"));
  EXPECT_TRUE(ShownIn("00100000")) << "the send buffer of preset 1";
  RunUntilWait({"D", "F2"});
  EXPECT_TRUE(ShownIn("00020000")) << "receive buffer 1";
  RunUntilWait({"U"});
  EXPECT_TRUE(ShownIn("Add128B  TfBuf[0-7]=CLf/CRg  DskBuf[0-N+1]=Lf/Rg  RbldBuf=End"));
}

TEST_F(L4mMainMenuTest, ResetWaitsForTheVersionAndLeavesWithoutIt) {
  Fresh();
  RunUntilWait({"O", "r"});
  EXPECT_TRUE(ShownGreen("L4m Reset"));
  EXPECT_EQ(Text(7, 71, 5), "TQ27L") << "the menu stays";
  const std::vector<uint8_t> bytes = Sim().Find<sim::HostRegFile>()->Pic(sim::HostRegFile::kUartL).Received();
  const std::vector<uint8_t> reset = {0x27, 0x27, 0x27, 0x3F, 0x3F, 0x3F};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), reset.begin(), reset.end()), bytes.end());

  // The board's Linux starts again after the reset and stays away past the ten tries.
  Fresh("linux.boot_requests = 100");
  DrainBoot();
  // The message takes a key after its pause, the time-out's error line one; no Q: the
  // menu has ended.
  Run({"r", "x", "Esc"});
  EXPECT_TRUE(ShownIn("L4m Reset"));
}

TEST_F(L4mMainMenuTest, ThePicMenuComesFirstForAnUpperCaseR) {
  Fresh();
  RunUntilWait({"O", "R"});
  EXPECT_TRUE(ShownIn("L4M PIC"));
  EXPECT_FALSE(ShownIn("L4m Reset"));
}

TEST_F(L4mMainMenuTest, NoMenuWithoutTheBoardsLinux) {
  Fresh("linux.fault = silent");
  for (int i = 0; i < 4; ++i) Press({"Esc"});
  L4m_MainTestMenu();
  EXPECT_FALSE(ShownIn("L4M Rx Status"));
}

// The disk-test microcode is there already; the lists show what answers until a key.
TEST_F(L4mMainMenuTest, SasPhyListAfterTheMicrocodeCheck) {
  Fresh("linux.version = L4M - 7F Kernel");
  Run({"L", "x", "k", "Q"});  // the note's key, the key that ends the list
  EXPECT_TRUE(ShownIn("SAS 1 -5: 500A0B0C00000000, Phy Mask : 0x20, Link Rate :  12 Gbps"));
  EXPECT_EQ(RowsWith("SAS 0 -"), 8);
  EXPECT_EQ(RowsWith("SAS 1 -"), 8);

  Fresh("linux.version = L4M - 7F Kernel\nstorage.disks = 0:B 1:8");
  Run({"L", "x", "k", "Q"});
  EXPECT_EQ(RowsWith("SAS "), 2) << "the PHYs without a disk print nothing";
  EXPECT_TRUE(ShownIn("Link Rate : 1.5 Gbps"));
}

TEST_F(L4mMainMenuTest, DiskListAfterTheMicrocodeCheck) {
  Fresh("linux.version = L4M - 7F Kernel\nstorage.disks = 0:B");
  Run({"l", "x", "k", "Q"});
  EXPECT_TRUE(ShownIn("Detect HDD:"));
  EXPECT_TRUE(ShownIn(" 00 - 1  1-20 12G  500A0B0C00000000"));
  for (int slot = 1; slot < 16; ++slot) EXPECT_TRUE(ShownIn(" " + StrZ(slot, 2) + " - 0 ")) << slot;
  EXPECT_EQ(RowsWith(" - 1 "), 1);

  Fresh("linux.version = TQ27L Kernel");  // the microcode check fails: no list
  RunUntilWait({"O", "l", "Enter"});
  EXPECT_TRUE(ShownIn("L4M_DwlCode - TQ27L Invalid uC Version format!"));
  EXPECT_FALSE(ShownIn("Detect HDD:"));
}

// Codes 8 to 11 as the SAS controller gives them; any other code (no link, a PHY reset
// problem, a rate after 12 Gbit/s) keeps the line's width.
TEST(L4mLinkRates, TextsOfTheRateCodes) {
  const std::pair<int, const char*> cases[] = {{8, "1.5 Gbps"},  {9, "3.0 Gbps"},  {10, "6.0 Gbps"},
                                               {11, " 12 Gbps"}, {12, "??? Gbps"}, {0, "??? Gbps"},
                                               {2, "??? Gbps"},  {7, "??? Gbps"},  {255, "??? Gbps"}};
  for (const auto& [code, text] : cases) EXPECT_EQ(L4mLinkRateText(code), text) << code;
}

}  // namespace
