// Buffer and picture inspection: their part of the shared settings (host buffer and
// picture work arrays).
#pragma once
#include "base/barray.h"

struct BuffersVars {
  // Work arrays.
  BArr<int> gHbufRdBuf, gHbufWrBuf;  // 0..91023
  BArr<int> gPicTab, gDprWork;       // 0..9511
};

// The defaults and the array allocations of a fresh record.
void InitBuffersVars(BuffersVars& g);
