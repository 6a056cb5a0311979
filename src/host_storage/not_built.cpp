// Routines of the host and storage board tests that other parts of the program already
// call; each says so on the error line and does what a refusal does.
#include <cstdint>
#include <string>

#include "console/not_built_line.h"
#include "host_storage/host_storage_menus.h"
#include "host_storage/l4m_board.h"
#include "host_storage/l4m_disks.h"
#include "host_storage/l4m_tf_menu.h"

void TestPcie(const std::string&) { NotBuilt("TestPcie"); }
void Q4m_GenericTestMenu() { NotBuilt("Q4m_GenericTestMenu"); }
void L4m_MainTestMenu() { NotBuilt("L4m_MainTestMenu"); }
void TQ27L_IniSPI(int, int& ok, int& rebooted) {
  NotBuilt("TQ27L_IniSPI");
  ok = 0;
  rebooted = 0;
}
void L4m_ChkPcieStatus(int, int& ok) {
  NotBuilt("L4m_ChkPcieStatus");
  ok = 0;
}
void L4m_Pac12DiskMenu(int) { NotBuilt("L4m_Pac12DiskMenu"); }
void L4m_Pac12FanMenu(int) { NotBuilt("L4m_Pac12FanMenu"); }
void L4m_EccEncMenu(int, int&, int, int) { NotBuilt("L4m_EccEncMenu"); }
void L4m_EccDecMenu(int, int&, int, int) { NotBuilt("L4m_EccDecMenu"); }
void L4m_SelAdd1KB(const std::string&, int32_t&, plat::KeyCode&) { NotBuilt("L4m_SelAdd1KB"); }
