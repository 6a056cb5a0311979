/*
 * Clears the part and allocates the three picture planes, zeroed.
 */
#include "settings/codec_base_vars.h"

void InitCodecBaseVars(CodecBaseVars& g) {
  g = CodecBaseVars{};
  g.gLrPic0.Dim(0, 543, 0, 959);
  g.gLrPic1.Dim(0, 543, 0, 479);
  g.gLrPic2.Dim(0, 543, 0, 479);
}
