// Host and storage board tests: their part of the shared settings (storage transfer
// texts).
#pragma once
#include <string>

#include "base/barray.h"
#include "settings/shared_vars.h"

struct HostStorageVars {
  // Work arrays.
  BArr<std::string> gL4mTfText;      // 0..1000
};

// The part back to its defaults, arrays allocated with all elements 0.
void InitHostStorageVars(HostStorageVars& g);

struct HostStorageView : virtual SubsystemVars, virtual HostStorageVars {};

namespace host_storage_layer {
// This subsystem's view of the one settings record.
extern HostStorageView& G;
}  // namespace host_storage_layer
