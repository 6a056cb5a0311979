/*
 * Clears the part and allocates 1001 empty transfer texts.
 */
#include "settings/host_storage_vars.h"

void InitHostStorageVars(HostStorageVars& g) {
  g = HostStorageVars{};
  g.gL4mTfText.Dim(0, 1000);
}
