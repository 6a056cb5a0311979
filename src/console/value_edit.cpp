/*
 * Number editors for console screens. Each call draws the value in decimal and hexadecimal at a
 * fixed spot, reads one key, applies it and returns, so the caller loops and decides from the key
 * it gets back. EditVal and EditValStep work out the new value in 64 bits and clamp it to
 * min..max, so a step past a bound stops at the bound. StepTwoVals reads the key buffer without
 * clamping and wraps at the ends of the 32-bit range.
 */
#include "console/value_edit.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "platform/io.h"

namespace {

// The value as decimal in decW columns, "d  ", hexW hexadecimal digits and "h".
std::string DecHex(int value, int decW, int hexW) {
  char b[16];
  // The mask keeps only the low hexW digits so a negative value fits its field: -1 with hexW 4
  // shows FFFF. Eight or more digits take the full mask, which avoids a 32-bit shift.
  uint32_t mask = hexW >= 8 ? 0xFFFFFFFFu : (1u << (4 * hexW)) - 1;
  std::snprintf(b, sizeof b, "%0*X", hexW, static_cast<uint32_t>(value) & mask);
  return StrR(value, decW) + "d  " + b + "h";
}

// A hexadecimal number at the start of the entry (blanks before it skipped).
int64_t HexEntry(const std::string& text) {
  // Digits are read until the first non-hex character, so "1Fz" gives 0x1F and an empty entry
  // gives 0. Beyond eight digits only the last eight remain, and the result is taken as signed, so
  // FFFFFFFF gives -1.
  std::string t = LTrim(text);
  uint32_t v = 0;
  for (char c : t) {
    int d = HexDigit(c);
    if (d < 0) break;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return static_cast<int32_t>(v);
}

// When min exceeds max, the result is min.
int Held(int64_t v, int min, int max) {
  if (v > max) v = max;
  if (v < min) v = min;
  return static_cast<int>(v);
}

void ShowAt(int row, int col, const std::string& text) {
  plat::Scr().Locate(row, col);
  plat::Scr().Print(text);
}

}  // namespace

void EditVal(int& value, int min, int max, int row, int col, plat::KeyCode& key) {
  ShowAt(row, col, DecHex(value, 5, 4) + "   ");
  WaitKey(key);
  // Working in 64 bits lets value + 100 near the int limit go past max and be clamped instead of
  // overflowing.
  int64_t v = value;
  if (key == "+") v += 1;
  else if (key == "-") v -= 1;
  else if (key == KeyUp) v += 10;
  else if (key == KeyDown) v -= 10;
  else if (key == KeyPgUp) v += 100;
  else if (key == KeyPgDn) v -= 100;
  else if (key == "h" || key == "H") v = HexEntry(plat::LineInput("New (Hex):"));
  else if (key == "d" || key == "D") v = ValLng(plat::LineInput("New (Dec):"));
  else if (key == "q" || key == "Q" || key == KeyEsc) {
    // This returns before clamping and redrawing, so value keeps what it had.
    key = "Q";
    return;
  }
  // An unlisted key leaves v unchanged, but the value is still clamped and redrawn; the 20 blanks
  // clear the rest of the row.
  value = Held(v, min, max);
  ShowAt(row, col, DecHex(value, 5, 4) + "   " + std::string(20, ' '));
  plat::Scr().NewLine();
}

void EditValStep(int& value, int min, int max, int step, int row, int col, plat::KeyCode& key) {
  ShowAt(row, col, DecHex(value, 7, 6) + "  ");
  WaitKey(key);
  int64_t v = value;
  if (key == KeyHome) v = 0;
  else if (key == "+") v += 1;
  else if (key == "-") v -= 1;
  else if (key == KeyUp) v += 10;
  else if (key == KeyDown) v -= 10;
  else if (key == KeyPgUp) v += step;
  else if (key == KeyPgDn) v -= step;
  else if (key == "d" || key == "D") v = ValLng(plat::LineInput("D"));
  else if (key == "h" || key == "H") v = HexEntry(plat::LineInput("H"));
  // No key returns early here, unlike in EditVal; the caller decides from key whether to stop.
  value = Held(v, min, max);
  ShowAt(row, col + 19, std::string(10, ' '));
}

void StepTwoVals(int row, int col, int& first, int& second, int& firstChanged, int& secondChanged,
                 plat::KeyCode& key) {
  ShowAt(row, col, DecHex(first, 4, 4));
  ShowAt(row + 1, col, DecHex(second, 4, 4));
  firstChanged = 0;
  secondChanged = 0;
  // Inkey does not wait; with no key pressed, both flags stay 0 and both values stay unchanged.
  key = plat::Inkey();
  // Stepping wraps at the ends of the 32-bit range.
  auto step = [](int& v, int by) { v = static_cast<int>(static_cast<uint32_t>(v) + static_cast<uint32_t>(by)); };
  if (key == "+") step(first, 1), firstChanged = 1;
  else if (key == "-") step(first, -1), firstChanged = 1;
  else if (key == KeyUp) step(second, 1), secondChanged = 1;
  else if (key == KeyDown) step(second, -1), secondChanged = 1;
}
