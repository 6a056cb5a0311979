// The codec modules' PIC menu on the simulated codec boards: its screen, module
// selection and the all-modules mode, the power keys, flashing and verifying from the
// HEX file of the source folder or one chosen with the file selector, versions, code
// read, page erase, the toggle loop, and the send-to-all.
#include "pic/module_pic_menu.h"

#include <filesystem>
#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "settings/global_vars.h"
#include "console/keycodes.h"
#include "pic/hex_code.h"
#include "pic_menu_support.h"
#include "platform/paths.h"
#include "sim/codec_module_pics.h"
#include "sim_fixture.h"
#include "menu_checks.h"

namespace fs = std::filesystem;
using pictest::Trimmed;

namespace {

using PicBytes = std::vector<uint8_t>;
// The HEX file name the menu shows and flashes when no other file has been chosen.
constexpr const char* kHexFile = "TQ27N.X.production.hex";
// Folder under drive M: that becomes the menu's starting path when it exists, as MapSource makes
// it.
constexpr const char* kSource = "FOLBERN OWB UC/TQ27N/PIC/TQ27N.X/dist/default/production";

// Drives TQ27n_PicMenu on the simulated codec boards with scripted keys. Results are read from the
// screen log, the module PICs' flash and the bytes each PIC received.
class PicMenuTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Install("");
  }
  // Installs the simulator with the scenario, sets the present-module mask in G.gModAct and starts
  // a fresh screen log, so a test can change boards partway through.
  void Install(const std::string& scenario, int present = 0xFF) {
    InstallSim(scenario);
    G.gModAct = present;
    log_ = &pictest::ScreenLog::Install();
  }
  sim::ModulePic& Pic(int m) { return Sim().Find<sim::CodecModulePics>()->Pic(m); }
  // Maps drive M: and makes the firmware's source folder; its host path.
  std::string MapSource() {
    plat::SetDriveRoot('M', root_ + "/m");
    const std::string dir = root_ + "/m/" + kSource;
    fs::create_directories(dir);
    return dir;
  }
  // Every pressed key must be consumed by the menu. A key it ignored, or a sequence it left early,
  // would leave keys behind and fail here.
  void Menu(std::initializer_list<std::string> keys) {
    Press(keys);
    TQ27n_PicMenu();
    Clock().Advance(20000);  // what is still on the lines arrives
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // Every page of the loaded image stands in the module's program memory.
  void ExpectImageIn(int m) {
    // Page addresses are in bytes and the flash is in words, so a page at 0x840 fills words 0x420
    // to 0x43F.
    for (int p = 1; p <= G.gHexCode_Nline; ++p)
      for (int w = 0; w < 32; ++w)
        ASSERT_EQ(Pic(m).Flash(G.gHexCodeAdd(p) / 2 + w), HexCodeWord(p, w)) << "module " << m << " page " << p;
  }
  // The clock runs first, so bytes still on the lines land before the clear instead of showing up
  // in the next check.
  void ClearReceived() {
    Clock().Advance(20000);
    for (int m = 0; m < 8; ++m) Pic(m).ClearReceived();
  }

  pictest::ScreenLog* log_ = nullptr;
};

