/*
 * Writes, reads, tests, loads and verifies I2C EEPROMs behind a PIC's bridge, on either layer, by
 * way of an SdiI2c. Writes are cut at page boundaries, each preceded by one or two address bytes
 * and followed by acknowledge polling. Reads send the address and take the bytes back into the
 * same buffer. The random test, load and verify are built from those two in chunks of
 * kSdiEprChunk. The Zulp_ and Tulp_ functions only bind the layer.
 */
#include "pic/sdi_eeprom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/numtext.h"
#include "console/files.h"
#include "console/msgline.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "platform/screen.h"

namespace {

constexpr char kNotReady[] = "I2C WR EEPR wait for EEPROM ready time out!";
constexpr int kOneAddressByte = 256;
// 69 elements hold a 64-byte page with two address bytes, the largest write LinkEprWr builds.
constexpr int kWriteBuffer = 69;  // two address bytes, a page of 64, three spare
constexpr uint8_t kCleared = 0xFF;

// Waits until the device acknowledges after a write. A PIC that does not answer ends
// the wait at once: it would cost 1001 time-outs and pass for nothing.
void WaitReady(const SdiI2c& i2c, int address) {
  // Each probe sends the device address alone with no data and asks nothing back. It ends on an
  // acknowledge after at most kSdiEprReadyProbes tries.
  for (int probe = 0; probe < kSdiEprReadyProbes; ++probe) {
    std::array<int32_t, 1> none{};
    int status = 0;
    BridgeI2cCmd(i2c, address, 0, 1, 1, 0, 0, 0, none, status);
    if (status == kI2cAck) return;
    if (status == kI2cNoReply) break;
  }
  // Reached after every probe failed or once the PIC gave no reply.
  ErrMsg(kNotReady);
}

int EprRandomByte() { return int(std::floor(plat::Rnd() * 256)); }

// The file's bytes, or false after "File <name> Not found!".
bool FileBytes(const std::string& fileName, std::vector<uint8_t>& bytes) {
  // A missing file and an unreadable one give the same message.
  if (FileExist(fileName) == 0 || !plat::ReadBytes(fileName, bytes)) {
    ErrMsg("File " + fileName + " Not found!");
    return false;
  }
  return true;
}

}  // namespace

// For example, 0x1000 bytes gives 8, 0x2000 gives 32, and anything larger gives 64.
int EprPageSize(int size) { return size < 0x2000 ? 8 : size == 0x2000 ? 32 : 64; }

void LinkEprWr(const SdiI2c& i2c, int address, int size, int offset, int count, std::span<const int32_t> data) {
  const int page = EprPageSize(size);
  // Devices of up to 256 bytes take one address byte; larger ones take two, high byte first.
  const int head = size <= kOneAddressByte ? 1 : 2;
  std::array<int32_t, kWriteBuffer> buffer{};
  for (int done = 0; done < count;) {
    const int at = offset + done;
    // To the end of the page at most: the device wraps a write inside its page.
    const int n = std::min(count - done, page - (at & (page - 1)));
    if (head == 1) buffer[0] = at & 0xFF;
    else buffer[0] = (at >> 8) & 0xFF, buffer[1] = at & 0xFF;
    for (int i = 0; i < n; ++i)
      buffer[size_t(head + i)] = size_t(done + i) < data.size() ? data[size_t(done + i)] & 0xFF : 0;
    int status = 0;
    // W counts the address bytes together with the data bytes.
    BridgeI2cRaw(i2c, address, n + head, 0, status, buffer);
    // A write that was not acknowledged is reported but the loop goes on to the next page.
    if (status != kI2cAck) ErrMsg(kNotReady);
    done += n;
    // Each page must finish its write cycle before the device takes the next one.
    WaitReady(i2c, address);
  }
}

void LinkEprRd(const SdiI2c& i2c, int address, int size, int offset, int count, std::span<int32_t> data) {
  // At least two elements, so that the address bytes fit even for a count of 0 or 1. The answer
  // then overwrites the buffer from element 0.
  std::vector<int32_t> buffer(size_t(std::max(count, 2)));
  int head = 1;
  if (size <= kOneAddressByte) {
    buffer[0] = offset & 0xFF;
  } else {
    head = 2;
    buffer[0] = (offset >> 8) & 0xFF;
    buffer[1] = offset & 0xFF;
  }
  int status = 0;
  BridgeI2cRaw(i2c, address, head, count, status, buffer);
  // Copies no more than data holds, and nothing for a negative count.
  std::copy_n(buffer.begin(), std::min(size_t(std::max(count, 0)), data.size()), data.begin());
}

