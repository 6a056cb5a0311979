// Routines of the codec base board tools that other parts of the program already call;
// each says so on the error line and returns as when nothing was counted and no key ended it.
#include "codec_base/tq27n_menus.h"
#include "console/not_built_line.h"

void Tq27n_LowResMenu() { NotBuilt("Tq27n_LowResMenu"); }
