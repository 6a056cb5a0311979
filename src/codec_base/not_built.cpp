// Routines of the codec base board tools that other parts of the program already call;
// each says so on the error line and returns as when nothing was counted and no key ended it.
#include "codec_base/test_point_select.h"
#include "codec_base/tq27n_menus.h"
#include "codec_base/video_status_monitor.h"
#include "console/not_built_line.h"

void Tq27n_VidStatMon(const std::string&, int&, int, int& reinitCount, plat::KeyCode& key) {
  NotBuilt("Tq27n_VidStatMon");
  reinitCount = 0;
  key.clear();
}

void Tq27n_VideoMenu() { NotBuilt("Tq27n_VideoMenu"); }
void Tq27n_VidBufMenu() { NotBuilt("Tq27n_VidBufMenu"); }
void Tq27n_SelTestPoint() { NotBuilt("Tq27n_SelTestPoint"); }
void Tq27n_CodBufMenu() { NotBuilt("Tq27n_CodBufMenu"); }
void Tq27n_CodecMenu() { NotBuilt("Tq27n_CodecMenu"); }
void Tq27n_CodecUncMenu() { NotBuilt("Tq27n_CodecUncMenu"); }
void Tq27n_LowResMenu() { NotBuilt("Tq27n_LowResMenu"); }
