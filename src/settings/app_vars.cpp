/*
 * Clears the start-up part, then sets the two UDP presets and allocates the version arrays zeroed.
 */
#include "settings/app_vars.h"

void InitAppVars(AppVars& g) {
  g = AppVars{};
  g.gUdpPreset1 = int32_t(0xA9FE0003u);  // 169.254.0.3
  g.gUdpPreset2 = int32_t(0xC0A87F6Fu);  // 192.168.127.111
  for (auto* a : {&g.gBaseId, &g.gBaseIde, &g.gBaseRbf, &g.gBasePcb}) a->Dim(1, 2);
  g.gModPicVer.Dim(1, 2, 1, 4);
  g.gModPsuVer.Dim(0, 7);
}
