// The codec board menus: their part of the shared settings (low-resolution picture
// buffers).
#pragma once
#include <cstdint>

#include "base/barray.h"

struct CodecVars {
  // Work arrays.
  BArr2<int16_t> gLrPic0;            // 0..543, 0..959
  BArr2<int16_t> gLrPic1, gLrPic2;   // 0..543, 0..479
};

// The defaults and the array allocations of a fresh record.
void InitCodecVars(CodecVars& g);
