// Routines of the FPGA module tools that other parts of the program already call; each
// says so on the error line and answers as when there is no reading.
#include "console/msgline.h"
#include "fpga_module/fpga_module_menus.h"
#include "fpga_module/temp_sensor.h"

void TQ27m_RdTemp(int, int& temp) {
  ErrMsg("TQ27m_RdTemp - not built yet");
  temp = -999;
}

void TQ27m_TempLogStr(int, int& t0, int& t3s, int& t8s, int& t16s, std::string& text) {
  ErrMsg("TQ27m_TempLogStr - not built yet");
  t0 = t3s = t8s = t16s = -999;
  text = "No Temp Log";
}

void TQ27m_I2cTestMenu(int&, int&, int&, int&) { ErrMsg("TQ27m_I2cTestMenu - not built yet"); }
void UpdMenu() { ErrMsg("UpdMenu - not built yet"); }
void SelRbf_on_Modules_GH(int&, std::string&, int&, int&, int&) { ErrMsg("SelRbf_on_Modules_GH - not built yet"); }
void TQ27q_IdEeprMenu() { ErrMsg("TQ27q_IdEeprMenu - not built yet"); }
void N4m_GenericTestMenu() { ErrMsg("N4m_GenericTestMenu - not built yet"); }
void TempMonitoring() { ErrMsg("TempMonitoring - not built yet"); }
void N4m_ChkTempLogAll() { ErrMsg("N4m_ChkTempLogAll - not built yet"); }
