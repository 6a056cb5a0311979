// Routines of this subsystem that other routines already call but that are not built
// yet: each says so on the error line and does nothing.
#include "console/not_built_line.h"
#include "transceiver/gx_ip.h"

void N4m1719_GxIP_FullIni(int, int, int, int, int, int) { NotBuilt("N4m1719_GxIP_FullIni"); }
