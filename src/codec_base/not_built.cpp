// Routines of the codec base board tools that other parts of the program already call;
// each says so on the error line and returns as when nothing was counted and no key ended it.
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
void Tq27n_ChkDdr() { NotBuilt("Tq27n_ChkDdr"); }
void Tq27n_AudioMenu() { NotBuilt("Tq27n_AudioMenu"); }
void Tq27n_EffectMenu() { NotBuilt("Tq27n_EffectMenu"); }
void Tq27n_Menu2022() { NotBuilt("Tq27n_Menu2022"); }
void Tq27n_CodBufMenu() { NotBuilt("Tq27n_CodBufMenu"); }
void Tq27n_CodecMenu() { NotBuilt("Tq27n_CodecMenu"); }
void Tq27n_CodecUncMenu() { NotBuilt("Tq27n_CodecUncMenu"); }
void Tq27n_LowResMenu() { NotBuilt("Tq27n_LowResMenu"); }
