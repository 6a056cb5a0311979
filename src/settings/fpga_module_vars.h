// The FPGA module tools: their part of the shared settings (flash table and temperature
// histories).
#pragma once
#include "base/barray.h"
#include "settings/shared_vars.h"

struct FpgaModuleVars {
  // Work arrays.
  BArr2<int> gCfiTab;                // 1..1023, -1..63
  BArr<int> gTempHist0, gTempHist3S, gTempHist8S, gTempHist16S;  // 0..7
};

// The part back to its defaults, arrays allocated with all elements 0.
void InitFpgaModuleVars(FpgaModuleVars& g);

struct FpgaModuleView : virtual SubsystemVars, virtual FpgaModuleVars {};

namespace fpga_module_layer {
// This subsystem's view of the one settings record.
extern FpgaModuleView& G;
}  // namespace fpga_module_layer
