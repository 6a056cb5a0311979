// The host board FPGA's serial line logger: it records what one of its serial lines
// carries into an 8 KB buffer, behind indexes 56 to 59 of the register file at
// G.gQ4mIoBase (0x350):
//   56, 57  write: baud divisor (125 MHz / rate, rounded) low and high byte; read: the
//           write counter, bits 14-0 the count and bit 15 a flag
//   58      mode: bits 3-0 the line (0 "Jp", 1 "TQ27Q", 2 "J27", 3 "TQ27L", 4 "VSC",
//           5 "UA352"), bit 4 the latch enable
//   59      write: 1 latch the write counter (with the latch enable), 2 reset it; read:
//           the next byte of the buffer
#pragma once
#include <span>

#include "console/menu_kit.h"

// "Rx Logging Menu": the rate (B), the mode (M), the latch (R) and reset (Z) of the
// counter, the buffer saved to "SerLog.txt" in the program folder (S) and shown (V);
// returns on Q or Esc. The file: "Serial Line Log mm-dd-yyyy hh:mm:ss RdCnt=" and the
// counter (flag digit, "/", five decimal digits), CR LF, then the 8192 bytes as they are.
void ShowRxLogMenu();

// The menu's key table, for its tests.
struct RxLogMenuState;
std::span<const MenuKey<RxLogMenuState>> RxLogMenuKeys();
