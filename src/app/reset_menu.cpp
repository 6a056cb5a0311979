/*
 * Runs the reset menu. ResetMenu sets G.gSelModPort to 0x310 and hands the row and key tables to
 * RunMenu, whose afterKey clears the screen before each action. The keys start the soak tests of
 * reset_loops or local actions that drive SetUnitReset in different patterns: held until a key,
 * pulsed until a key, held briefly, or followed by a boot wait and re-detection. Other keys reset
 * the host processor or watch FPGA revision bytes.
 */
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
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/param_file.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

// Written to G.gSelModPort each time the menu is entered.
constexpr int kBase1Port = 0x310;

constexpr MenuRow kResetMenuRows[] = {
    {0, 1, "Reset Menu "},
    {0, 1, "-----------"},
    {0, 1, ""},
    {0, 1, " <A> ISA Reset + Pwr down TQ27n, TQ27q, TQ27l"},
    {0, 1, " <F> ISA Reset + Pwr down TQ27n"},
    {0, 1, " <R> Reset QMM"},
    {0, 1, " <0> Reset ISA on"},
    {0, 1, " <T> Time for GLK ok on ISA reset exit"},
    {0, 1, " <1> Loop Power On / Boot base / Power Off"},
    {0, 1, " <2> Loop Power On / Boot base / Power Off (with code Dwl)"},
    {0, 1, " <3> Loop Boot TQ27N (auto exit err for stat)"},
    {0, 1, " <4> Loop SwPll TQ27N (stop on error)"},
    {0, 1, " <5> Loop boot TQ27N (stop on CRC error)"},
    {0, 1, " <6> Debug1"},
    {0, 1, " <7> Loop Pic Power On/Off"},
    {0, 1, " <8> Loop Boot TQ27N"},
    {0, 1, " <9> Loop Boot J3M"},
    {0, 1, " <Q> Quit "},
    {0, 1, ""},
};

// The ZOVE FPGA's revision bytes, shown while they differ from their idle pattern.
void ZoveRevisionMonitor() {
  plat::Screen& s = plat::Scr();
  const uint32_t base = uint32_t(G.gCodVidBase);
  while (!KeyTaken()) {
    // Two reads of offset 0x1FF come first and are discarded; the three revision bytes are read
    // after them.
    RdQmm8(base + 0x1FF);
    RdQmm8(base + 0x1FF);
    const int r2 = RdQmm8(base + 0x1FE), r1 = RdQmm8(base + 0x1FD), r0 = RdQmm8(base + 0x1FC);
    // The idle pattern is each offset's own low byte (0x1FE reads 0xFE, and so on); a line is
    // printed only while any byte differs.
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
  // The module controllers are powered off first, then the reset is held 10 ms after a 30 ms
  // pause.
  PowerOffModulePics();
  plat::SleepKey(30);
  SetUnitReset(kUnitResetOn);
  plat::SleepKey(10);
  SetUnitReset(kUnitResetOff);
  int ms = 0;
  // The ID and the elapsed ms are not used here; the call only waits for the boot, bounded by
  // kGlkBootReads.
  WaitBootId(&ReadGlkId, kGlkBootReads, ms);
  plat::SleepKey(10);
  ClearNmmCaches();
  plat::SleepFixed(500);
  ChkGlk(0, 6);
  // The code sub-folder and the parameter file are read before GetConf, so the detection runs with
  // the file's settings.
  GetCodeSubDir(G.gParamPth, G.gQ3MCfgFin);
  GetParam(G.gParamPth, G.gParamFin);
  GetConf(1, 0);
}

void HoldResetUntilKey() {
  plat::Screen& s = plat::Scr();
  s.PrintLine("reset on");
  SetUnitReset(kUnitResetOn);
  // The unit stays in reset for as long as PressAnyKey waits.
  PressAnyKey();
  s.PrintLine("reset off");
  SetUnitReset(kUnitResetOff);
}

void PulseResetUntilKey() {
  while (!KeyTaken()) {
    // Each cycle prints a dot, holds reset 20 ms and pauses 600 ms, about 620 ms a dot.
    plat::Scr().Print(".");
    SetUnitReset(kUnitResetOn);
    plat::SleepKey(20);
    SetUnitReset(kUnitResetOff);
    plat::SleepKey(600);
  }
}

void ResetHostProcessor() {
  plat::Scr().PrintLine("Q3M Reset");
  // Both fields are zeroed before the reset pulse of ResetQmm(2).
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
    // ms comes back as the boot time and is shown divided by 1000, so 1250 ms shows as 1.25.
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
  // Reset is held until a key, then released 10 ms later.
  PressAnyKey();
  plat::SleepKey(10);
  SetUnitReset(kUnitResetOff);
}

// "?", "L" and "*" are offered by no row. Upper-case "A" ends the program with the boards
// held in reset, lower-case "a" goes on to the detection.
constexpr MenuKey<> kResetMenuKeys[] = {
    {{"?"}, MENU_CALL(LoopPowerGetConf)},
    {{"9"}, MENU_CALL(LoopBootJ3m)},
    {{"*"}, MENU_CALL(ZoveRevisionMonitor)},
    {{"A"}, MENU_CALL(IsaResetWaitBoot, 1, 1), MenuNext::kLeave},
    {{"a"}, MENU_CALL(IsaResetWaitBoot, 1, 0), MenuNext::kLeave},
    {{"f", "F"}, MENU_CALL(ResetWithModulePowerDown), MenuNext::kLeave},
    {{"0"}, MENU_CALL(HoldResetUntilKey)},
    {{"l", "L"}, MENU_CALL(PulseResetUntilKey)},
    {{"r", "R"}, MENU_CALL(ResetHostProcessor), MenuNext::kLeave},
    {{"t", "T"}, MENU_CALL(TimeGenlockBoot)},
    {{"1"}, MENU_CALL(LoopPowerBoot)},
    {{"2"}, MENU_CALL(LoopPowerBootDwl)},
    {{"3"}, MENU_CALL(LoopN4mBootStat, 2)},
    {{"4"}, MENU_CALL(LoopSwPll, 1)},
    {{"5"}, MENU_CALL(LoopN4mBootStat, 3)},
    {{"6"}, MENU_CALL(HoldResetBriefly)},
    {{"7"}, MENU_CALL(LoopN4mPicPower)},
    {{"8"}, MENU_CALL(LoopN4mBoot)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

// Every key clears the screen before its action.
constexpr Menu<> kResetMenu{.rows = kResetMenuRows, .keys = kResetMenuKeys, .afterKey = [](auto&) { ClrScr(); }};

}  // namespace

void ResetMenu() {
  // Set on each entry, before any action runs.
  G.gSelModPort = kBase1Port;
  RunMenu(kResetMenu);
}

// A span over the constant table, valid for the whole program.
std::span<const MenuKey<>> ResetMenuKeys() { return kResetMenuKeys; }
