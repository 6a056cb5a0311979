// The bridge from an SDI I/O board PIC's debug mode (sdi_debug.h; the caller puts the PIC
// there first) to the I2C buses and SPI chips of its board, on either serial layer:
//   ESC 0x0A bus flags W [address AND 0xFE] <data> R [address OR 1]
//        one I2C transaction. Flags: bit 0 the write address is sent, bit 1 a write
//        phase, bit 2 the read address is sent, bit 3 a read phase. W counts the data
//        bytes and the write address; the read address goes only with R not 0. The PIC
//        answers R + 1 bytes: a status (0 the device acknowledged, 1 not), then the R
//        bytes read.
//   ESC 0x00 n <n bytes>   n bytes out to the board's SPI chain, n bytes back
//   ESC 0x0E n <n bytes>   the same for SPI command words
// Counts travel as single bytes. Each request is sent with the receive FIFO checked
// first, and its answer awaited (not quiet) with G.gSerTimeout.
//
// Device addresses are in their 8-bit form. Byte data travel in arrays of 32-bit
// integers from element 0, one byte an element: elements an array lacks go out as 0,
// answer bytes beyond it are dropped, answer bytes that did not come read 0.
//
// A transaction's status is the PIC's, or kI2cNoReply when its answer did not come
// whole (the serial layer has shown the fault): a silent PIC never passes for a device
// that acknowledged.
#pragma once
#include <cstdint>
#include <span>

#include "pic/sdi_link.h"

inline constexpr int kI2cAck = 0, kI2cNak = 1, kI2cNoReply = -1;

// One I2C bus behind a PIC: the Zulp layer's by selector and bus number, the Tulp
// layer's on G.gTulpCh and the bus G.gTulpI2cBus holds when it is made.
struct SdiI2c {
  SdiLink link;
  int bus = 0;
};
inline SdiI2c ZulpI2c(int Sx, int bus) { return {ZulpLink(Sx), bus}; }
SdiI2c TulpI2c();

// The operations, written once for both layers.
void BridgeI2cCmd(const SdiI2c& i2c, int address, int W, int writeAddress, int writePhase, int R, int readAddress,
                  int readPhase, std::span<int32_t> data, int& status);
// All four flags; status 1 shows "I2C error  Add" + address + " Bus" + bus (Zulp) or
// "I2C error " + address (Tulp), in 2 hexadecimal digits each.
void BridgeI2cXfer(const SdiI2c& i2c, int address, int W, int R, std::span<int32_t> data);
void BridgeI2cRaw(const SdiI2c& i2c, int address, int W, int R, int& status, std::span<int32_t> data);
void BridgeI2cRd(const SdiI2c& i2c, int address, int reg, int n, std::span<int32_t> data);
void BridgeI2cRmw(const SdiI2c& i2c, int address, int reg, int mask, int value);
void BridgeI2cProbe(const SdiI2c& i2c, int address, int& present);
// command 0x00 or 0x0E.
void BridgeSpi(const SdiLink& link, int command, int n, std::span<const int32_t> send, std::span<int32_t> receive);

// Zulp layer. Zulp_I2cCmd: one transaction with the flags given (0 or 1 each), W data
// bytes from data, R bytes back into data; no message.
void Zulp_I2cCmd(int Sx, int bus, int address, int W, int writeAddress, int writePhase, int R, int readAddress,
                 int readPhase, std::span<int32_t> data, int& status);
// All four flags set, status 1 reported.
void Zulp_I2cXfer(int Sx, int bus, int address, int W, int R, std::span<int32_t> data);
// All four flags set, no message.
void Zulp_I2cRaw(int Sx, int bus, int address, int W, int R, int& status, std::span<int32_t> data);
// Register reg, then n bytes read into data.
void Zulp_I2cRd(int Sx, int bus, int address, int reg, int n, std::span<int32_t> data);
// new = (old AND NOT mask) OR (value AND mask); mask 0xFF writes without reading. The
// write goes out also when the read failed.
void Zulp_I2cRmw(int Sx, int bus, int address, int reg, int mask, int value);
// The address alone (flags 0x03, no data, R 0): present 1 when it acknowledged. No message.
void Zulp_I2cProbe(int Sx, int bus, int address, int& present);
void Zulp_SPI_Xfer(int Sx, int n, std::span<const int32_t> send, std::span<int32_t> receive);
void Zulp_SpiCmd(int Sx, int n, std::span<const int32_t> send, std::span<int32_t> receive);

// Tulp layer: the same on G.gTulpCh, the bus byte from G.gTulpI2cBus, which the menus
// of other subsystems set and read through these two.
void Tulp_SetI2cBus(int bus);
int Tulp_I2cBus();
void Tulp_I2cCmd(int address, int W, int writeAddress, int writePhase, int R, int readAddress, int readPhase,
                 std::span<int32_t> data, int& status);
void Tulp_I2cXfer(int address, int W, int R, std::span<int32_t> data);
void Tulp_I2cRaw(int address, int W, int R, int& status, std::span<int32_t> data);
void Tulp_I2cRd(int address, int reg, int n, std::span<int32_t> data);
void Tulp_I2cRmw(int address, int reg, int mask, int value);
void Tulp_I2cProbe(int address, int& present);
void Tulp_SPI_Xfer(int n, std::span<const int32_t> send, std::span<int32_t> receive);
void Tulp_SpiCmd(int n, std::span<const int32_t> send, std::span<int32_t> receive);
