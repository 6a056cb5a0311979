/*
 * Sends I2C transactions over whichever road SxRoadFor finds for the selector, and SPI
 * transactions over the UDP road only. The short I2C routines pack sub-address and value into a
 * small work array, call TQ27m_I2C and take the answer from element 0. The flash routines build a
 * command frame and send it through TQ27m_SPI. Routines that change the flash first send write
 * enable, then poll the status in BusyWait. BusyWait calls the transport directly, so SpiCheck
 * tests the selector once per routine before it starts.
 */
#include "access/tq27m_i2c_spi.h"

#include <algorithm>
#include <string>
#include <vector>

#include "access/sx_road.h"
#include "access/tq27m_select.h"
#include "access/udp_bus.h"
#include "console/msgline.h"

namespace {

constexpr int kSpiRdId = 0x9F;
constexpr int kSpiRdStatus = 0x05;
constexpr int kSpiWrStatus = 0x01;
constexpr int kSpiWrEn = 0x06;
constexpr int kSpiWrDis = 0x04;
constexpr int kSpiRead = 0x03;
constexpr int kSpiProgram = 0x02;
constexpr int kSpiErase = 0xD8;

// Only the low byte of the selector names the path, so higher bits do not affect the choice.
bool SpiServed(int Sx) { return (Sx & 0xFF) == kSxPathUdp; }

// The flash routines that wait check the selector once: refused, every one of the
// status reads would show its message again.
bool SpiCheck(int Sx) {
  if (SpiServed(Sx)) return true;
  ErrMsg("SPI - Invalid value for Sx: 0x" + SxHex(Sx));
  return false;
}

// One transaction on the UDP road: the transport's error flag (0 good).
int SpiTransfer(int Sx, int writeCount, int readCount, std::span<int32_t> data) {
  TQ27m_SelIP_Brd(Sx);
  int error = 0;
  USpi(writeCount, readCount, error, data);
  return error;
}

// Reads the status until the busy bit clears: 0 then. A status read that fails ends the
// wait at once (its byte is no status, and a failing link would otherwise be asked
// 100001 times), as does a flash that stays busy; both are shown and give 1.
int BusyWait(int Sx, const char* routine) {
  for (int i = 0; i < kSpiBusyReads; ++i) {
    // A fresh one-element frame is built on each pass, because the transfer returns the status
    // byte in element 0, over the command.
    std::vector<int32_t> f{kSpiRdStatus};
    if (SpiTransfer(Sx, 1, 1, f) != 0) {
      ErrMsg(std::string(routine) + " - status read failed!");
      return 1;
    }
    // Bit 0 of the status is busy; clear means the write finished.
    if (!(f[0] & 1)) return 0;
  }
  ErrMsg(std::string(routine) + " time out!");
  return 1;
}

// A frame: the command, the address bytes (most significant first), room for more.
std::vector<int32_t> Frame(int command, int32_t address, int addrBytes, size_t size) {
  // The frame is never shorter than command plus address, so a zero-byte read still fits. Command
  // 0x03 with 3-byte address 0x012345 gives 03 01 23 45.
  std::vector<int32_t> f(std::max(size, size_t(1 + addrBytes)), 0);
  f[0] = command;
  // The shift takes the most significant byte first: with 2 address bytes, i = 0 shifts by 8 and i
  // = 1 by 0.
  for (int i = 0; i < addrBytes; ++i) f[size_t(1 + i)] = address >> (8 * (addrBytes - 1 - i)) & 0xFF;
  return f;
}

void SpiRead(int Sx, int32_t address, int addrBytes, int count, std::span<int32_t> data) {
  // Read data come back from element 0, over the command and address. Only as many bytes as both
  // count and data allow are copied out.
  std::vector<int32_t> f = Frame(kSpiRead, address, addrBytes, size_t(std::max(count, 0)));
  TQ27m_SPI(Sx, 1 + addrBytes, count, f);
  const size_t n = std::min(data.size(), size_t(std::max(count, 0)));
  std::copy_n(f.begin(), n, data.begin());
}

void SpiProgram(int Sx, int32_t address, int addrBytes, int count, std::span<const int32_t> data) {
  const int n = std::max(count, 0);
  std::vector<int32_t> f = Frame(kSpiProgram, address, addrBytes, size_t(1 + addrBytes + n));
  // Bytes past the end of the caller's span are sent as 0, and the caller's array is only read.
  for (int i = 0; i < n; ++i) f[size_t(1 + addrBytes + i)] = size_t(i) < data.size() ? data[size_t(i)] : 0;
  TQ27m_SPI(Sx, 1 + addrBytes + n, 0, f);
}

void SpiOne(int Sx, int command) {
  std::vector<int32_t> f{command};
  TQ27m_SPI(Sx, 1, 0, f);
}

}  // namespace

void TQ27m_I2C(int Sx, int bus, int address, int writeCount, int readCount, int& status, std::span<int32_t> data) {
  if (const SxRoad* road = SxRoadFor("I2C", Sx, &SxRoad::i2c))
    road->i2c(Sx, bus, address, writeCount, readCount, status, data);
}

void TQ27m_I2cWr2(int Sx, int bus, int address, int sub, int value) {
  int32_t work[2] = {sub, value};
  int status = 0;
  TQ27m_I2C(Sx, bus, address, 2, 0, status, work);
}

