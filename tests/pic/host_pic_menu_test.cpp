// The PIC menus and monitors of the host board's (TQ27Q) and storage board's (TQ27L)
// FPGA modules on the simulated host register file: the screens, the UART set-up each
// relies on, the operator's restart before flashing and verifying, versions, code read
// and erase, and the monitor without a rail check.
#include "pic/host_pic_menu.h"

#include <filesystem>
#include <string>
#include <vector>

#include "settings/global_vars.h"
#include "console/keycodes.h"
#include "host_pic_uarts.h"
#include "pic/hex_code.h"
#include "pic/module_pic_uart.h"
#include "pic_menu_support.h"
#include "platform/paths.h"
#include "sim/host_regfile.h"
#include "sim_fixture.h"
#include "menu_checks.h"

namespace fs = std::filesystem;
using pictest::Trimmed;

namespace {

// Every test starts on the default simulation scenario; a test that needs another scenario calls
// Install again, which sets up the simulation anew and points log_ at the log installed with it.
class HostPicMenuTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Install("");
  }
  // The screen log is installed after the simulation each time, so log_ only ever holds what was
  // shown since the latest Install.
  void Install(const std::string& scenario) {
    InstallSim(scenario);
    log_ = &pictest::ScreenLog::Install();
  }
  // Pic(base) picks one of the register file's two PICs by UART base, kPicUartQ for the host board
  // or kPicUartL for the storage board.
  sim::HostRegFile& Regs() { return *Sim().Find<sim::HostRegFile>(); }
  sim::ModulePic& Pic(int base) { return Regs().Pic(base); }
  // Maps drive M: and makes the source folder of the board ("TQ27Q" or "TQ27L").
  std::string MapSource(const std::string& board) {
    // The folder under M: is where the menu looks for the image, and where the verify test expects
    // the current folder to be left. Calling MapSource twice is harmless because
    // create_directories accepts an existing folder.
    plat::SetDriveRoot('M', root_ + "/m");
    const std::string dir = root_ + "/m/FOLBERN OWB UC/" + board + "/PIC/" + board + ".X/dist/default/production";
    fs::create_directories(dir);
    return dir;
  }
  // The keys are queued before the menu runs. The check after it fails a test whose menu quit
  // early or waited for fewer keys than were queued.
  void Run(void (*menu)(), std::initializer_list<std::string> keys) {
    Press(keys);
    menu();
    Clock().Advance(20000);
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // Takes at most the first n rows, and fewer when the logged screen is shorter.
  std::vector<std::string> Rows(const std::vector<std::string>& screen, size_t n) {
    std::vector<std::string> out;
    for (size_t r = 0; r < n && r < screen.size(); ++r) out.push_back(Trimmed(screen[r]));
    return out;
  }

  pictest::ScreenLog* log_ = nullptr;
};

TEST_F(HostPicMenuTest, TheMenusShowTheirTitleAndOnlyTheHostBoardsSetsItsUartUp) {
  Run(TQ27q_PicMenu, {"E", "Q"});
  const std::vector<std::string> expected = {
      "Menu Pic Q4m",
      "-------------",
      "",
      "<0> All OFF    <1> PSU ON    <2> PSU/DRR ON    <3> PSU/DDR/HPS ON    <4> All ON",
      "<X> Cy Reset   <Y> Cy Run    <M> Brd Status    <E> VCore: 0V90       <R> Reboot",
      "",
      "<T> Toggle 0-3",
      "",
      "<V> Verify Flash",
      "<F> Flash New Code",
      "<G> Exit boot loader",
      "<Z> Uc Version",
      "",
      "<A> Debug Read code",
      "<B> Debug GetHexcode",
      "<C> Erase @add_word 0x200",
      "<D> Erase @add_word 0xFE0",
      "",
  };
  // expected has 18 entries, so row r is compared with entry r-1.
  for (int r = 1; r <= 18; ++r) EXPECT_EQ(Trimmed(Row(r)), expected[size_t(r - 1)]) << "row " << r;
  EXPECT_EQ(Screen().CsrLin(), 20);
  // Only the host board's menu programs its UART divisor; the storage menu below leaves
  // kPicUartL's divisor at 0.
  EXPECT_EQ(Regs().Divisor(kPicUartQ), 13021);

  Run(TQ27l_PicMenu, {"Q"});
  EXPECT_EQ(Trimmed(Row(1)), "Menu Pic L4M");
  // Row 5 from column 59 is the VCore field, which reads 0V95 here against 0V90 in the host
  // board's menu.
  EXPECT_EQ(Text(5, 59, 4), "0V95");
  EXPECT_EQ(Regs().Divisor(kPicUartL), 0);
}

