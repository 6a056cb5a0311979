// Routines of this subsystem that other routines already call but that are not built
// yet: each says so on the error line and does nothing.
#include "console/msgline.h"
#include "transceiver/link_menus.h"
#include "transceiver/sfp_status.h"

void TQ27m_PmaAdjMenu(int&, int&, int&, int&) { ErrMsg("TQ27m_PmaAdjMenu - not built yet"); }
void TQ27m_Chk_Q4mN4m_Lnk(int&) { ErrMsg("TQ27m_Chk_Q4mN4m_Lnk - not built yet"); }
void N4m_StartNocomp10G(int) { ErrMsg("N4m_StartNocomp10G - not built yet"); }
