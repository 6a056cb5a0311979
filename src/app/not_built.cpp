// Routines of start-up and its menus that other routines already call but that are not
// built yet: each says so on the error line and does nothing.
#include "app/main_menu.h"
#include "console/msgline.h"

void MainMenu(const plat::KeyCode&) { ErrMsg("MainMenu - not built yet"); }