TEST_F(PicMenuTest, TheScreenShowsModuleCoreVoltagePathAndFile) {
  Menu({"Q"});
  const std::vector<std::string> expected = {
      "Test Menu                    Module: 1",
      "----------",
      "",
      "<0> All OFF    <1> PSU ON    <2> PSU/DRR ON    <3> PSU/DDR/HPS ON    <4> All ON",
      "<X> Cy Reset   <Y> Cy Run    <M> Brd Status    <E> VCore: 0V95       <R> Reboot",
      "",
      "<P> Path: " + plat::CurDir(),
      "    File: TQ27N.X.production.hex",
      "",
      "<T> Toggle 0-3               <F1> Brd1 Mod A                         <I> PresM",
      "                             <F2> Brd1 Mod B",
      "<V> Verify Flash             <F3> Brd1 Mod C",
      "<F> Flash New Code           <F4> Brd1 Mod D",
      "<G> Exit boot loader         <F5> Brd2 Mod A",
      "<Z> Uc Version               <F6> Brd2 Mod B",
      "                             <F7> Brd2 Mod C",
      "<A> Debug Read code          <F8> Brd2 Mod D",
      "<B> Debug GetHexcode         <F9> All  Mod",
      "<C> Erase @add_word 0x200",
      "<D> Erase @add_word 0xFE0",
  };
  // Rows 1 to 20 are compared after trailing blanks are trimmed.
  for (int r = 1; r <= 20; ++r) EXPECT_EQ(Trimmed(Row(r)), expected[size_t(r - 1)]) << "row " << r;
  // Without drive M: the path shown is the program's own folder.
  EXPECT_EQ(plat::CurDir(), plat::ExePath()) << "no drive M: here: the program's folder";
  // The module number, the core voltage field, the path and the file name are drawn in colour 14,
  // while the title's first column keeps colour 7.
  EXPECT_EQ(Fg(1, 38), 14);
  EXPECT_TRUE(Coloured(5, 59, 4, 14, 0));
  EXPECT_EQ(Fg(7, 11), 14);
  EXPECT_EQ(Fg(8, 11), 14);
  EXPECT_EQ(Fg(1, 1), 7);
  // After Q the cursor stands on row 22, below the menu.
  EXPECT_EQ(Screen().CsrLin(), 22);

  // The source folder on drive M: is where the menu starts.
  const std::string source = MapSource();
  Menu({"Q"});
  // Compared as paths, so the host's separator style does not matter.
  EXPECT_EQ(fs::path(plat::HostPath(plat::CurDir())), fs::path(source));
  // The screen shows the drive form of the path, cut to its first 20 columns.
  EXPECT_EQ(Text(7, 11, 20), "M:\\FOLBERN OWB UC\\TQ");
}

TEST_F(PicMenuTest, ModuleKeysAllModulesModeAndTheCoreVoltage) {
  Install("", 0xFB);  // module 2 absent
  Menu({"F3", "Q"});
  // F3 asks for module index 2, which the mask 0xFB leaves out, so the menu lands on the next
  // present one, shown as 4.
  EXPECT_EQ(Text(1, 38, 1), "4") << "the next present module";
  // F9 turns on the all-modules mode, shown as *, with G.nMod back at 0; the single E still
  // changes the voltage label only once.
  Menu({"F8", "F9", "E", "Q"});
  EXPECT_EQ(Text(1, 38, 1), "*");
  EXPECT_EQ(G.nMod, 0);
  EXPECT_EQ(Text(5, 59, 4), "0V90") << "toggled once, whatever the number of modules";
  Menu({"E", "E", "Q"});
  EXPECT_EQ(Text(5, 59, 4), "0V95");
  Menu({"I", "F3", "Q"});
  EXPECT_EQ(G.gModAct, 0xFF);
  EXPECT_EQ(Text(1, 38, 1), "3");
}

TEST_F(PicMenuTest, PowerKeysReachEveryPresentModuleOrTheSelectedOne) {
  Install("", 0x0D);  // modules 0, 2 and 3
  ClearReceived();
  // With the mask 0x0D, key 2 in the all-modules mode sends 0x27 three times to modules 0, 2 and
  // 3, and nothing to the rest.
  Menu({"F9", "2", "Q"});
  for (int m = 0; m < 8; ++m)
    EXPECT_EQ(Pic(m).Received(), (m == 0 || m == 2 || m == 3) ? (PicBytes{0x27, 0x27, 0x27}) : PicBytes{}) << m;
  EXPECT_EQ(G.nMod, 0);
  ClearReceived();
  // E sends nothing but moves the base from 33 to 32, so the following 1 and Y go out as 0x22 and
  // 0x41, to module index 3 only.
  Menu({"F4", "E", "1", "Y", "Q"});
  for (int m = 0; m < 8; ++m)
    EXPECT_EQ(Pic(m).Received(), m == 3 ? (PicBytes{0x22, 0x22, 0x22, 0x41, 0x41, 0x41}) : PicBytes{}) << m;
  EXPECT_TRUE(log_->Errors().empty());
}

