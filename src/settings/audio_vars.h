// The audio tests: their part of the shared settings (the audio work buffer).
#pragma once
#include "base/barray.h"
#include "settings/shared_vars.h"

struct AudioVars {
  // Work arrays.
  BArr<uint8_t> gMp2Buf;             // 0..8191
};

// The part back to its defaults, arrays allocated with all elements 0.
void InitAudioVars(AudioVars& g);

struct AudioView : virtual SubsystemVars, virtual AudioVars {};

namespace audio_layer {
// This subsystem's view of the one settings record.
extern AudioView& G;
}  // namespace audio_layer
