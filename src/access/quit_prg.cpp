/*
 * Saves the parameters and releases the PCIe window before exiting with code 0.
 */
#include "access/quit_prg.h"

#include "access/pcie.h"
#include "access/settings.h"
#include "console/param_file.h"
#include "platform/program_end.h"

void QuitPrg() {
  SaveParam(G.gParamPth, G.gParamFin, 1);
  Pcie_Close();
  plat::EndProgram(0);
}
