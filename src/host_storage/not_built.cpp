// Routines of the host and storage board tests that other parts of the program already
// call; each says so on the error line and does what a refusal does.
#include "console/not_built_line.h"
#include "host_storage/host_storage_menus.h"

void L4m_MainTestMenu() { NotBuilt("L4m_MainTestMenu"); }
