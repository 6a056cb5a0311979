// The parameter menu: its screen, the setting keys and the changed flag, leaving it, and
// the restore and save of a parameter file.
#include "app/param_menu.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "settings/global_vars.h"
#include "codec/osd.h"
#include "console/param_file.h"
#include "console/keycodes.h"
#include "error_lines.h"
#include "fixture.h"
#include "host_files.h"
#include "platform/paths.h"
#include "sim_fixture.h"
#include "../codec/osd_support.h"
#include "menu_checks.h"

namespace {

namespace fs = std::filesystem;

// Runs the menu on the keys typed ahead; returns the changed flag.
int RunMenu() {
  // The flag starts at -1, which is neither of the values the tests expect (0 or 1), so a flag the
  // menu leaves untouched fails their checks.
  int changed = -1;
  ParamMenu(changed);
  return changed;
}

// A parameter file with operating mode 2 and the reconfiguration on, in a host folder.
void WriteParamFile(const std::string& hostFolder, const std::string& name) {
  // The folder may not exist yet, so it is created before SaveParam writes into it.
  fs::create_directories(hostFolder);
  G.gOpMode = 2;
  G.gEnGxRcfg = 1;
  G.gPrmLastImport = "parent.prm";
  SaveParam(plat::WinPath(hostFolder), name, 0);
  G.gOpMode = 0;
  G.gEnGxRcfg = 0;
  G.gPrmLastImport = "??";
}

// The current working folder, compared before and after a run to check that the menu comes back to
// the folder it was entered from.
std::string Here() { return fs::current_path().string(); }

class ParamMenuTest : public Q3mTest {};

TEST_F(ParamMenuTest, ShowsItsLinesValuesAndKeyMarkers) {
  G.gOpMode = 1;
  G.gEnGxRcfg = 1;
  G.gUcodeDbgBoot = 1;
  G.gUdp_TargetIp = G.gUdpPreset2;
  // No keys are typed ahead, so the menu draws its screen and then throws KeysExhausted at its
  // first wait for a key; the checks below read the screen as it was left.
  EXPECT_THROW(RunMenu(), plat::KeysExhausted);

  EXPECT_EQ(Text(1, 1, 12), " Param Menu ");
  EXPECT_TRUE(Coloured(1, 1, 12, 15, 8));
  struct Line {
    int row;
    std::string text;
  };
  const Line lines[] = {
      {4, " <R> Restore Q3M Parameter from file"},
      {5, " <S> Save Current Q3M Parameter in file"},
      {6, " <E> Exit Program without saving Q3M parameter"},
      {7, " <Q> Quit Menu"},
      {9, " <M> Operating mode: N4M w/o QMM (PC only mode) (1)"},
      {10, " <G> Enable GX Reconfig: Auto"},
      {12, " <D> Change UCode booting mode: From Debugger"},
      {14, " <U> Udp L4M IP address: 192.168.127.111 (OWB)"},
      {15, " <L> Tulp_PIC_List File Name: N4mTulp_Pic.dat"},
  };
  // Each line must be followed by ten blank columns, so no text from a longer value trails it. The
  // three columns of its key marker and its fifth column each carry their own colour pair.
  for (const Line& l : lines) {
    EXPECT_EQ(Text(l.row, 1, int(l.text.size())), l.text) << "row " << l.row;
    EXPECT_EQ(Text(l.row, int(l.text.size()) + 1, 10), std::string(10, ' ')) << "row " << l.row;
    EXPECT_TRUE(Coloured(l.row, 2, 3, 14, 0)) << "marker of row " << l.row;
    EXPECT_TRUE(Coloured(l.row, 5, 5, 7, 0)) << "row " << l.row;
  }
  // The separator rows between the groups are blank across the full 80 columns.
  for (int row : {2, 3, 8, 11, 13, 16}) EXPECT_EQ(Row(row), std::string(80, ' ')) << "row " << row;
  // Only the value texts take this colour. Row 9's prefix " <M> Operating mode: " is 21
  // characters, so its value starts at column 22 and runs the 30 characters of "N4M w/o QMM (PC
  // only mode) (1)". Row 14's 25-character prefix puts its 21-character address text at column 26.
  EXPECT_TRUE(Coloured(9, 22, 30, 10, 0));
  EXPECT_TRUE(Coloured(14, 26, 21, 10, 0));
  // After drawing, the cursor waits at row 20, column 1.
  EXPECT_EQ(Screen().CsrLin(), 20);
  EXPECT_EQ(Screen().Pos(), 1);
}

TEST_F(ParamMenuTest, ValueTextsOfEveryState) {
  struct Case {
    std::function<void()> set;
    int row, col;
    std::string shown;
  };
  const Case cases[] = {
      {[] { G.gOpMode = 0; }, 9, 22, "Regular (0)"},
      {[] { G.gOpMode = 2; }, 9, 22, "Q3M partial init (2)"},
      {[] { G.gOpMode = 7; }, 9, 22, "Unknown (7)"},
      {[] { G.gEnGxRcfg = 0; }, 10, 26, "Off "},
      {[] { G.gEnGxRcfg = 3; }, 10, 26, "????"},
      {[] { G.gUcodeDbgBoot = 0; }, 12, 33, "Regular"},
      {[] { G.gUdp_TargetIp = G.gUdpPreset1; }, 14, 26, "169.254.0.3 (QY)"},
      {[] { G.gUdp_TargetIp = int32_t(0x0A000001); }, 14, 26, "10.0.0.1 (?\?\?)"},
      {[] { G.gPicListFin = "N4mTulp_Pic_Tst.dat"; }, 15, 31, "N4mTulp_Pic_Tst.dat"},
  };
  // Cases are not reset between runs; each case changes only the global its own row shows, so the
  // earlier cases do not disturb it.
  for (const Case& c : cases) {
    c.set();
    EXPECT_THROW(RunMenu(), plat::KeysExhausted);
    EXPECT_EQ(Text(c.row, c.col, int(c.shown.size())), c.shown) << c.shown;
  }
}

TEST_F(ParamMenuTest, SettingKeysStepTheirValuesAndOnlyModeAndReconfigMarkAChange) {
  struct Case {
    std::function<void()> set;
    std::vector<std::string> keys;
    std::function<bool()> after;
    int changed;
    const char* what;
  };
  // This address matches neither preset, and U moves it to preset 1.
  constexpr int kOther = int32_t(0x0A000001);
  // M steps 0, 1, 2 and back to 0, and moves any value outside that range to 0. G toggles between
  // 0 and 1. Only these two keys set the changed flag; D, U and L change their values with the
  // flag left at 0. Keys with no routine change nothing.
  const Case cases[] = {
      {[] { G.gOpMode = 2; }, {"m"}, [] { return G.gOpMode == 0; }, 1, "M wraps 2 to 0"},
      {[] { G.gOpMode = 0; }, {"M", "M"}, [] { return G.gOpMode == 2; }, 1, "M steps"},
      {[] { G.gOpMode = 1; }, {"M", "M", "M"}, [] { return G.gOpMode == 1; }, 1, "M round trip"},
      {[] { G.gOpMode = 9; }, {"M"}, [] { return G.gOpMode == 0; }, 1, "M from outside the range"},
      {[] { G.gEnGxRcfg = 1; }, {"G"}, [] { return G.gEnGxRcfg == 0; }, 1, "G wraps"},
      {[] { G.gEnGxRcfg = 0; }, {"g", "g"}, [] { return G.gEnGxRcfg == 0; }, 1, "G round trip"},
      {[] { G.gUcodeDbgBoot = 0; }, {"d"}, [] { return G.gUcodeDbgBoot == 1; }, 0, "D on"},
      {[] { G.gUcodeDbgBoot = 1; }, {"D"}, [] { return G.gUcodeDbgBoot == 0; }, 0, "D off"},
      {[] { G.gUdp_TargetIp = G.gUdpPreset1; }, {"u"}, [] { return G.gUdp_TargetIp == G.gUdpPreset2; }, 0, "U 1 to 2"},
      {[] { G.gUdp_TargetIp = G.gUdpPreset2; }, {"U"}, [] { return G.gUdp_TargetIp == G.gUdpPreset1; }, 0, "U 2 to 1"},
      {[] { G.gUdp_TargetIp = kOther; }, {"U"}, [] { return G.gUdp_TargetIp == G.gUdpPreset1; }, 0, "U other"},
      {[] { G.gPicListFin = "N4mTulp_Pic.dat"; }, {"l"}, [] { return G.gPicListFin == "N4mTulp_Pic_Tst.dat"; }, 0, "L test"},
      {[] { G.gPicListFin = "N4mTulp_Pic_Tst.dat"; }, {"L"}, [] { return G.gPicListFin == "N4mTulp_Pic.dat"; }, 0, "L back"},
      {[] { G.gPicListFin = "Mine.dat"; }, {"L"}, [] { return G.gPicListFin == "N4mTulp_Pic.dat"; }, 0, "L other"},
      {[] {}, {"x", "F5", "Enter"}, [] { return true; }, 0, "unused keys"},
  };
  for (const Case& c : cases) {
    c.set();
    // The case's keys are typed ahead, then q ends the menu, so RunMenu returns the flag instead
    // of throwing for want of keys.
    for (const std::string& k : c.keys) Press({k});
    Press({"q"});
    EXPECT_EQ(RunMenu(), c.changed) << c.what;
    EXPECT_TRUE(c.after()) << c.what;
  }
}

TEST_F(ParamMenuTest, QuitAndEscReturnToTheFolderOfEntryOnAClearedScreen) {
  const std::string home = Here();
  for (const char* quit : {"Q", "q", "Esc"}) {
    Press({quit});
    EXPECT_EQ(RunMenu(), 0) << quit;
    EXPECT_EQ(Here(), home) << quit;
    EXPECT_EQ(Row(1), std::string(80, ' ')) << quit;
  }
}

TEST_F(ParamMenuTest, MenuWorksInTheSettingsFolder) {
  EXPECT_THROW(RunMenu(), plat::KeysExhausted);
  // While running, the menu works in the settings folder.
  EXPECT_TRUE(fs::equivalent(Here(), settingsDir_));

  G.gParamPth = "C:\\Missing";  // a folder that cannot be entered: the menu stays where it is
  // The test starts from the program folder, so a menu that stays put is told apart from one that
  // entered the settings folder.
  ASSERT_EQ(chdir(progDir_.c_str()), 0);
  Press({"Q"});
  EXPECT_EQ(RunMenu(), 0);
  EXPECT_TRUE(fs::equivalent(Here(), progDir_));
}

TEST_F(ParamMenuTest, ExitKeyEndsTheProgramWithoutWritingTheParameterFile) {
  // The M makes a change first, yet e still ends the program with code 0, and both folders stay
  // empty: no parameter file is written.
  Press({"M", "e"});
  EXPECT_PROGRAM_END(RunMenu(), 0);
  EXPECT_TRUE(fs::is_empty(settingsDir_));
  EXPECT_TRUE(fs::is_empty(progDir_));
}

TEST_F(ParamMenuTest, RestoreReadsTheChosenFileAndComesBackToTheFolderOfEntry) {
  WriteParamFile(settingsDir_, "Bench.prm");
  const std::string home = Here();
  // Enter takes the file the selector offers, which here is the only one in the settings folder.
  Press({"R", "Enter"});
  EXPECT_EQ(RunMenu(), 1);
  EXPECT_EQ(G.gOpMode, 2);
  EXPECT_EQ(G.gEnGxRcfg, 1);
  EXPECT_EQ(G.gPrmLastImport, "Bench.prm");  // the file's own "parent.prm" is replaced
  EXPECT_EQ(Here(), home);
}

TEST_F(ParamMenuTest, RestoreFolderKeysOpenTheSelectorInTheirFolders) {
  // The code subfolder is relative, and it resolves under the program folder, since F3 finds the
  // file written to progDir_/Rbf.
  G.gCodeSubDir = ".\\Rbf";
  WriteParamFile(progDir_, "Exe.prm");
  WriteParamFile(progDir_ + "/Rbf", "Code.prm");
  WriteParamFile(settingsDir_, "Local.prm");
  struct Case {
    std::vector<std::string> keys;
    const char* want;
  };
  // F2 moves the selector to the program folder, F3 to the code subfolder and F1 back to the
  // settings folder; the last folder key before Enter decides which file is read.
  const Case cases[] = {
      {{"F2", "Enter"}, "Exe.prm"},
      {{"F3", "Enter"}, "Code.prm"},
      {{"F2", "F1", "Enter"}, "Local.prm"},
      {{"F3", "F2", "Enter"}, "Exe.prm"},
  };
  for (const Case& c : cases) {
    Press({"R"});
    for (const std::string& k : c.keys) Press({k});
    EXPECT_EQ(RunMenu(), 1) << c.want;
    EXPECT_EQ(G.gPrmLastImport, c.want);
    EXPECT_EQ(G.gOpMode, 2) << c.want;
    // Mode 0 again, so the next case sees mode 2 only if its own restore took place.
    G.gOpMode = 0;
  }
}

TEST_F(ParamMenuTest, RestoreLeftWithEscChangesNothingAndTheMenuComesBack) {
  WriteParamFile(settingsDir_, "Bench.prm");
  const std::string home = Here();
  // Esc leaves the selector and returns to the menu, where Q ends it; only G made a change, and
  // the file's values were not read.
  Press({"G", "R", "Esc", "Q"});
  EXPECT_EQ(RunMenu(), 1);  // from G only
  EXPECT_EQ(G.gEnGxRcfg, 1);
  EXPECT_EQ(G.gOpMode, 0);
  EXPECT_EQ(G.gPrmLastImport, "??");
  EXPECT_EQ(Here(), home);

  Press({"R", "Esc", "Q"});
  // A new run starts with a cleared flag, so the earlier G no longer counts.
  EXPECT_EQ(RunMenu(), 0);
}

class ParamMenuSimTest : public SimTest {};

TEST_F(ParamMenuSimTest, RestoreReinitialisesTheChannelsOnlyOnABootedHostWithCodecModules) {
  WriteParamFile(settingsDir_, "Bench.prm");
  WriteFont(progDir_, kOsdFontSd, kOsdFontBytes);
  WriteFont(progDir_, kOsdFontHd, kOsdFontBytes);
  struct Case {
    int hboot, ncodv;
    bool reinit;
  };
  // Only a host with boot state 1 and a nonzero module count reinitialises; boot state 0, no
  // modules, or boot state 2 with 8 modules send no command.
  const Case cases[] = {{1, 2, true}, {0, 2, false}, {1, 0, false}, {2, 8, false}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("booted " + std::to_string(c.hboot) + ", modules " + std::to_string(c.ncodv));
    // Each case writes to its own trace file, so commands from an earlier case cannot satisfy a
    // later one.
    const std::string trace = "t" + std::to_string(++n) + ".trc";
    InstallSim("trace = " + trace);
    ErrorLineLog& log = ErrorLineLog::Install();
    G.gEnN4M = 1;
    G.gEnQ3M = 3;
    G.gMod0 = 0, G.gMod1 = 7;
    G.gHboot = c.hboot;
    G.gNCodV = c.ncodv;
    Press({"R", "Enter"});
    EXPECT_EQ(RunMenu(), 1);
    const std::vector<std::string> lines = TraceLines(trace);
    // A command reached the channels if any trace line begins with "# CMD ".
    const bool commandsSent = std::any_of(lines.begin(), lines.end(),
                                          [](const std::string& l) { return l.rfind("# CMD ", 0) == 0; });
    EXPECT_EQ(commandsSent, c.reinit);
    EXPECT_EQ(log.shown, std::vector<std::string>{});
    EXPECT_EQ(G.gPrmLastImport, "Bench.prm");
    EXPECT_EQ(G.gOpMode, 2);
  }
}

TEST_F(ParamMenuTest, SaveUnderANewNameWritesItInTheSelectorsFolder) {
  G.gOpMode = 2;
  G.gPrmLastImport = "before.prm";
  const std::string home = Here();
  // F2 moves the selector to the program folder, Ins lets a new name be typed, and ".prm" is added
  // to "Mine".
  Press({"S", "F2", "Ins", "Mine", "Enter"});
  EXPECT_EQ(RunMenu(), 0);
  EXPECT_EQ(Here(), home);
  EXPECT_EQ(G.gPrmLastImport, "Mine.prm");
  ASSERT_TRUE(fs::exists(progDir_ + "/Mine.prm"));
  EXPECT_FALSE(fs::exists(settingsDir_ + "/Mine.prm"));
  // The file holds the name known before it was written; the new one is kept after.
  EXPECT_EQ(ReadRaw(progDir_ + "/Mine.prm").rfind("gPrmLastImport$=before.prm\r\n", 0), 0u);

  G.gOpMode = 0;
  // Read directly with GetParam, the file's own stored name comes back, unlike a restore through
  // the menu, which replaces it with the file's name.
  GetParam(plat::WinPath(progDir_), "Mine.prm");
  EXPECT_EQ(G.gOpMode, 2);
  EXPECT_EQ(G.gPrmLastImport, "before.prm");
}

// A rooted name typed at the selector lies at the root of drive C:, never at the host's.
TEST_F(ParamMenuTest, SaveUnderARootedNameStaysOnTheDrive) {
  std::string hostRoot = root_;  // a host folder outside the drive, typed as a name
  // The host path is typed with backslashes, as a name entered at the selector.
  std::replace(hostRoot.begin(), hostRoot.end(), '/', '\\');
  fs::create_directories(driveC_ + "/tmp");
  // The same path is created under drive C:, so the save has a folder to land in there.
  fs::create_directories(driveC_ + root_);
  const struct {
    std::string typed, host, notHost;
  } cases[] = {
      {"\\y", driveC_ + "/y.prm", ""},
      {"/z", driveC_ + "/z.prm", ""},
      {"\\tmp\\y", driveC_ + "/tmp/y.prm", ""},
      {hostRoot + "\\y", driveC_ + root_ + "/y.prm", root_ + "/y.prm"},
      {"/.." + hostRoot + "\\w", driveC_ + root_ + "/w.prm", root_ + "/w.prm"},
  };
  for (const auto& c : cases) {
    Press({"S", "Ins", c.typed, "Enter"});
    EXPECT_EQ(RunMenu(), 0);
    EXPECT_TRUE(fs::exists(c.host)) << c.typed;
    // An empty notHost means the case has no host path to check.
    if (!c.notHost.empty()) {
      EXPECT_FALSE(fs::exists(c.notHost)) << c.typed;
    }
  }
}

TEST_F(ParamMenuTest, SaveOverAnExistingFileAsksFirst) {
  WriteParamFile(settingsDir_, "Bench.prm");
  G.gOpMode = 1;
  // The n declines the overwrite and the selector stays open, so Esc is needed to leave it before
  // Q; the file must still hold mode 2.
  Press({"S", "Enter", "n", "Esc", "Q"});  // declined: the selector stays, Esc leaves it
  EXPECT_EQ(RunMenu(), 0);
  GetParam(G.gParamPth, "Bench.prm");
  EXPECT_EQ(G.gOpMode, 2);

  G.gOpMode = 1;
  Press({"S", "Enter", "y"});
  EXPECT_EQ(RunMenu(), 0);
  // Mode is set to 0 before the read, so only the overwritten file can bring back 1.
  G.gOpMode = 0;
  GetParam(G.gParamPth, "Bench.prm");
  EXPECT_EQ(G.gOpMode, 1);
}

TEST_F(ParamMenuTest, KeysReachTheirRoutines) {
  // Each key must reach the named routine; an empty name means the key has no routine.
  ExpectKeysReach(ParamMenuKeys(), {{"r", "RestoreParamFile"},
                                    {"R", "RestoreParamFile"},
                                    {"s", "SaveParamFile"},
                                    {"S", "SaveParamFile"},
                                    {"e", "plat::EndProgram"},
                                    {"E", "plat::EndProgram"},
                                    {"m", "StepOpMode"},
                                    {"M", "StepOpMode"},
                                    {"g", "StepGxReconfig"},
                                    {"d", "ToggleUcodeBoot"},
                                    {"U", "ToggleUdpPeer"},
                                    {"l", "TogglePicList"},
                                    {"q", "LeaveParamMenu"},
                                    {"Q", "LeaveParamMenu"},
                                    {plat::KeyCode(KeyEsc), "LeaveParamMenu"},
                                    {"x", ""},
                                    {KeyF1, ""}});
  // The quit key's entry ends the menu instead of redrawing it.
  EXPECT_EQ(MenuFind(ParamMenuKeys(), "q")->next, MenuNext::kLeave);
}

TEST_F(ParamMenuTest, ScreenSnapshot) {
  G.gOpMode = 1;
  G.gUdp_TargetIp = G.gUdpPreset2;
  EXPECT_THROW(RunMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "app/snapshots/param_menu.txt"));
}

}  // namespace
