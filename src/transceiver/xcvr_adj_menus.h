// The codec-module screens that tune the transceiver channels of the module selected
// last (VSelMod) by hand while the receive counters run below. Both step through the
// channels first to last (the low bytes of both are used) and return on Q or Esc.
#pragma once

// The analogue settings: pre-emphasis taps, output swing, the three equaliser gains of
// the receiver, termination, high-rate mode, bandwidth and slew rate; below them the
// inputs' PVID and CRC errors, or (key G) the 10GbE receive statistics.
void Xcvr_PmaAdjMenu(int first, int last);
// The 11 DFE taps, with the 10GbE receive statistics below them.
void Xcvr_DfeAdjMenu(int first, int last);
