// Routines of the IP streaming tests that other parts of the program already call; each
// says so on the error line and returns as when the operator leaves at once.
#include "console/msgline.h"
#include "ip/ip_menus.h"

void ShowIpModuleMenu() { ErrMsg("ShowIpModuleMenu - not built yet"); }
void ShowCfiMenu() { ErrMsg("ShowCfiMenu - not built yet"); }
