// The byte-wide FPGA UARTs to the PICs of the FPGA modules, reached as indexed registers
// of legacy ports (index to the port's index byte, then the data byte).
//
// Codec-board path: the UART of the codec module selected by VSelMod, on its base board's
// port G.gSelModPort (0x310 for modules 0-3, 0x312 for 4-7) at registers 32 + 4u to
// 35 + 4u, u = G.gSelModIdx:
//   32 + 4u  read: bit 1 transmitter busy          write: next byte to send
//   33 + 4u  read: bits 0-6 bytes waiting, bit 7 overflow   write 0x81: receiver reset
//   34 + 4u  read: non-zero = framing error        write 1: clear it; 2: control value
//   35 + 4u  read: next received byte
// Host-board path: a UART of eight registers from base B (32 TQ27Q, 40 TQ27L) on the
// host board's port (G.gQ4mIoBase):
//   B + 0, B + 1  baud divisor low, high byte       B + 2  read: bit 1 busy; write: byte
//   B + 3  write 1: last step of the set-up         B + 4  read: next received byte
//   B + 5  read: bits 0-6 bytes waiting, bit 7 an error is flagged
//   B + 6  read: bit 0 framing error, bit 7 overflow; write 0xC1: clear the errors
//
// Texts are byte strings, character i is byte i. A receive takes exactly count bytes;
// its time-out (ms) limits the silence between arrivals, polled every 10 ms; 0 makes a
// single poll. With quiet non-zero no message is shown, the error (0 good, 1 failed) is
// set all the same. Nothing retries.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The PICs' line: 9600 baud from the host board FPGA's 125 MHz clock.
inline constexpr int kPicUartClockHz = 125000000;
inline constexpr int kPicUartBaud = 9600;
// UART bases of the host-board path.
inline constexpr int kPicxBaseTq27q = 32;
inline constexpr int kPicxBaseTq27l = 40;

// Codec-board path, on the module VSelMod selected.
void TQ27n_PicUartReset();
// The control value the codec-board detection writes to each module position.
void TQ27n_PicUartCtl();
void PicRdTxStatus(int& status);
void PicRdRxStatus(int& status);
void PicSendStr(const std::string& text);
void PicRcv(int count, int timeout, std::string& text, int quiet, int& error);

// Host-board path on a port and UART base; neither is changed.
void Picx_UartInit(int clockHz, int baud, int port, int base);
void Picx_UartReset(int port, int base);
void Picx_UartCtl(int port, int base);
void UartSendStr(int port, int base, const std::string& text);
void UartRcvStr(int port, int base, int count, int timeout, std::string& text, int quiet, int& error);
// The same receive into a byte buffer (cleared, then the bytes received in order).
void UartRcvBuf(int port, int base, int count, int timeout, int quiet, int& error, std::vector<uint8_t>& buffer);
