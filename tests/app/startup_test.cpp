// The program start: the switches, the settings folder, the start-up hint and its keys,
// the parameter file, detection and boot, and the hand-over to the main menu.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "access/window.h"
#include "settings/global_vars.h"
#include "start_support.h"

namespace {

// The start-up hint as it appears on row 24. The tests expect it in colour 15 on background 2.
const char* const kHint = "<F9> for Param Menu  <F8> Reset Menu  <F7> Pic Menu <F6> Res+Boot";

class StartUpTest : public StartTest {
 protected:
  // StartUp must end the program with exit code 0, and the fixture's recorders collect each
  // hand-over in calls_ and callMs_.
  void Run(const std::string& cmd) { EXPECT_PROGRAM_END(StartUp(cmd, Recorder()), 0); }
  void WriteParamFile(const std::string& folder, int codTzKb) {
    // Writes a parameter file that holds only gCodTzKb, so a test can tell from that value which
    // folder's file was read.
    std::ofstream(folder + "/Q3MParam.prm") << "gCodTzKb=" << codTzKb << "\r\n";
  }
};

// No switch gives ChkGlk 0,22, detection, BootUnit 0 and an empty pending key. /AGLK changes the
// first ChkGlk argument to 1, /BOOT and /AUDIO boot with 1, /DEBUG skips both detection and boot,
// and /AUDIO hands the main menu the key "Z". The last case shows that switches are found even
// when they are joined to the program name without spaces.
TEST_F(StartUpTest, SwitchesDecideGenlockInitialisationDetectionBootAndTheFirstMenuKey) {
  struct Case {
    const char* cmd;
    std::vector<std::string> calls;
    plat::KeyCode pending;
  };
  const std::string glk = "ChkGlk 0,22";
  const std::string detect = "GetConf 1,0 N4M=0";
  const Case cases[] = {
      {"", {glk, detect, "BootUnit 0 N4M=0", "MainMenu"}, ""},
      {"/AGLK", {"ChkGlk 1,22", detect, "BootUnit 0 N4M=0", "MainMenu"}, ""},
      {"/BOOT", {glk, detect, "BootUnit 1 N4M=0", "MainMenu"}, ""},
      {"/DEBUG /BOOT", {glk, "MainMenu"}, ""},
      {"/AUDIO", {glk, detect, "BootUnit 1 N4M=0", "MainMenu"}, "Z"},
      {"Q3M.EXE/AUDIO/DEBUG", {glk, "MainMenu"}, "Z"},
  };
  for (const Case& c : cases) {
    // Log only appends, so each case has to start from an empty list.
    calls_.clear();
    Run(c.cmd);
    EXPECT_EQ(calls_, c.calls) << c.cmd;
    EXPECT_EQ(pending_, c.pending) << c.cmd;
  }
}

// The unit's reset byte is set to 0xFF first, so reading 0 afterwards proves the start took the
// unit out of reset. With no key typed, the hint stands for the full 1500 ms between the genlock
// check and detection.
TEST_F(StartUpTest, TheHintWaitsOneAndAHalfSecondsThenTheUnitIsOutOfResetAndTheProgramFolderCurrent) {
  WinWr8(kUnitResetByte, 0xFF);
  Run("");
  EXPECT_TRUE(frames_->Shown(24, 3, kHint, 15, 2));
  EXPECT_EQ(Text(24, 1, 79), std::string(79, ' ')) << "the hint is gone again";
  ASSERT_EQ(calls_.size(), 4u);
  EXPECT_EQ(callMs_[1] - callMs_[0], 1500) << "from the genlock check to detection";
  EXPECT_EQ(WinRd8(kUnitResetByte), 0);
  EXPECT_EQ(G.gFiSav, "dat");
  EXPECT_EQ(plat::HostPath(mainMenuDir_), progDir_);
}

// A key typed at 300 ms ends the hint at once, which is why the second call is expected exactly
// 300 ms after the start. F8, F7 and F6 run their own steps before the normal detection and boot.
// Only F6, F9 and an ordinary key are passed on to the main menu as the pending key.
TEST_F(StartUpTest, AKeyTypedDuringTheHintEndsItAndRunsItsStartAction) {
  struct Case {
    const char* key;
    const char* cmd;
    std::vector<std::string> calls;
    plat::KeyCode pending;
  };
  const std::string glk = "ChkGlk 0,22", boot = "BootUnit 0 N4M=0";
  const std::string detect = "GetConf 1,0 N4M=0";
  const Case cases[] = {
      // The reset menu stands for the key: nothing is left for the main menu, not even
      // the audio test that "/AUDIO" asks for when no key is typed.
      {"F8", "/AUDIO", {glk, "GetConf 1,1 N4M=0", "ResetMenu", detect, "BootUnit 1 N4M=0", "MainMenu"}, ""},
      {"F7", "", {glk, "N4m_Detect", "TQ27n_PicMenu", detect, boot, "MainMenu"}, ""},
      {"F6", "",
       {glk, "IsaResetWaitBoot 0,0", "ChkGlk 0,6", "GetConf 0,0 N4M=0", "BootUnit 1 N4M=0", detect, boot, "MainMenu"},
       plat::KeyByName("F6")},
      // The parameter menu opens here and, through the pending key, again in the main menu.
      {"F9", "", {glk, "ParamMenu", detect, boot, "MainMenu"}, plat::KeyByName("F9")},
      {"x", "/AUDIO", {glk, detect, "BootUnit 1 N4M=0", "MainMenu"}, "x"},
  };
  for (const Case& c : cases) {
    calls_.clear();
    callMs_.clear();
    const int64_t start = NowMs();
    PressAt(start + 300, c.key);
    Run(c.cmd);
    EXPECT_EQ(calls_, c.calls) << c.key;
    EXPECT_EQ(pending_, c.pending) << c.key;
    EXPECT_EQ(callMs_[1] - start, 300) << c.key << ": the key ends the hint";
  }
}

// /DEBUG keeps detection and boot out of the way. The menu must see 77 from the settings-folder
// file, and its change to 55 must be saved back in the form "gCodTzKb= 55".
TEST_F(StartUpTest, TheStartUpParameterMenuWorksOnTheFileItSavesBack) {
  WriteParamFile(settingsDir_, 77);
  int seen = 0;
  StartCalls calls = Recorder();
  calls.paramMenu = [&](int&) {
    seen = G.gCodTzKb;
    G.gCodTzKb = 55;
  };
  PressAt(NowMs() + 100, "F9");
  EXPECT_PROGRAM_END(StartUp("/DEBUG", calls), 0);
  EXPECT_EQ(seen, 77) << "the file is read before the menu";
  std::ifstream in(settingsDir_ + "/Q3MParam.prm");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("gCodTzKb= 55"), std::string::npos) << text;
}

