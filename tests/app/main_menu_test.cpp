// The main menu on the simulated unit: its screen, the exact key dispatch, the DPRAM dump
// offset keys, the window loop tests and the quit key.
#include "app/main_menu.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "access/pcie.h"
#include "settings/global_vars.h"
#include "console/keycodes.h"
#include "frames.h"
#include "host_files.h"
#include "sim_fixture.h"
#include "menu_checks.h"

namespace {

class MainMenuTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    InstallSim("trace = t.trc", false);
    Pcie_Init();
    WriteRaw(settingsDir_ + "/Q3MCfg.cfg", "@CODECSUBDIR:Sz:Codec\r\n");
    WriteRaw(settingsDir_ + "/Q3MParam.prm", "");  // the quit key rewrites it
    G.gMod0 = 0;
    G.gMod1 = 7;
    frames_ = &Frames::Install();
  }

  // Runs the menu from the pending key on the keys typed ahead, then quits it.
  void Run(const plat::KeyCode& pending, std::initializer_list<std::string> keys) {
    Press(keys);
    Press({"q"});
    EXPECT_PROGRAM_END(MainMenu(pending), 0);
    EXPECT_EQ(Keys().Left(), 0u);
  }

  // The last screen shown with the main menu's labels on it.
  const Frames::Shot& MenuShot() const {
    for (auto it = frames_->shots.rbegin(); it != frames_->shots.rend(); ++it)
      if (it->RowText(22).find("F9 Param Menu") != std::string::npos) return *it;
    throw std::runtime_error("the main menu was never shown");
  }

  // The window accesses at the offsets, in order, as the trace has them.
  std::vector<std::string> Accesses(const std::vector<std::string>& offsets) {
    std::vector<std::string> out;
    for (const std::string& line : TraceAccesses("t.trc"))
      for (const std::string& o : offsets)
        if (line.rfind(o + " ", 0) == 0) out.push_back(line);
    return out;
  }

  Frames* frames_ = nullptr;
};

TEST_F(MainMenuTest, TheMainScreen) {
  Run("", {});
  const Frames::Shot& s = MenuShot();
  const std::string labels[] = {
      "  L Spx          A N4M GP Tst   U Test IP      T Sdti         F1 Vconf",
      "  Z Audio        C Cpu dma      S TULP         K MoveBlock    F2 Vconf",
      "  X R/W Zlp      I DUFR         M Memory       B Boot         F3 Vconf",
      "  H L4M Menu     Y Spx          D Spx          G Quick Boot   F4 Spx  ",
      "  1 Dpr WrLp     6 Q4M GP Tst   J PatGen       b Boot Dual    F5 Lp BootA + Y",
      "  2 Dpr RdLp     7 Tst Effect   # I2C Menu     P Video Std    F6 Lp BootP + Y",
      "  3 Reset Lp     8 Tst I2C      * SelCodec     O Tst Codc     F7 Spx  ",
      "  4 N4M PC       9 Tst Cod DP   E PciE         N QMM SN       F8 Q3M GX Reset",
      "  5 QY Temp      0 Tst Rvq DP   R Reset XX     F Q4M Menu     F9 Param Menu",
  };
  for (int i = 0; i < 9; ++i) {
    const int row = 14 + i;
    std::string want = labels[i];
    want.resize(79, ' ');
    want[0] = '\xB3';  // the frame's side stands in column 1
    if (row == 14) want.replace(72, 5, "[7:0]");
    EXPECT_EQ(s.RowText(row), want + '\xB3') << "row " << row;
    EXPECT_EQ(s.At(row, 5).fg, 7) << "label of row " << row;
    for (int col : {3, 18, 33, 48, 63, 64}) {
      EXPECT_EQ(s.At(row, col).fg, 14) << "row " << row << " column " << col;
      EXPECT_EQ(s.At(row, col).bg, 0) << "row " << row << " column " << col;
    }
  }
  for (int col = 73; col < 78; ++col) EXPECT_EQ(s.At(14, col).fg, 10);
  EXPECT_EQ(s.RowText(13), '\xC3' + std::string(78, '\xC4') + '\xB4');
  EXPECT_EQ(s.RowText(23), '\xC0' + std::string(78, '\xC4') + '\xD9');
  EXPECT_EQ(s.RowText(2).substr(0, 1), "\xB3") << "the status block above";
  EXPECT_EQ(s.CsrLin(), 24);
  EXPECT_EQ(s.Pos(), 1);
}

