// The main menu: one screen pass, one key, one action, for the rest of the program.
#include "app/main_menu.h"

#include <algorithm>
#include <string>
#include <vector>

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
#include "console/msgline.h"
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

namespace {

constexpr int kDumpMax = 0x7F80;
constexpr int kDumpLine = 128, kDumpPage = 2048;
constexpr int kVersionRounds = 5, kVersionAttempts = 30;

// What the menu keeps between passes: values the menus it opens may change and find
// again on their next visit.
struct MainMenuState {
  int dumpOffset = 0;
  int Sx = 0;  // selector of the SDI I/O board menus
  int ve410a = 0, ve410b = 0;
  int gsA = 0, gsB = 0, gsC = 0;
  std::string gsText;
  int transfers = 100;  // of the record and play tests
  int changed = 0;      // from the parameter menu
  std::string version;
  int versionOk = 0;
};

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

void SetModuleRange(int mode) {
  G.gModCfgMode = mode;
  SelModuleConf(G.gModCfgMode);
}

void HostNoOp() {
  DprWr8(kDprCmd, 0x01);
  DprWr8(kDprAck, kDprPending);
  int ms = 0;
  WaitDprAck(ms, 1);
}

void WithCodecBoards(void (*menu)()) {
  VSelCod(1);
  menu();
  VSelCod(0);
}

struct KeyAction {
  std::vector<plat::KeyCode> keys;
  void (*run)(MainMenuState&);
};

// In dispatch order: the first entry that holds the key runs. Keys compare exactly, so
// "u" and "U" are different keys.
const std::vector<KeyAction>& KeyTable() {
  static const std::vector<KeyAction> table = {
      {{"U"}, [](MainMenuState&) { ClrScr(); ShowCfiMenu(); }},
      {{"."}, [](MainMenuState&) { TestOsd(); }},
      {{KeyF7}, StorageBoardAfterPowerUp},
      {{"F"}, [](MainMenuState& m) { Zulp_VE410_Menu(m.Sx, m.ve410a, m.ve410b); VSelCod(0); }},
      {{"&"},
       [](MainMenuState& m) {
         ClrScr();
         m.Sx = InputHexV("Sx value ");
         int unit = 0;
         Zulp_GS_UnitMenu(m.Sx, unit, m.gsA, m.gsB, m.gsText, m.gsC);
         VSelCod(0);
       }},
      {{"u"}, [](MainMenuState&) { ShowIpModuleMenu(); }},
      {{"-"},
       [](MainMenuState&) {
         int Sx = -1, preset = -1, lane = -1, release = 1;
         TQ27m_PmaAdjMenu(Sx, preset, lane, release);
       }},
      {{"+"}, [](MainMenuState&) { int mode = 1; TQ27m_Chk_Q4mN4m_Lnk(mode); }},
      {{"#"},
       [](MainMenuState&) {
         int Sx = 0, bus = 1, device = 0xA0, size = 0x2000;
         TQ27m_I2cTestMenu(Sx, bus, device, size);
       }},
      {{"f"}, [](MainMenuState&) { ShowQ4mTestMenu(); }},
      {{"r"}, [](MainMenuState&) { ResetMenuThenBoot(); }},
      {{"R"}, [](MainMenuState&) { UnitResetThenBoot(); }},
      {{"!"}, [](MainMenuState&) { G.gBeepOn ^= 1; }},
      {{"?"}, [](MainMenuState&) { DisGlobalVar("All Variable"); }},
      {{" "}, [](MainMenuState&) { RedetectAfterUnitReset(); }},
      {{KeyF1}, [](MainMenuState&) { SetModuleRange(1); }},
      {{KeyF2}, [](MainMenuState&) { SetModuleRange(2); }},
      {{KeyF3}, [](MainMenuState&) { SetModuleRange(3); }},
      {{KeyF5}, [](MainMenuState&) { BootLoop(); }},
      {{KeyF9}, [](MainMenuState& m) { ParamMenuThenBoot(m.changed); }},
      {{"a", "A"}, [](MainMenuState&) { N4m_GenericTestMenu(); }},
      {{"t", "T"}, [](MainMenuState&) { TestSdti(); }},
      {{"y", "Y"}, [](MainMenuState&) { ShowMultiViewerMenu(); }},
      {{"k", "K"}, [](MainMenuState&) { TestMoveBlock(); }},
      {{"j", "J"}, [](MainMenuState&) { TestPatGen(); }},
      {{"q", "Q"}, [](MainMenuState&) { QuitPrg(); }},
      {{"n", "N"}, [](MainMenuState&) { TQ27q_IdEeprMenu(); }},
      {{KeyAltG}, [](MainMenuState&) { GbeSwitchTerminal(); }},
      {{"s", "S"},
       [](MainMenuState& m) {
         m.Sx = G.gPath2Avail == 1 ? 2 : 0;
         Zulp_TopMenu(m.Sx);
       }},
      {{"h", "H"}, [](MainMenuState&) { L4m_MainTestMenu(); }},
      {{"7"}, [](MainMenuState&) { Nmm_HdEffectPicMenu(); }},
      {{"Z", "z"}, [](MainMenuState&) { int mode = 0; ShowAudioTestMenu(mode); }},
      {{"i", "I"}, [](MainMenuState&) { N3m_TestMenu(); }},
      {{"o", "O"}, [](MainMenuState& m) { Nmm_VideoCodecMenu(m.transfers); }},
      {{"x", "X"}, [](MainMenuState&) { TestZlp(); }},
      {{"c", "C"}, [](MainMenuState&) { TestDma(); }},
      {{"m", "M"}, [](MainMenuState&) { TestCpuMemory(); }},
      {{"8"}, [](MainMenuState&) { Q4m_I2cTestMenu(); }},
      {{"E"}, [](MainMenuState&) { TestPcie("S"); }},
      {{"e"}, [](MainMenuState&) { TestPcie(""); }},
      {{"*"}, [](MainMenuState&) { WithCodecBoards(UpdMenu); }},
      {{"b"}, [](MainMenuState&) { DualBoot(); }},
      {{"G", "g"}, [](MainMenuState&) { QuickBoot(); }},
      {{"B", KeyCtrlB}, [](MainMenuState&) { DualConfigBoot(); }},
      {{"p", "P"}, [](MainMenuState&) { VideoStdThenBoot(); }},
      {{"v", "V"}, [](MainMenuState&) { HostNoOp(); }},
      {{"1"}, [](MainMenuState&) { DprWriteLoop(); }},
      {{"2"}, [](MainMenuState&) { DprReadLoop(); }},
      {{"3"}, [](MainMenuState&) { HostResetLoop(); }},
      {{"4"}, [](MainMenuState&) { WithCodecBoards(N4mBase_Menu); }},
      {{"5"}, [](MainMenuState&) { TempMonitoring(); }},
      {{">"}, [](MainMenuState&) { N4m_ChkTempLogAll(); }},
      {{"6"}, [](MainMenuState&) { Q4m_GenericTestMenu(); }},
      {{"9"}, [](MainMenuState&) { TestCodecDpram(); }},
      {{"0"}, [](MainMenuState&) { PcDpramTestThenBoot(); }},
      {{KeyUp}, [](MainMenuState& m) { m.dumpOffset -= kDumpLine; }},
      {{KeyDown}, [](MainMenuState& m) { m.dumpOffset += kDumpLine; }},
      {{KeyPgUp}, [](MainMenuState& m) { m.dumpOffset -= kDumpPage; }},
      {{KeyPgDn}, [](MainMenuState& m) { m.dumpOffset += kDumpPage; }},
  };
  return table;
}

void Dispatch(const plat::KeyCode& key, MainMenuState& m) {
  for (const KeyAction& a : KeyTable()) {
    if (std::find(a.keys.begin(), a.keys.end(), key) == a.keys.end()) continue;
    a.run(m);
    return;
  }
}

}  // namespace

void MainMenu(const plat::KeyCode& pending) {
  MainMenuState m;
  ClrScr();
  Dispatch(pending, m);
  for (;;) {
    m.dumpOffset = std::clamp(m.dumpOffset, 0, kDumpMax);
    ShowMainMenu(m.dumpOffset);
    plat::KeyCode key;
    WaitKey(key);
    plat::ChDir(plat::ExePath());
    Dispatch(key, m);
  }
}
