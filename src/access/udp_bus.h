// I2C and SPI transfers on the peer's buses (UDP commands 0x0005 and 0x0007). data holds
// one byte per 32-bit element, in its low 8 bits: the bytes to write on the way in, the
// bytes read on the way out (from element 0; as many as the reply brought, also after a
// bad status). err = 1 when the reply status is not 0 or nothing came back, else 0.
//
// A failed transfer that moves bytes shows a report line through ErrMsg ("UI2C Error
// ..." / "USpi Error ..."); a failed empty transfer (both counts 0, a probe for a
// device) only sets err. I2C counts are single bytes (0 to 255), SPI counts at most
// 1460, and data must hold them; other counts are refused with "UI2C - Count out of
// range" or "USpi - Count out of range" and err = 1, nothing sent.
#pragma once
#include <cstdint>
#include <span>

// address is the 8-bit device address; the request carries it shifted right by one.
void UI2C(int bus, int address, int writeCount, int readCount, int& err, std::span<int32_t> data);
void USpi(int writeCount, int readCount, int& err, std::span<int32_t> data);
