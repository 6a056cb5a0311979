// Routines of the host and storage board tests that other parts of the program already
// call; each says so on the error line and does what a refusal does.
#include "console/not_built_line.h"
#include "host_storage/host_storage_menus.h"
#include "host_storage/l4m_board.h"

void TestPcie(const std::string&) { NotBuilt("TestPcie"); }
void Q4m_GenericTestMenu() { NotBuilt("Q4m_GenericTestMenu"); }
void L4m_MainTestMenu() { NotBuilt("L4m_MainTestMenu"); }
void L4M_DwlCode(int, int& ok) {
  NotBuilt("L4M_DwlCode");
  ok = 0;
}
