#include "settings/pic_vars.h"

void InitPicVars(PicVars& g) {
  g = PicVars{};
  g.gSerTimeout = 225;
  g.gHexCode.Dim(1, 512, 0, 63);
  g.gHexCodeAdd.Dim(1, 512);
  g.gPicBlInfo.Dim(0, 31);
  g.gPicFwList.Dim(1, 3, 1, 200);
  g.gRegSetName.Dim(0, 63);
  g.gRegCnt.Dim(0, 63);
  g.gRegName.Dim(0, 63, 0, 255);
  g.gRegAdd.Dim(0, 63, 0, 255);
  g.gRegData.Dim(0, 63, 0, 255);
  g.gEomBuf.Dim(0, 32767);
}
