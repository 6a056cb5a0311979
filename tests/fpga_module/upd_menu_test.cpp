// The "Update Menu": its screen, which routine each key reaches, the values it edits,
// the module selection, and what its keys do on the modules.
#include "fpga_module/upd_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "access/codec_mbx_files.h"
#include "codec_files_support.h"
#include "console/keycodes.h"
#include "fpga_module/fpga_module_menus.h"
#include "host_files.h"
#include "menu_checks.h"
#include "platform/paths.h"

namespace {

// The name, with ".rbf.gz" added, that the checks below expect on modules 4 to 7 after the "G"
// upload.
const std::string kId = "Codec^N4M^0000000100000010";

class UpdMenuTest : public CodecFilesTest {
 protected:
  // Each test gets a Codec folder under progDir_ holding one compressed rbf, and the code folder
  // setting points at it in the Windows-style relative form that the menu and its saved setting
  // use.
  void SetUp() override {
    CodecFilesTest::SetUp();
    std::filesystem::create_directories(progDir_ + "/Codec");
    MakeRbf("N4M.rbf.gz", 1, 0x10, "Codec");
    G.gCodeSubDir = ".\\Codec";
  }
  // The menu with these keys; it must leave by its own quit key.
  void Run(std::initializer_list<std::string> keys) {
    // The keys are queued before the menu starts, and the menu reads them in order.
    Press(keys);
    UpdMenu();
  }
  // The menu with these keys, and its quit key only once the keys that a detection of
  // the unit takes for its own (those typed ahead) are gone: ten minutes later.
  void RunThenQuit(std::initializer_list<std::string> keys) {
    Press(keys);
    // 600000 ms is the ten minutes by which the detection's typed-ahead keys are gone, so this "Q"
    // is left for the menu itself.
    PressAt(NowMs() + 600000, "Q");
    UpdMenu();
  }
  // The menu until the keys run out, with its screen left as it was at the last wait.
  void RunUntilWait(std::initializer_list<std::string> keys) {
    Press(keys);
    // Running out of keys throws at the menu's next wait, which leaves the screen as drawn for the
    // checks.
    EXPECT_THROW(UpdMenu(), plat::KeysExhausted);
  }
};

TEST_F(UpdMenuTest, ScreenAndKeys) {
  RunUntilWait({});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "fpga_module/snapshots/upd_menu.txt"));
  // "quit" marks the keys that leave the menu, and an empty name marks keys that reach no routine.
  // F1 and F8 share one routine, as do "G" and "h".
  ExpectKeysReach(UpdMenuKeys(), {{"q", "quit"},
                                  {"Q", "quit"},
                                  {plat::KeyCode(KeyEsc), "quit"},
                                  {"*", "SelectRbfSubDir"},
                                  {" ", "RedetectModules"},
                                  {plat::KeyCode(KeyF9), "VSelMod"},
                                  {plat::KeyCode(KeyF1), "SelectModuleOfKey"},
                                  {plat::KeyCode(KeyF8), "SelectModuleOfKey"},
                                  {"l", "LoadUpdateScript"},
                                  {"F", "TransferFpgaConfig"},
                                  {"a", "ApplySlot"},
                                  {"E", "EnterEncoderChoice"},
                                  {"m", "EnterEnablePattern"},
                                  {"U", "UpdateOneFile"},
                                  {"r", "RebootModules"},
                                  {"S", "ShowRunningConfigs"},
                                  {"i", "ListSlots"},
                                  {"C", "SelectConfigs"},
                                  {"k", "CheckConfigs"},
                                  {"G", "SelRbf_on_Modules_GH"},
                                  {"h", "SelRbf_on_Modules_GH"},
                                  {"D", "VSelRbfCfg"},
                                  {"t", "ClearSlots"},
                                  {"x", ""},
                                  {plat::KeyCode(KeyF10), ""}});
}