TEST_F(HostPicMenuTest, TheStorageMenuNeedsTheDetectionsUartSetUp) {
  // With the storage UART never set up, "0" sends nothing and the PIC stays powered and running.
  Run(TQ27l_PicMenu, {"0", "Q"});
  EXPECT_TRUE(Pic(kPicUartL).Received().empty());
  EXPECT_TRUE(Pic(kPicUartL).PoweredAndRunning());
  int base = 33;
  Press({"x", "x", "q"});
  // Each of the monitor's two reads times out (19 bytes and then 1 byte expected, none received)
  // and takes one "x" to clear its error line.
  TQ27l_VoltMonitor(base);
  EXPECT_EQ(log_->Errors(), (std::vector<std::string>{"UartRcvStr TimeOut - NRcv/Exp=0/19",
                                                      "UartRcvStr TimeOut - NRcv/Exp=0/1"}));

  // What the storage board's status query does at detection.
  Picx_UartInit(kPicUartClockHz, kPicUartBaud, G.gQ4mIoBase, kPicUartL);
  // After Picx_UartInit, "0" reaches the storage PIC as three 0x21 bytes and powers it down, while
  // the host board's PIC is left running.
  Run(TQ27l_PicMenu, {"0", "Q"});
  EXPECT_EQ(Pic(kPicUartL).Received(), (std::vector<uint8_t>{0x21, 0x21, 0x21}));
  EXPECT_TRUE(Pic(kPicUartL).PoweredDown());
  EXPECT_TRUE(Pic(kPicUartQ).PoweredAndRunning());
}

TEST_F(HostPicMenuTest, AfterARestartTheImageIsFlashedAndVerifiedWithoutErrors) {
  hextest::WriteFile(MapSource("TQ27Q") + "/TQ27Q.X.production.hex", pictest::AppImage(9));
  // R restarts into the bootloader, F flashes, V verifies, x answers its "Press any key", B writes
  // Hexcode.txt, G leaves the bootloader and Q quits.
  Run(TQ27q_PicMenu, {"R", "F", "V", "x", "B", "G", "Q"});

  ASSERT_EQ(G.gHexCode_Nline, 3);
  for (int p = 1; p <= G.gHexCode_Nline; ++p)
    for (int w = 0; w < 32; ++w) ASSERT_EQ(Pic(kPicUartQ).Flash(G.gHexCodeAdd(p) / 2 + w), HexCodeWord(p, w)) << p;
  EXPECT_FALSE(Pic(kPicUartQ).InBootloader());
  EXPECT_TRUE(log_->Errors().empty());
  EXPECT_EQ(Rows(log_->With("Start Write Flash"), 4),
            (std::vector<std::string>{"Flash New Code", "", "Start Write Flash", " 1 2 3"}));
  EXPECT_EQ(Rows(log_->With("Read TQ27Q HexCode"), 7),
            (std::vector<std::string>{"Read TQ27Q HexCode", "", "Start Verify", "", "Number of error:  0", "",
                                      "Press any key to continue"}));
  EXPECT_EQ(plat::CurDir().substr(0, 20), "M:\\FOLBERN OWB UC\\TQ") << "left at the source folder";
  // Hexcode.txt from "B" lands in the source folder because the menu leaves the current folder
  // there.
  EXPECT_TRUE(fs::exists(MapSource("TQ27Q") + "/Hexcode.txt"));
}

