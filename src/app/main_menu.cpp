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
#include "app/globals.h"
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
struct MenuState {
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

void StorageBoardAfterPowerUp(MenuState& m) {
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
  void (*run)(MenuState&);
};

// In dispatch order: the first entry that holds the key runs. Keys compare exactly, so
// "u" and "U" are different keys.
const std::vector<KeyAction>& KeyTable() {
  static const std::vector<KeyAction> table = {
      {{"U"}, [](MenuState&) { ClrScr(); ShowCfiMenu(); }},
      {{"."}, [](MenuState&) { TestOsd(); }},
      {{KeyF7}, StorageBoardAfterPowerUp},
      {{"F"}, [](MenuState& m) { Zulp_VE410_Menu(m.Sx, m.ve410a, m.ve410b); VSelCod(0); }},
      {{"&"},
       [](MenuState& m) {
         ClrScr();
         m.Sx = InputHexV("Sx value ");
         int unit = 0;
         Zulp_GS_UnitMenu(m.Sx, unit, m.gsA, m.gsB, m.gsText, m.gsC);
         VSelCod(0);
       }},
      {{"u"}, [](MenuState&) { ShowIpModuleMenu(); }},
      {{"-"},
       [](MenuState&) {
         int Sx = -1, preset = -1, lane = -1, release = 1;
         TQ27m_PmaAdjMenu(Sx, preset, lane, release);
       }},
      {{"+"}, [](MenuState&) { int mode = 1; TQ27m_Chk_Q4mN4m_Lnk(mode); }},
      {{"#"},
       [](MenuState&) {
         int Sx = 0, bus = 1, device = 0xA0, size = 0x2000;
         TQ27m_I2cTestMenu(Sx, bus, device, size);
       }},
      {{"f"}, [](MenuState&) { ShowQ4mTestMenu(); }},
      {{"r"}, [](MenuState&) { ResetMenuThenBoot(); }},
      {{"R"}, [](MenuState&) { UnitResetThenBoot(); }},
      {{"!"}, [](MenuState&) { G.gBeepOn ^= 1; }},
      {{"?"}, [](MenuState&) { DisGlobalVar("All Variable"); }},
      {{" "}, [](MenuState&) { RedetectAfterUnitReset(); }},
      {{KeyF1}, [](MenuState&) { SetModuleRange(1); }},
      {{KeyF2}, [](MenuState&) { SetModuleRange(2); }},
      {{KeyF3}, [](MenuState&) { SetModuleRange(3); }},
      {{KeyF5}, [](MenuState&) { BootLoop(); }},
      {{KeyF9}, [](MenuState& m) { ParamMenuThenBoot(m.changed); }},
      {{"a", "A"}, [](MenuState&) { N4m_GenericTestMenu(); }},
      {{"t", "T"}, [](MenuState&) { TestSdti(); }},
      {{"y", "Y"}, [](MenuState&) { ShowMultiViewerMenu(); }},
      {{"k", "K"}, [](MenuState&) { TestMoveBlock(); }},
      {{"j", "J"}, [](MenuState&) { TestPatGen(); }},
      {{"q", "Q"}, [](MenuState&) { QuitPrg(); }},
      {{"n", "N"}, [](MenuState&) { TQ27q_IdEeprMenu(); }},
      {{KeyAltG}, [](MenuState&) { GbeSwitchTerminal(); }},
      {{"s", "S"},
       [](MenuState& m) {
         m.Sx = G.gPath2Avail == 1 ? 2 : 0;
         Zulp_TopMenu(m.Sx);
       }},
      {{"h", "H"}, [](MenuState&) { L4m_MainTestMenu(); }},
      {{"7"}, [](MenuState&) { Nmm_HdEffectPicMenu(); }},
      {{"Z", "z"}, [](MenuState&) { int mode = 0; ShowAudioTestMenu(mode); }},
      {{"i", "I"}, [](MenuState&) { N3m_TestMenu(); }},
      {{"o", "O"}, [](MenuState& m) { Nmm_VideoCodecMenu(m.transfers); }},
      {{"x", "X"}, [](MenuState&) { TestZlp(); }},
      {{"c", "C"}, [](MenuState&) { TestDma(); }},
      {{"m", "M"}, [](MenuState&) { TestCpuMemory(); }},
      {{"8"}, [](MenuState&) { Q4m_I2cTestMenu(); }},
      {{"E"}, [](MenuState&) { TestPcie("S"); }},
      {{"e"}, [](MenuState&) { TestPcie(""); }},
      {{"*"}, [](MenuState&) { WithCodecBoards(UpdMenu); }},
      {{"b"}, [](MenuState&) { DualBoot(); }},
      {{"G", "g"}, [](MenuState&) { QuickBoot(); }},
      {{"B", KeyCtrlB}, [](MenuState&) { DualConfigBoot(); }},
      {{"p", "P"}, [](MenuState&) { VideoStdThenBoot(); }},
      {{"v", "V"}, [](MenuState&) { HostNoOp(); }},
      {{"1"}, [](MenuState&) { DprWriteLoop(); }},
      {{"2"}, [](MenuState&) { DprReadLoop(); }},
      {{"3"}, [](MenuState&) { HostResetLoop(); }},
      {{"4"}, [](MenuState&) { WithCodecBoards(N4mBase_Menu); }},
      {{"5"}, [](MenuState&) { TempMonitoring(); }},
      {{">"}, [](MenuState&) { N4m_ChkTempLogAll(); }},
      {{"6"}, [](MenuState&) { Q4m_GenericTestMenu(); }},
      {{"9"}, [](MenuState&) { TestCodecDpram(); }},
      {{"0"}, [](MenuState&) { PcDpramTestThenBoot(); }},
      {{KeyUp}, [](MenuState& m) { m.dumpOffset -= kDumpLine; }},
      {{KeyDown}, [](MenuState& m) { m.dumpOffset += kDumpLine; }},
      {{KeyPgUp}, [](MenuState& m) { m.dumpOffset -= kDumpPage; }},
      {{KeyPgDn}, [](MenuState& m) { m.dumpOffset += kDumpPage; }},
  };
  return table;
}

void Dispatch(const plat::KeyCode& key, MenuState& m) {
  for (const KeyAction& a : KeyTable()) {
    if (std::find(a.keys.begin(), a.keys.end(), key) == a.keys.end()) continue;
    a.run(m);
    return;
  }
}

}  // namespace

void MainMenu(const plat::KeyCode& pending) {
  MenuState m;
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