// Both folders hold a parameter file; 77 proves the settings folder wins, and no frame may show
// the path message.
TEST_F(StartUpTest, TheParameterFileComesFromTheSettingsFolder) {
  WriteParamFile(settingsDir_, 77);
  WriteParamFile(progDir_, 33);
  int seen = 0;
  StartCalls calls = Recorder();
  calls.mainMenu = [&](const plat::KeyCode&) { seen = G.gCodTzKb; };
  EXPECT_PROGRAM_END(StartUp("", calls), 0);
  EXPECT_EQ(seen, 77);
  EXPECT_EQ(plat::HostPath(G.gParamPth), settingsDir_);
  for (const Frames::Shot& s : frames_->shots)
    EXPECT_EQ(s.RowText(24).find("Path Not Found"), std::string::npos) << "no path message";
}

// The replaced genlock recorder makes callMs_[0] the moment the message ends, so that call can be
// timed at exactly 1000 ms. The F8 typed at 200 ms is taken along with the message: the second
// call is the plain GetConf 1,0 rather than F8's GetConf 1,1, and the pending key is empty.
TEST_F(StartUpTest, AMissingSettingsFolderIsShownForASecondAndTheProgramFolderServesInstead) {
  std::filesystem::remove_all(settingsDir_);
  WriteParamFile(progDir_, 33);
  int seen = 0;
  StartCalls calls = Recorder();
  calls.chkGlk = [&](int, int) { Log("ChkGlk"); };
  calls.mainMenu = [&](const plat::KeyCode& k) {
    seen = G.gCodTzKb;
    pending_ = k;
  };
  const int64_t start = NowMs();
  // A key typed while the message stands is taken with it and starts nothing.
  PressAt(start + 200, "F8");
  EXPECT_PROGRAM_END(StartUp("", calls), 0);
  EXPECT_TRUE(frames_->Shown(24, 3, "C:\\Q3MConfig Path Not Found -> Exe Path used", 15, 4));
  ASSERT_FALSE(callMs_.empty());
  EXPECT_EQ(callMs_[0] - start, 1000) << "the message stands for one second, whatever is typed";
  EXPECT_EQ(calls_[1], "GetConf 1,0 N4M=0") << "the F8 did not reach the start keys";
  EXPECT_EQ(pending_, "");
  EXPECT_EQ(plat::HostPath(G.gParamPth), progDir_);
  EXPECT_EQ(seen, 33) << "the parameter file of the program folder";
}

// The arguments after argv[0] are joined with single spaces and upper-cased, so an argument that
// itself contains a space keeps it. With argc 1 the result is empty.
TEST_F(StartUpTest, ArgumentsAreJoinedAndUpperCased) {
  const char* argv[] = {"q3m", "/hmem1", "/Sim=a b"};
  EXPECT_EQ(UpperCommandLine(3, argv), "/HMEM1 /SIM=A B");
  EXPECT_EQ(UpperCommandLine(1, argv), "");
}

}  // namespace
