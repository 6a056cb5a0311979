/*
 * Reads and writes an I2C EEPROM through TQ27m_I2C, sending the memory offset as one address byte
 * ahead of the data for sizes up to 256 bytes and as two bytes for larger ones. Writes are split
 * at page boundaries, and after each page the device is probed until it answers again. A read
 * sends the address and then fetches count bytes in one transfer. The text helpers read a clamped
 * number of bytes and show them as hex or as printable characters.
 */
#include "fpga_module/i2c_eeprom.h"

#include <algorithm>
#include <vector>

#include "access/tq27m_i2c_spi.h"
#include "base/numtext.h"
#include "console/msgline.h"

namespace {

constexpr int kOneAddressByteMax = 256;
constexpr int kSmallPage = 8, kPage8K = 32, kLargePage = 64;
constexpr int kSize8K = 8192;

// The address bytes of an offset, most significant first, into f from element 0.
void PutEprAddress(std::vector<int32_t>& f, int size, int64_t offset) {
  // Devices of up to 256 bytes take one address byte and larger ones take two, so offset 0x1234
  // gives 0x12 then 0x34.
  if (I2cEprAddressBytes(size) == 1) {
    f[0] = int32_t(offset & 0xFF);
  } else {
    f[0] = int32_t(offset >> 8 & 0xFF);
    f[1] = int32_t(offset & 0xFF);
  }
}

// Probes until the device answers, at most kEprReadyProbes times in a row.
bool EprReady(int Sx, int bus, int device) {
  // Probes follow one another without a pause; a write cycle that outlasts the probe count makes
  // this return false to the caller.
  for (int i = 0; i < kEprReadyProbes; ++i) {
    int present = 0;
    if (TQ27m_I2cProbe(Sx, bus, device, present) == 1) return true;
  }
  return false;
}

void EprWriteFault() { ErrMsg("I2C WR EEPR wait for EEPROM ready time out!"); }

// count bytes (cut to 0 .. kEprTextMax) read at the offset.
std::vector<int32_t> EprTextBytes(int Sx, int bus, int device, int size, int offset, int count) {
  std::vector<int32_t> b(size_t(std::clamp(count, 0, kEprTextMax)), 0);
  if (!b.empty()) TQ27m_I2cEprRd(Sx, bus, device, size, offset, int(b.size()), b);
  return b;
}

}  // namespace

int I2cEprAddressBytes(int size) { return size <= kOneAddressByteMax ? 1 : 2; }

// Pages are 8 bytes below 8192 bytes, 32 bytes at exactly 8192, and 64 bytes above it.
int I2cEprPageSize(int size) { return size < kSize8K ? kSmallPage : size == kSize8K ? kPage8K : kLargePage; }

void TQ27m_I2cEprWr(int Sx, int bus, int device, int size, int start, int count, std::span<const int32_t> data) {
  const int page = I2cEprPageSize(size), head = I2cEprAddressBytes(size);
  // count is cut to the span's size so that the copy never reads past data.
  int remaining = std::min(count, int(std::min(data.size(), size_t(INT32_MAX))));
  int64_t offset = start;
  int from = 0;
  std::vector<int32_t> f(size_t(head + page), 0);
  while (remaining >= 1) {
    // The last offset of the page that holds offset: with 32-byte pages, offset 0x45 gives 0x5F,
    // so this chunk writes at most 27 bytes and the next one starts on a page boundary.
    const int64_t pageEnd = (page - 1) | offset;
    const int n = int(std::min<int64_t>(remaining, pageEnd - offset + 1));
    PutEprAddress(f, size, offset);
    for (int i = 0; i < n; ++i) f[size_t(head + i)] = data[size_t(from + i)] & 0xFF;
    int status = 0;
    TQ27m_I2C(Sx, bus, device, head + n, 0, status, std::span<int32_t>(f.data(), size_t(head + n)));
    // A failed transfer or a device that stays busy is reported on the error line, and the loop
    // still goes on with the next page.
    if (status != 0) EprWriteFault();
    offset += n;
    from += n;
    remaining -= n;
    if (!EprReady(Sx, bus, device)) EprWriteFault();
  }
}

void TQ27m_I2cEprRd(int Sx, int bus, int device, int size, int offset, int count, std::span<int32_t> data) {
  const int head = I2cEprAddressBytes(size);
  const int n = std::max(count, 0);
  // The buffer is at least head long because the address goes into it even for count 0; the same
  // buffer then receives the bytes read.
  std::vector<int32_t> f(size_t(std::max(n, head)), 0);
  PutEprAddress(f, size, offset);
  int status = 0;
  TQ27m_I2C(Sx, bus, device, head, n, status, f);
  std::copy_n(f.begin(), std::min(size_t(n), data.size()), data.begin());
}

void TQ27m_I2cEprRdHex(int Sx, int bus, int device, int size, int offset, int count, std::string& text) {
  text.clear();
  for (int32_t b : EprTextBytes(Sx, bus, device, size, offset, count)) text += HexByte(b) + " ";
}

void TQ27m_I2cEprRdStr(int Sx, int bus, int device, int size, int offset, int count, std::string& text) {
  text.clear();
  for (int32_t b : EprTextBytes(Sx, bus, device, size, offset, count)) {
    const int c = b & 0xFF;
    // Codes below 32 show as a dot; every other byte is appended as its character.
    text += c > 31 ? char(c) : '.';
  }
}
