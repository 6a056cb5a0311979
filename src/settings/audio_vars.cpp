#include "settings/audio_vars.h"

void InitAudioVars(AudioVars& g) {
  g = AudioVars{};
  g.AudGainTbl.Dim(0, 691);
  for (int i = 0; i <= 691; ++i) g.AudGainTbl(i) = kAudGainDefault;
  // The value the board firmware in use checks.
  g.gJ3mUnlockSeq = {0x4A, 0x33, 0x4D, 0x2D, 0x45, 0x50, 0x43, 0x53, 0x2D,
                     0x55, 0x4E, 0x4C, 0x4F, 0x43, 0x4B, 0x21, 0xA5, 0x5A};
  g.gMp2Buf.Dim(0, 8191);
}
