/*
 * Folds RdCod's hexadecimal text into a number, with non-hex characters as 0 digits, and keeps the
 * low byte.
 */
#include "audio/cod_reg_byte.h"

#include <algorithm>
#include <string>

#include "access/codec_regs.h"
#include "base/text.h"

int RdCodByte(uint32_t address, int module) {
  std::string text;
  RdCod(address, text, module);
  int v = 0;
  for (char c : text) v = v << 4 | std::max(HexDigit(c), 0);
  return v & 0xFF;
}
