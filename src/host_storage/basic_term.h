// A terminal on an FPGA UART of the host board or a codec base board.
#pragma once

// "< BASIC TERM - PRESS ESC TO EXIT >" on port 1 (the host board's switch), 2 or 3 (the
// switches of codec base boards 1 and 2) at 115200 baud: typed keys go out, received
// text is printed; Esc ends it. Another port shows "Invalid serial port # supplied".
void BasicTerm(int port);
