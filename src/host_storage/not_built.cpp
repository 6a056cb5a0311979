// Routines of the host and storage board tests that other parts of the program already
// call; each says so on the error line and does what a refusal does.
#include "console/msgline.h"
#include "host_storage/dimm_test_menu.h"
#include "host_storage/host_storage_menus.h"
#include "host_storage/vsc_switch.h"

void ResetVsc7420(int) { ErrMsg("ResetVsc7420 - not built yet"); }
void Q4m_DimmTestMenu(int&) { ErrMsg("Q4m_DimmTestMenu - not built yet"); }
void Q4mL4m_DimmTestMenu(int&, int&) { ErrMsg("Q4mL4m_DimmTestMenu - not built yet"); }
void TestZlp() { ErrMsg("TestZlp - not built yet"); }
void TestPcie(const std::string&) { ErrMsg("TestPcie - not built yet"); }
void GbeSwitchTerminal() { ErrMsg("GbeSwitchTerminal - not built yet"); }
void ShowQ4mTestMenu() { ErrMsg("ShowQ4mTestMenu - not built yet"); }
void Q4m_GenericTestMenu() { ErrMsg("Q4m_GenericTestMenu - not built yet"); }
void Q4m_I2cTestMenu() { ErrMsg("Q4m_I2cTestMenu - not built yet"); }
void L4m_MainTestMenu() { ErrMsg("L4m_MainTestMenu - not built yet"); }
