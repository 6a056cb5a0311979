// Host and storage board tests: their part of the shared settings (storage transfer
// texts).
#pragma once
#include <string>

#include "base/barray.h"

struct HostStorageVars {
  // Work arrays.
  BArr<std::string> gL4mTfText;      // 0..1000
};

// The defaults and the array allocations of a fresh record.
void InitHostStorageVars(HostStorageVars& g);
