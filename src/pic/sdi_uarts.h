// The UARTs to the SDI I/O boards' PICs that both serial layers reach. Layout A (codec
// module): the program and monitor UARTs, and the divisor register of the pair. Layout B
// (host board): the SDTI and PCIe UARTs, offsets in the host board's buffer space.
#pragma once
#include <cstdint>

inline constexpr int32_t kSdiUartPgm = 0x1380, kSdiUartMon = 0x13A0, kSdiUartDivisorA = 0x13BC;
inline constexpr int32_t kSdiUartSdti = 0x2E010, kSdiUartPcie = 0x2E020;
