// A terminal on an FPGA UART of the host board.
#pragma once

// "< BASIC TERM - PRESS ESC TO EXIT >": typed keys go out on the serial port, received
// text is printed; Esc ends it.
void BasicTerm(int port);
