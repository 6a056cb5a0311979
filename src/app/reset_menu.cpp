#include <string>

#include "access/host_qmm.h"
#include "app/boot_unit.h"
#include "app/get_conf.h"
#include "app/settings.h"
#include "app/reset_loop_steps.h"
#include "app/reset_loops.h"
#include "app/reset_menu.h"
#include "app/reset_qmm.h"
#include "app/unit_reset.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/param_file.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

constexpr int kBase1Port = 0x310;

constexpr const char* kResetMenuLines[] = {
    "Reset Menu ",
    "-----------",
    "",
    " <A> ISA Reset + Pwr down TQ27n, TQ27q, TQ27l",
    " <F> ISA Reset + Pwr down TQ27n",
    " <R> Reset QMM",
    " <0> Reset ISA on",
    " <T> Time for GLK ok on ISA reset exit",
    " <1> Loop Power On / Boot base / Power Off",
    " <2> Loop Power On / Boot base / Power Off (with code Dwl)",
    " <3> Loop Boot TQ27N (auto exit err for stat)",
    " <4> Loop SwPll TQ27N (stop on error)",
    " <5> Loop boot TQ27N (stop on CRC error)",
    " <6> Debug1",
    " <7> Loop Pic Power On/Off",
    " <8> Loop Boot TQ27N",
    " <9> Loop Boot J3M",
    " <Q> Quit ",
    "",
};

// The ZOVE FPGA's revision bytes, shown while they differ from their idle pattern.
void ZoveRevisionMonitor() {
  plat::Screen& s = plat::Scr();
  const uint32_t base = uint32_t(G.gCodVidBase);
  while (!KeyTaken()) {
    RdQmm8(base + 0x1FF);
    RdQmm8(base + 0x1FF);
    const int r2 = RdQmm8(base + 0x1FE), r1 = RdQmm8(base + 0x1FD), r0 = RdQmm8(base + 0x1FC);
    if (r2 != 0xFE || r1 != 0xFD || r0 != 0xFC)
      s.PrintLine("ZovE Rev: " + Hex(uint32_t(r2) & 0xFF, 2) + "." + Hex(uint32_t(r1) & 0xFF, 2) + "." +
                  Hex(uint32_t(r0) & 0xFF, 2));
  }
  s.PrintLine("ZovE end");
  PressAnyKey();
}

// After a reset the boards come up again: the genlock board's ID first (bounded as in
// IsaResetWaitBoot, so that a board that never answers cannot hang the menu), then the
// settings and the detection.
void ResetWithModulePowerDown() {
  plat::Screen& s = plat::Scr();
  s.PrintLine("ISA reset + Pwr down TQ27n");
  s.PrintLine("");
  PowerOffModulePics();
  plat::SleepKey(30);
  SetUnitReset(kUnitResetOn);
  plat::SleepKey(10);
  SetUnitReset(kUnitResetOff);
  int ms = 0;
  WaitBootId(&ReadGlkId, kGlkBootReads, ms);
  plat::SleepKey(10);
  ClearNmmCaches();
  plat::SleepFixed(500);
  ChkGlk(0, 6);
  GetCodeSubDir(G.gParamPth, G.gQ3MCfgFin);
  GetParam(G.gParamPth, G.gParamFin);
  GetConf(1, 0);
}

void HoldResetUntilKey() {
  plat::Screen& s = plat::Scr();
  s.PrintLine("reset on");
  SetUnitReset(kUnitResetOn);
  PressAnyKey();
  s.PrintLine("reset off");
  SetUnitReset(kUnitResetOff);
}

void PulseResetUntilKey() {
  while (!KeyTaken()) {
    plat::Scr().Print(".");
    SetUnitReset(kUnitResetOn);
    plat::SleepKey(20);
    SetUnitReset(kUnitResetOff);
    plat::SleepKey(600);
  }
}

void ResetHostProcessor() {
  plat::Scr().PrintLine("Q3M Reset");
  G.gDualRbf = 0;
  G.gFpgaRbfConf = 0;
  ResetQmm(2);
  ClearNmmCaches();
  plat::SleepFixed(500);
  ChkGlk(0, 6);
  GetConf(1, 0);
  WrQmm8(0, 0);
}

// The genlock board's boot time after each reset, until a key.
void TimeGenlockBoot() {
  plat::Screen& s = plat::Scr();
  while (!KeyTaken()) {
    SetUnitReset(kUnitResetOn);
    plat::SleepKey(10);
    SetUnitReset(kUnitResetOff);
    int ms = 0;
    const int id = WaitBootId(&ReadGlkId, kGlkBootReads, ms);
    s.PrintLine("GLK: " + Hex(uint32_t(id), 2));
    s.PrintLine("Boot Time: " + StrReal(float(ms) / 1000.0f, 1, 3, ""));
    plat::SleepKey(10);
  }
  PressAnyKey();
}

void HoldResetBriefly() {
  plat::SleepKey(30);
  SetUnitReset(kUnitResetOn);
  PressAnyKey();
  plat::SleepKey(10);
  SetUnitReset(kUnitResetOff);
}

// Runs the action of one key; returns whether the menu ends.
bool RunResetKey(const plat::KeyCode& key) {
  const std::string k = UCase(key);
  if (k == "?") LoopPowerGetConf();
  else if (k == "9") LoopBootJ3m();
  else if (k == "*") ZoveRevisionMonitor();
  else if (k == "A") {
    IsaResetWaitBoot(1, key == "A" ? 1 : 0);
    return true;
  } else if (k == "F") {
    ResetWithModulePowerDown();
    return true;
  } else if (k == "0") HoldResetUntilKey();
  else if (k == "L") PulseResetUntilKey();
  else if (k == "R") {
    ResetHostProcessor();
    return true;
  } else if (k == "T") TimeGenlockBoot();
  else if (k == "1") LoopPowerBoot();
  else if (k == "2") LoopPowerBootDwl();
  else if (k == "3") LoopN4mBootStat(2);
  else if (k == "4") LoopSwPll(1);
  else if (k == "5") LoopN4mBootStat(3);
  else if (k == "6") HoldResetBriefly();
  else if (k == "7") LoopN4mPicPower();
  else if (k == "8") LoopN4mBoot();
  else if (k == "Q" || key == KeyEsc) return true;
  return false;
}

}  // namespace

void ResetMenu() {
  G.gSelModPort = kBase1Port;
  for (;;) {
    ClrScr();
    for (const char* line : kResetMenuLines) plat::Scr().PrintLine(line);
    const plat::KeyCode key = WaitKey();
    ClrScr();
    if (RunResetKey(key)) return;
  }
}
