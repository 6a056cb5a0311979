/*
 * Each main-menu action here brings the unit to a known state and then calls BootUnit with a mode.
 * Most of them first run ChkGlk and then GetConf through CheckGenlockAndDetect. The detectN4m flag
 * is 1 only for the redetect, the PC DPRAM test and the parameter path. ResetMenuThenBoot calls
 * GetConf without the genlock check, and QuickBoot checks the genlock without detecting.
 */
#include "app/main_menu_boots.h"

#include <algorithm>

#include "access/codec_mbx.h"
#include "access/window.h"
#include "app/boot_unit.h"
#include "app/get_conf.h"
#include "app/settings.h"
#include "app/param_menu.h"
#include "app/reset_menu.h"
#include "buffers/buffer_tests.h"
#include "console/screen_draw.h"
#include "fpga_module/fpga_module_menus.h"
#include "platform/paths.h"

namespace {

// The output-standard word a genlock without one is given when the check sets it up.
constexpr int kGlkStd = 6;

// The genlock check comes before detection; display 1 makes GetConf show its screen and wait, as
// the space key does.
void CheckGenlockAndDetect(int detectN4m, int display) {
  ChkGlk(0, kGlkStd);
  GetConf(detectN4m, display);
}

}  // namespace

void RedetectAfterUnitReset() {
  // Writing 0 to the unit reset byte releases the reset, so the hardware runs again before it is
  // detected.
  WinWr8(kUnitResetByte, 0);
  ClrScr();
  // -1 marks the cached mailbox page and board as unknown.
  G.gNmmPageCache = -1;
  G.gNmmBrdCache = -1;
  CheckGenlockAndDetect(1, 1);
  BootUnit(0);
}

void ResetMenuThenBoot() {
  ClrScr();
  ResetMenu();
  GetConf(0, 0);
  BootUnit(0);
}

void UnitResetThenBoot() {
  IsaResetWaitBoot(0, 0);
  CheckGenlockAndDetect(0, 0);
  BootUnit(1);
}

void PcDpramTestThenBoot() {
  TestPcDpram();
  ClrScr();
  CheckGenlockAndDetect(1, 0);
  BootUnit(0);
}

void DualBoot() {
  ClrScr();
  CheckGenlockAndDetect(0, 0);
  VSelCod(1);
  int mask = 0;
  // The mask gets one bit per module from gMod0 to gMod1, held to bits 0 to 31. For example, gMod0
  // 2 and gMod1 3 give 0b1100 = 0xC.
  for (int n = std::max(G.gMod0, 0); n <= G.gMod1 && n < 32; ++n) mask |= int(1u << n);
  int mode = 0, flag = 1;
  SelRbf_on_Modules_GH(mode, G.gCodeSubDir, G.gFpgaRbfConf, mask, flag);
  VSelCod(0);
  plat::ChDir(plat::ExePath());
  BootUnit(1);
}

void QuickBoot() {
  ClrScr();
  ChkGlk(0, kGlkStd);
  BootUnit(3);
}

void DualConfigBoot() {
  ClrScr();
  CheckGenlockAndDetect(0, 0);
  BootUnit(2);
}

void VideoStdThenBoot() {
  ClrScr();
  // The HD mode is taken before the standard menu, so a change made there can be seen afterwards.
  const int hdMd = G.gHdMd;
  SelVideoStd();
  CheckGenlockAndDetect(0, 0);
  // Boot mode 1 is used only when the HD mode changed and gEnN4M is 0; every other case boots with
  // mode 0.
  BootUnit(G.gHdMd != hdMd && G.gEnN4M == 0 ? 1 : 0);
}

void ParamMenuThenBoot(int& changed) {
  ParamMenu(changed);
  // When the parameter menu reports no change, nothing is detected and the unit is not booted.
  if (changed == 0) return;
  CheckGenlockAndDetect(1, 0);
  BootUnit(0);
}
