// The menus and hardware steps that the program start hands over to. The program runs
// the routines themselves (the defaults); tests put recorders in their place to see
// which steps run, in which order and with which arguments.
#pragma once
#include <functional>

#include "app/boot_unit.h"
#include "app/get_conf.h"
#include "app/main_menu.h"
#include "app/n4m_detect.h"
#include "app/param_menu.h"
#include "app/reset_menu.h"
#include "host_storage/dimm_test_menu.h"
#include "pic/module_pic_menu.h"
#include "platform/keys.h"

struct StartCalls {
  std::function<void(int aglk, int std)> chkGlk = ChkGlk;
  std::function<void(int detectN4m, int display)> getConf = GetConf;
  std::function<void(int mode)> bootUnit = BootUnit;
  std::function<void(int detectN4m, int endAfterReset)> isaResetWaitBoot = IsaResetWaitBoot;
  std::function<void()> resetMenu = ResetMenu;
  std::function<void()> n4mDetect = N4m_Detect;
  std::function<void()> picMenu = TQ27n_PicMenu;
  std::function<void(int& changed)> paramMenu = ParamMenu;
  std::function<void(const plat::KeyCode& pending)> mainMenu = MainMenu;
  std::function<void(int& sx)> hostDimmTest = Q4m_DimmTestMenu;
  std::function<void(int& hostSx, int& storageSx)> storageDimmTest = Q4mL4m_DimmTestMenu;
};
