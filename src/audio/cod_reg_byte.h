// An 8-bit codec register of one module as a number (RdCod gives it as two hexadecimal
// digits).
#pragma once
#include <cstdint>

int RdCodByte(uint32_t address, int module);
