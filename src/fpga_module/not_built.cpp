// Routines of the FPGA module tools that other parts of the program already call; each
// says so on the error line and returns as when the operator leaves at once.
#include "console/not_built_line.h"
#include "fpga_module/fpga_module_menus.h"

void TQ27m_I2cTestMenu(int&, int&, int&, int&) { NotBuilt("TQ27m_I2cTestMenu"); }
