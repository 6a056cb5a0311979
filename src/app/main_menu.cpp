// The main menu: one screen pass, one key, one action, for the rest of the program.
#include "app/main_menu.h"

#include <algorithm>
#include <string>

#include "access/codec_mbx.h"
#include "access/host_mailbox.h"
#include "access/quit_prg.h"
#include "access/tq27m_select.h"
#include "access/udp_update.h"
#include "app/cpu_memory_menu.h"
#include "app/settings.h"
#include "app/main_menu_boots.h"
#include "app/main_menu_loops.h"
#include "app/main_menu_screen.h"
#include "app/module_range.h"
#include "app/multi_viewer_menu.h"
#include "audio/audio_test_menu.h"
#include "buffers/buffer_tests.h"
#include "codec/codec_menus.h"
#include "codec_base/n4m_base_menu.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "console/settings_display.h"
#include "fpga_module/fpga_module_menus.h"
#include "host_storage/host_storage_menus.h"
#include "host_storage/q4m_regs.h"
#include "ip/ip_menus.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "sdi_io/zulp_menus.h"
#include "transceiver/link_menus.h"

// What the menu keeps between keys: values the menus it opens may change and find again
// on their next visit.
struct MainMenuState {
  // The start of the DPRAM dump on the status block. It is clamped to 0 to kDumpMax before each
  // draw, so it moves in steps of 128 (arrows) or 2048 (page keys).
  int dumpOffset = 0;
  int Sx = 0;  // selector of the SDI I/O board menus
  // These values are handed to Zulp_VE410_Menu on each "F" visit.
  int ve410a = 0, ve410b = 0;
  // gsA to gsC and gsText are handed to Zulp_GS_UnitMenu on each "&" visit.
  int gsA = 0, gsB = 0, gsC = 0;
  std::string gsText;
  int transfers = 100;  // of the record and play tests
  int changed = 0;      // from the parameter menu
  // Filled by UWaitVersion on F7.
  std::string version;
  int versionOk = 0;
};

