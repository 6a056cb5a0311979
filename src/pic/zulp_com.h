// The serial channels to the SDI I/O board PICs, chosen by the module selector Sx: the
// byte layer under the framed commands. The UART lies in an FPGA and is reached by the
// selector's road (low byte 0 to 3):
//   0, 2  layout A in the codec module of bits 11-8 (group, bits 15-12, 1: the MON
//         instance at 0x13A0, else PGM at 0x1380; one divisor at 0x13BC for both)
//   1     layout B in the host board (group 1: PCIE at 0x2E020, else SDTI at 0x2E010)
//   3     layout B at 0x1380 of the module the UDP road reaches
// Layout A: +0 TX data, +4 TX control, +8 RX data (write 0x81: empty the FIFO, clear
// the overflow), +0xC RX status (bits 0-6 waiting, 7 overflow, 8 framing; write 1: clear
// the framing error). Layout B: +0 divisor, +4 TX data / TX status (bit 0 empty), +8 RX
// data, +0xC RX status (bits 0-6 waiting, 8 framing, 15 overflow) / control (0xC100
// reset, 0xC000 after an overflow, 0x0100 after a framing error).
// The UARTs count 100 MHz: divisor = floor(100000000 / baud + 0.5).
//
// Texts are byte strings (character i is byte i). Faults go to the error line and the
// operation carries on; any other low byte of Sx reaches no UART and is refused with
// "<routine> - Invalid value for Sx: 0x" and Sx.
#pragma once
#include <string>

inline constexpr int kSdiClockHz = 100000000;
inline constexpr int kSdiAppBaud = 115200;    // application and bootloader
inline constexpr int kSdiDebugBaud = 320000;  // debug mode

// Serial error numbers of a wait.
inline constexpr int kComTimeout = 1, kComOverflow = 2, kComFraming = 3;

// Sets the divisor of the chosen UART's block, then Zulp_ComReset. A rate of 0 or less
// sets nothing and shows "Zulp_ComIni - Bad baud rate: " and the rate.
void Zulp_ComIni(int Sx, int baud);
// Empties both FIFOs and clears the error flags (layout A: TX control 3, 2, RX data
// 0x81, RX status 1; layout B: 0xC100 to the control).
void Zulp_ComReset(int Sx);
// Layout B: the transmit status (flag bit 1, empty bit 0); layout A has none and reports
// flag 0, empty 1. A refused selector gives flag 0, empty 0.
void Zulp_ComTxStatus(int Sx, int& flag, int& empty);
// Sends the text, one register write per character. With noCheck 0 a receive FIFO that
// holds characters is first reported ("Zulp_Comprint Sx=" ... " - Rcv FIFO not empty
// before WR " and the count) and the UART reset.
void Zulp_ComPrint(int Sx, int noCheck, const std::string& text);
// Collects count characters into text, polling the receive status without pause: up to
// 8 a request on paths 0 and 2, one by one on 1 and 3. Error 0 all arrived, 1 none more
// after 20 x timeout + 2 status reads (path 3: timeout + 2), 2 a receive overflow, 3 a
// framing error (each flag cleared at once; overflow is looked at first). quiet <> 0
// suppresses the messages, never the number. text keeps what arrived also on an error;
// characters beyond count stay in the FIFO.
void Zulp_ComWait(int Sx, int quiet, int count, int timeout, std::string& text, int& error);
// Characters waiting in the receive FIFO (0 to 127).
int Zulp_ComLoc(int Sx);
// Receive monitor: shows every character received as "0x" + 2 hexadecimal digits and a
// blank and writes them to "ComDebug.txt" in the current folder, until a key.
void Zulp_ComLogRx(int Sx);
