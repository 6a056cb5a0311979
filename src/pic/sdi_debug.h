// The debug mode of the SDI I/O board PICs. The application enters it on command 3
// ("DEBUG") at 115200 baud; there the PIC reads raw escape commands: ESC (0x1B), a
// command byte and its argument bytes, no frame, no count, no checksum; a command that
// answers sends a fixed number of bytes and no acknowledge.
//   ESC 0x01 v / 0x04 v / 0x07 v   direction register of port A / B / C
//   ESC 0x02 v / 0x05 v / 0x08 v   write the output latch of port A / B / C
//   ESC 0x03 / 0x06 / 0x09         read port A / B / C (1 byte)
//   ESC 0x0C 0x18                  the PIC's line to 320000 baud
//   ESC 0x0D                       back to the application at 115200 baud
// The FPGA UART's rate is switched only after the last byte at the old rate has left
// its transmit FIFO.
#pragma once
#include <string>

inline constexpr char kEscCr[] = "\x1B\x0D";  // leave the debug mode

// Port commands: sent with the receive FIFO checked first. Reads wait for one byte
// (not quiet, G.gSerTimeout) and return it, or 0 when none came.
void Zulp_PortA_Dir(int Sx, int value);
void Zulp_PortA_Wr(int Sx, int value);
int Zulp_PortA_Rd(int Sx);
void Zulp_PortB_Dir(int Sx, int value);
void Zulp_PortB_Wr(int Sx, int value);
int Zulp_PortB_Rd(int Sx);
void Zulp_PortC_Dir(int Sx, int value);
void Zulp_PortC_Wr(int Sx, int value);
int Zulp_PortC_Rd(int Sx);
void Tulp_PortA_Dir(int value);
void Tulp_PortA_Wr(int value);
int Tulp_PortA_Rd();
void Tulp_PortB_Dir(int value);
void Tulp_PortB_Wr(int value);
int Tulp_PortB_Rd();
void Tulp_PortC_Dir(int value);
void Tulp_PortC_Wr(int value);
int Tulp_PortC_Rd();

// From the application at 115200 baud to the debug mode at 320000 baud: command 3, ESC
// 0x0C 0x18, 10 ms, the transmit FIFO drained, 10 ms, the UART to 320000 baud. While the
// FIFO still holds bytes, each of up to 1001 status reads shows "Zulp_EnterDebug - Wait
// due to FIFO not empty, Sx=0x" and Sx (waiting for a key).
void Zulp_EnterDebug(int Sx);
// Back to the application at 115200 baud: ESC CR, 10 ms, the same drain ("Zulp_ExitDebug
// - Wait ..."), 10 ms, the UART to 115200 baud.
void Zulp_ExitDebug(int Sx);

// The link check: reads port A in debug mode and compares it with the value the board
// type fixes: 4 (DS) 0x1C at 320000 baud, 3 (LMH) 0xAB at 320000 baud (the PIC is
// expected in debug mode already), 2 (GS) low nibble 8 at 115200 baud after the board
// information, whose type replaces the caller's, and command 3. Up to 4 reads; result 1
// on a match, else 0 with "<layer>_DS/GS/LMH Read PIC PA not ok " and the last byte on
// row 24 for 0.5 s. Another type shows "<layer>_Chk_Com - Board Type not managed!" and
// the type for 0.5 s and leaves result as it was. The Tulp form also prints the board's
// description for type 2.
void Zulp_Chk_Com(int Sx, int& type, int& result);
void Tulp_Chk_Com(int& type, int& result);