TEST_F(HostPicMenuTest, WithoutARestartEveryPageIsReportedAndTheFlashGoesOn) {
  // Two 16-byte records at byte addresses 0x0400 and 0x0800, each on its own page.
  hextest::WriteFile(MapSource("TQ27Q") + "/TQ27Q.X.production.hex",
                     {hextest::Rec(0, 0x0400, hextest::Bytes(16, 1)), hextest::Rec(0, 0x0800, hextest::Bytes(16, 2)),
                      hextest::kEnd});
  Run(TQ27q_PicMenu, {"F", "x", "x", "x", "x", "x", "x", "x", "x", "Q"});
  // Without the restart, every erase waits for a one-byte acknowledge and times out, and each
  // failure shows two error lines that each take one "x". The last two messages carry 200 and 400,
  // the two records' byte addresses halved.
  EXPECT_EQ(log_->Errors(), (std::vector<std::string>{
                                "UartRcvStr TimeOut - NRcv/Exp=0/1", "Picx_WrPg Erase bad ack!",
                                "UartRcvStr TimeOut - NRcv/Exp=0/1", "Picx_WrPg Erase bad ack!",
                                "UartRcvStr TimeOut - NRcv/Exp=0/1", "Picx_WrPg Erase bad ack! 200",
                                "UartRcvStr TimeOut - NRcv/Exp=0/1", "Picx_WrPg Erase bad ack! 400",
                            }));
  EXPECT_FALSE(Pic(kPicUartQ).InBootloader());
  // No page is written, and the PIC is not left in the bootloader.
  EXPECT_EQ(Pic(kPicUartQ).PagesWritten(), 0);
}

TEST_F(HostPicMenuTest, VersionsComeFromTheBootloaderOnly) {
  Install("pic.tq27q = absent");
  Run(TQ27q_PicMenu, {"Z", "x", "x", "Q"});
  // With the host board's PIC absent, the version request times out waiting for 4 bytes and the
  // screen shows zeros for both versions.
  EXPECT_EQ(log_->Errors(), std::vector<std::string>{"UartRcvStr TimeOut - NRcv/Exp=0/4"});
  EXPECT_EQ(Rows(log_->With("Q4m PIC version:"), 6),
            (std::vector<std::string>{"Q4m PIC version:", "", "BootLoader: 00.00 Code: 00.00", "", "",
                                      "Press any key to continue"}));

  // The storage board's "Z" sets its UART up; the answer needs the bootloader.
  Install("pic.tq27l.version = 03.04.05.06");
  Run(TQ27l_PicMenu, {"Z", "x", "x", "R", "Z", "x", "Q"});
  EXPECT_EQ(log_->Errors(), std::vector<std::string>{"UartRcvStr TimeOut - NRcv/Exp=0/4"});
  EXPECT_EQ(Trimmed(log_->With("L4m PIC version:")[2]), "BootLoader: 03.04 Code: 05.06");
}

TEST_F(HostPicMenuTest, CodeReadAndErasesAfterTheRestart) {
  // A known word at 0x200 shows that "A" reads the real flash: it must appear first on the third
  // row of the "Read @200" screen.
  Pic(kPicUartQ).SetFlash(0x200, 0x1234);
  Run(TQ27q_PicMenu, {"R", "A", "x", "C", "D", "Q"});
  const auto page = log_->With("Read @200");
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page[2].substr(0, 5), "1234 ");
  // C and D each erase one page, at words 0x200 and 0xFE0, and both words then hold the erased
  // value 0x3FFF.
  EXPECT_EQ(Pic(kPicUartQ).PagesErased(), 2);
  EXPECT_EQ(Pic(kPicUartQ).Flash(0x200), 0x3FFF);
  EXPECT_EQ(Pic(kPicUartQ).Flash(0xFE0), 0x3FFF);
  EXPECT_TRUE(log_->Errors().empty());
}

