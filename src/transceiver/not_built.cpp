// Routines of this subsystem that other routines already call but that are not built
// yet: each says so on the error line and does nothing.
#include "console/not_built_line.h"
#include "transceiver/link_menus.h"
#include "transceiver/sfp_status.h"

void TQ27m_PmaAdjMenu(int&, int&, int&, int&) { NotBuilt("TQ27m_PmaAdjMenu"); }
void TQ27m_Chk_Q4mN4m_Lnk(int&) { NotBuilt("TQ27m_Chk_Q4mN4m_Lnk"); }
void N4m_StartNocomp10G(int) { NotBuilt("N4m_StartNocomp10G"); }