TEST_F(PicMenuTest, AllModulesFlashAndVerifyEveryPresentModule) {
  Install("codec.modules = 0x1F", 0x1D);  // module 1 fitted but not present
  hextest::WriteFile(MapSource() + "/" + kHexFile, pictest::AppImage(3));
  const uint16_t before = Pic(1).Flash(0x420);
  ClearReceived();

  // F9 then F and V flash and verify every present module. The x dismisses the verify screen and G
  // leaves each bootloader.
  Menu({"F9", "F", "V", "x", "G", "Q"});

  ASSERT_EQ(G.gHexCode_Nline, 3);
  for (int m : {0, 2, 3, 4}) {
    ExpectImageIn(m);
    EXPECT_FALSE(Pic(m).InBootloader()) << m;
  }
  // Module 1 is fitted but absent from G.gModAct, so it gets no byte and its flash word keeps the
  // value read before.
  EXPECT_TRUE(Pic(1).Received().empty());
  EXPECT_EQ(Pic(1).Flash(0x420), before);
  EXPECT_TRUE(log_->Errors().empty());

  // The screen holding the last module's heading also holds the earlier ones. Each heading is
  // followed by one progress number per page, here three, and the module numbers shown are indexes
  // plus one.
  const auto flash = log_->With("Flash New Code - Module 5");
  ASSERT_FALSE(flash.empty());
  EXPECT_EQ(Trimmed(flash[0]), "Flash New Code - Module 1");
  EXPECT_EQ(Trimmed(flash[1]), " 1 2 3");
  EXPECT_EQ(Trimmed(flash[2]), "Flash New Code - Module 3");

  const auto verify = log_->With("Total Nbr of error:");
  ASSERT_FALSE(verify.empty());
  const std::vector<std::string> expected = {
      "Read HexCode",
      "",
      "Start Verify - Module 1               Nbr of error:  0",
      "Start Verify - Module 3               Nbr of error:  0",
      "Start Verify - Module 4               Nbr of error:  0",
      "Start Verify - Module 5               Nbr of error:  0",
      "",
      "Total Nbr of error: 0",
      "",
      "Press any key to continue",
  };
  for (size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(Trimmed(verify[r]), expected[r]) << "row " << r + 1;
}

TEST_F(PicMenuTest, OneModuleIsFlashedVerifiedAndItsDifferencesCounted) {
  hextest::WriteFile(kHexFile, pictest::AppImage(7));  // the program's folder
  ClearReceived();
  // F2 picks module index 1, shown as module 2. B saves the loaded image as text, and the first
  // line of that text gives the page count.
  Menu({"F2", "F", "B", "Q"});
  ExpectImageIn(1);
  EXPECT_TRUE(Pic(1).InBootloader()) << "until G";
  for (int m : {0, 2, 7}) EXPECT_TRUE(Pic(m).Received().empty()) << m;
  EXPECT_EQ(ReadRaw(progDir_ + "/Hexcode.txt").substr(0, 19), "gHexCode_Nline= 3\r\n");

  // Word 1 of the second page is changed, so verify finds exactly one difference.
  Pic(1).SetFlash(0x421, 0x0001);
  Menu({"F2", "V", "x", "Q"});
  const auto verify = log_->With("Number of error:");
  ASSERT_FALSE(verify.empty());
  char diff[64];
  std::snprintf(diff, sizeof diff, "Add_Word=0421 ExpData=%04X FlashData=0001", unsigned(HexCodeWord(2, 1)));
  // The difference line follows the module heading on the same row.
  EXPECT_EQ(Trimmed(verify[2]), std::string("Start Verify - Module 2") + diff);
  EXPECT_EQ(Trimmed(verify[3]), "");
  EXPECT_EQ(Trimmed(verify[4]), "");
  EXPECT_EQ(Trimmed(verify[5]), "Number of error:  1");
}

TEST_F(PicMenuTest, AMissingHexFileRestartsNoPic) {
  ClearReceived();
  Menu({"F", "x", "x", "V", "x", "x", "x", "Q"});
  EXPECT_EQ(log_->Errors(), (std::vector<std::string>{
                                "HexCode not found: TQ27N.X.production.hex",
                                "TQ27n_PicProgram - Bad HexCode, not programmed: TQ27N.X.production.hex",
                                "HexCode not found: TQ27N.X.production.hex",
                                "TQ27n_PicVerify - Empty HexCode: TQ27N.X.production.hex",
                            }));
  // Neither command put any module into its bootloader: no PIC received a byte, and each is still
  // powered and running.
  for (int m = 0; m < 8; ++m) {
    EXPECT_TRUE(Pic(m).Received().empty()) << m;
    EXPECT_TRUE(Pic(m).PoweredAndRunning()) << m;
  }
}

TEST_F(PicMenuTest, TheFileSelectorChoosesFileAndPath) {
  const std::string source = MapSource();
  hextest::WriteFile(source + "/other.hex", pictest::AppImage(1));
  hextest::WriteFile(source + "/" + kHexFile, pictest::AppImage(2));
  hextest::WriteFile(progDir_ + "/mine.hex", pictest::AppImage(5));

  // F1: the program's folder, where Enter takes the file under the cursor.
  Menu({"P", "F1", "Enter", "Q"});
  EXPECT_EQ(Trimmed(Row(7)), "<P> Path: " + plat::WinPath(progDir_));
  EXPECT_EQ(Trimmed(Row(8)), "    File: mine.hex");
  const auto selector = log_->With("TQ27N - Select Path and File name");
  ASSERT_FALSE(selector.empty());

  // F2: back to the source folder; the choice sets file and path, and flashing reads it.
  Menu({"P", "F2", "o", "Enter", "F2", "F", "Q"});
  EXPECT_EQ(Trimmed(Row(8)), "    File: other.hex");
  EXPECT_EQ(Text(7, 11, 20), "M:\\FOLBERN OWB UC\\TQ");
  EXPECT_EQ(HexCodeFile(), "other.hex");
  ExpectImageIn(1);

  // Esc leaves file and path as they were.
  Menu({"P", "Esc", "Q"});
  EXPECT_EQ(Trimmed(Row(8)), "    File: TQ27N.X.production.hex");
}

TEST_F(PicMenuTest, VersionsAndCodeReadRestartTheModulesFirst) {
  Install("pic.tq27n.version = 02.01.03.04", 0x05);
  // Z restarts the present modules into their bootloaders before asking for their versions, so
  // modules 0 and 2 are still there afterwards.
  Menu({"F9", "Z", "x", "Q"});
  const auto versions = log_->With("Check PIC Version:");
  ASSERT_FALSE(versions.empty());
  const std::vector<std::string> expected = {"Check PIC Version:", "", "Module 1 BootLoader: 02.01 Code: 03.04",
                                             "Module 3 BootLoader: 02.01 Code: 03.04", "", "",
                                             "Press any key to continue"};
  for (size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(Trimmed(versions[r]), expected[r]) << "row " << r + 1;
  EXPECT_TRUE(Pic(0).InBootloader());
  EXPECT_TRUE(Pic(2).InBootloader());

  Install("");
  Pic(4).SetFlash(0x200, 0x3ABC);
  // F5 selects module index 4. A reads the page at word 0x200, and the third line of that screen
  // starts with its first three words.
  Menu({"F5", "A", "x", "Q"});
  const auto page = log_->With("Read @200");
  ASSERT_FALSE(page.empty());
  char words[48];
  std::snprintf(words, sizeof words, "3ABC %04X %04X", Pic(4).Flash(0x201), Pic(4).Flash(0x202));
  EXPECT_EQ(page[2].substr(0, 14), words);
  EXPECT_TRUE(Pic(4).InBootloader());
  // Only the selected module is restarted; module 3 stays in its application.
  EXPECT_FALSE(Pic(3).InBootloader());
}

TEST_F(PicMenuTest, ErasesActOnTheSelectedModuleWithoutARestart) {
  // In its application the PIC does not answer: time-out, then the bad acknowledgement.
  Menu({"C", "x", "x", "Q"});
  EXPECT_EQ(log_->Errors(), (std::vector<std::string>{"PicRcv TimeOut", "PIC_WrPg Erase bad ack!"}));
  log_->ClearErrors();

  // F7 selects module index 6 and R restarts it into its bootloader, so C and D erase the pages at
  // words 0x200 and 0xFE0: exactly two pages.
  Menu({"F7", "R", "C", "D", "Q"});
  EXPECT_EQ(Pic(6).PagesErased(), 2);
  EXPECT_EQ(Pic(6).Flash(0x200), 0x3FFF);
  EXPECT_EQ(Pic(6).Flash(0xFE0), 0x3FFF);
  // Word 0x220 begins the next 32-word page, which the erase leaves alone.
  EXPECT_NE(Pic(6).Flash(0x220), 0x3FFF);
  EXPECT_TRUE(log_->Errors().empty());
}

TEST_F(PicMenuTest, TheToggleLoopCyclesTheSelectedModuleUntilAKey) {
  ClearReceived();
  const int64_t t0 = NowMs();
  // F9 then T starts the loop. Both later keys come at 1500 ms: the first ends the loop and the
  // second leaves the menu.
  Press({"F9", "T"});
  PressAt(t0 + 1500, "x");
  PressAt(t0 + 1500, "Q");
  TQ27n_PicMenu();
  Clock().Advance(20000);
  // The key came during the second cycle, which still ran to its end.
  const PicBytes cycle = {0x21, 0x21, 0x21, 0x23, 0x23, 0x23, 0x27, 0x27, 0x27, 0x2F, 0x2F, 0x2F, 0x3F, 0x3F, 0x3F};
  PicBytes two = cycle;
  two.insert(two.end(), cycle.begin(), cycle.end());
  // Only module 0 receives the cycles after F9. Each cycle holds the commands 0 to 4, sent three
  // times each with base 33.
  EXPECT_EQ(Pic(0).Received(), two);
  for (int m = 1; m < 8; ++m) EXPECT_TRUE(Pic(m).Received().empty()) << m;
  const auto screen = log_->With("Toggle ON/OFF");
  ASSERT_FALSE(screen.empty());
  EXPECT_EQ(Trimmed(screen[1]), "--------------");
  EXPECT_EQ(Trimmed(log_->screens[log_->screens.size() - 2][3]), "..");
}

TEST_F(PicMenuTest, SendAllReachesEveryPresentModule) {
  Install("", 0x36);
  ClearReceived();
  // Called directly, outside the menu. The mask 0x36 has bits 1, 2, 4 and 5 set, and only those
  // modules receive the bytes.
  TQ27n_PicSendAll("\x26\x26\x26");
  Clock().Advance(20000);
  for (int m = 0; m < 8; ++m)
    EXPECT_EQ(Pic(m).Received(), (0x36 >> m & 1) ? (PicBytes{0x26, 0x26, 0x26}) : PicBytes{}) << m;
}

TEST_F(PicMenuTest, KeysReachTheirRoutines) {
  // Upper- and lower-case letters reach the same routine; 5 and F10 map to no routine.
  ExpectKeysReach(ModPicMenuKeys(), {{"i", "MarkAllPresent"},
                                     {KeyF1, "SelectMenuModule"},
                                     {KeyF8, "SelectMenuModule"},
                                     {KeyF9, "SelectAllModules"},
                                     {"0", "PowerKeyCmd"},
                                     {"4", "PowerKeyCmd"},
                                     {"X", "PowerKeyCmd"},
                                     {"y", "PowerKeyCmd"},
                                     {"5", ""},
                                     {"E", "CoreVoltageKey"},
                                     {"p", "ChooseFile"},
                                     {"R", "RebootModPics"},
                                     {"g", "ExitBootModPics"},
                                     {"t", "ToggleModPic"},
                                     {"M", "MonitorModPic"},
                                     {"a", "ReadCode"},
                                     {"B", "SaveModPicHexText"},
                                     {"c", "PIC_ErasePg"},
                                     {"D", "PIC_ErasePg"},
                                     {"v", "VerifyModPics"},
                                     {"F", "FlashModPics"},
                                     {"z", "ModPicVersions"},
                                     {"q", "quit"},
                                     {plat::KeyCode(KeyEsc), "quit"},
                                     {KeyF10, ""}});
}

TEST_F(PicMenuTest, ScreenSnapshot) {
  MapSource();  // a path of its own, the same in every run
  VSelMod(2);
  // No Q is pressed, so the menu runs until the scripted keys run out and throws. The screen it
  // left is then compared with the stored snapshot.
  EXPECT_THROW(TQ27n_PicMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "pic/snapshots/tq27n_pic_menu.txt"));
}

}  // namespace
