// Transceiver tuning and link tests: their part of the shared settings (SFP test loop and
// eye-scan samples).
#pragma once
#include "base/barray.h"

struct TransceiverVars {
  // Video mode.
  int gSfpTestLoop = 0;   // SFP test loop: 0 off, 1 to 3 on, -2 stop request (gZulpSx)

  // Serial links and PIC firmware.
  BArr<int> gEomBuf;              // 0..32767: eye-opening scan samples
};

// The defaults and the array allocations of a fresh record.
void InitTransceiverVars(TransceiverVars& g);
