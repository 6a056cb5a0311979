// General host mailbox commands: the host I2C transfer, one command to the codec boards
// of several modules at once, the codec stop built on it, and a group of commands that
// nothing in the program calls but that the host processor still knows.
#pragma once
#include <cstdint>
#include <span>

// One I2C transfer on a host bus (code 0x90): the low bytes of the first write-count
// elements of data are sent, then read-count bytes come back into data from element 0;
// status = the handshake byte. The wait does not evaluate the status. Counts are cut to
// 0..255 and to what the array holds.
void I2cCmd(int bus, int address, int writeCount, int readCount, int& status, std::span<int32_t> data);

// One command of size bytes (the low bytes of the data elements) to the codec modules of
// the mask (code 0x72), waited for timeout + 10 ms. Sizes above 512 are refused
// ("WrCmdNMM Size Ovfl: "); a module of the mask that reports an error byte gives the
// "WrCmdNMM Cmd:" report.
void WrCmdNMM(int mask, int size, std::span<const int32_t> data, int timeout);
// The same for the IP module tests: modules 0 to 5 only.
void WrCmdNMM2(int mask, int size, std::span<const uint8_t> data, int timeout);

// Stops the codecs of the modules of the mask; VcodStopAll those of gMod0 to gMod1.
void VcodStop(int mask);
void VcodStopAll();

// Commands without callers; each waits 100 ms with the status check.
void QmmCmd0E(int b2, int b3, int b4, int b5);
void QmmCmd8D(int b2, int b3);
// flag not 0: bytes 4 to 63 = the low bytes of the first 60 elements of data.
void QmmCmd91(int flag, std::span<const int32_t> data);
// count = byte 8; when it is not 0, bytes 16 to 76 go into the first 61 elements.
void QmmCmdD0(int flag, int& count, std::span<int32_t> data);
void QmmCmdD1(int b2);
void QmmCmdD2(int b3, int value16);
int QmmCmdD3();
void QmmCmdD4(int b2);
