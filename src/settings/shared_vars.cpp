/*
 * Resets the shared settings, then sets their non-zero defaults and dimensions the GS register-set
 * arrays to 64 sets of up to 256 registers.
 */
#include "settings/shared_vars.h"

void InitSharedVars(SharedVars& g) {
  // Assigning a fresh record first gives every member not set below its in-class default, such as
  // gUdpRegOffset.
  g = SharedVars{};
  g.gPicListFin = "N4mTulp_Pic.dat";
  g.gQ4mIoBase = 0x350;
  g.gTulpPresence = 0x3FF;
  g.gTulpRescan = 1;
  g.gSfpTestLoop = -1;
  g.gModAllowMask = 0x3F;
  g.gRegSetName.Dim(0, 63);
  g.gRegCnt.Dim(0, 63);
  g.gRegName.Dim(0, 63, 0, 255);
  g.gRegAdd.Dim(0, 63, 0, 255);
  g.gRegData.Dim(0, 63, 0, 255);
}
