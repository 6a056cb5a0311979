// Routines of the FPGA module tools that other parts of the program already call; each
// says so on the error line and answers as when there is no reading.
#include "console/not_built_line.h"
#include "fpga_module/fpga_module_menus.h"
#include "fpga_module/temp_sensor.h"

void TQ27m_RdTemp(int, int& temp) {
  NotBuilt("TQ27m_RdTemp");
  temp = -999;
}

void TQ27m_TempLogStr(int, int& t0, int& t3s, int& t8s, int& t16s, std::string& text) {
  NotBuilt("TQ27m_TempLogStr");
  t0 = t3s = t8s = t16s = -999;
  text = "No Temp Log";
}

void TQ27m_I2cTestMenu(int&, int&, int&, int&) { NotBuilt("TQ27m_I2cTestMenu"); }
void UpdMenu() { NotBuilt("UpdMenu"); }
void SelRbf_on_Modules_GH(int&, std::string&, int&, int&, int&) { NotBuilt("SelRbf_on_Modules_GH"); }
void TQ27q_IdEeprMenu() { NotBuilt("TQ27q_IdEeprMenu"); }
void N4m_GenericTestMenu() { NotBuilt("N4m_GenericTestMenu"); }
void TempMonitoring() { NotBuilt("TempMonitoring"); }
void N4m_ChkTempLogAll() { NotBuilt("N4m_ChkTempLogAll"); }
