// Routines of start-up and its menus that other routines already call but that are not
// built yet: each says so on the error line and does nothing.
#include "app/boot_unit.h"
#include "console/msgline.h"

void ChkGlk(int, int) { ErrMsg("ChkGlk - not built yet"); }
void SelVideoStd() { ErrMsg("SelVideoStd - not built yet"); }
void BootUnit(int) { ErrMsg("BootUnit - not built yet"); }
