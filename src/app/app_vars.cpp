/*
 * Sets a fresh record's module mask and dimensions its work arrays.
 */
#include "app/app_vars.h"

void InitAppVars(AppVars& g) {
  g.gModAllowMask = 0x3F;
  for (auto* a : {&g.gBaseId, &g.gBaseIde, &g.gBaseRbf, &g.gBasePcb}) a->Dim(1, 2);
  g.gModPicVer.Dim(1, 2, 1, 4);
  g.gModPsuVer.Dim(0, 7);
}
