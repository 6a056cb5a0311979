// The codec board's "Video Status:" screen.
#pragma once

// The selected module's genlock status bits and the CRC and PVID error totals of its
// first four video inputs, refreshed every 20 ms: a space starts the totals again, any
// other key leaves.
void DisVidGlkStat();
