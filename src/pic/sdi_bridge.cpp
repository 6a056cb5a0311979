/*
 * Builds ESC-framed bridge requests for I2C and SPI through the board PIC, sends each and reads a
 * fixed-length answer through Exchange. BridgeI2cCmd is the only I2C request builder. Raw, Xfer,
 * Rd, Rmw and Probe build on it in turn, adding the error message, register addressing,
 * read-modify-write and presence tests. The Tulp layer's bus lives in G.gTulpI2cBus:
 * Tulp_SetI2cBus writes it and each TulpI2c call reads it, while Zulp entry points take the bus on
 * every call. The two SPI commands share BridgeSpi.
 */
#include "pic/sdi_bridge.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "pic/settings.h"
#include "base/numtext.h"
#include "console/msgline.h"

namespace {

// The command byte that follows ESC in each request.
constexpr char kCmdI2c = 0x0A, kCmdSpiXfer = 0x00, kCmdSpiCmd = 0x0E;
// Passed for each of the four flags; BridgeI2cCmd only tests it for non-zero.
constexpr int kAllFlags = 1;  // each of the four flags of a whole transaction

// How each layer reports a transaction the device did not acknowledge.
struct I2cErrorForm {
  const char* head;
  // The Zulp form appends the bus number, the Tulp form does not.
  bool withBus;
};
constexpr I2cErrorForm kZulpI2cError{"I2C error  Add", true}, kTulpI2cError{"I2C error ", false};

// Out-of-range indexes, negatives included since they convert to huge size_t values, read 0; each
// value is masked to a byte.
int ElementAt(std::span<const int32_t> data, int i) { return size_t(i) < data.size() ? data[size_t(i)] & 0xFF : 0; }

// Sends a request and takes its answer of count bytes; false when it did not come whole.
bool Exchange(const SdiLink& link, const std::string& request, int count, std::string& answer) {
  // The receive error is kept only for the result; a short answer also counts as not whole.
  LinkPrint(link, 0, request);
  int error = 0;
  LinkWait(link, 0, count, G.gSerTimeout, answer, error);
  return error == 0 && int(answer.size()) >= count;
}

}  // namespace

// The bus is read on every call, so Tulp_SetI2cBus changes all Tulp I2C calls that follow.
SdiI2c TulpI2c() { return {TulpLink(), G.gTulpI2cBus}; }

void Tulp_SetI2cBus(int bus) { G.gTulpI2cBus = bus; }
int Tulp_I2cBus() { return G.gTulpI2cBus; }

void BridgeI2cCmd(const SdiI2c& i2c, int address, int W, int writeAddress, int writePhase, int R, int readAddress,
                  int readPhase, std::span<int32_t> data, int& status) {
  // Flag bits: 0 write address, 1 write phase, 2 read address, 3 read phase, e.g. all four set
  // give 1 | 2 | 4 | 8 = 15.
  const int wa = writeAddress != 0, ra = readAddress != 0;
  const int flags = wa | (writePhase != 0) << 1 | ra << 2 | (readPhase != 0) << 3;
  // The write count includes the address byte when one is sent, e.g. W = 1 with a write address
  // sends a count of 2.
  std::string request{kSdiEsc, kCmdI2c, char(i2c.bus & 0xFF), char(flags), char((W + wa) & 0xFF)};
  // The device address with bit 0 cleared for writing.
  if (wa) request += char(address & 0xFE);
  for (int i = 0; i < W; ++i) request += char(ElementAt(data, i));
  request += char(R & 0xFF);
  // The read address, bit 0 set, goes out only when there are bytes to read.
  if (ra && R != 0) request += char((address | 1) & 0xFF);
  std::string answer;
  // The answer is one status byte followed by R data bytes.
  const bool whole = Exchange(i2c.link, request, R + 1, answer);
  // When the answer is short the status is kI2cNoReply, yet any read bytes that did come are still
  // copied below.
  status = whole ? AnswerAt(answer, 0) : kI2cNoReply;
  // Read bytes overwrite the start of the same span that held the write bytes, and never go past
  // its end.
  for (int i = 0; i < R && size_t(i) < data.size(); ++i) data[size_t(i)] = AnswerAt(answer, size_t(i) + 1);
}

void BridgeI2cRaw(const SdiI2c& i2c, int address, int W, int R, int& status, std::span<int32_t> data) {
  BridgeI2cCmd(i2c, address, W, kAllFlags, kAllFlags, R, kAllFlags, kAllFlags, data, status);
}

void BridgeI2cXfer(const SdiI2c& i2c, int address, int W, int R, std::span<int32_t> data) {
  int status = 0;
  BridgeI2cRaw(i2c, address, W, R, status, data);
  // Only a NAK shows a message; no reply and other statuses stay silent here.
  if (status != kI2cNak) return;
  const I2cErrorForm& form = i2c.link.tulp ? kTulpI2cError : kZulpI2cError;
  // Example: address 0x50 on Zulp bus 2 shows "I2C error  Add50 Bus02", on Tulp "I2C error 50".
  std::string text = form.head + Hex(uint32_t(address & 0xFF), 2);
  if (form.withBus) text += " Bus" + Hex(uint32_t(i2c.bus & 0xFF), 2);
  ErrMsg(text);
}

