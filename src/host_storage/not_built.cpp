// Routines of the host and storage board tests that other parts of the program already
// call; each says so on the error line and does what a refusal does.
#include "console/not_built_line.h"
#include "host_storage/host_storage_menus.h"
#include "host_storage/l4m_disks.h"

void L4m_MainTestMenu() { NotBuilt("L4m_MainTestMenu"); }
void L4m_Pac12DiskMenu(int) { NotBuilt("L4m_Pac12DiskMenu"); }
void L4m_Pac12FanMenu(int) { NotBuilt("L4m_Pac12FanMenu"); }
