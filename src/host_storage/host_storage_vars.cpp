/*
 * Gives a fresh settings record its storage transfer text array, indexes 0 to 1000.
 */
#include "host_storage/host_storage_vars.h"

void InitHostStorageVars(HostStorageVars& g) { g.gL4mTfText.Dim(0, 1000); }