TEST_F(MainMenuTest, KeysReachTheirRoutinesComparedExactly) {
  ExpectKeysReach(MainMenuKeys(), {{"U", "ShowCfiMenu"},
                                   {"u", "ShowIpModuleMenu"},
                                   {"F", "Zulp_VE410_Menu"},
                                   {"f", "ShowQ4mTestMenu"},
                                   {"E", "TestPcie"},
                                   {"e", "TestPcie"},
                                   {"R", "UnitResetThenBoot"},
                                   {"r", "ResetMenuThenBoot"},
                                   {"B", "DualConfigBoot"},
                                   {KeyCtrlB, "DualConfigBoot"},
                                   {"b", "DualBoot"},
                                   {"G", "QuickBoot"},
                                   {"g", "QuickBoot"},
                                   {".", "TestOsd"},
                                   {"&", "Zulp_GS_UnitMenu"},
                                   {"-", "TQ27m_PmaAdjMenu"},
                                   {"+", "TQ27m_Chk_Q4mN4m_Lnk"},
                                   {"#", "TQ27m_I2cTestMenu"},
                                   {"!", "ToggleBeep"},
                                   {"?", "DisGlobalVar"},
                                   {" ", "RedetectAfterUnitReset"},
                                   {KeyF1, "SetModuleRange"},
                                   {KeyF3, "SetModuleRange"},
                                   {KeyF5, "BootLoop"},
                                   {KeyF7, "StorageBoardAfterPowerUp"},
                                   {KeyF9, "ParamMenuThenBoot"},
                                   {"a", "N4m_GenericTestMenu"},
                                   {"A", "N4m_GenericTestMenu"},
                                   {"t", "TestSdti"},
                                   {"y", "ShowMultiViewerMenu"},
                                   {"Y", "ShowMultiViewerMenu"},
                                   {"k", "TestMoveBlock"},
                                   {"j", "TestPatGen"},
                                   {"q", "QuitPrg"},
                                   {"Q", "QuitPrg"},
                                   {"n", "TQ27q_IdEeprMenu"},
                                   {KeyAltG, "GbeSwitchTerminal"},
                                   {"s", "Zulp_TopMenu"},
                                   {"H", "L4m_MainTestMenu"},
                                   {"7", "Nmm_HdEffectPicMenu"},
                                   {"z", "ShowAudioTestMenu"},
                                   {"I", "N3m_TestMenu"},
                                   {"o", "Nmm_VideoCodecMenu"},
                                   {"x", "TestZlp"},
                                   {"c", "TestDma"},
                                   {"M", "TestCpuMemory"},
                                   {"8", "Q4m_I2cTestMenu"},
                                   {"*", "UpdMenu"},
                                   {"p", "VideoStdThenBoot"},
                                   {"V", "HostNoOp"},
                                   {"1", "DprWriteLoop"},
                                   {"2", "DprReadLoop"},
                                   {"3", "HostResetLoop"},
                                   {"4", "N4mBase_Menu"},
                                   {"5", "TempMonitoring"},
                                   {">", "N4m_ChkTempLogAll"},
                                   {"6", "Q4m_GenericTestMenu"},
                                   {"9", "TestCodecDpram"},
                                   {"0", "PcDpramTestThenBoot"},
                                   {KeyUp, "MoveDump"},
                                   {KeyPgDn, "MoveDump"},
                                   // Labels without a routine behind them, and keys of none.
                                   {"l", ""},
                                   {"L", ""},
                                   {"D", ""},
                                   {KeyF4, ""},
                                   {KeyF6, ""},
                                   {KeyF8, ""},
                                   {KeyEsc, ""}});
}

TEST_F(MainMenuTest, TypedKeysReachTheirRoutinesAndUClearsTheScreenFirst) {
  Run("", {"U", "Esc"});
  // "U" opens the IP configuration file selector on a cleared screen: the main menu's
  // frame is gone from the rows the selector leaves alone.
  bool selector = false;
  for (const Frames::Shot& s : frames_->shots) {
    if (s.RowText(2).find("Apply IP Config from File") == std::string::npos) continue;
    selector = true;
    for (int row : {1, 3, 5, 23}) EXPECT_EQ(s.RowText(row), std::string(80, ' ')) << "row " << row;
    break;
  }
  EXPECT_TRUE(selector) << "U did not open the IP configuration menu";
  // No key of these ends on an error line: none stood on row 24.
  std::vector<bool> cleared;
  bool onLine = false;
  for (const Frames::Shot& s : frames_->shots) {
    const bool line = s.At(24, 2).fg == 15 && s.At(24, 2).bg == 12;
    if (line && !onLine) cleared.push_back(s.RowText(22) == std::string(80, ' '));
    onLine = line;
  }
  EXPECT_TRUE(cleared.empty());
}

TEST_F(MainMenuTest, QuitRewritesTheParameterFileAndEnds) {
  for (const char* key : {"q", "Q"}) {
    WriteRaw(settingsDir_ + "/Q3MParam.prm", "old\r\n");
    Press({key});
    EXPECT_PROGRAM_END(MainMenu(""), 0);
    EXPECT_NE(ReadRaw(settingsDir_ + "/Q3MParam.prm"), "old\r\n") << key;
  }
}

