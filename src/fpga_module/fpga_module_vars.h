// The FPGA module tools: their part of the shared settings (flash table and temperature
// histories).
#pragma once
#include "base/barray.h"

struct FpgaModuleVars {
  // Work arrays.
  BArr2<int> gCfiTab;                // 1..1023, -1..63
  BArr<int> gTempHist0, gTempHist3S, gTempHist8S, gTempHist16S;  // 0..7
};

// The defaults and the array allocations of a fresh record.
void InitFpgaModuleVars(FpgaModuleVars& g);
