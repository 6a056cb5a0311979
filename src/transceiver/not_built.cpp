// Routines of this subsystem that other routines already call but that are not built
// yet: each says so on the error line and does nothing.
#include "console/not_built_line.h"
#include "transceiver/sfp_status.h"

void N4m_StartNocomp10G(int) { NotBuilt("N4m_StartNocomp10G"); }
