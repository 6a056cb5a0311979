// FPGA module I2C buses and the SPI port by selector: one I2C transaction on every road
// with the short register routines built on it, one SPI transaction (UDP road only) and
// the serial-flash primitives built on that.
//
// I2C device addresses are in their 8-bit form. Data arrays hold one byte per element:
// the first write-count elements are sent, the bytes read come back from element 0.
// Status 0: the device answered and the transfer completed; anything else is the
// transport's failure (reply status on paths 0 to 2, error flag on path 3).
//
// SPI flash: 0x9F identification, 0x05 status (bit 0 busy), 0x01 write status, 0x06 and
// 0x04 write enable and disable, 0x03 read, 0x02 page program, 0xD8 sector erase;
// addresses most significant byte first, 3 bytes (Add24) or 2 (Add16). After a status
// write, a page program and an erase the status is read until the busy bit clears, at
// most 100001 times; then "<routine> time out!". A status read that the transport fails
// ends the wait at once with "<routine> - status read failed!". The waiting routines
// return 0 when the device finished, 1 when it did not or could not be asked (refused
// selector or count included).
#pragma once
#include <cstdint>
#include <span>

inline constexpr int kSpiBusyReads = 100001;
// The most data bytes of a 16-bit-address page program (pages of 32 bytes).
inline constexpr int kSpiPage16Max = 32;

// One I2C transaction; a selector the roads do not serve shows "I2C - Invalid value for
// Sx: 0x" and Sx, sends nothing and leaves the status as it was.
void TQ27m_I2C(int Sx, int bus, int address, int writeCount, int readCount, int& status, std::span<int32_t> data);
// One register: sub-address and value written.
void TQ27m_I2cWr2(int Sx, int bus, int address, int sub, int value);
// One register read into value (left unchanged for a selector that is refused).
void TQ27m_I2cRdSub(int Sx, int bus, int address, int sub, int& value);
// Masked register write: unless mask is 255 the register is read first and value becomes
// (old AND NOT mask) OR (value AND mask), in the caller's variable; then it is written.
void TQ27m_I2cRmw(int Sx, int bus, int address, int sub, int mask, int& value);
// Writes one byte, then reads readCount bytes into data from element 0.
void TQ27m_I2cWrRd(int Sx, int bus, int address, int byte, int readCount, std::span<int32_t> data);
// An empty transaction: present = status XOR 1, so 1 only when the device answered.
int TQ27m_I2cProbe(int Sx, int bus, int address, int& present);

// One SPI transaction (path 3 only; other selectors: "SPI - Invalid value for Sx: 0x").
void TQ27m_SPI(int Sx, int writeCount, int readCount, std::span<int32_t> data);

void SpiRdId(int Sx, int& manufacturer, int& type, int& capacity);
int SpiRdStatus(int Sx);
int SpiWrStatus(int Sx, int value);
// count bytes from the address into data from element 0.
void SpiRd_Add24(int Sx, int32_t address, int count, std::span<int32_t> data);
void SpiRd_Add16(int Sx, int32_t address, int count, std::span<int32_t> data);
void SpiWrEn(int Sx);
void SpiWrDis(int Sx);
// Page program of count data bytes (elements 0 on of data) at the address; the caller's
// array is not changed. The 16-bit form takes at most 32 bytes ("SpiWrPg_Add16 - Count
// out of range: " otherwise, nothing sent) and ends with a write disable.
int SpiWrPg_Add24(int Sx, int32_t address, int count, std::span<const int32_t> data);
int SpiWrPg_Add16(int Sx, int32_t address, int count, std::span<const int32_t> data);
int SpiErase(int Sx, int32_t address);