namespace {

constexpr int kDumpMax = 0x7F80;
constexpr int kDumpLine = 128, kDumpPage = 2048;
// F7 waits for the storage board's version for at most 5 rounds of 30 attempts.
constexpr int kVersionRounds = 5, kVersionAttempts = 30;

// The start time is stored, TQ27L is set to run mode 2 and IP board 3 is selected before the
// version wait; the first round with versionOk 1 ends the wait.
void StorageBoardAfterPowerUp(MainMenuState& m) {
  ClrScr();
  G.gL4mStartTime = plat::Timer();
  int runMode = 2;
  TQ27L_RunMode(runMode);
  TQ27m_SelIP_Brd(3);
  // The board's Linux needs a while after the power-up; its menu opens all the same.
  for (int round = 0; round < kVersionRounds; ++round) {
    UWaitVersion(m.version, kVersionAttempts, m.versionOk);
    if (m.versionOk == 1) break;
  }
  L4m_MainTestMenu();
}

// SetModuleRange stores the mode and hands the global itself to SelModuleConf, so both always hold
// the same mode.
void SetModuleRange(int mode) {
  G.gModCfgMode = mode;
  SelModuleConf(G.gModCfgMode);
}

// Command 0x01 goes to the DPRAM command byte, then the acknowledge byte is marked pending and
// waited on.
void HostNoOp() {
  DprWr8(kDprCmd, 0x01);
  DprWr8(kDprAck, kDprPending);
  int ms = 0;
  WaitDprAck(ms, 1);
}

// Codec selection 1 is set for the menu and set back to 0 after it returns.
void WithCodecBoards(void (*menu)()) {
  VSelCod(1);
  menu();
  VSelCod(0);
}

// The XOR flips gBeepOn between 0 and 1.
void ToggleBeep() { G.gBeepOn ^= 1; }

// No bounds are applied here; the menu head clamps the offset before drawing.
void MoveDump(MainMenuState& m, int by) { m.dumpOffset += by; }

// In dispatch order: the first entry that holds the key runs. Keys compare exactly, so
// "u" and "U" are different keys.
constexpr MenuKey<MainMenuState> kMainMenuKeys[] = {
    {{"U"}, "ShowCfiMenu", [](MainMenuState&) { ClrScr(); ShowCfiMenu(); }},
    {{"."}, MENU_CALL(TestOsd)},
    {{KeyF7}, MENU_CALL(StorageBoardAfterPowerUp, st)},
    {{"F"}, "Zulp_VE410_Menu", [](MainMenuState& m) { Zulp_VE410_Menu(m.Sx, m.ve410a, m.ve410b); VSelCod(0); }},
    {{"&"}, "Zulp_GS_UnitMenu",
     [](MainMenuState& m) {
       ClrScr();
       // Sx is asked for again on every "&" and kept, so later menus see the new value.
       m.Sx = InputHexV("Sx value ");
       // The unit starts at 0 on every visit.
       int unit = 0;
       Zulp_GS_UnitMenu(m.Sx, unit, m.gsA, m.gsB, m.gsText, m.gsC);
       VSelCod(0);
     }},
    {{"u"}, MENU_CALL(ShowIpModuleMenu)},
    {{"-"}, MENU_CALL(TQ27m_PmaAdjMenu, -1, -1, -1, 1)},
    {{"+"}, MENU_CALL(TQ27m_Chk_Q4mN4m_Lnk, 1)},
    {{"#"}, "TQ27m_I2cTestMenu",
     [](MainMenuState&) {
       // The I2C menu always gets bus 1, device 0xA0 and size 0x2000, and an Sx of 0 rather than
       // the menu's Sx.
       int Sx = 0, bus = 1, device = 0xA0, size = 0x2000;
       TQ27m_I2cTestMenu(Sx, bus, device, size);
     }},
    {{"f"}, MENU_CALL(ShowQ4mTestMenu)},
    {{"r"}, MENU_CALL(ResetMenuThenBoot)},
    {{"R"}, MENU_CALL(UnitResetThenBoot)},
    {{"!"}, MENU_CALL(ToggleBeep)},
    {{"?"}, MENU_CALL(DisGlobalVar, "All Variable")},
    {{" "}, MENU_CALL(RedetectAfterUnitReset)},
    {{KeyF1}, MENU_CALL(SetModuleRange, 1)},
    {{KeyF2}, MENU_CALL(SetModuleRange, 2)},
    {{KeyF3}, MENU_CALL(SetModuleRange, 3)},
    {{KeyF5}, MENU_CALL(BootLoop)},
    {{KeyF9}, MENU_CALL(ParamMenuThenBoot, st.changed)},
    {{"a", "A"}, MENU_CALL(N4m_GenericTestMenu)},
    {{"t", "T"}, MENU_CALL(TestSdti)},
    {{"y", "Y"}, MENU_CALL(ShowMultiViewerMenu)},
    {{"k", "K"}, MENU_CALL(TestMoveBlock)},
    {{"j", "J"}, MENU_CALL(TestPatGen)},
    {{"q", "Q"}, MENU_CALL(QuitPrg)},
    {{"n", "N"}, MENU_CALL(TQ27q_IdEeprMenu)},
    {{KeyAltG}, MENU_CALL(GbeSwitchTerminal)},
    {{"s", "S"}, "Zulp_TopMenu",
     [](MainMenuState& m) {
       // Sx 2 is used when the second path is available, otherwise 0.
       m.Sx = G.gPath2Avail == 1 ? 2 : 0;
       Zulp_TopMenu(m.Sx);
     }},
    {{"h", "H"}, MENU_CALL(L4m_MainTestMenu)},
    {{"7"}, MENU_CALL(Nmm_HdEffectPicMenu)},
    {{"Z", "z"}, "ShowAudioTestMenu", [](MainMenuState&) { int mode = 0; ShowAudioTestMenu(mode); }},
    {{"i", "I"}, MENU_CALL(N3m_TestMenu)},
    {{"o", "O"}, MENU_CALL(Nmm_VideoCodecMenu, st.transfers)},
    {{"x", "X"}, MENU_CALL(TestZlp)},
    {{"c", "C"}, MENU_CALL(TestDma)},
    {{"m", "M"}, MENU_CALL(TestCpuMemory)},
    {{"8"}, MENU_CALL(Q4m_I2cTestMenu)},
    {{"E"}, "TestPcie", [](MainMenuState&) { std::string key = "S"; TestPcie(key); }},
    {{"e"}, "TestPcie", [](MainMenuState&) { std::string key; TestPcie(key); }},
    {{"*"}, "UpdMenu", [](MainMenuState&) { WithCodecBoards(UpdMenu); }},
    {{"b"}, MENU_CALL(DualBoot)},
    {{"G", "g"}, MENU_CALL(QuickBoot)},
    {{"B", KeyCtrlB}, MENU_CALL(DualConfigBoot)},
    {{"p", "P"}, MENU_CALL(VideoStdThenBoot)},
    {{"v", "V"}, MENU_CALL(HostNoOp)},
    {{"1"}, MENU_CALL(DprWriteLoop)},
    {{"2"}, MENU_CALL(DprReadLoop)},
    {{"3"}, MENU_CALL(HostResetLoop)},
    {{"4"}, "N4mBase_Menu", [](MainMenuState&) { WithCodecBoards(N4mBase_Menu); }},
    {{"5"}, MENU_CALL(TempMonitoring)},
    {{">"}, MENU_CALL(N4m_ChkTempLogAll)},
    {{"6"}, MENU_CALL(Q4m_GenericTestMenu)},
    {{"9"}, MENU_CALL(TestCodecDpram)},
    {{"0"}, MENU_CALL(PcDpramTestThenBoot)},
    {{KeyUp}, MENU_CALL(MoveDump, st, -kDumpLine)},
    {{KeyDown}, MENU_CALL(MoveDump, st, kDumpLine)},
    {{KeyPgUp}, MENU_CALL(MoveDump, st, -kDumpPage)},
    {{KeyPgDn}, MENU_CALL(MoveDump, st, kDumpPage)},
};

}  // namespace

// One screen pass, one key, one action, for the rest of the program: the quit key ends
// the program. Each key is dispatched from the program's folder.
void MainMenu(const plat::KeyCode& pending) {
  // The menu is built once, on the first call. afterKey returns to the program's folder after
  // every action, so a folder left by one action does not reach the next one.
  static const Menu<MainMenuState> kMainMenu{
      .rows = MainMenuLabelRows(),
      .keys = kMainMenuKeys,
      .head =
          [](MainMenuState& m) {
            // Clamping here covers every key: 0x7F80 + 128 draws at 0x7F80, and 0 − 2048 draws at
            // 0.
            m.dumpOffset = std::clamp(m.dumpOffset, 0, kDumpMax);
            ShowMainStatus(m.dumpOffset);
          },
      .tail = [](MainMenuState&) { ShowMainFrame(); },
      .cursorRow = 24,
      .afterKey = [](MainMenuState&) { plat::ChDir(plat::ExePath()); },
  };
  // The state is new on each MainMenu call and lasts across the keys handled by RunMenu.
  MainMenuState m;
  ClrScr();
  // The key typed before the menu opened is passed to RunMenu as pending.
  RunMenu(kMainMenu, m, pending);
}

// Exposes the key table so tests can check its keys without running the menu.
std::span<const MenuKey<MainMenuState>> MainMenuKeys() { return kMainMenuKeys; }
