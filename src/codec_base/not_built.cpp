// Routines of the codec base board tools that other parts of the program already call;
// each says so on the error line and returns as when nothing was counted and no key ended it.
#include "codec_base/n4m_base_menu.h"
#include "codec_base/video_status_monitor.h"
#include "console/not_built_line.h"

void Tq27n_VidStatMon(const std::string&, int&, int, int& reinitCount, plat::KeyCode& key) {
  NotBuilt("Tq27n_VidStatMon");
  reinitCount = 0;
  key.clear();
}

void N4mBase_Menu() { NotBuilt("N4mBase_Menu"); }
