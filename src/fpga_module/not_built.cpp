// Routines of the FPGA module tools that other parts of the program already call; each
// says so on the error line and answers as when there is no reading.
#include "console/msgline.h"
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