TEST_F(HostPicMenuTest, TheMonitorShowsTheReadingsWithoutARailCheck) {
  Install("pic.tq27q.rails = 1.2");
  // The monitor takes base by reference and leaves 32 in it, starting here from 33.
  int base = 33;
  Press({"e", "q"});
  TQ27q_VoltMonitor(base);
  EXPECT_EQ(base, 32);
  EXPECT_EQ(Trimmed(Row(1)), "Voltage monitoring:         <0> <1> <2> <3> <4> <5> <E> <X> <Y> <Q>");
  EXPECT_EQ(Trimmed(Row(4)), " Vcore    3V3      VGX      VDDR     1V8      3V0      5V0");
  EXPECT_EQ(Trimmed(Row(16)), " BL_Version        uC_Version");
  // The 1.2 V Vcore from the scenario shows as 1.201 in the first column.
  EXPECT_EQ(Trimmed(Row(6)), " 1.201    3.301    1.030    1.348    1.802    2.998    4.995");
  EXPECT_TRUE(Coloured(6, 2, 63, 14, 0)) << "1.2 V Vcore, yet no warning colour";
  EXPECT_EQ(Trimmed(Row(12)), " 1        1        1        1        1        1        1        1");
  EXPECT_EQ(Trimmed(Row(18)), " 01.02             01.05");
  EXPECT_EQ(Trimmed(Row(24)), " 1                 0                 0-Ok              0-No error");
  EXPECT_TRUE(log_->Errors().empty());

  // The storage board's monitor needs its UART set up first; its first reading column is headed
  // 0V9 and reads 0.898.
  Picx_UartInit(kPicUartClockHz, kPicUartBaud, G.gQ4mIoBase, kPicUartL);
  Press({"q"});
  TQ27l_VoltMonitor(base);
  EXPECT_EQ(Trimmed(Row(4)), " Vcore    0V9      VGX      VDDR     1V8      3V0      5V0");
  EXPECT_EQ(Text(6, 11, 5), "0.898");
  EXPECT_EQ(Text(18, 20, 5), "02.01");
}

TEST_F(HostPicMenuTest, KeysReachTheirRoutines) {
  // "5" and F1 are bound to nothing in the menu, and lowercase keys reach the same routines as
  // capitals.
  ExpectKeysReach(HostPicMenuKeys(), {{"0", "HostPicKeyCmd"},
                                      {"4", "HostPicKeyCmd"},
                                      {"x", "HostPicKeyCmd"},
                                      {"Y", "HostPicKeyCmd"},
                                      {"e", "HostPicKeyCmd"},
                                      {"5", ""},
                                      {"r", "HostPicToBootloader"},
                                      {"T", "HostPicToggleLoop"},
                                      {"m", "HostPicMonitor"},
                                      {"A", "HostPicReadCode"},
                                      {"b", "HostPicSaveHexText"},
                                      {"C", "HostPicEraseFirst"},
                                      {"d", "HostPicEraseLast"},
                                      {"V", "VerifyHostPic"},
                                      {"f", "FlashHostPic"},
                                      {"G", "HostPicExitBoot"},
                                      {"z", "HostPicVersions"},
                                      {"q", "quit"},
                                      {plat::KeyCode(KeyEsc), "quit"},
                                      {KeyF1, ""}});
  // In the monitor every key but the quit keys goes to the PIC command, which ignores
  // those it does not know.
  ExpectKeysReach(HostPicMonitorKeys(),
                  {{"Q", "quit"}, {"5", "HostPicKeyCmd"}, {"e", "HostPicKeyCmd"}, {KeyF1, "HostPicKeyCmd"}});
  // After an unknown key the monitor stays rather than quitting.
  EXPECT_EQ(MenuFind(HostPicMonitorKeys(), "5")->next, MenuNext::kStay);
}

TEST_F(HostPicMenuTest, ScreenSnapshots) {
  // With no keys queued, each menu throws at its first wait for a key, so the screen it drew is
  // left for the snapshot.
  EXPECT_THROW(TQ27q_PicMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "pic/snapshots/tq27q_pic_menu.txt"));
  EXPECT_THROW(TQ27l_PicMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "pic/snapshots/tq27l_pic_menu.txt"));
  int base = 32;
  Press({"q"});
  TQ27q_VoltMonitor(base);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "pic/snapshots/tq27q_volt_monitor.txt"));
}

}  // namespace