void LinkEprRndTest(const SdiI2c& i2c, int address, int size, std::string& result, int& ok) {
  // Bytes past the last whole chunk are neither written nor checked.
  const int blocks = size / kSdiEprChunk;
  int present = 0;
  BridgeI2cProbe(i2c, address, present);
  if (present == 0) {
    result = "Bad I2C Ack Before test";
    return;
  }
  // Reseeding with the same seed replays the same byte sequence, so the check regenerates the
  // expected bytes without storing them.
  const int64_t seed = int64_t(std::floor(plat::Timer() * 10)) & 0x7FFF;
  std::array<int32_t, kSdiEprChunk> block{};
  plat::Randomize(seed);
  for (int b = 0; b < blocks; ++b) {
    for (int32_t& v : block) v = EprRandomByte();
    LinkEprWr(i2c, address, size, b * kSdiEprChunk, kSdiEprChunk, block);
  }
  plat::Randomize(seed);
  int errors = 0;
  for (int b = 0; b < blocks; ++b) {
    LinkEprRd(i2c, address, size, b * kSdiEprChunk, kSdiEprChunk, block);
    for (int32_t v : block)
      if (v != EprRandomByte()) ++errors;
  }
  // The tested area is left filled with 0xFF.
  block.fill(kCleared);
  for (int b = 0; b < blocks; ++b) LinkEprWr(i2c, address, size, b * kSdiEprChunk, kSdiEprChunk, block);
  ok = errors == 0 ? 1 : 0;
  // ok is written only when the test runs, so a failed probe leaves it as it was.
  result = errors == 0 ? " Rnd Write & Verify + Clear OK" : " Rnd Write & Verify Failed - Ner=" + StrZ(errors, 4);
}

void LinkEprLoad(const SdiI2c& i2c, int address, int size, int offset, const std::string& fileName) {
  std::vector<uint8_t> bytes;
  if (!FileBytes(fileName, bytes)) return;
  const int64_t length = int64_t(bytes.size());
  plat::Scr().PrintLine("File length:" + StrS(int32_t(length)));
  // A file that runs past the device's end would wrap onto its start.
  if (length > std::max(size - offset, 0)) {
    ErrMsg(std::string(LinkName(i2c.link)) + "_EprLoad - File too large for the EEPROM: " + fileName);
    return;
  }
  std::array<int32_t, kSdiEprChunk> block{};
  for (int64_t done = 0; done < length; done += kSdiEprChunk) {
    // The last chunk may be short, and only its n bytes are written.
    const int n = int(std::min<int64_t>(kSdiEprChunk, length - done));
    for (int i = 0; i < n; ++i) block[size_t(i)] = bytes[size_t(done + i)];
    LinkEprWr(i2c, address, size, offset + int(done), n, block);
  }
}

void LinkEprVerify(const SdiI2c& i2c, int address, int size, int offset, const std::string& fileName) {
  std::vector<uint8_t> bytes;
  if (!FileBytes(fileName, bytes)) return;
  int errors = 0;
  std::array<int32_t, kSdiEprChunk> block{};
  for (size_t done = 0; done < bytes.size(); done += kSdiEprChunk) {
    const int n = int(std::min<size_t>(kSdiEprChunk, bytes.size() - done));
    const int at = offset + int(done);
    LinkEprRd(i2c, address, size, at, n, block);
    for (int i = 1; i <= n; ++i) {
      if (block[size_t(i - 1)] == bytes[done + size_t(i - 1)]) continue;
      // The position shown is the chunk start plus i with i counted from 1, so a mismatch in a
      // chunk's first byte shows as at + 1.
      ErrMsg("Verify failed @offset " + StrS(at + i));
      ++errors;
    }
  }
  // Every mismatch has already been listed; this summary comes once after the whole file.
  if (errors > 0) ErrMsg("Verify EEPROM failed!");
}

void Zulp_EprWr(int Sx, int bus, int address, int size, int offset, int count, std::span<const int32_t> data) {
  LinkEprWr(ZulpI2c(Sx, bus), address, size, offset, count, data);
}
void Zulp_EprRd(int Sx, int bus, int address, int size, int offset, int count, std::span<int32_t> data) {
  LinkEprRd(ZulpI2c(Sx, bus), address, size, offset, count, data);
}
void Zulp_EprRndTest(int Sx, int bus, int address, int size, std::string& result, int& ok) {
  LinkEprRndTest(ZulpI2c(Sx, bus), address, size, result, ok);
}
void Zulp_EprLoad(int Sx, int bus, int address, int size, int offset, const std::string& fileName) {
  LinkEprLoad(ZulpI2c(Sx, bus), address, size, offset, fileName);
}
void Zulp_EprVerify(int Sx, int bus, int address, int size, int offset, const std::string& fileName) {
  LinkEprVerify(ZulpI2c(Sx, bus), address, size, offset, fileName);
}

void Tulp_EprWr(int address, int size, int offset, int count, std::span<const int32_t> data) {
  LinkEprWr(TulpI2c(), address, size, offset, count, data);
}
void Tulp_EprRd(int address, int size, int offset, int count, std::span<int32_t> data) {
  LinkEprRd(TulpI2c(), address, size, offset, count, data);
}
void Tulp_EprRndTest(int address, int size, std::string& result, int& ok) {
  LinkEprRndTest(TulpI2c(), address, size, result, ok);
}
void Tulp_EprLoad(int address, int size, int offset, const std::string& fileName) {
  LinkEprLoad(TulpI2c(), address, size, offset, fileName);
}
void Tulp_EprVerify(int address, int size, int offset, const std::string& fileName) {
  LinkEprVerify(TulpI2c(), address, size, offset, fileName);
}
