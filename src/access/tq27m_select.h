// The module selector Sx: one 16-bit word (of a 32-bit integer) that names the road to an
// FPGA module and the module itself. Every module register, memory, I2C and SPI access
// takes it first.
//
//   bits 3-0   path: 0 codec board from the PC (codec-board mailbox), 1 host board
//              (host mailbox), 2 codec board through the host board's codec tunnel,
//              3 UDP through the host board; 4 the SFP interface board, 5 the QSFP
//              board (named in the display only; 5 also moves the transceiver block)
//   bits 7-4   UDP target: 0; 1 marks a module that UDP does not reach
//   bits 11-8  module 0 to 15; codec modules 0 to 7 (bit 10 base board 2, bits 9-8 the
//              position on the board)
//   bits 15-12 group, carried unchanged (the serial links use it as their UART port)
//
// The access routines serve only the low bytes 0 to 3; any other low byte is refused
// with "<routine> - Invalid value for Sx: 0x" and Sx, and nothing is accessed.
#pragma once
#include <string>

inline constexpr int kSxPathPc = 0;     // codec board from the PC
inline constexpr int kSxPathHost = 1;   // host board mailbox
inline constexpr int kSxPathCodec = 2;  // codec board through the host board
inline constexpr int kSxPathUdp = 3;    // UDP through the host board
inline constexpr int kSxPathQsfp = 5;

inline int SxPath(int Sx) { return Sx & 0xF; }
inline int SxUdp(int Sx) { return Sx >> 4 & 0xF; }
inline int SxModule(int Sx) { return Sx >> 8 & 0xF; }
inline int SxGroup(int Sx) { return Sx >> 12 & 0xF; }
inline int SxMake(int group, int module, int udp, int path) {
  return (group & 0xF) << 12 | (module & 0xF) << 8 | (udp & 0xF) << 4 | (path & 0xF);
}
// Whether the access routines serve the selector (low byte 0 to 3).
inline bool SxServed(int Sx) { return (Sx & 0xFF) <= 3; }

// Sx in hexadecimal for the messages, without leading zeros.
std::string SxHex(int Sx);
// When the selector is not served: "<routine> - Invalid value for Sx: 0x<Sx>" on the
// error line, and false.
bool SxCheck(const char* routine, int Sx);
// That message alone.
void SxRefuse(const char* routine, int Sx);

// Repairs a selector to one that reaches something: the UDP target is cleared, a path
// that is not available is replaced by the first available one, an absent codec module
// by the next present one. ok = 0 when anything but a UDP target other than 1 had to
// change. With no path at all available, path 0 and "TQ27m_ChkSelx -> ... Err1". The
// repaired selector is written back and returned.
int TQ27m_ChkSelx(int& Sx, int& ok);

// One line from (row, column): group, module (number + 1 and its board position), UDP
// target and the board of the path; labels in colour 7, values in colour 10.
void TQ27m_ShowSx(int Sx, int row, int column);

// UDP routing: low byte 3 sends through the host board (gUdp_PC = 0), 0x10 to 0x13 do
// not (gUdp_PC = 1); anything else is reported and changes nothing.
void TQ27m_SelIP_Brd(int Sx);
// UDP routing by module: not served through the host board.
void TQ27m_SelIP_Mod(int Sx);
// Codec-board select before paths 0 to 2: path 0 selects the codec boards and the
// module (when it is not the selected one already; an absent module is served by the
// next present one); any other selector releases the codec boards. The module is
// selected when it is not the one selected already or the selection has not been made.
void TQ27m_SelDprMod(int Sx);
