// Plain prompts of the engineering menus: the prompt and "? ", then one line. Each
// returns false, leaving the value alone, for an empty line.
#pragma once
#include <cstdint>
#include <string_view>

// The line's leading hexadecimal digits (blanks around the entry ignored), the low 32
// bits kept; none gives 0.
bool InputHexText(std::string_view prompt, int32_t& value);
// The line read as a decimal number (Val).
bool InputDecText(std::string_view prompt, double& value);
// The decimal number rounded to an integer, held to the range of int.
bool InputIntText(std::string_view prompt, int& value);

// A real number rounded down and held to the range of int.
int FloorToInt(double value);
