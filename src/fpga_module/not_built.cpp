// Routines of the FPGA module tools that other parts of the program already call; each
// says so on the error line and returns as when the operator leaves at once.
#include "console/msgline.h"
#include "fpga_module/fpga_module_menus.h"

void TQ27m_I2cTestMenu(int&, int&, int&, int&) { ErrMsg("TQ27m_I2cTestMenu - not built yet"); }
void UpdMenu() { ErrMsg("UpdMenu - not built yet"); }
void SelRbf_on_Modules_GH(int&, std::string&, int&, int&, int&) { ErrMsg("SelRbf_on_Modules_GH - not built yet"); }
void TQ27q_IdEeprMenu() { ErrMsg("TQ27q_IdEeprMenu - not built yet"); }
void N4m_GenericTestMenu() { ErrMsg("N4m_GenericTestMenu - not built yet"); }
void TempMonitoring() { ErrMsg("TempMonitoring - not built yet"); }
void N4m_ChkTempLogAll() { ErrMsg("N4m_ChkTempLogAll - not built yet"); }
