// Small text helpers shared by the console routines: case, blanks and the reading of a
// number at the start of a text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Letters a to z upper-cased; every other byte, chr(255) included, kept.
std::string UCase(std::string_view s);
// Blanks removed on the left, the right or both sides.
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
std::string Trim(std::string_view s);
// The text cut to w characters or padded with blanks to w.
std::string PadCut(std::string_view s, size_t w);
// The text with its control characters (below 0x20, and 0x7F) written as "\xHH", so that
// outside input shown on a terminal can neither move its cursor nor send it commands.
std::string ControlsEscaped(std::string_view s);

// The whole number at the start of a text: leading blanks, an optional sign, digits;
// reading stops at the first character that does not belong to it. No digits give 0; a
// number too large keeps its low 64 bits.
int64_t ValLng(std::string_view s);
// The decimal number at the start of a text: leading blanks, an optional sign, digits
// with an optional decimal point, an optional exponent ("E" or "D"). No number gives 0.
double Val(std::string_view s);

// The value of a hexadecimal digit (either case), or -1.
int HexDigit(char c);
// A typed line read as hexadecimal, as "&H" put in front of it reads: leading blanks
// skipped, then the hexadecimal digits (either case) up to the first other character,
// as a 32-bit number (more than 8 digits keep the last 8). No digits give 0.
int32_t ValHex(std::string_view s);
