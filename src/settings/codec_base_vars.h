// The codec base board tests: their part of the shared settings (none of their own yet).
#pragma once
#include "settings/shared_vars.h"

struct CodecBaseVars {};

// The part back to its defaults.
void InitCodecBaseVars(CodecBaseVars& g);

struct CodecBaseView : virtual SubsystemVars, virtual CodecBaseVars {};

namespace codec_base_layer {
// This subsystem's view of the one settings record.
extern CodecBaseView& G;
}  // namespace codec_base_layer
