// Routines of the codec base board tools that other parts of the program already call;
// each says so on the error line and returns as when nothing was counted and no key ended it.
#include "codec_base/n4m_base_menu.h"
#include "codec_base/video_status_monitor.h"
#include "console/msgline.h"

void Tq27n_VidStatMon(const std::string&, int&, int, int& reinitCount, plat::KeyCode& key) {
  ErrMsg("Tq27n_VidStatMon - not built yet");
  reinitCount = 0;
  key.clear();
}

void N4mBase_Menu() { ErrMsg("N4mBase_Menu - not built yet"); }
