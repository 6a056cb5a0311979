// Numbers from text and from the operator.
//
// The prompts print the caller's prompt, then read one line through the console's line
// input with a suffix naming the accepted forms (the console adds "? "; the entry ends
// at its first comma); the entry is upper-cased and trimmed of blanks. They never fail:
// what they cannot read counts as 0 or is skipped.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// 1 to 8 hexadecimal digits (either case; any other character counts as 0) to a 32-bit
// value, wrapping. Leading blanks are removed from the caller's text first. An empty or
// longer text prints "Too long hexa string!" and ends the program with code 0.
int32_t Hex2Int(std::string& text);
int32_t Hex2Int(const std::string& text);

// Dotted IPv4 text to a value with the first number in bits 31 to 24. Each of the four
// parts is read as a decimal number, rounded, and must lie in 0 to 255; otherwise value
// is 0 and, unless quiet, the error line names the text.
void IPdat_to_32(std::string_view text, int32_t& value, int quiet);

// Decimal ("-7"), "H" hexadecimal ("H1234") or "B" binary ("B101"); an empty entry or a
// prefix without digits gives 0. Hexadecimal and binary keep their last 8 and 32 digits.
int32_t InputNum(std::string_view prompt);
// Hexadecimal (only 0-9 and A-F are taken, so 0x1F, 1F and "1 F" agree) or decimal after
// "&D". An empty entry sets empty = 1 and leaves value alone; otherwise empty = 0.
void InputHex(std::string_view prompt, int32_t& value, int& empty);
// InputHex from 0, the value returned.
int32_t InputHexV(std::string_view prompt);
void InputHex64(std::string_view prompt, int64_t& value, int& empty);
int64_t InputHex64V(std::string_view prompt);
// The whole entry read as hexadecimal up to its first non-digit, or decimal after "&D";
// an empty entry gives 0.
int64_t InputHexDec64(std::string_view prompt);