TEST_F(UpdMenuTest, ValuesAndModuleSelectionShowAndTheEntrySelectionComesBack) {
  VSelMod(5);
  // "0F" for E shows as the binary 00001111 on row 16 and "101" for M as 00000101 on row 15. F3
  // makes nMod 2 and shows "3" at row 4, column 75.
  RunUntilWait({"E", "0F", "Enter", "M", "101", "Enter", "F3"});
  EXPECT_EQ(G.gFpgaRbfConf, 0x0F);
  EXPECT_EQ(Text(16, 40, 8), "00001111");
  EXPECT_EQ(Text(15, 40, 8), "00000101");
  EXPECT_EQ(Text(4, 75, 1), "3");
  EXPECT_EQ(Fg(4, 75), 10);
  EXPECT_EQ(G.nMod, 2);
  EXPECT_TRUE(Shown("Select Enc(1) Dec(0) config for DuaRbf (hexa):? 0F"));

  VSelMod(5);
  // After F8, F9 and Esc, nMod is back to the 5 set before the menu started.
  Run({"F8", "F9", "Esc"});
  EXPECT_EQ(G.nMod, 5) << "the selection of entry";
  RunUntilWait({"F8", "F9"});
  EXPECT_EQ(Text(4, 75, 1), "*");
  // An empty answer to E gives 0, and "x1" for M gives all zeros because its first character is
  // not a binary digit.
  RunUntilWait({"E", "Enter", "M", "x1", "Enter"});
  EXPECT_EQ(G.gFpgaRbfConf, 0) << "an empty answer";
  EXPECT_EQ(Text(15, 40, 8), "00000000") << "no binary digit first";
}

TEST_F(UpdMenuTest, SlotKeysAskBeforeTheyChangeAnything) {
  Install("codec.fpga.slots = A.rbf.gz B.rbf.gz");
  // The answers here leave slot 1 holding B and every module on the default selection.
  Run({"T", "y", "Enter", "A", "Enter", "A", "1", "Enter", "n", "Enter", "Q"});
  for (int m = 0; m < 8; ++m) {
    EXPECT_EQ(Fw().Mod(m).slots[1].name, "B.rbf.gz") << m;
    EXPECT_EQ(Fw().Mod(m).selected, Fw().DefaultName()) << m;
  }
  EXPECT_TRUE(Shown("Selected config : B.rbf.gz"));

  // F2 picks module 1 and F1 module 0, so the slot applies only on module 1 and the "T" with "Y"
  // clears slot 0 only on module 0.
  Run({"F2", "A", "1", "Enter", "y", "Enter", "F1", "T", "Y", "Enter", "x", "Q"});
  EXPECT_EQ(Fw().Mod(1).selected, "B.rbf.gz") << "applied on the module selected";
  EXPECT_EQ(Fw().Mod(2).selected, Fw().DefaultName());
  EXPECT_TRUE(Fw().Mod(0).slots[0].name.empty()) << "cleared on module 0";
  EXPECT_EQ(Fw().Mod(1).slots[0].name, "A.rbf.gz") << "only the module selected";
  EXPECT_TRUE(Shown("Clear Done"));
  EXPECT_TRUE(Errors().empty());

  // "D": back to the default from the next reboot.
  Run({"F2", "D", "Q"});
  EXPECT_EQ(Fw().Mod(1).selected, Fw().DefaultName());
}

