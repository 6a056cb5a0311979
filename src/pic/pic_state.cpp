#include "pic/pic_state.h"

#include "pic/hex_code.h"

void ResetPicState() { ResetHexCodeState(); }
