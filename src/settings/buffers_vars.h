// Buffer and picture inspection: their part of the shared settings (host buffer and
// picture work arrays, field-table entries).
#pragma once
#include "base/barray.h"
#include "settings/shared_vars.h"

struct BuffersVars {
  // Work arrays.
  BArr<int> gHbufRdBuf, gHbufWrBuf;  // 0..91023
  BArr<int> gPicTab, gDprWork;       // 0..9511
  // Codec field-table entries and the values kept beside them, one element per byte.
  BArr<int> gFldTbl, gFldTbl2;       // 0..4095
};

// The part back to its defaults, arrays allocated with all elements 0.
void InitBuffersVars(BuffersVars& g);

struct BuffersView : virtual SubsystemVars, virtual BuffersVars {};

namespace buffers_layer {
// This subsystem's view of the one settings record.
extern BuffersView& G;
}  // namespace buffers_layer
