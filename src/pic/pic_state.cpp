/*
 * Resets the PIC module state: first the code image's, then the kept eye-opening classes.
 */
#include "pic/pic_state.h"

#include "pic/eom_map.h"
#include "pic/hex_code.h"

void ResetPicState() {
  ResetHexCodeState();
  ResetEomState();
}
