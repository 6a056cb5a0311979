#include "app/fatal_end.h"

#include "access/pcie.h"
#include "platform/program_end.h"

void EndOnFatalFault() {
  Pcie_Close();
  plat::EndProgram(0);
}