TEST_F(UpdMenuTest, CheckKeysAndTheUploadThatMakesEveryModuleRunTheFolder) {
  Run({"K", "x", "Q"});
  EXPECT_TRUE(Shown("Check RBF config for each module"));
  EXPECT_TRUE(Shown("nMod0: Rbf  Downloaded=0  Present=0  EnUpd=0"));
  EXPECT_TRUE(Shown("Rbf not Present..........: 11111111"));

  // With the pattern 11110000, modules 4 to 7 take the folder's file and modules 0 to 3 keep the
  // default, so the leftmost digit stands for the highest module. The detection that "G" starts is
  // why the quit key is delayed.
  RunThenQuit({"M", "11110000", "Enter", "G"});
  for (int m = 0; m < 8; ++m) {
    VSelMod(m);
    EXPECT_EQ(VGetFpgaName(), m >= 4 ? kId + ".rbf.gz" : Fw().DefaultName()) << m;
  }
  EXPECT_TRUE(Errors().empty());

  // "C" selects on the enabled modules that hold it; "H" uploads and selects without
  // the reboot, "R" reboots.
  Run({"C", "x", "Q"});
  EXPECT_TRUE(Shown("nMod0: Rbf  Downloaded=0  Present=0  EnUpd=1"));
  EXPECT_TRUE(Shown("nMod4: Rbf  Downloaded=1  Present=1  EnUpd=1"));
  // After "H", all eight modules have the file selected and one reboot, but only modules 4 to 7
  // already run it. After "R", every module runs it.
  Run({"H", "Q"});
  for (int m = 0; m < 8; ++m) {
    EXPECT_EQ(Fw().Mod(m).selected, kId + ".rbf.gz") << m;
    EXPECT_EQ(Fw().Mod(m).reboots, 1) << m;
    EXPECT_EQ(Fw().Mod(m).running, m >= 4 ? kId + ".rbf.gz" : Fw().DefaultName()) << m;
  }
  RunThenQuit({"R"});
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Fw().Mod(m).running, kId + ".rbf.gz") << m;
}

TEST_F(UpdMenuTest, FilesGoToTheSelectedModules) {
  MakeFile("upd_7.tar.gz", 300, "Codec");
  // "L" after F2 sends the script to module 1 alone, while "U" after F9 sends the file to all
  // eight. Module 1 counts two reboots and the others one.
  Run({"F2", "L", "Enter", "F9", "U", "Enter", "Q"});
  EXPECT_EQ(Fw().Mod(1).scripts, std::vector<std::string>{"upd.sh"});
  EXPECT_EQ(Fw().Mod(0).scripts, std::vector<std::string>{}) << "L went to module 1 only";
  for (int m = 0; m < 8; ++m) {
    EXPECT_EQ(Fw().Mod(m).files.count("data/app/qol/upd_7.tar.gz"), 1u) << m;
    EXPECT_EQ(Fw().Mod(m).reboots, m == 1 ? 2 : 1) << m;
  }
  EXPECT_TRUE(Shown(" Time Elapsed: 00."));

  // A file that cannot go is not followed by the reboot.
  std::filesystem::remove(progDir_ + "/Codec/upd_7.tar.gz");
  // The new name is 236 'f' characters plus ".tar.gz", 243 in all. The upload refuses it with one
  // "Name too long" error and reboots nothing, counted from the fresh install below.
  MakeFile(std::string(236, 'f') + ".tar.gz", 10, "Codec");
  Install("");
  Run({"U", "Enter", "x", "F", "Esc", "Q"});
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Fw().Mod(m).reboots, 0) << m;
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].rfind("UpdFile - Name too long: ", 0), 0u);
}

TEST_F(UpdMenuTest, AnotherCodeFolderIsChosenAndSaved) {
  std::filesystem::create_directories(progDir_ + "/Other");
  MakeRbf("N4M_D.rbf.gz", 2, 3, "Other");
  MakeRbf("N4M_E.rbf.gz", 2, 3, "Other");
  WriteRaw(settingsDir_ + "/Q3MCfg.cfg", "@CODECSUBDIR:Sz:.\\Codec\r\n");
  // Choosing "O" makes Other the code folder. The saved line is rewritten with its CRLF ending,
  // and the current directory is left in that folder.
  Run({"*", "O", "Enter", "Q"});
  EXPECT_EQ(G.gCodeSubDir, ".\\Other");
  EXPECT_EQ(ReadRaw(settingsDir_ + "/Q3MCfg.cfg"), "@CODECSUBDIR:Sz:.\\Other\r\n");
  EXPECT_EQ(plat::CurDir(), plat::WinPath(progDir_) + "\\Other") << "the folder checked";
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
