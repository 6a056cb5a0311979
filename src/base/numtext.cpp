/*
 * Formats numbers as fixed-width screen text. PadLeft, Right and Repeat pad, cut and fill the
 * field. Magnitude widens to 64 bits before taking the absolute value, so INT32_MIN still has a
 * magnitude. StrReal scales, rounds and lays out digits on its own. The binary, hex and dotted-IP
 * helpers read the bits through unsigned values.
 */
#include "base/numtext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

std::string Repeat(int n, char c) { return n > 0 ? std::string(size_t(n), c) : std::string(); }

// The right-most n characters (all when shorter; none for n below 1).
std::string Right(const std::string& s, int n) {
  if (n <= 0) return "";
  return size_t(n) >= s.size() ? s : s.substr(s.size() - size_t(n));
}

// Pads on the left with c to at least w characters.
std::string PadLeft(const std::string& s, int w, char c) {
  return int(s.size()) >= w ? s : Repeat(w - int(s.size()), c) + s;
}

// The decimal digits of the magnitude, without sign (INT32_MIN included).
std::string Magnitude(int32_t value) { return std::to_string(std::llabs(int64_t(value))); }

}  // namespace

std::string StrZ(int32_t value, int w) {
  // The sign takes one column of w. StrZ(-5, 4) gives "-005", and StrZ(-12345, 4) gives "-345".
  if (value < 0) return "-" + Right(PadLeft(Magnitude(value), w - 1, '0'), w - 1);
  std::string digits = std::to_string(value);
  // StrZ(12345, 4) gives "EEEE".
  return int(digits.size()) > w ? Repeat(w, 'E') : PadLeft(digits, w, '0');
}

std::string StrZS(int32_t value, int w) {
  // The sign comes on top of the w digits: StrZS(7, 3) gives "+007".
  return (value < 0 ? "-" : "+") + Right(PadLeft(Magnitude(value), w, '0'), w);
}

// StrR(-1234, 3) keeps "234", and the sign is lost with the cut.
std::string StrR(int32_t value, int w) { return Right(PadLeft(std::to_string(value), w, ' '), w); }

std::string StrDot(int32_t value, int w) {
  std::string t = std::to_string(value);
  return int(t.size()) > w ? Repeat(w, 'E') : PadLeft(t, w, '.');
}

std::string StrT(int32_t value) { return std::to_string(value); }

std::string StrS(int32_t value) { return value < 0 ? std::to_string(value) : " " + std::to_string(value); }

std::string StrReal(float value, int& q, int& r, std::string_view flags) {
  if (q < 1) q = 1;
  if (r < 1) r = 1;
  bool plus = flags.find('+') != std::string_view::npos;
  bool signColumn = plus || flags.find('-') != std::string_view::npos;
  char fill = flags.find('0') != std::string_view::npos ? '0' : ' ';
  const int t = q + r;
  // The value is scaled to a whole number of the last digit, and halves go up, toward plus
  // infinity. With r = 1, 1.25 gives floor(13.0) = 13 and -1.25 gives floor(-12.0) = -12.
  double x = std::floor(double(value) * std::pow(10.0, r) + 0.5);
  // The largest scaled value that fits: q = 2 and r = 1 give 999, shown as 99.9.
  const double limit = std::pow(10.0, t) - 1;
  auto marks = [&](char c) { return Repeat(q, c) + "." + Repeat(r, c); };
  // The digits of a non-negative whole x, at least r + 1 of them.
  auto digits = [&](double whole) {
    // The first snprintf only measures the text, so a very large whole number never overflows buf.
    std::string buf(size_t(std::snprintf(nullptr, 0, "%.0f", whole)) + 1, '\0');
    buf.resize(size_t(std::snprintf(buf.data(), buf.size(), "%.0f", whole)));
    // Padding to r + 1 keeps one integer digit: 5 with r = 2 becomes "005", shown as "0.05".
    return PadLeft(buf, r + 1, '0');
  };

  if (!signColumn) {
    if (x < 0) return marks('L');
    if (!(x <= limit) || std::isinf(x)) return marks('E');  // NaN too
    std::string f = PadLeft(digits(x), t, fill);
    // With q = 2, r = 1 and x = 13, f is " 13", which gives " 1.3".
    return f.substr(0, size_t(q)) + "." + Right(f, r);
  }
  std::string sign = x < 0 ? "-" : plus ? "+" : " ";
  x = std::fabs(x);
  if (!(x <= limit) || std::isinf(x)) return sign + marks('E');
  // The sign takes a column of its own, so the field is t + 1 wide. With a "0" fill the sign stays
  // in front of the zeros, as in "-01.3". With blanks it sits next to the digits, as in " -1.3".
  std::string f = fill == '0' ? sign + PadLeft(digits(x), t, '0') : PadLeft(sign + digits(x), t + 1, ' ');
  return f.substr(0, size_t(q) + 1) + "." + Right(f, r);
}

std::string StrReal(float value, const int& q, const int& r, std::string_view flags) {
  // Working copies keep a const caller's values from being raised.
  int qq = q, rr = r;
  return StrReal(value, qq, rr, flags);
}

std::string StrFit(std::string_view text, int w, int alignment) {
  if (alignment != 0) return "";
  // With w = 5, "abcdefg" gives "abc..". A w of 2 or less gives only "..".
  if (int(text.size()) > w) return std::string(text.substr(0, size_t(std::max(w - 2, 0)))) + "..";
  return std::string(text) + Repeat(w - int(text.size()), ' ');
}

std::string Bin8(int32_t value) {
  std::string s;
  for (int bit = 7; bit >= 0; --bit) s.push_back((value >> bit) & 1 ? '1' : '0');
  return s;
}

std::string Bin8Dot(int32_t value) {
  std::string s = Bin8(value);
  return s.substr(0, 4) + "." + s.substr(4);
}

std::string Ip32_to_dat(int32_t value) {
  uint32_t v = uint32_t(value);
  return StrT(int32_t(v >> 24)) + "." + StrT(int32_t((v >> 16) & 255)) + "." +
         StrT(int32_t((v >> 8) & 255)) + "." + StrT(int32_t(v & 255));
}

std::string Hex(uint32_t value, int digits) {
  char buf[16];
  // The width is held to 0 to 8, and buf holds at most 8 digits. With 0 the text has no padding,
  // so Hex(0) gives "0".
  std::snprintf(buf, sizeof buf, "%0*X", digits < 0 ? 0 : digits > 8 ? 8 : digits, unsigned(value));
  return buf;
}

std::string HexByte(int32_t value) { return Hex(uint32_t(value) & 0xFF, 2); }
