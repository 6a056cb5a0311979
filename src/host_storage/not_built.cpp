// Routines of the host and storage board tests that other parts of the program already
// call; each says so on the error line and does what a refusal does.
#include "console/not_built_line.h"
#include "host_storage/dimm_test_menu.h"
#include "host_storage/hbuf_soft_test.h"
#include "host_storage/host_storage_menus.h"

void Q4m_DimmTestMenu(int&) { NotBuilt("Q4m_DimmTestMenu"); }
void Q4mL4m_DimmTestMenu(int&, int&) { NotBuilt("Q4mL4m_DimmTestMenu"); }
void L4m_DimmTestMenu(int&) { NotBuilt("L4m_DimmTestMenu"); }
void Q4m_HbufSoftTest(int, int, int) { NotBuilt("Q4m_HbufSoftTest"); }
void L4m_MainTestMenu() { NotBuilt("L4m_MainTestMenu"); }
