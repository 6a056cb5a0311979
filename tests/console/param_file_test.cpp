/*
 * Checks the parameter-file and codec-folder routines against real files in the fixture's host
 * folders, reached through Windows-style paths. SaveParam writes the settings held in G as CRLF
 * "name= value" lines. GetParam first applies defaults, then reads the file back and recomputes
 * the mode variables. SaveCodeSubDir and GetCodeSubDir do the same for the single codec-folder
 * line. Every failure is shown on the error line, which waits for a key, so failing tests queue
 * one ahead. The last test covers CodParam_Preset, which backs up, presets and restores the 21
 * codec parameters.
 */
#include "console/param_file.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "console/settings.h"
#include "fixture.h"
#include "frames.h"
#include "host_files.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace {

// Each line ends in CR LF, the line ending the saved files use.
std::string CrLf(std::initializer_list<std::string> lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// Every integer setting of the parameter file, in file order.
const std::vector<int ConsoleVars::*> kIntSettings = {
    &ConsoleVars::gDualRbf,       &ConsoleVars::gFpgaRbfConf,  &ConsoleVars::gSlowDecMode,   &ConsoleVars::gNmmFwOpMode,
    &ConsoleVars::gXDCamEnable,   &ConsoleVars::gLowResMask,   &ConsoleVars::gN4mStartFeat,  &ConsoleVars::gChIni_VidMode,
    &ConsoleVars::gChIni_AudMode, &ConsoleVars::gCodExtReg,    &ConsoleVars::gCodMpgReg,     &ConsoleVars::gCodSfMin,
    &ConsoleVars::gCodTzKb,       &ConsoleVars::gCodn64p,      &ConsoleVars::gCodJxSel,      &ConsoleVars::gSelMvpOut,
    &ConsoleVars::gCod3E3Reg,     &ConsoleVars::gCodVancReg,   &ConsoleVars::gStdExt,        &ConsoleVars::gCodLenSeq,
    &ConsoleVars::gCodSyncMd,     &ConsoleVars::gZove_lnk_Mode, &ConsoleVars::gZove_SwiMode, &ConsoleVars::gZove_Cfg,
    &ConsoleVars::gCodecFtFlags,  &ConsoleVars::gOpMode,       &ConsoleVars::gEnGxRcfg,
};

// The 21 codec parameters that the test presets save and restore.
const std::vector<int ConsoleVars::*> kCodParams = {
    &ConsoleVars::gFpgaRbfConf, &ConsoleVars::gSlowDecMode,   &ConsoleVars::gNmmFwOpMode,   &ConsoleVars::gXDCamEnable,
    &ConsoleVars::gLowResMask,  &ConsoleVars::gN4mStartFeat,  &ConsoleVars::gChIni_VidMode, &ConsoleVars::gChIni_AudMode,
    &ConsoleVars::gCodExtReg,   &ConsoleVars::gCodMpgReg,     &ConsoleVars::gCodSfMin,      &ConsoleVars::gCodTzKb,
    &ConsoleVars::gCodn64p,     &ConsoleVars::gCodJxSel,      &ConsoleVars::gSelMvpOut,     &ConsoleVars::gCod3E3Reg,
    &ConsoleVars::gCodVancReg,  &ConsoleVars::gStdExt,        &ConsoleVars::gCodLenSeq,     &ConsoleVars::gCodSyncMd,
    &ConsoleVars::gCodecFtFlags,
};

// Settings that differ from every default and from each other, on a generation-4 board
// so that reading them back keeps the operating mode and the XDCAM setting.
void SetSample() {
  G.gEnN4M = 1;
  G.gPrmLastImport = "Last.prm";
  // A negative value is written straight after '=', with no blank ("gDualRbf=-1").
  G.gDualRbf = -1;
  G.gFpgaRbfConf = 1;
  G.gSlowDecMode = 0;
  G.gNmmFwOpMode = 7;
  G.gXDCamEnable = 3;
  G.gLowResMask = 15;
  G.gN4mStartFeat = 4;
  G.gChIni_VidMode = 5;
  G.gChIni_AudMode = 17;
  G.gCodExtReg = 32;
  G.gCodMpgReg = 128;
  G.gCodSfMin = 32783;
  G.gCodTzKb = 200000;
  G.gCodn64p = 30;
  G.gCodJxSel = 6;
  G.gSelMvpOut = 8;
  G.gCod3E3Reg = -9;
  G.gCodVancReg = 10;
  G.gStdExt = 11;
  G.gCodLenSeq = 12;
  G.gCodSyncMd = 13;
  G.gZove_lnk_Mode = 14;
  // The outer blanks are written to the file but are lost when it is read back.
  G.gZove_Ini_Swo = "  4 x ";
  G.gZove_SwiMode = 16;
  G.gZove_TfMode = "B";
  G.gZove_Cfg = 18;
  G.gCodecFtFlags = 19;
  G.gOpMode = 2;
  // INT_MIN checks that the lowest int survives the round trip as -2147483648.
  G.gEnGxRcfg = INT_MIN;
}

// The exact bytes SaveParam writes for SetSample. Positive integers follow a blank and negative
// ones do not. gNmmFwOpMode is written under the key gN3mFwOpMode, and gPrmLastImport carries a $
// suffix.
const std::string kSampleFile = CrLf({
    "gPrmLastImport$=Last.prm", "gDualRbf=-1",        "gFpgaRbfConf= 1",       "gSlowDecMode= 0",
    "gN3mFwOpMode= 7",          "gXDCamEnable= 3",    "gLowResMask= 15",       "gN4mStartFeat= 4",
    "gChIni_VidMode= 5",        "gChIni_AudMode= 17", "gCodExtReg= 32",        "gCodMpgReg= 128",
    "gCodSfMin= 32783",         "gCodTzKb= 200000",   "gCodn64p= 30",          "gCodJxSel= 6",
    "gSelMvpOut= 8",            "gCod3E3Reg=-9",      "gCodVancReg= 10",       "gStdExt= 11",
    "gCodLenSeq= 12",           "gCodSyncMd= 13",     "gZove_lnk_Mode= 14",    "gZove_Ini_Swo=  4 x ",
    "gZove_SwiMode= 16",        "gZove_TfMode=B",     "gZove_Cfg= 18",         "gCodecFtFlags= 19",
    "gOpMode= 2",               "gEnGxRcfg=-2147483648",
});

class ParamFileTest : public Q3mTest {
 protected:
  void SetUp() override {
    Q3mTest::SetUp();
    frames_ = &Frames::Install();
  }
  // These are the host paths of the files named by G.gParamPth with G.gParamFin and with
  // G.gQ3MCfgFin.
  std::string ParamHost() const { return settingsDir_ + "/Q3MParam.prm"; }
  std::string CfgHost() const { return settingsDir_ + "/Q3MCfg.cfg"; }
  // Whether the error line showed this text while the routine waited.
  bool ErrorShown(const std::string& text) const { return frames_->Shown(24, 2, " " + text + " ", 15, 12); }
  // Every setting of the file set to a value no file line or default gives.
  void Scramble() {
    // 99 and "junk" match no file line or default, so any setting still holding them was not
    // touched.
    for (auto m : kIntSettings) G.*m = 99;
    G.gPrmLastImport = G.gZove_Ini_Swo = G.gZove_TfMode = "junk";
  }

  Frames* frames_ = nullptr;
};

// A save, a scramble and a read must bring back every setting. The mode name and channel count are
// recomputed from the read mode. Neither routine changes the process's current folder, and the
// .tmp file used for writing is gone afterwards.
TEST_F(ParamFileTest, SaveWritesThe30LinesInOrderAndGetRestoresEverySetting) {
  SetSample();
  const fs::path cwd = fs::current_path();
  SaveParam(G.gParamPth, G.gParamFin, 0);
  EXPECT_EQ(ReadRaw(ParamHost()), kSampleFile);
  EXPECT_EQ(fs::current_path(), cwd);
  EXPECT_FALSE(fs::exists(ParamHost() + ".tmp")) << "no temporary file stays behind";

  Scramble();
  GetParam(G.gParamPth, G.gParamFin);
  EXPECT_EQ(fs::current_path(), cwd);
  // G is copied before SetSample puts the expected values back, so the loop compares what was read
  // with the sample.
  ConsoleVars saved = G;
  SetSample();
  for (size_t i = 0; i < kIntSettings.size(); ++i) EXPECT_EQ(saved.*kIntSettings[i], G.*kIntSettings[i]) << "setting " << i;
  EXPECT_EQ(saved.gPrmLastImport, "Last.prm");
  EXPECT_EQ(saved.gZove_Ini_Swo, "4 x") << "outer blanks are lost";
  EXPECT_EQ(saved.gZove_TfMode, "B");
  EXPECT_EQ(saved.gNmmFwOpMode_Name, "(7) 4CH-Full") << "the mode variables follow the file";
  EXPECT_EQ(saved.gNmmChPerMod, 4);
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(ParamFileTest, ReaderEdgeCasesOfIntegerAndTextLines) {
  struct Case {
    const char* line;
    int ConsoleVars::* setting;  // null: the text setting gZove_TfMode
    int before;
    int expected;
    const char* expectedText = "";
  } cases[] = {
      {"gcodjxsel=7", &ConsoleVars::gCodJxSel, 3, 7},
      {"   gCodJxSel=7", &ConsoleVars::gCodJxSel, 3, 7},
      {"gCodJxSel =7", &ConsoleVars::gCodJxSel, 3, 3},
      {"gCodJxSel 7", &ConsoleVars::gCodJxSel, 3, 3},
      {"gCodJxSelX=7", &ConsoleVars::gCodJxSel, 3, 3},
      {"gCodJxSel=abc", &ConsoleVars::gCodJxSel, 3, 0},
      {"gCodJxSel=", &ConsoleVars::gCodJxSel, 3, 0},
      {"gCodJxSel=2.5", &ConsoleVars::gCodJxSel, 3, 2},
      {"gCodJxSel=3.5", &ConsoleVars::gCodJxSel, 3, 4},
      {"gCodJxSel=-2.5", &ConsoleVars::gCodJxSel, 3, -2},
      {"gCodJxSel=2.51", &ConsoleVars::gCodJxSel, 3, 3},
      {"gCodJxSel=  12 first try", &ConsoleVars::gCodJxSel, 3, 12},
      {"gCodJxSel=12=13", &ConsoleVars::gCodJxSel, 3, 12},
      {"gCodJxSel=2147483647", &ConsoleVars::gCodJxSel, 3, INT_MAX},
      {"gCodJxSel=-2147483648", &ConsoleVars::gCodJxSel, 3, INT_MIN},
      {"gCodJxSel=2147483648", &ConsoleVars::gCodJxSel, 3, 0},
      {"gCodJxSel=-2147483649", &ConsoleVars::gCodJxSel, 3, 0},
      {"gCodJxSel=99999999999999999999", &ConsoleVars::gCodJxSel, 3, 0},
      {"GOPMODE=2", &ConsoleVars::gOpMode, 1, 2},
      {"gZove_TfMode=  B C  ", nullptr, 0, 0, "B C"},
      {"gzove_tfmode=", nullptr, 0, 0, ""},
      {"gZove_TfMode=a=b", nullptr, 0, 0, "a=b"},
  };
  // Keys match regardless of case and leading blanks but need '=' directly after the name. A value
  // is read as a number, rounded half to even (2.5 → 2, 3.5 → 4, -2.5 → -2, 2.51 → 3), and cut at
  // the first character that does not fit. No number, or a value outside the int range, gives 0. A
  // text setting keeps everything after the first '=', trimmed.
  for (const Case& c : cases) {
    // The line with no '=' and the unknown key come first to show they are skipped without effect.
    WriteRaw(ParamHost(), CrLf({"no equals sign here", "gUnknown=5", c.line}));
    if (c.setting) G.*c.setting = c.before;
    GetParam(G.gParamPth, G.gParamFin);
    if (c.setting) EXPECT_EQ(G.*c.setting, c.expected) << c.line;
    else EXPECT_EQ(G.gZove_TfMode, c.expectedText) << c.line;
  }
}

// Each read applies a fixed set of defaults before the file; gCodTzKb defaults to 80000 when gHdMd
// is 1 and 30000 otherwise. Settings without a default keep 99 or "junk", and gCodJxSel takes the
// file's 1.
TEST_F(ParamFileTest, DefaultsComeFirstAndOtherSettingsKeepTheirValues) {
  for (int hdMd : {0, 1, 2}) {
    WriteRaw(ParamHost(), CrLf({"gCodJxSel=1"}));
    Scramble();
    G.gHdMd = hdMd;
    GetParam(G.gParamPth, G.gParamFin);
    EXPECT_EQ(G.gCodTzKb, hdMd == 1 ? 80000 : 30000) << hdMd;
    EXPECT_EQ(G.gN4mStartFeat, 0);
    EXPECT_EQ(G.gCodSfMin, 15);
    EXPECT_EQ(G.gCodn64p, 23);
    EXPECT_EQ(G.gCodLenSeq, 5);
    EXPECT_EQ(G.gCodSyncMd, 1);
    EXPECT_EQ(G.gZove_lnk_Mode, 1);
    EXPECT_EQ(G.gZove_Ini_Swo, "4");
    EXPECT_EQ(G.gZove_SwiMode, 2);
    EXPECT_EQ(G.gZove_TfMode, "A");
    EXPECT_EQ(G.gZove_Cfg, 0);
    EXPECT_EQ(G.gCodecFtFlags, 0);
    EXPECT_EQ(G.gOpMode, 0);
    EXPECT_EQ(G.gEnGxRcfg, 1);
    // Settings without a default keep what they held.
    EXPECT_EQ(G.gCodJxSel, 1);
    EXPECT_EQ(G.gDualRbf, 99);
    EXPECT_EQ(G.gCodMpgReg, 99);
    EXPECT_EQ(G.gPrmLastImport, "junk");
  }
}

// gN3mFwOpMode and gLinkedMode set the same mode, and the later line wins. With gQ3mTDCh 1, mode 5
// gives "(5)   4CH-HD" and 2 channels per module play.
TEST_F(ParamFileTest, TheOlderModeKeyAndTheCurrentOneWriteTheSameSettingLaterWins) {
  G.gQ3mTDCh = 1;
  WriteRaw(ParamHost(), CrLf({"gN3mFwOpMode=2", "gLinkedMode=5"}));
  GetParam(G.gParamPth, G.gParamFin);
  EXPECT_EQ(G.gNmmFwOpMode, 5);
  EXPECT_EQ(G.gNmmFwOpMode_Name, "(5)   4CH-HD");
  EXPECT_EQ(G.gNmmChPerModPly, 2);

  WriteRaw(ParamHost(), CrLf({"gLinkedMode=5", "gN3mFwOpMode=8"}));
  GetParam(G.gParamPth, G.gParamFin);
  EXPECT_EQ(G.gNmmFwOpMode, 8);
  EXPECT_EQ(G.gNmmFwOpMode_Name, "(8)  1CH-Enh");

  // The older key is normalised like any other: mode 1 in true dual channel is mode 2.
  WriteRaw(ParamHost(), CrLf({"GLINKEDMODE=1"}));
  GetParam(G.gParamPth, G.gParamFin);
  EXPECT_EQ(G.gNmmFwOpMode, 2);
  EXPECT_EQ(G.gNmmFwOpMode_Name, "(2) 2CH-Full");
}

TEST_F(ParamFileTest, MissingFoldersAndFilesAreReportedAndChangeNothing) {
  struct Case {
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {[] { SaveParam("C:\\Nowhere", "Q3MParam.prm", 0); }, "SaveParam - Path does not exist: C:\\Nowhere"},
      {[] { SaveParam("C:\\Q3MConfig", "Q3MParam.prm", 1); }, "SaveParam - File does not exist: Q3MParam.prm"},
      {[] { GetParam("C:\\Nowhere", "Q3MParam.prm"); }, "GetParam - Path does not exist: C:\\Nowhere"},
      {[] { GetParam("C:\\Q3MConfig", "Q3MParam.prm"); }, "GetParam - File does not exist: Q3MParam.prm"},
      {[] { SaveCodeSubDir("C:\\Nowhere", "Q3MCfg.cfg", 0); }, "SaveCodeSubDir - Path does not exist: C:\\Nowhere"},
      {[] { SaveCodeSubDir("C:\\Q3MConfig", "Q3MCfg.cfg", 1); }, "SaveCodeSubDir - File does not exist: Q3MCfg.cfg"},
      {[] { GetCodeSubDir("C:\\Nowhere", "Q3MCfg.cfg"); }, "GetCodeSubDir - Path does not exist: C:\\Nowhere"},
      {[] { GetCodeSubDir("C:\\Q3MConfig", "Q3MCfg.cfg"); }, "GetCodeSubDir - File does not exist: Q3MCfg.cfg"},
  };
  // A hidden file of the right name does not count either.
  WriteRaw(settingsDir_ + "/.hidden.prm", "gCodJxSel=5\r\n");
  const fs::path cwd = fs::current_path();
  // A missing folder, or a missing file for a read or a mode-1 save, shows its message and waits
  // for the key at +200. Nothing else happens: no file is created, no default is applied, the mode
  // variables are not recomputed and the current folder stays the same.
  for (const Case& c : cases) {
    SetSample();
    G.gCodeSubDir = ".\\Keep";
    G.gNmmFwOpMode_Name = "stale";
    frames_->shots.clear();
    const int64_t t0 = NowMs();
    PressAt(t0 + 200, "x");
    c.call();
    EXPECT_TRUE(ErrorShown(c.message)) << c.message;
    EXPECT_EQ(NowMs(), t0 + 200) << "waited for the key: " << c.message;
    EXPECT_EQ(Keys().Left(), 0u);
    EXPECT_EQ(fs::current_path(), cwd) << c.message;
    EXPECT_FALSE(fs::exists(ParamHost()) || fs::exists(CfgHost())) << "nothing created: " << c.message;
    EXPECT_EQ(G.gNmmFwOpMode_Name, "stale") << "the mode variables are not recomputed";
    EXPECT_EQ(G.gCodeSubDir, ".\\Keep");
    EXPECT_EQ(G.gCodTzKb, 200000) << "no default applied";
    EXPECT_EQ(G.gZove_TfMode, "B");
  }
  // A name starting with a dot is not found even though the file exists, so gCodJxSel keeps the
  // sample's 6.
  PressAt(NowMs() + 10, "x");
  GetParam("C:\\Q3MConfig", ".hidden.prm");
  EXPECT_TRUE(ErrorShown("GetParam - File does not exist: .hidden.prm"));
  EXPECT_EQ(G.gCodJxSel, 6);
}

TEST_F(ParamFileTest, ModeZeroCreatesAndModeOneReplacesAnExistingFile) {
  SetSample();
  SaveParam(G.gParamPth, G.gParamFin, 0);
  ASSERT_EQ(ReadRaw(ParamHost()), kSampleFile);
  G.gCodJxSel = 77;
  SaveParam(G.gParamPth, G.gParamFin, 1);
  EXPECT_NE(ReadRaw(ParamHost()).find("\r\ngCodJxSel= 77\r\n"), std::string::npos);
  // Any mode other than 1 creates, and a relative folder is taken from the current one.
  fs::create_directories(progDir_ + "/Sets");
  SaveParam("Sets", "Mine.prm", 2);
  EXPECT_TRUE(fs::exists(progDir_ + "/Sets/Mine.prm"));
  // The name is found whatever its case and replaced in place.
  fs::rename(ParamHost(), settingsDir_ + "/q3mparam.PRM");
  SaveParam(G.gParamPth, G.gParamFin, 1);
  EXPECT_FALSE(fs::exists(ParamHost()));
  EXPECT_EQ(fs::directory_iterator(settingsDir_)->path().filename(), "q3mparam.PRM");
}

// Climbing stops at the drive root, so the file lands in driveC_ rather than above it, and the
// current folder is progDir_ again afterwards.
TEST_F(ParamFileTest, ANameThatClimbsPastTheDriveIsSavedAtItsRoot) {
  // From the settings folder, the third ".." would be the parent of drive C:'s folder.
  SaveParam(G.gParamPth, "..\\..\\..\\Escaped.prm", 0);
  EXPECT_TRUE(fs::exists(driveC_ + "/Escaped.prm"));
  EXPECT_FALSE(fs::exists(fs::path(driveC_).parent_path() / "Escaped.prm"));
  EXPECT_FALSE(fs::exists(fs::path(driveC_).parent_path().parent_path() / "Escaped.prm"));
  EXPECT_EQ(plat::CurDir(), plat::WinPath(progDir_)) << "the current folder is back";
}

TEST_F(ParamFileTest, AFailedSaveLeavesTheOldFileAsItWasAndSaysSo) {
  const std::string old = "gCodJxSel= 1\r\nhand-made line\r\n";
  struct Case {
    const char* what;
    std::function<void(const std::string& target)> breakIt;
    std::string message;
  } cases[] = {
      // The temporary name is taken by a folder: the new content cannot be written.
      {"temporary name is a folder", [](const std::string& t) { fs::create_directories(t + ".tmp/x"); },
       " - Write failed: "},
      // The temporary file lands on a full disk.
      {"disk full", [](const std::string& t) { fs::create_symlink("/dev/full", t + ".tmp"); }, " - Write failed: "},
  };
  struct Routine {
    const char* name;
    std::string file;
    std::function<void(int)> save;
  } routines[] = {
      {"SaveParam", "Q3MParam.prm", [](int mode) { SaveParam(G.gParamPth, G.gParamFin, mode); }},
      {"SaveCodeSubDir", "Q3MCfg.cfg", [](int mode) { SaveCodeSubDir(G.gParamPth, G.gQ3MCfgFin, mode); }},
  };
  const fs::path cwd = fs::current_path();
  for (const Routine& r : routines) {
    for (const Case& c : cases) {
      const std::string target = settingsDir_ + "/" + r.file;
      // Clears the obstacle left by the previous case before setting up the next one.
      fs::remove_all(target + ".tmp");
      WriteRaw(target, old);
      c.breakIt(target);
      frames_->shots.clear();
      PressAt(NowMs() + 50, "x");
      r.save(1);
      EXPECT_EQ(ReadRaw(target), old) << r.name << ": " << c.what;
      EXPECT_TRUE(ErrorShown(r.name + c.message + r.file)) << r.name << ": " << c.what;
      EXPECT_EQ(Keys().Left(), 0u);
      EXPECT_EQ(fs::current_path(), cwd);
    }
  }
  // Once the obstacle is gone the next save goes through.
  fs::remove_all(ParamHost() + ".tmp");
  SaveParam(G.gParamPth, G.gParamFin, 1);
  // The file now starts with its first setting line, which shows the save completed.
  EXPECT_EQ(ReadRaw(ParamHost()).substr(0, 18), "gPrmLastImport$=??");
  EXPECT_FALSE(fs::exists(ParamHost() + ".tmp"));
}

// SaveParam compares its new content with the file and skips the write when they are equal. The
// .tmp folder would make any attempted write fail, so no error means none was tried.
TEST_F(ParamFileTest, AFileThatAlreadyHoldsTheSettingsIsNotWrittenAgain) {
  SetSample();
  SaveParam(G.gParamPth, G.gParamFin, 0);
  // A write would now fail (the temporary name is a folder): an unchanged file needs none.
  fs::create_directories(ParamHost() + ".tmp/x");
  SaveParam(G.gParamPth, G.gParamFin, 1);
  EXPECT_FALSE(ErrorShown("SaveParam - Write failed: Q3MParam.prm"));
  EXPECT_EQ(ReadRaw(ParamHost()), kSampleFile);
  // The same length with one digit changed is a change.
  G.gCodJxSel = G.gCodJxSel == 9 ? 8 : 9;
  const std::string changed = ReadRaw(ParamHost());
  PressAt(NowMs() + 50, "x");
  SaveParam(G.gParamPth, G.gParamFin, 1);
  EXPECT_TRUE(ErrorShown("SaveParam - Write failed: Q3MParam.prm"));
  fs::remove_all(ParamHost() + ".tmp");
  SaveParam(G.gParamPth, G.gParamFin, 1);
  EXPECT_EQ(ReadRaw(ParamHost()).size(), changed.size());
  EXPECT_NE(ReadRaw(ParamHost()), changed);
}

// The rename fails with "Rename failed", the folder is left as it was, and the finished .tmp file
// is removed.
TEST_F(ParamFileTest, AFailedRenameLeavesNoTemporaryFile) {
  // The target name is a folder: the finished new file cannot take its place.
  fs::create_directories(ParamHost() + "/inside");
  PressAt(50, "x");
  SaveParam(G.gParamPth, G.gParamFin, 0);
  EXPECT_TRUE(ErrorShown("SaveParam - Rename failed: Q3MParam.prm"));
  EXPECT_TRUE(fs::is_directory(ParamHost() + "/inside"));
  EXPECT_FALSE(fs::exists(ParamHost() + ".tmp"));
}

TEST_F(ParamFileTest, PermissionsOfTheOperatorAreHonoured) {
  // Permissions do not stop root, so only an ordinary user can see these refusals.
  if (geteuid() == 0) GTEST_SKIP() << "running as root";
  const std::string old = "gCodJxSel= 5\r\n";
  WriteRaw(ParamHost(), old);
  // A read-only target makes the mode-1 save fail with "Write failed" and keeps the old content.
  fs::permissions(ParamHost(), fs::perms::owner_read);
  PressAt(50, "x");
  SaveParam(G.gParamPth, G.gParamFin, 1);
  EXPECT_TRUE(ErrorShown("SaveParam - Write failed: Q3MParam.prm")) << "a read-only file is not replaced";
  EXPECT_EQ(ReadRaw(ParamHost()), old);

  // With no permissions, GetParam reports "Read failed" and changes nothing; even the defaults are
  // not applied, so gCodSfMin keeps 99.
  fs::permissions(ParamHost(), fs::perms::none);
  G.gCodJxSel = 1;
  G.gCodSfMin = 99;
  PressAt(NowMs() + 50, "x");
  GetParam(G.gParamPth, G.gParamFin);
  EXPECT_TRUE(ErrorShown("GetParam - Read failed: Q3MParam.prm"));
  EXPECT_EQ(G.gCodSfMin, 99) << "an unreadable file changes no setting";
  EXPECT_EQ(G.gCodJxSel, 1);
}

// The file holds one "@CODECSUBDIR:Sz:<folder>" line. On reading, the key matches regardless of
// case and leading blanks but must be followed directly by a colon. A tag after it ends at the
// next colon, if there is one. The value is trimmed, and the last matching line wins; without a
// match the old value stays.
TEST_F(ParamFileTest, CodeSubDirFileWritesOneLineAndReadsItsForms) {
  G.gCodeSubDir = ".\\N4m_2024";
  SaveCodeSubDir(G.gParamPth, G.gQ3MCfgFin, 0);
  EXPECT_EQ(ReadRaw(CfgHost()), "@CODECSUBDIR:Sz:.\\N4m_2024\r\n");
  G.gCodeSubDir = "other";
  GetCodeSubDir(G.gParamPth, G.gQ3MCfgFin);
  EXPECT_EQ(G.gCodeSubDir, ".\\N4m_2024");

  struct Case {
    std::initializer_list<std::string> lines;
    std::string expected;
  } cases[] = {
      {{"@codecsubdir:Sz:.\\Low"}, ".\\Low"},
      {{"   @CodecSubDir:any tag:   .\\Blanks  "}, ".\\Blanks"},
      {{"@CODECSUBDIR:.\\NoTag"}, ".\\NoTag"},
      {{"@CODECSUBDIR:  .\\NoTagBlanks "}, ".\\NoTagBlanks"},
      {{"@CODECSUBDIR:Sz:C:\\Codes\\N4m"}, "C:\\Codes\\N4m"},
      {{"@CODECSUBDIR:Sz:"}, ""},
      {{"@CODECSUBDIR:Sz:.\\First", "# comment", "@CODECSUBDIR:Sz:.\\Second"}, ".\\Second"},
      {{"no colon", "OTHER:Sz:.\\x", "@CODECSUBDIR :Sz:.\\Blank", "CODECSUBDIR:Sz:.\\y"}, "kept"},
      {{}, "kept"},
  };
  for (const Case& c : cases) {
    std::string text;
    for (const auto& l : c.lines) text += l + "\r\n";
    WriteRaw(CfgHost(), text);
    G.gCodeSubDir = "kept";
    GetCodeSubDir(G.gParamPth, G.gQ3MCfgFin);
    EXPECT_EQ(G.gCodeSubDir, c.expected) << text;
  }
  EXPECT_EQ(Keys().Left(), 0u) << "no error line asked for a key";
}

// With (1, preset, 1), a backup, a preset and a restore in that order leave the parameters
// unchanged. A 1 in the first argument copies the 21 parameters to a save area, presets 1 to 3
// load fixed values, and a 1 in the last argument copies the save area back.
TEST_F(ParamFileTest, PresetBackupAndRestoreOfTheCodecParameters) {
  auto values = [] {
    std::vector<int> v;
    for (auto m : kCodParams) v.push_back(G.*m);
    return v;
  };
  // Before any backup the save area holds zeros.
  for (size_t i = 0; i < kCodParams.size(); ++i) G.*kCodParams[i] = int(i) + 100;
  CodParam_Preset(0, 0, 1);
  EXPECT_EQ(values(), std::vector<int>(21, 0));

  for (size_t i = 0; i < kCodParams.size(); ++i) G.*kCodParams[i] = int(i) + 100;
  const std::vector<int> before = values();
  G.gNmmFwOpMode_Name = "untouched";
  CodParam_Preset(1, 2, 0);
  // The list follows kCodParams. Preset 2 keeps indices 6, 7, 15 and 17 (106, 107, 115, 117) and
  // writes the rest.
  EXPECT_EQ(values(), (std::vector<int>{0, 0, 2, 0, 0, 0, 106, 107, 0x20, 0x80, 5, 100000, 30, 2, 0, 115, 0, 117, 5, 1, 0}))
      << "preset 2 keeps the video and audio modes, the 3E3 register and the extended standard";
  // Presets do not recompute the mode name.
  EXPECT_EQ(G.gNmmFwOpMode_Name, "untouched");
  CodParam_Preset(0, 0, 1);
  EXPECT_EQ(values(), before);

  // Presets 1 and 3 keep only gCod3E3Reg (115). They differ from each other in gCodExtReg (1
  // against 0x20), gCodSfMin (0x800F against 0x8001) and gCodn64p (30 against 23).
  CodParam_Preset(0, 1, 0);
  EXPECT_EQ(values(), (std::vector<int>{0, 0, 1, 0, 0, 0, 5, 0x11, 1, 0x80, 0x800F, 200000, 30, 2, 0, 115, 0, 0x80, 5, 1, 0}));
  CodParam_Preset(0, 3, 0);
  EXPECT_EQ(values(), (std::vector<int>{0, 0, 1, 0, 0, 0, 5, 0x11, 0x20, 0x80, 0x8001, 200000, 23, 2, 0, 115, 0, 0x80, 5, 1, 0}));
  CodParam_Preset(0, 0, 1);
  EXPECT_EQ(values(), before) << "the presets did not touch the save area";

  // Backup, preset and restore in one call leave everything as it was; a preset number
  // outside 1 to 3 changes nothing.
  G.gCodTzKb = 4242;
  const std::vector<int> now = values();
  CodParam_Preset(1, 3, 1);
  EXPECT_EQ(values(), now);
  // Preset numbers 4 and -1 load nothing.
  CodParam_Preset(0, 4, 0);
  CodParam_Preset(2, -1, 2);
  EXPECT_EQ(values(), now);
  // A second backup overwrites the first.
  CodParam_Preset(0, 0, 1);
  // 4242 was set after the earlier backup, so getting it back shows the restore used the later
  // one.
  EXPECT_EQ(G.gCodTzKb, 4242);
}

}  // namespace