void BridgeI2cRd(const SdiI2c& i2c, int address, int reg, int n, std::span<int32_t> data) {
  // The buffer has at least one element so that reg fits even when n is 0; reg goes out as the one
  // write byte and the read bytes then overwrite it.
  std::vector<int32_t> buffer(size_t(std::max(n, 1)));
  buffer[0] = reg;
  BridgeI2cXfer(i2c, address, 1, n, buffer);
  // Copies min(n, data.size()) bytes; a negative n copies none.
  std::copy_n(buffer.begin(), std::min(size_t(std::max(n, 0)), data.size()), data.begin());
}

void BridgeI2cRmw(const SdiI2c& i2c, int address, int reg, int mask, int value) {
  std::array<int32_t, 2> bytes{reg, value};
  // A full mask writes value as it stands, with no read first.
  if ((mask & 0xFF) != 0xFF) {
    std::array<int32_t, 1> old{};
    BridgeI2cRd(i2c, address, reg, 1, old);
    // Example: mask 0x0F, old 0xA5 and value 0x3C give (0xA5 & 0xF0) | (0x3C & 0x0F) = 0xAC.
    bytes[1] = (old[0] & (mask ^ 0xFF)) | (value & mask);
  }
  BridgeI2cXfer(i2c, address, 2, 0, bytes);
}

void BridgeI2cProbe(const SdiI2c& i2c, int address, int& present) {
  std::array<int32_t, 1> none{};
  int status = 0;
  // Write address and write phase only, no data and no read, so flags are 3 and the answer is just
  // the status byte.
  BridgeI2cCmd(i2c, address, 0, 1, 1, 0, 0, 0, none, status);
  // Only an ACK counts as present; a NAK or no reply give 0.
  present = status == kI2cAck ? 1 : 0;
}

void BridgeSpi(const SdiLink& link, int command, int n, std::span<const int32_t> send, std::span<int32_t> receive) {
  // n is masked to a byte in the request, while the loops below use it whole.
  std::string request{kSdiEsc, char(command), char(n & 0xFF)};
  for (int i = 0; i < n; ++i) request += char(ElementAt(send, i));
  std::string answer;
  // Whether the answer came whole is ignored; missing bytes read 0 in receive.
  Exchange(link, request, n, answer);
  for (int i = 0; i < n && size_t(i) < receive.size(); ++i) receive[size_t(i)] = AnswerAt(answer, size_t(i));
}

void Zulp_I2cCmd(int Sx, int bus, int address, int W, int writeAddress, int writePhase, int R, int readAddress,
                 int readPhase, std::span<int32_t> data, int& status) {
  // Each Zulp entry point builds its SdiI2c from Sx and bus on the call.
  BridgeI2cCmd(ZulpI2c(Sx, bus), address, W, writeAddress, writePhase, R, readAddress, readPhase, data, status);
}
void Zulp_I2cXfer(int Sx, int bus, int address, int W, int R, std::span<int32_t> data) {
  BridgeI2cXfer(ZulpI2c(Sx, bus), address, W, R, data);
}
void Zulp_I2cRaw(int Sx, int bus, int address, int W, int R, int& status, std::span<int32_t> data) {
  BridgeI2cRaw(ZulpI2c(Sx, bus), address, W, R, status, data);
}
void Zulp_I2cRd(int Sx, int bus, int address, int reg, int n, std::span<int32_t> data) {
  BridgeI2cRd(ZulpI2c(Sx, bus), address, reg, n, data);
}
void Zulp_I2cRmw(int Sx, int bus, int address, int reg, int mask, int value) {
  BridgeI2cRmw(ZulpI2c(Sx, bus), address, reg, mask, value);
}
void Zulp_I2cProbe(int Sx, int bus, int address, int& present) { BridgeI2cProbe(ZulpI2c(Sx, bus), address, present); }
void Zulp_SPI_Xfer(int Sx, int n, std::span<const int32_t> send, std::span<int32_t> receive) {
  BridgeSpi(ZulpLink(Sx), kCmdSpiXfer, n, send, receive);
}
void Zulp_SpiCmd(int Sx, int n, std::span<const int32_t> send, std::span<int32_t> receive) {
  BridgeSpi(ZulpLink(Sx), kCmdSpiCmd, n, send, receive);
}

void Tulp_I2cCmd(int address, int W, int writeAddress, int writePhase, int R, int readAddress, int readPhase,
                 std::span<int32_t> data, int& status) {
  // The Tulp entry points use the bus stored by Tulp_SetI2cBus.
  BridgeI2cCmd(TulpI2c(), address, W, writeAddress, writePhase, R, readAddress, readPhase, data, status);
}
void Tulp_I2cXfer(int address, int W, int R, std::span<int32_t> data) { BridgeI2cXfer(TulpI2c(), address, W, R, data); }
void Tulp_I2cRaw(int address, int W, int R, int& status, std::span<int32_t> data) {
  BridgeI2cRaw(TulpI2c(), address, W, R, status, data);
}
void Tulp_I2cRd(int address, int reg, int n, std::span<int32_t> data) { BridgeI2cRd(TulpI2c(), address, reg, n, data); }
void Tulp_I2cRmw(int address, int reg, int mask, int value) { BridgeI2cRmw(TulpI2c(), address, reg, mask, value); }
void Tulp_I2cProbe(int address, int& present) { BridgeI2cProbe(TulpI2c(), address, present); }
void Tulp_SPI_Xfer(int n, std::span<const int32_t> send, std::span<int32_t> receive) {
  BridgeSpi(TulpLink(), kCmdSpiXfer, n, send, receive);
}
void Tulp_SpiCmd(int n, std::span<const int32_t> send, std::span<int32_t> receive) {
  BridgeSpi(TulpLink(), kCmdSpiCmd, n, send, receive);
}
