/*
 * Clears the buffer part and allocates its work arrays zeroed; Dim(0, 91023), for one, gives
 * elements 0 through 91023.
 */
#include "settings/buffers_vars.h"

void InitBuffersVars(BuffersVars& g) {
  g = BuffersVars{};
  g.gHbufRdBuf.Dim(0, 91023);
  g.gHbufWrBuf.Dim(0, 91023);
  g.gPicTab.Dim(0, 9511);
  g.gDprWork.Dim(0, 9511);
  g.gFldTbl.Dim(0, 4095);
  g.gFldTbl2.Dim(0, 4095);
  g.gSeqTbl.Dim(0, 511);
  g.gD8MixFile.Dim(0, 200000);
  g.gD8MixPic.Dim(0, 200000);
}
