/*
 * Clears the console part, then sets the screen, file and address defaults and allocates the bit
 * array.
 */
#include "settings/console_vars.h"

void InitConsoleVars(ConsoleVars& g) {
  g = ConsoleVars{};
  g.gBeepOn = 1;
  g.gScreenMode = 17;
  g.gBkColor = 0;

  g.gParamPth = "C:\\Q3MConfig";
  g.gQ3MCfgFin = "Q3MCfg.cfg";
  g.gParamFin = "Q3MParam.prm";
  g.gPrmLastImport = "??";

  g.gN3mAMvp = 0x1900;
  g.gN3mAFpga = 0x44000000;

  g.gBitArray.Dim(0, 9143);
  g.gPi = 3.1415927f;
}
