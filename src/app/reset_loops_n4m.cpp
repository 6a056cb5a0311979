// The soak tests that switch the codec modules through their microcontrollers, reset the
// unit and re-detect, and those that watch the video after each re-initialisation.
#include <string>

#include "access/codec_mbx.h"
#include "app/boot_unit.h"
#include "app/get_conf.h"
#include "app/settings.h"
#include "app/n4m_modules.h"
#include "app/reset_loop_steps.h"
#include "app/reset_loops.h"
#include "app/unit_reset.h"
#include "app/video_setup.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/video_status_monitor.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

constexpr int kAllModules = 0xFF;
constexpr int kMaxCountedReinits = 3;
constexpr int kPowerOffEvery = 8;  // the passes whose number AND 7 is 7

// Passes that needed 1, 2 and 3 channel re-initialisations.
struct ReinitStats {
  int n[kMaxCountedReinits + 1] = {};

  void Show(int pass) const {
    PrintNumbered("Nit:", pass);
    for (int i = 1; i <= kMaxCountedReinits; ++i) PrintNumbered("nReini" + std::to_string(i) + ":", n[i]);
  }
  void Count(int reinits) {
    if (reinits <= 0) return;
    if (reinits <= kMaxCountedReinits) {
      ++n[reinits];
      return;
    }
    plat::Screen& s = plat::Scr();
    s.PrintLine("");
    s.PrintLine("");
    s.PrintLine("More than 3 reinit needed! " + StrS(reinits));
    PressAnyKey();
  }
};

// Runs the video status monitor; gives whether it ended the test (key M). The monitor
// takes "M" for itself (a switch of its mode, which the loop keeps for its next passes),
// so the test ends on the Q or Esc that ended the monitor, which its pass keys see.
bool RunStatusMonitor(const std::string& status, int& mode, ReinitStats& stats) {
  int firstModule = 0, reinits = 0;
  plat::KeyCode key;
  Tq27n_VidStatMon(status, firstModule, mode, reinits, key);
  stats.Count(reinits);
  return UCase(key) == "M";
}

// The unit reset around a change of the modules' run mode.
void ResetUnitForModules() {
  plat::SleepKey(30);
  SetUnitReset(kUnitResetOn);
  plat::SleepKey(2000);
  SetUnitReset(kUnitResetOff);
  plat::SleepKey(200);
  ClearNmmCaches();
}

}  // namespace

void LoopN4mBootStat(int stopMode) {
  CodecBoardsSelected selected;
  int mode = stopMode;
  plat::Screen& s = plat::Scr();
  const int saved = G.gModAct;
  ReinitStats stats;
  for (int pass = 1;; ++pass) {
    const PassKeys keys;
    ClrScr();
    stats.Show(pass);
    s.PrintLine("Power Off");
    N4mRunModeMod(0);
    plat::SleepKey(1000);
    SetUnitReset(kUnitResetOff);
    ClearNmmCaches();
    s.PrintLine("Pon & GetConfig");
    GetConf(1, 0);
    s.PrintLine("N4mChkBootMod");
    ReadModuleVersions();
    plat::KeyCode key;
    ModuleCheck(saved, key);
    plat::SleepKey(1000);
    s.PrintLine("ReiniRvq");
    BootUnit(0);
    plat::SleepKey(1000);
    s.PrintLine("IniFpga");
    VSelCod(1);
    IniG_All(0, G.gOutNewStd, -1, 0, 0);
    if (RunStatusMonitor("< >ResEr <Z>IniGX <X>SwPll <W>Wr32 <R>Res  It:" + StrS(pass), mode, stats)) return;
    if (keys.Stop()) return;
  }
}

void LoopSwPll(int stopMode) {
  CodecBoardsSelected selected;
  int standard = G.gOutNewStd, mode = stopMode;
  ReinitStats stats;
  for (int pass = 1;; ++pass) {
    const PassKeys keys;
    ClrScr();
    stats.Show(pass);
    ClearNmmCaches();
    VSelCod(1);
    IniGx(standard, kAllModules);
    const bool stop = RunStatusMonitor("< >ResEr <Z>IniGX <X>SwPll <W>Wr32 <R>Res   It:" + StrS(pass), mode, stats);
    standard ^= 1;
    if (stop || keys.Stop()) return;
  }
}

void LoopN4mPicPower() {
  CodecBoardsSelected selected;
  plat::Screen& s = plat::Scr();
  StartScreen("Loop TQ27N PIC Power ON");
  const int saved = G.gModAct;
  ModuleReference();
  for (int pass = 1;; ++pass) {
    const PassKeys keys;
    PassHeader(pass);
    s.PrintLine("Poff");
    N4mRunModeMod(0);
    ResetUnitForModules();
    PrintNumbered("ChkGlk - Nit:", pass);
    ChkGlk(1, 6);
    PrintNumbered("GetConf - Nit:", pass);
    s.PrintLine("");
    GetConf(1, 0);
    ReadModuleVersions();
    plat::KeyCode key;
    if (ModuleCheck(saved, key) && UCase(key) == "Q") return;
    PrintNumbered("Delay: ", 200);
    plat::SleepKey(200);
    if (KeyTaken() || keys.Stop()) return;
  }
}

void LoopN4mBoot() {
  CodecBoardsSelected selected;
  plat::Screen& s = plat::Scr();
  StartScreen("Loop Boot + reset each 8");
  const int saved = G.gModAct;
  ModuleReference();
  for (int pass = 1;; ++pass) {
    const PassKeys keys;
    PassHeader(pass);
    if (pass % kPowerOffEvery == kPowerOffEvery - 1) {
      N4mRunModeMod(0);
      s.PrintLine("Poff-Pon Reboot");
    } else {
      N4mRunModeMod(kModRunReset);
      s.PrintLine("Reboot");
    }
    ResetUnitForModules();
    CheckAndDetect(pass);
    ReadModuleVersions();
    plat::KeyCode key;
    if ((ModuleCheck(saved, key) && UCase(key) == "Q") || keys.Stop()) return;
  }
}