TEST_F(MainMenuTest, DumpOffsetStaysInTheDpram) {
  struct Case {
    std::vector<plat::KeyCode> keys;
    std::string first;
  } cases[] = {
      {{KeyUp}, "0000"},
      {{KeyDown, KeyDown}, "0100"},
      {std::vector<plat::KeyCode>(16, KeyPgDn), "7F80"},
      {std::vector<plat::KeyCode>(17, KeyPgDn), "7F80"},
      {{KeyPgDn, KeyPgDn, KeyPgUp, KeyDown}, "0880"},
  };
  for (const Case& c : cases) {
    frames_ = &Frames::Install();
    for (const plat::KeyCode& k : c.keys) Keys().Push(k);
    Run("", {});
    EXPECT_EQ(MenuShot().RowText(5).substr(1, 6), "  " + c.first) << c.keys.size() << " keys";
  }
}

TEST_F(MainMenuTest, WindowLoopsRunFromThePendingKeyUntilAKey) {
  // The first pass dispatches the pending key before anything is drawn, so the trace
  // starts with the loop; the key typed ahead ends it after one round.
  Run("1", {"x"});
  std::vector<std::string> first = Accesses({"00010", "00011"});
  first.resize(3);
  EXPECT_EQ(first, (std::vector<std::string>{"00010 8 W 55", "00011 8 W AA", "00010 8 R 55"}))
      << "one round of writes, then the menu's dump reads";
  EXPECT_TRUE(frames_->Shown(1, 1, "Write loop in DPRAM - Press any key to exit loop", 7, 0));

  InstallSim("trace = t.trc", false);
  Pcie_Init();
  Run("2", {"x"});
  first = Accesses({"00010", "00011"});
  first.resize(5);
  EXPECT_EQ(first, (std::vector<std::string>{"00010 8 W 55", "00011 8 W AA", "00010 8 R 55", "00011 8 R AA",
                                             "00010 8 R 55"}));
  EXPECT_TRUE(frames_->Shown(1, 1, "Read loop in DPRAM - Press any key to exit loop", 7, 0));
}

TEST_F(MainMenuTest, ResetLoopAsksFirst) {
  // A host board whose processor reset is the window's reset byte.
  G.gEnQ3M = 0;
  Run("3", {"n"});
  EXPECT_TRUE(frames_->Shown(1, 1, "Reset Q3M Loop - Sure? [N]", 7, 0));
  EXPECT_FALSE(frames_->Shown(1, 1, "Reset loop", 7, 0));
  EXPECT_EQ(Accesses({"07FFD"}), std::vector<std::string>{});

  InstallSim("trace = t.trc", false);
  Pcie_Init();
  G.gEnQ3M = 0;
  G.gEnN4M = 1;
  G.gNmmBrdCache = G.gNmmPageCache = -1;  // a new unit starts unselected
  frames_ = &Frames::Install();
  // After the loop the genlock check and detection run; a key more is there for any
  // question they ask, and does nothing in the menu.
  Run("3", {"y", "x", "l"});
  EXPECT_TRUE(frames_->Shown(1, 1, "Reset loop - Press any key to exit loop (U1-TP7)", 7, 0));
  std::vector<std::string> reset = Accesses({"07FFD"});
  reset.resize(2);
  EXPECT_EQ(reset, (std::vector<std::string>{"07FFD 8 W 01", "07FFD 8 W 00"}));
}

// One key pressed at any time during a pass ends the boot loop after that pass, also a
// key the boot takes for itself (its frame waits, its look for a blank after the tool).
TEST_F(MainMenuTest, BootLoopEndsOnOneKeyPressedDuringAPass) {
  // A pass of the simulated unit lasts about 4.5 s.
  for (int64_t at : {0, 5, 50, 500, 2000, 4000}) {
    SCOPED_TRACE(at);
    InstallSim("", false);  // the quit of the case before released the window
    Pcie_Init();
    frames_ = &Frames::Install();
    G.gEnN4M = 1;
    const int64_t start = NowMs();
    PressAt(start + at, "l");
    PressAt(start + 1000000, "q");
    EXPECT_PROGRAM_END(MainMenu(KeyF5), 0);
    EXPECT_EQ(Keys().Left(), 0u);
    EXPECT_TRUE(frames_->Shown(1, 1, "It:2", 7, 0));
    EXPECT_FALSE(frames_->Shown(1, 1, "It:3", 7, 0));
  }
}

TEST_F(MainMenuTest, SettingKeys) {
  G.gBeepOn = 1;
  Run("!", {"!", "!", "F2"});
  EXPECT_EQ(G.gBeepOn, 0);
  EXPECT_EQ(G.gModCfgMode, 2);
}

TEST_F(MainMenuTest, BothCasesOpenTheMultiViewerMenu) {
  for (const char* key : {"y", "Y"}) {
    frames_ = &Frames::Install();
    Run(key, {"Esc"});
    EXPECT_TRUE(frames_->Shown(1, 1, "Multi Viewer Menu", 7, 0)) << key;
  }
}

TEST_F(MainMenuTest, ScreenSnapshot) {
  Run("", {});
  EXPECT_TRUE(MatchesSnapshot(MenuShot(), "app/snapshots/main_menu.txt"));
}

}  // namespace
