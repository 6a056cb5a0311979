/*
 * These functions read one typed line and turn it into a hexadecimal, decimal or integer value.
 * Each returns false on a blank line and leaves the value alone. Decimal results reach int only
 * through IntRange, which turns NaN into 0 and holds the value to the range of int, so the
 * conversion to int stays defined.
 */
#include "app/menu_input.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "base/text.h"
#include "platform/io.h"

namespace {

double IntRange(double v) {
  constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  return std::isnan(v) ? 0 : std::clamp(v, lo, hi);
}

}  // namespace

bool InputHexText(std::string_view prompt, int32_t& value) {
  const std::string entry = Trim(plat::Input(prompt));
  if (entry.empty()) return false;
  uint32_t v = 0;
  for (char c : entry) {
    const int d = HexDigit(c);
    // Parsing stops at the first character that is not a hex digit: "1Fz" gives 0x1F. Extra digits
    // push the high ones out: "123456789" gives 0x23456789.
    if (d < 0) break;
    v = v << 4 | uint32_t(d);
  }
  value = int32_t(v);
  return true;
}

bool InputDecText(std::string_view prompt, double& value) {
  const std::string entry = Trim(plat::Input(prompt));
  if (entry.empty()) return false;
  value = Val(entry);
  return true;
}

bool InputIntText(std::string_view prompt, int& value) {
  double v = 0;
  if (!InputDecText(prompt, v)) return false;
  // nearbyint uses the current rounding mode; with the default, 2.5 becomes 2 and 3.5 becomes 4.
  value = int(std::nearbyint(IntRange(v)));
  return true;
}

// The value is rounded down before clamping: -0.5 gives -1.
int FloorToInt(double value) { return int(IntRange(std::floor(value))); }
