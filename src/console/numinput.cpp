/*
 * Turns text into numbers: fixed-form parsers for hexadecimal and dotted IPv4 text, and operator
 * prompts that print a prompt, read one trimmed, upper-cased line through ReadEntry and parse it
 * by its leading form marker. The hexadecimal prompts share HexOrDecEntry, which reads decimal
 * after "&D" and otherwise collects every hex digit; the 32-bit InputHex then keeps only the low
 * 32 bits.
 */
#include "console/numinput.h"

#include <algorithm>
#include <cmath>

#include "base/bytes.h"
#include "base/text.h"
#include "console/msgline.h"
#include "platform/io.h"
#include "platform/program_end.h"

namespace {

std::string ReadEntry(std::string_view prompt, std::string_view suffix) {
  plat::Scr().Print(prompt);
  return Trim(UCase(plat::Input(suffix)));
}

// substr stops at the end of the string, so a string shorter than head compares unequal.
bool StartsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

// The hexadecimal digits of the text in order, every other character skipped; the value
// keeps its low 64 bits.
uint64_t FilteredHex(std::string_view s) {
  uint64_t v = 0;
  for (char c : s)
    if (int d = HexDigit(c); d >= 0) v = v * 16 + uint64_t(d);
  return v;
}

// InputHex and InputHex64: the entry as a 64-bit value, or false when it is empty.
bool HexOrDecEntry(std::string_view prompt, std::string_view suffix, int64_t& value) {
  std::string entry = ReadEntry(prompt, suffix);
  if (entry.empty()) return false;
  // Because ReadEntry upper-cases the entry, "&d12" is read as decimal too. "0x1F" gives the
  // digits 0, 1 and F, since the x is skipped, which makes 0x1F.
  value = StartsWith(entry, "&D") ? ValLng(std::string_view(entry).substr(2)) : int64_t(FilteredHex(entry));
  return true;
}

}  // namespace

int32_t Hex2Int(std::string& text) {
  text = LTrim(text);
  if (text.empty() || text.size() > 8) {
    plat::Scr().PrintLine("Too long hexa string!");
    plat::EndProgramFailed("Too long hexa string!");
  }
  uint32_t v = 0;
  // Eight digits exactly fill 32 bits: "FFFFFFFF" gives 0xFFFFFFFF, which is returned as -1.
  for (char c : text) v = v * 16 + uint32_t(std::max(HexDigit(c), 0));
  return int32_t(v);
}

int32_t Hex2Int(const std::string& text) {
  std::string copy = text;
  return Hex2Int(copy);
}

void IPdat_to_32(std::string_view text, int32_t& value, int quiet) {
  size_t dot[3];
  size_t from = 0;
  bool good = true;
  for (size_t& d : dot) {
    // Only the first three dots are looked for; the fourth part runs from the third dot to the end
    // of the text.
    d = text.find('.', from);
    if (d == std::string_view::npos) {
      good = false;
      break;
    }
    from = d + 1;
  }
  uint32_t v = 0;
  for (int i = 0; good && i < 4; ++i) {
    size_t b = i == 0 ? 0 : dot[i - 1] + 1;
    size_t e = i == 3 ? text.size() : dot[i];
    double part = std::nearbyint(Val(text.substr(b, e - b)));
    // The negated test also rejects a NaN, because both of its comparisons are false for one.
    if (!(part >= 0 && part <= 255)) good = false;
    else v = v << 8 | uint32_t(part);
  }
  if (good) {
    value = int32_t(v);
    return;
  }
  value = 0;
  if (quiet == 0) ErrMsg("IPdat_to_32 Error - Bad format:" + std::string(text));
}

int32_t InputNum(std::string_view prompt) {
  std::string entry = ReadEntry(prompt, " (xx=dec, Hxx=hexa, Bxx=bin):");
  if (entry.empty()) return 0;
  char form = entry[0];
  if (form != 'H' && form != 'B') return int32_t(ValLng(entry));
  // The digits from the last one backwards fill four byte slots from the bottom; those
  // beyond the slots have no place and are ignored.
  const int bitsPerDigit = form == 'H' ? 4 : 1;
  int32_t slot[4] = {};
  int taken = 0;
  // The loop stops above index 0, so the form letter in entry[0] is never read as a digit. The bit
  // limit stops it after 8 hex digits or 32 binary digits have been taken.
  for (size_t i = entry.size() - 1; i > 0 && taken * bitsPerDigit < 32; --i) {
    int d = form == 'H' ? HexDigit(entry[i]) : (entry[i] == '0' || entry[i] == '1') ? entry[i] - '0' : -1;
    if (d < 0) continue;
    int bit = taken * bitsPerDigit;
    // For "H1234", the 4 and the 3 fill slot[0] as 0x34 at bits 0 and 4, then the 2 and the 1 fill
    // slot[1] as 0x12.
    slot[bit / 8] |= d << (bit % 8);
    ++taken;
  }
  int32_t value = 0;
  Pack4B(value, slot[0], slot[1], slot[2], slot[3]);
  return value;
}

void InputHex(std::string_view prompt, int32_t& value, int& empty) {
  int64_t v = 0;
  empty = HexOrDecEntry(prompt, " (xx=H.e x, &Dxx=Dec) ", v) ? 0 : 1;
  // For "100000001", the value keeps 0x00000001 and the ninth digit is dropped.
  if (!empty) value = int32_t(uint32_t(uint64_t(v)));
}

int32_t InputHexV(std::string_view prompt) {
  int32_t value = 0;
  int empty = 0;
  InputHex(prompt, value, empty);
  return value;
}

void InputHex64(std::string_view prompt, int64_t& value, int& empty) {
  int64_t v = 0;
  empty = HexOrDecEntry(prompt, " (xx=H.e x, &Dxx=Dec):", v) ? 0 : 1;
  if (!empty) value = v;
}

int64_t InputHex64V(std::string_view prompt) {
  int64_t value = 0;
  int empty = 0;
  InputHex64(prompt, value, empty);
  return value;
}

int64_t InputHexDec64(std::string_view prompt) {
  std::string entry = ReadEntry(prompt, " (xxx=Hex, &dxx=Dec):");
  if (StartsWith(entry, "&D")) return ValLng(std::string_view(entry).substr(2));
  uint64_t v = 0;
  for (char c : entry) {
    int d = HexDigit(c);
    // Reading stops at the first non-digit, so "1F G2" gives 0x1F, whereas InputHex would skip the
    // G and give 0x1F2.
    if (d < 0) break;
    v = v * 16 + uint64_t(d);
  }
  return int64_t(v);
}
