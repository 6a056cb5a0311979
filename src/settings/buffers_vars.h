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

  // The picture sequence played on one module: burst address of the next picture,
  // element of its entry in gSeqTbl, pictures so far, and the field table (64 entries of
  // 8 bytes, one element per byte).
  int gSeqAddr = 0, gSeqTblIdx = 0, gSeqCnt = 0;
  BArr<int> gSeqTbl;                 // 0..511
  // The D8-MIX check: the reference field's and the recorded field's bytes, one element
  // per byte.
  BArr<int> gD8MixFile, gD8MixPic;   // 0..200000
  // The SDTI test's own machine number on the ring: 0 until its initialisation or a typed
  // number sets it; kept for the whole run.
  int SdtiMachineNr = 0;
};

// The part back to its defaults, arrays allocated with all elements 0.
void InitBuffersVars(BuffersVars& g);

struct BuffersView : virtual SubsystemVars, virtual BuffersVars {};

namespace buffers_layer {
// This subsystem's view of the one settings record.
extern BuffersView& G;
}  // namespace buffers_layer
