// Routines of this subsystem that other routines already call but that are not built
// yet: each says so on the error line and does nothing.
#include "app/n4m_base.h"
#include "console/msgline.h"

void N4m_SetReg11(int, int, int) { ErrMsg("N4m_SetReg11 - not built yet"); }
