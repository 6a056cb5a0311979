// The board information table of the N4M codec boards, as detection left it.
#pragma once

// Prints from the cursor row, labels in one colour and values in the bright colour (the
// dim one for a base board that is not fitted and for modules not present):
//   the two base boards' ID, IDE, RBF, PCB and each position's microcontroller version
//   and PSU byte; the genlock and codec base board IDs, the active module count and the
//   validated modules in binary; a grid of the eight modules (present, base-board port,
//   position, FPGA port, PSU byte); and the module firmware versions (read anew) in two
//   rows of 64 characters, or "Not Available!" without modules.
// The cursor ends on the row below, in colour 7.
void N4m_DisBrdInfo(int labelColour, int dimColour, int brightColour);
