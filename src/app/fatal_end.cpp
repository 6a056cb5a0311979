/*
 * Closes the PCIe access first, then ends the program as failed, giving the reason.
 */
#include "app/fatal_end.h"

#include "access/pcie.h"
#include "platform/program_end.h"

void EndOnFatalFault(const std::string& why) {
  Pcie_Close();
  plat::EndProgramFailed(why);
}
