/*
 * Builds I2C and SPI requests in gUdpBuf from the low bytes of data, sends them with UdpSend and
 * copies the read bytes back into data. CountsFit refuses counts before anything is written.
 * FirstWritten and FirstRead format the first five bytes of each direction for the error report.
 */
#include "access/udp_bus.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "access/settings.h"
#include "access/udp_cmd.h"
#include "base/numtext.h"
#include "console/msgline.h"

namespace {

// The first five bytes to write, each in 2 digits followed by a blank.
std::string FirstWritten(std::span<const int32_t> data) {
  std::string s;
  for (size_t i = 0; i < 5 && i < data.size(); ++i) s += HexByte(data[i]) + " ";
  return s;
}

// Reply bytes from..from + 4 in the same form.
std::string FirstRead(int from) {
  std::string s;
  for (int i = from; i < from + 5; ++i) s += HexByte(G.gUdpBuf(i)) + " ";
  return s;
}

bool CountsFit(int writeCount, int readCount, int most, size_t dataSize) {
  // A count passes when it lies in 0..most and data has room for it.
  auto ok = [&](int n) { return n >= 0 && n <= most && size_t(n) <= dataSize; };
  return ok(writeCount) && ok(readCount);
}

}  // namespace

void UI2C(int bus, int address, int writeCount, int readCount, int& err, std::span<int32_t> data) {
  if (!CountsFit(writeCount, readCount, 255, data.size())) {
    err = 1;
    ErrMsg("UI2C - Count out of range");
    return;
  }
  UdpSetCode(UdpCmd::I2c);
  UdpPutBe(4, uint8_t(bus), 1);
  // Example: device address 0xA0 goes out as 0x50.
  UdpPutBe(5, uint8_t(address) >> 1, 1);
  UdpPutBe(6, uint64_t(writeCount), 1);
  UdpPutBe(7, uint64_t(readCount), 1);
  UdpPutBe(8, readCount != 0 ? 1 : 0, 1);
  for (int i = 0; i < writeCount; ++i) G.gUdpBuf(9 + i) = uint8_t(data[size_t(i)]);
  // The reply has the status in byte 0 and the read bytes from byte 1, hence readCount + 1.
  const int result = UdpSend(writeCount + 9, readCount + 1, G.gUdpTimeoutMs);
  const int status = G.gUdpBuf(0);
  err = (status != 0 || result <= 0) ? 1 : 0;
  // An empty transfer is a probe, so its failure sets err without a report.
  if (err == 1 && (writeCount != 0 || readCount != 0)) {
    char bus_[12];
    std::snprintf(bus_, sizeof bus_, "%X", unsigned(bus));
    ErrMsg("UI2C Error " + HexByte(result) + "." + HexByte(status) + " -" + " Bus:" + bus_ +
           " Add:" + HexByte(address) + " nwr:" + std::to_string(writeCount) + " dw: " + FirstWritten(data) +
           " nrd:" + std::to_string(readCount) + " dr: " + FirstRead(1));
  }
  // Only bytes that came back are copied: readCount 3 with result 2 copies one byte.
  for (int i = 0; i < std::min(readCount, result - 1); ++i) data[size_t(i)] = G.gUdpBuf(1 + i);
}

void USpi(int writeCount, int readCount, int& err, std::span<int32_t> data) {
  if (!CountsFit(writeCount, readCount, UdpCmd::kMaxData, data.size())) {
    err = 1;
    ErrMsg("USpi - Count out of range");
    return;
  }
  UdpSetCode(UdpCmd::Spi);
  UdpPutBe(4, uint64_t(writeCount), 2);
  UdpPutBe(6, uint64_t(readCount), 2);
  for (int i = 0; i < writeCount; ++i) G.gUdpBuf(9 + i) = uint8_t(data[size_t(i)]);
  // SPI read bytes start at reply byte 4, so the limit is readCount + 4.
  const int result = UdpSend(writeCount + 9, readCount + 4, G.gUdpTimeoutMs);
  const int status = G.gUdpBuf(0);
  err = (status != 0 || result <= 0) ? 1 : 0;
  if (err == 1 && (writeCount != 0 || readCount != 0))
    ErrMsg("USpi Error " + HexByte(result) + "." + HexByte(status) + "." + HexByte(G.gUdpBuf(1)) + " -" +
           " nwr:" + std::to_string(writeCount) + " dw: " + FirstWritten(data) + " nrd:" + std::to_string(readCount) +
           " dr: " + FirstRead(4));
  // Same rule as for I2C, offset by the four leading reply bytes.
  for (int i = 0; i < std::min(readCount, result - 4); ++i) data[size_t(i)] = G.gUdpBuf(4 + i);
}
