// The FPGA UARTs of the host board and the two codec base boards, reached as registers
// behind legacy I/O port pairs, and the command line of the VSC7420 Ethernet switch that
// such a UART can lead to.
//
//   UART 1 (host board)          port 0x352 (index at 0x353), register base r0 = 0x00
//   UART 2 (codec base board 1)  port 0x310 (index at 0x311), r0 = 0x30
//   UART 3 (codec base board 2)  port 0x312 (index at 0x313), r0 = 0x30
//
// Register r0 + k is selected by writing r0 + k to the index port, then read or written
// at the data port: + 0 / + 1 baud divisor low / high byte, + 2 read status (bit 0
// transmitter ready) or write a byte to send, + 3 written 1 (line set-up), + 4 read the
// next received byte, + 5 read bits 6-0 the number of bytes waiting, + 6 written 0xFF.
// Speed mode (mode AND 0xF) = 1 selects 115200 baud (divisor 1085), any other 9600
// (13021).
//
// Every wait here is bounded: a transmitter that never gets ready is reported and the
// transfer ends with nothing received; the prompt wait and the receive flush end after
// a total time even against a port that keeps sending.
#pragma once
#include <cstdint>
#include <span>
#include <string>

// The size of the shared transfer buffer of SerSendRecv: longer texts are refused,
// longer replies cut.
inline constexpr int kSerBufSize = 1024;

// One transfer on UART 1 to 3: each UART is set up for the mode of the first transfer
// made on it (later modes do not change it). Waits until the transmitter is ready,
// sends bytes 0 to nTx - 1 of buffer and waits until they have gone; then, when nRx > 0,
// takes what has arrived without waiting, at most nRx bytes, into buffer from byte 0,
// and sets nRx to the count taken. Another UART number shows "Invalid serial port #
// supplied" and moves nothing. nTx beyond the buffer is refused; nRx is cut to it.
void SerXfer(int uart, int mode, int nTx, int& nRx, std::span<uint8_t> buffer);

// SerXfer through the shared 1024-byte buffer: when nTx is not 0 the text is copied in
// (nTx of its bytes are sent); when nRx comes back non-zero, text becomes the bytes
// received. A text longer than the buffer is refused ("SerSendRecv - Text too long: ")
// with nothing sent and nRx 0.
void SerSendRecv(int uart, int mode, int nTx, int& nRx, std::string& text);

// Drains the receiver: every 50 ms takes up to 64 bytes until nothing came. A port that
// is still sending after 10 s is reported ("SerFlush - Port keeps sending").
void SerFlush(int uart, int mode);

// Sends a switch command line (115200 baud) and shows the reply chunks on the current
// line until one holds the prompt ">". Each chunk restarts the count of 10 ms polls;
// (timeoutMs + 9) / 10 empty polls in a row (rounded half to even) end with
// "SendVSC7XXXCmd Timeout!" (not shown when quiet), and so does a reply that brings no
// prompt within timeoutMs + 30 s in all.
void SendVSC7XXXCmd(const std::string& command, int uart, int timeoutMs, int quiet);

// Prints what a device sent: carriage return to column 1, line feed to the next line,
// other control characters dropped.
void SerPrint(const std::string& text);

// Every UART back to "not set up" (program start).
void ResetHostUartState();
