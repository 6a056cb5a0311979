// The soak tests that switch the module power (through SetModulePower) and re-detect.
#include <cmath>
#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_files.h"
#include "app/boot_unit.h"
#include "app/get_conf.h"
#include "app/settings.h"
#include "app/n4m_modules.h"
#include "app/reset_loop_steps.h"
#include "app/reset_loops.h"
#include "app/reset_menu.h"
#include "app/unit_reset.h"
#include "audio/audio_test_menu.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/random.h"

namespace {

// CompareModuleInfo reads every present module this many times in each test pass.
constexpr int kModulePassesPerPass = 5;
// The pause is Rnd() times this, rounded; a draw of 0.25 gives 875 ms.
constexpr int kMaxDelayMs = 3500;
// GetConf runs per power cycle in LoopPowerGetConf, with k from 0 to 100.
constexpr int kGetConfRuns = 101;

// Module power off and on again, with the pause after each.
void PowerCycle(int offMs = 3000, int onMs = 2000) {
  plat::Screen& s = plat::Scr();
  s.PrintLine("Poff");
  SetModulePower(0);
  plat::SleepKey(offMs);
  s.PrintLine("Pon");
  SetModulePower(1);
  plat::SleepKey(onMs);
}

// Every present module's information text, five times over; a text that differs from the
// reference stops at "WaitKey".
void CompareModuleInfo(const std::string& reference, plat::KeyCode& key) {
  plat::Screen& s = plat::Scr();
  VSelCod(1);
  for (int i = 0; i < kModulePassesPerPass; ++i) {
    for (int m = 0; m <= G.gModMax; ++m) {
      // Only modules whose bit is set in gModAct are read; with gModAct 0b101 and gModMax 2, that
      // is modules 0 and 2.
      if ((G.gModAct >> m & 1) == 0) continue;
      VSelMod(m);
      const std::string text = VRdInfo();
      // The label shows m + 10 in hexadecimal, so module 0 prints as A.
      s.PrintLine("Module " + Hex(uint32_t(m + 10)) + " -> IOBrd: " + text);
      if (text == reference) continue;
      s.PrintLine("");
      s.PrintLine("WaitKey");
      // Each mismatch overwrites key, so only the last key of the call reaches the caller's Q
      // test.
      WaitKey(key);
    }
  }
}

void RandomDelay() {
  const int ms = int(std::lround(plat::Rnd() * kMaxDelayMs));
  PrintNumbered("Delay: ", ms);
  plat::SleepKey(ms);
}

void PowerBootLoop(bool download) {
  CodecBoardsSelected selected;
  StartScreen("Loop Power ON");
  const int saved = G.gModAct;
  // Read once before the loop; every pass compares each module with this text.
  const std::string reference = ModuleReference();
  for (int pass = 1;; ++pass) {
    const PassKeys keys;
    plat::KeyCode key;
    PassHeader(pass);
    PowerCycle();
    RestartBlock(pass);
    ModuleCheck(saved, key);
    if (download) BootUnit(1);
    // Can overwrite the key ModuleCheck gave; the Q test below sees whichever came last.
    CompareModuleInfo(reference, key);
    RandomDelay();
    // A Q from WaitKey ends the test; keys.Stop also catches a Q or Esc taken anywhere in the
    // pass.
    if (UCase(key) == "Q" || keys.Stop()) return;
  }
}

}  // namespace

void LoopPowerBoot() { PowerBootLoop(false); }
void LoopPowerBootDwl() { PowerBootLoop(true); }

void LoopBootJ3m() {
  CodecBoardsSelected selected;
  plat::Screen& s = plat::Scr();
  for (int pass = 1;; ++pass) {
    const PassKeys keys;
    PassHeader(pass);
    s.PrintLine("TQ27N Power Off");
    N4mRunModeMod(0);
    plat::SleepKey(1000);
    // 4 s off and 1 s on, in place of the default 3 s and 2 s.
    PowerCycle(4000, 1000);
    s.PrintLine("ISA reset");
    SetUnitReset(kUnitResetOn);
    plat::SleepKey(100);
    SetUnitReset(kUnitResetOff);
    plat::SleepKey(200);
    ClearNmmCaches();
    CheckAndDetect(pass);
    PrintNumbered("ReinitRvq - Nit:", pass);
    BootUnit(1);
    PrintNumbered("J3M - Nit:", pass);
    // Starts at 1 on every pass.
    int mode = 1;
    ShowAudioTestMenu(mode);
    if (keys.Stop()) return;
  }
}

void LoopPowerGetConf() {
  CodecBoardsSelected selected;
  StartScreen("Loop Power ON");
  ModuleReference();
  for (int pass = 1;; ++pass) {
    const PassKeys keys;
    PassHeader(pass);
    PowerCycle();
    SetUnitReset(kUnitResetOff);
    ClearNmmCaches();
    PrintNumbered("ChkGlk - Nit:", pass);
    ChkGlk(1, 6);
    PrintNumbered("GetConf - Nit:", pass);
    for (int k = 0; k < kGetConfRuns; ++k) {
      PrintNumbered("lp GetConf ", k);
      GetConf(1, 0);
      // A non-zero gRevA shows its low byte as two hex digits and waits for a key before the next
      // run.
      if (G.gRevA != 0) {
        plat::Scr().PrintLine(Hex(uint32_t(G.gRevA) & 0xFF, 2));
        PressAnyKey();
      }
      // Checked after every GetConf run, so Q or Esc ends the test within one run.
      if (keys.Stop()) return;
    }
  }
}
