// Routines of the codec board menus that other parts of the program already call; each
// says so on the error line and returns as when the operator leaves at once.
#include "codec/codec_menus.h"
#include "codec/vcod_menu.h"
#include "console/not_built_line.h"

void VcodToolKey(VcodMenuState&) { NotBuilt("VcodToolKey"); }
