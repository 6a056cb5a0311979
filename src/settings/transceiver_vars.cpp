/*
 * Resets the transceiver part of the settings to its in-class defaults.
 */
#include "settings/transceiver_vars.h"

void InitTransceiverVars(TransceiverVars& g) { g = TransceiverVars{}; }
