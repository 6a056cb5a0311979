// Numbers as fixed-width text, so that screens line up: the formatters pad, cut, or
// fill the field with a marker letter, and never grow past their width.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Zero-padded to w digits; a non-negative value too wide gives w times "E"; a negative
// one gives "-" and the right-most w - 1 digits of its magnitude.
std::string StrZ(int32_t value, int w);
// A sign ("+" for zero and up) and the right-most w digits of the zero-padded magnitude.
std::string StrZS(int32_t value, int w);
// The decimal text right-justified with blanks in w; a longer text keeps its right-most w.
std::string StrR(int32_t value, int w);
// The decimal text right-justified with "." in w; a longer text gives w times "E".
std::string StrDot(int32_t value, int w);
// The decimal text, not padded.
std::string StrT(int32_t value);
// The decimal text behind a blank for zero and up, behind "-" otherwise.
std::string StrS(int32_t value);

// Fixed point: q integer and r fraction digits (each at least 1; the caller's variables
// are raised to 1 when below), halves rounded up. flags may hold "+" (always a sign),
// "-" (a sign column, blank for zero and up) and "0" (zeros instead of blanks). Too
// large shows "E" in every digit, a negative value without a sign column "L".
std::string StrReal(float value, int& q, int& r, std::string_view flags);
std::string StrReal(float value, const int& q, const int& r, std::string_view flags);

// Alignment 0: a text longer than w gives its first w - 2 characters and "..", a shorter
// one is padded with blanks to w. Any other alignment gives "".
std::string StrFit(std::string_view text, int w, int alignment);

// The low 8 bits as binary digits, most significant first; Bin8Dot as "xxxx.xxxx".
std::string Bin8(int32_t value);
std::string Bin8Dot(int32_t value);
// The 32 bits as upper-case hexadecimal digits, zero-padded to at least digits.
std::string Hex(uint32_t value, int digits = 0);
// The low 8 bits as two upper-case hexadecimal digits.
std::string HexByte(int32_t value);
// Dotted IPv4 text, bits 31 to 24 first.
std::string Ip32_to_dat(int32_t value);
