#include "settings/codec_base_vars.h"

void InitCodecBaseVars(CodecBaseVars& g) { g = CodecBaseVars{}; }
