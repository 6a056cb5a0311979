#include "settings/transceiver_vars.h"

void InitTransceiverVars(TransceiverVars& g) {
  g = TransceiverVars{};
  g.gEomBuf.Dim(0, 32767);
}
