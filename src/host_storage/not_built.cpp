// Routines of the host and storage board tests that other parts of the program already
// call; each says so on the error line and does what a refusal does.
#include "console/msgline.h"
#include "host_storage/dimm_test_menu.h"
#include "host_storage/vsc_switch.h"

void ResetVsc7420(int) { ErrMsg("ResetVsc7420 - not built yet"); }
void Q4m_DimmTestMenu(int&) { ErrMsg("Q4m_DimmTestMenu - not built yet"); }
void Q4mL4m_DimmTestMenu(int&, int&) { ErrMsg("Q4mL4m_DimmTestMenu - not built yet"); }
