/*
 * Fresh records start the test loop at -1 and get the eye-scan sample array.
 */
#include "transceiver/transceiver_vars.h"

void InitTransceiverVars(TransceiverVars& g) {
  g.gSfpTestLoop = -1;
  g.gEomBuf.Dim(0, 32767);
}
