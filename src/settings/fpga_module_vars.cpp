/*
 * Clears the part and allocates the flash table and four temperature histories, zeroed.
 */
#include "settings/fpga_module_vars.h"

void InitFpgaModuleVars(FpgaModuleVars& g) {
  g = FpgaModuleVars{};
  g.gCfiTab.Dim(1, 1023, -1, 63);
  for (auto* a : {&g.gTempHist0, &g.gTempHist3S, &g.gTempHist8S, &g.gTempHist16S}) a->Dim(0, 7);
}
