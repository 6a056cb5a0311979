/*
 * Turns one waiting key into a change of an integer, working in 64 bits before holding the result
 * within the caller's limits.
 */
#include "audio/edit_val_keys.h"

#include <algorithm>
#include <string>

#include "base/text.h"
#include "console/keycodes.h"
#include "platform/io.h"

namespace {

constexpr int kEditValBlank = 40;

int32_t AskNewValue(int row) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, 1);
  const int64_t typed = ValLng(plat::Input(" New value:"));
  s.Locate(row, 1);
  s.Print(std::string(kEditValBlank, ' '));
  // Clamping to 32 bits first keeps an answer like 99999999999 from wrapping into a small number.
  return int32_t(std::clamp<int64_t>(typed, INT32_MIN, INT32_MAX));
}

}  // namespace

void EditValKeys(int32_t& value, int32_t minimum, int32_t maximum, int32_t promptRow, plat::KeyCode& key) {
  key = UCase(plat::Inkey());
  if (key.empty()) return;
  // Widened so that PgUp on a value near INT32_MAX cannot overflow before the limits apply.
  int64_t v = value;
  if (key == KeyHome) v = minimum;
  else if (key == KeyEnd) v = maximum;
  else if (key == "I") v = AskNewValue(promptRow);
  else if (key == KeyPgUp) v += 10;
  else if (key == "+" || key == "=") v += 1;
  else if (key == KeyPgDn) v -= 10;
  else if (key == "-") v -= 1;
  value = int32_t(std::min<int64_t>(std::max<int64_t>(v, minimum), maximum));
}
