/*
 * Clears the part and allocates the 2 x 3 x 9 colour table zeroed.
 */
#include "settings/codec_vars.h"

void InitCodecVars(CodecVars& g) {
  g = CodecVars{};
  g.OsdColourTbl.Dim(0, 1, 0, 2, 0, 8);
}
