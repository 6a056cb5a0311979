// Transceiver tuning and link tests: their part of the shared settings (eye-scan samples).
#pragma once
#include "base/barray.h"
#include "settings/shared_vars.h"

struct TransceiverVars {
  // Serial links and PIC firmware.
  BArr<int> gEomBuf;              // 0..32767: eye-opening scan samples
};

// The part back to its defaults, arrays allocated with all elements 0.
void InitTransceiverVars(TransceiverVars& g);

struct TransceiverView : virtual SubsystemVars, virtual TransceiverVars {};

namespace transceiver_layer {
// This subsystem's view of the one settings record.
extern TransceiverView& G;
}  // namespace transceiver_layer
