// Routines of the IP streaming tests that other parts of the program already call; each
// says so on the error line and returns as when the operator leaves at once.
#include "console/not_built_line.h"
#include "ip/ten_gbe_menus.h"

void Xcvr_Smpte2022Key(int) { NotBuilt("Xcvr_Smpte2022Key"); }
