/*
 * Sizes the audio work buffer gMp2Buf to indices 0 through 8191.
 */
#include "audio/audio_vars.h"

void InitAudioVars(AudioVars& g) { g.gMp2Buf.Dim(0, 8191); }
