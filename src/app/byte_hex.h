// The low byte of a number as two hexadecimal digits, as the board tables show IDs.
#pragma once
#include <cstdint>
#include <string>

#include "base/numtext.h"

inline std::string H2(int v) { return Hex(uint32_t(v) & 0xFF, 2); }
