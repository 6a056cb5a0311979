/*
 * Two readings of a typed hexadecimal answer: HexAnswer checks the trimmed length before handing
 * it to Hex2Int, HexValueAnswer converts the leading digits itself.
 */
#include "fpga_module/i2c_hex_answer.h"

#include "base/text.h"
#include "console/numinput.h"

namespace {
constexpr size_t kHex2IntDigits = 8;
}  // namespace

bool HexAnswer(const std::string& answer, int32_t& value) {
  const std::string text = Trim(answer);
  if (text.empty() || text.size() > kHex2IntDigits) return false;
  value = Hex2Int(text);
  return true;
}

bool HexValueAnswer(const std::string& answer, int32_t& value) {
  const std::string text = Trim(answer);
  if (text.empty()) return false;
  uint32_t v = 0;
  // Shifting keeps the last eight digits: "123456789" gives 0x23456789, "1G" gives 1.
  for (size_t i = 0; i < text.size() && HexDigit(text[i]) >= 0; ++i) v = v << 4 | uint32_t(HexDigit(text[i]));
  value = int32_t(v);
  return true;
}
