// Routines of the IP streaming tests that other parts of the program already call; each
// says so on the error line and returns as when the operator leaves at once.
#include "console/not_built_line.h"
#include "ip/ip_menus.h"
#include "ip/ten_gbe_menus.h"

void ShowIpModuleMenu() { NotBuilt("ShowIpModuleMenu"); }
void Xcvr_10GbeMenu1() { NotBuilt("Xcvr_10GbeMenu1"); }
void Xcvr_10Gbe2022Menu() { NotBuilt("Xcvr_10Gbe2022Menu"); }
