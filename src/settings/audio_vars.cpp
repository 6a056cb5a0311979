#include "settings/audio_vars.h"

void InitAudioVars(AudioVars& g) {
  g = AudioVars{};
  g.gMp2Buf.Dim(0, 8191);
}
