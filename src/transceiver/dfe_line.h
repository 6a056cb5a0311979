// The one-line DFE control that the transceiver test screens embed: the lane's DFE mode
// and taps on one row, switched between adapting and held, and the held taps stepped or
// typed one at a time; optionally the module's link error counters refreshed beside it.
#pragma once

// Runs the line at (row, col) of the caller's screen until Q or Esc (the row is cleared
// then). Keys: 0 to 3 mode off, 3, 7, 11 taps; T adapt; M adapt and hold what was found;
// Left / Right the tap; Up / Down, PgUp / PgDn, Del step it by 1, 10 or set it to 0;
// Enter types it (held only); space clears the link error counters. A held tap is kept
// within its screen limits before all taps are written. With a counter row other than
// 0 the counters of kind cntKind are drawn at (cntRow, cntCol) on every refresh. The tap
// set and the selected tap are kept from one call to the next.
void TQ27m_DfeMenu(int Sx, int lane, int row, int col, int cntRow, int cntCol, int cntKind);

// Forgets the kept taps and selection (program start).
void ResetDfeLine();
