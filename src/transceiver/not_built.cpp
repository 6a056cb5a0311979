// Routines of this subsystem that other routines already call but that are not built
// yet: each says so on the error line and does nothing.
#include "console/msgline.h"
#include "transceiver/gx_ip.h"
#include "transceiver/link_menus.h"

void N4m1719_GxIP_FullIni(int, int, int, int, int, int) { ErrMsg("N4m1719_GxIP_FullIni - not built yet"); }
void TQ27m_PmaAdjMenu(int&, int&, int&, int&) { ErrMsg("TQ27m_PmaAdjMenu - not built yet"); }
void TQ27m_Chk_Q4mN4m_Lnk(int&) { ErrMsg("TQ27m_Chk_Q4mN4m_Lnk - not built yet"); }
