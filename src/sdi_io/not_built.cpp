// Routines of the SDI I/O board menus that other parts of the program already call;
// each says so on the error line and returns as when the operator leaves at once.
#include "console/not_built_line.h"
#include "sdi_io/tulp_menus.h"
#include "sdi_io/zulp_menus.h"

void Tulp_MenuLmh() { NotBuilt("Tulp_MenuLmh"); }
void Tulp_MenuMacom() { NotBuilt("Tulp_MenuMacom"); }
