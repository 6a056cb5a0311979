/*
 * Clears the part, sets the serial time-out and allocates its arrays zeroed.
 */
#include "settings/pic_vars.h"

void InitPicVars(PicVars& g) {
  g = PicVars{};
  g.gSerTimeout = 225;
  g.gHexCode.Dim(1, 512, 0, 63);
  g.gHexCodeAdd.Dim(1, 512);
  g.gPicBlInfo.Dim(0, 31);
  g.gPicFwList.Dim(1, 3, 1, 200);
  g.gEomBuf.Dim(0, 32767);
}
