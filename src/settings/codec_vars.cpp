#include "settings/codec_vars.h"

void InitCodecVars(CodecVars& g) {
  g = CodecVars{};
  g.gLrPic0.Dim(0, 543, 0, 959);
  g.gLrPic1.Dim(0, 543, 0, 479);
  g.gLrPic2.Dim(0, 543, 0, 479);
  g.OsdColourTbl.Dim(0, 1, 0, 2, 0, 8);
}