void TQ27m_I2cRdSub(int Sx, int bus, int address, int sub, int& value) {
  int32_t work[1] = {sub};
  int status = 0;
  // Both paths make the same call. The early return only keeps value unchanged when the selector
  // is refused, since work then still holds the sub-address.
  if (!SxServed(Sx)) {
    TQ27m_I2C(Sx, bus, address, 1, 1, status, work);  // the refusal's message
    return;
  }
  TQ27m_I2C(Sx, bus, address, 1, 1, status, work);
  value = work[0];
}

void TQ27m_I2cRmw(int Sx, int bus, int address, int sub, int mask, int& value) {
  if (mask != 255) {
    int old = 0;
    TQ27m_I2cRdSub(Sx, bus, address, sub, old);
    // Only mask bits take the new value: old 0xA5, mask 0x0F and value 0x3C give 0xA0 | 0x0C =
    // 0xAC. A mask of 255 skips the read.
    value = (~mask & 0xFF & old) | (mask & value);
  }
  TQ27m_I2cWr2(Sx, bus, address, sub, value);
}

void TQ27m_I2cWrRd(int Sx, int bus, int address, int byte, int readCount, std::span<int32_t> data) {
  // The work copy has at least one element so the command byte fits even when data is empty;
  // afterwards it is copied back over all of data.
  std::vector<int32_t> work(std::max(data.size(), size_t(1)), 0);
  std::copy(data.begin(), data.end(), work.begin());
  work[0] = byte;
  int status = 0;
  TQ27m_I2C(Sx, bus, address, 1, readCount, status, work);
  std::copy_n(work.begin(), data.size(), data.begin());
}

int TQ27m_I2cProbe(int Sx, int bus, int address, int& present) {
  // A refused selector leaves the status as it was: start from "no answer".
  int status = 1;
  // A buffer that is never sent (write and read counts are 0) but gives the call a valid span.
  int32_t none[1] = {0};
  TQ27m_I2C(Sx, bus, address, 0, 0, status, none);
  // The result is also the return value.
  present = status ^ 1;
  return present;
}

void TQ27m_SPI(int Sx, int writeCount, int readCount, std::span<int32_t> data) {
  if (!SpiServed(Sx)) {
    ErrMsg("SPI - Invalid value for Sx: 0x" + SxHex(Sx));
    return;
  }
  // The transport's error flag is dropped here; only BusyWait acts on it.
  SpiTransfer(Sx, writeCount, readCount, data);
}

void SpiRdId(int Sx, int& manufacturer, int& type, int& capacity) {
  std::vector<int32_t> f{kSpiRdId, 0, 0};
  // One command byte goes out, and three bytes come back into elements 0 to 2.
  TQ27m_SPI(Sx, 1, 3, f);
  manufacturer = f[0];
  type = f[1];
  capacity = f[2];
}

int SpiRdStatus(int Sx) {
  std::vector<int32_t> f{kSpiRdStatus};
  TQ27m_SPI(Sx, 1, 1, f);
  return f[0];
}

int SpiWrStatus(int Sx, int value) {
  if (!SpiCheck(Sx)) return 1;
  SpiWrEn(Sx);
  std::vector<int32_t> f{kSpiWrStatus, value};
  TQ27m_SPI(Sx, 2, 0, f);
  return BusyWait(Sx, "SpiWrStatus");
}

void SpiRd_Add24(int Sx, int32_t address, int count, std::span<int32_t> data) { SpiRead(Sx, address, 3, count, data); }

void SpiRd_Add16(int Sx, int32_t address, int count, std::span<int32_t> data) { SpiRead(Sx, address, 2, count, data); }

void SpiWrEn(int Sx) { SpiOne(Sx, kSpiWrEn); }

void SpiWrDis(int Sx) { SpiOne(Sx, kSpiWrDis); }

int SpiWrPg_Add24(int Sx, int32_t address, int count, std::span<const int32_t> data) {
  if (!SpiCheck(Sx)) return 1;
  SpiWrEn(Sx);
  SpiProgram(Sx, address, 3, count, data);
  return BusyWait(Sx, "SpiWrPg_Add24");
}

int SpiWrPg_Add16(int Sx, int32_t address, int count, std::span<const int32_t> data) {
  // The count is checked before the selector, so 33 bytes are refused even on a valid road.
  if (count < 0 || count > kSpiPage16Max) {
    ErrMsg("SpiWrPg_Add16 - Count out of range: " + std::to_string(count));
    return 1;
  }
  if (!SpiCheck(Sx)) return 1;
  SpiWrEn(Sx);
  SpiProgram(Sx, address, 2, count, data);
  const int result = BusyWait(Sx, "SpiWrPg_Add16");
  // Write disable is sent even after a failed wait, and the wait's result is still returned.
  SpiWrDis(Sx);
  return result;
}

int SpiErase(int Sx, int32_t address) {
  if (!SpiCheck(Sx)) return 1;
  SpiWrEn(Sx);
  // The erase frame is exactly the command plus 3 address bytes.
  std::vector<int32_t> f = Frame(kSpiErase, address, 3, 4);
  TQ27m_SPI(Sx, 4, 0, f);
  return BusyWait(Sx, "SpiErase");
}
