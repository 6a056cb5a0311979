// The audio tests: their part of the shared settings (the audio work buffer).
#pragma once
#include "base/barray.h"

struct AudioVars {
  // Work arrays.
  BArr<uint8_t> gMp2Buf;             // 0..8191
};

// The defaults and the array allocations of a fresh record.
void InitAudioVars(AudioVars& g);
