// Hexadecimal answers typed at the I2C dump screens.
#pragma once
#include <cstdint>
#include <string>

// An answer that Hex2Int converts: blanks trimmed, 1 to 8 characters. Anything else (an
// empty or longer answer, which Hex2Int answers by ending the program) gives false and
// leaves the value alone.
bool HexAnswer(const std::string& answer, int32_t& value);
// An answer read as a hexadecimal number: blanks trimmed, the digits up to the first
// other character (their low 32 bits; none give 0). An empty answer gives false and
// leaves the value alone.
bool HexValueAnswer(const std::string& answer, int32_t& value);
