// The codec board menus: their part of the shared settings (the on-screen display's working colour table).
#pragma once
#include <cstdint>

#include "base/barray.h"
#include "settings/shared_vars.h"

struct CodecVars {
  // The on-screen display's colours: set (0 SD, 1 HD), component (0 Y, 1 Cb, 2 Cr),
  // colour 0..8; filled by Osd_Init, zeros before it.
  BArr3<int> OsdColourTbl;           // 0..1, 0..2, 0..8
};

// The part back to its defaults, arrays allocated with all elements 0.
void InitCodecVars(CodecVars& g);

struct CodecView : virtual SubsystemVars, virtual CodecVars {};

namespace codec_layer {
// This subsystem's view of the one settings record.
extern CodecView& G;
}  // namespace codec_layer
