// Routines of the SDI I/O board menus that other parts of the program already call; each
// says so on the error line and returns as when the operator leaves at once.
#include "console/msgline.h"
#include "sdi_io/zulp_menus.h"

void Zulp_TopMenu(int&) { ErrMsg("Zulp_TopMenu - not built yet"); }
void Zulp_GS_UnitMenu(int&, int&, int&, int&, std::string&, int&) { ErrMsg("Zulp_GS_UnitMenu - not built yet"); }
void Zulp_VE410_Menu(int&, int&, int&) { ErrMsg("Zulp_VE410_Menu - not built yet"); }
