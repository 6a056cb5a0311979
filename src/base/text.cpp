/*
 * Reads and reshapes short texts typed at the console: case, trimming, fixed widths, escaped
 * control bytes and numbers at the start of a text. ValLng and ValHex add up digits in unsigned
 * arithmetic, so too many digits wrap instead of failing. Val copies the number it accepts into a
 * normalised string and hands that to std::from_chars. It turns the "D" exponent into "e" and
 * drops a "+" sign first.
 */
#include "base/text.h"

#include <charconv>
#include <cmath>

std::string UCase(std::string_view s) {
  std::string out(s);
  // The letter range is tested directly, so the result does not depend on the locale.
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string LTrim(std::string_view s) {
  // Only the blank counts, and tabs are kept.
  size_t b = s.find_first_not_of(' ');
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string RTrim(std::string_view s) {
  size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string Trim(std::string_view s) { return RTrim(LTrim(s)); }

std::string PadCut(std::string_view s, size_t w) {
  std::string out(s.substr(0, w));
  // Pads with blanks when the text is shorter than w.
  out.resize(w, ' ');
  return out;
}

std::string ControlsEscaped(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    // 0x1B, for example, is written as the four characters "\x1B".
    if (b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipBlanks(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return i;
}
}  // namespace

int64_t ValLng(std::string_view s) {
  size_t i = SkipBlanks(s);
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  uint64_t v = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) v = v * 10 + uint64_t(s[i] - '0');
  // The negation is done in unsigned arithmetic and wraps, so "-9223372036854775808" gives
  // INT64_MIN.
  return static_cast<int64_t>(neg ? 0 - v : v);
}

double Val(std::string_view s) {
  size_t i = SkipBlanks(s);
  std::string num;
  // from_chars reads no "+" and, unlike strtod, does not depend on the locale.
  if (i < s.size() && (s[i] == '+' || s[i] == '-'))
    if (s[i++] == '-') num.push_back('-');
  size_t digits = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i, ++digits) num.push_back(s[i]);
  if (i < s.size() && s[i] == '.') {
    num.push_back(s[i++]);
    for (; i < s.size() && IsDigit(s[i]); ++i, ++digits) num.push_back(s[i]);
  }
  // A bare sign or "." is no number and gives 0 before from_chars is called.
  if (digits == 0) return 0;
  // An exponent letter is kept only with digits behind it, so "1.5E" and "1.5E+" read as 1.5.
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp.push_back(s[j++]);
    size_t expDigits = 0;
    for (; j < s.size() && IsDigit(s[j]); ++j, ++expDigits) exp.push_back(s[j]);
    if (expDigits) num += exp;
  }
  double v = 0;
  // On a range error from_chars leaves v alone. A negative exponent is taken as underflow to 0 and
  // anything else as overflow to HUGE_VAL: "1e-400" gives 0 and "1e400" gives HUGE_VAL.
  if (std::from_chars(num.data(), num.data() + num.size(), v).ec == std::errc::result_out_of_range) {
    bool tiny = num.find("e-") != std::string::npos;
    v = tiny ? 0.0 : HUGE_VAL;
    // num is not empty here, because digits were found.
    if (num[0] == '-') v = -v;
  }
  return v;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

int32_t ValHex(std::string_view s) {
  uint32_t v = 0;
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  for (; i < s.size(); ++i) {
    const int d = HexDigit(s[i]);
    if (d < 0) break;
    v = v << 4 | uint32_t(d);
  }
  return int32_t(v);
}
