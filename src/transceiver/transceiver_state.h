// The transceiver subsystem's module state (the link error totals) back to its start
// values.
#pragma once

void ResetTransceiverState();
