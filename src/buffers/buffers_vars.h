// Buffer and picture inspection: their part of the shared settings (host buffer and
// picture work arrays, field-table entries).
#pragma once
#include "base/barray.h"

struct BuffersVars {
  // Work arrays.
  BArr<int> gHbufRdBuf, gHbufWrBuf;  // 0..91023
  BArr<int> gPicTab, gDprWork;       // 0..9511
  // Codec field-table entries and the values kept beside them, one element per byte.
  BArr<int> gFldTbl, gFldTbl2;       // 0..4095
};

// The defaults and the array allocations of a fresh record.
void InitBuffersVars(BuffersVars& g);
