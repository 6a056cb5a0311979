// The transceiver subsystem's module state (the link error totals, the DFE line's taps)
// back to its start values.
#pragma once

void ResetTransceiverState();
