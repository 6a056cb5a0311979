// The codec base board tests: their part of the shared settings (the low-resolution
// picture arrays and the format word of the low-resolution picture DMA).
#pragma once
#include <cstdint>

#include "base/barray.h"
#include "settings/shared_vars.h"

struct CodecBaseVars {
  // The last picture fetched from a module's processor memory, 10-bit samples (the
  // memory's bytes times 4): Y lines 0..543 x pixels 0..959, U and V lines 0..543 x
  // samples 0..479 (one chroma sample per two pixels).
  BArr2<int16_t> gLrPic0;
  BArr2<int16_t> gLrPic1, gLrPic2;
  // The format word last written to the low-resolution picture DMA (bit 24 interlaced).
  int32_t gLrFmt = 0;
};

// The part back to its defaults, arrays allocated with all elements 0.
void InitCodecBaseVars(CodecBaseVars& g);

struct CodecBaseView : virtual SubsystemVars, virtual CodecBaseVars {};

namespace codec_base_layer {
// This subsystem's view of the one settings record.
extern CodecBaseView& G;
}  // namespace codec_base_layer
