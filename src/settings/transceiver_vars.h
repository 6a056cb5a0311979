// Transceiver tuning and link tests: their part of the shared settings (none of their own
// yet).
#pragma once
#include "settings/shared_vars.h"

struct TransceiverVars {};

// The part back to its defaults.
void InitTransceiverVars(TransceiverVars& g);

struct TransceiverView : virtual SubsystemVars, virtual TransceiverVars {};

namespace transceiver_layer {
// This subsystem's view of the one settings record.
extern TransceiverView& G;
}  // namespace transceiver_layer
