// The codec modules' SFP link loop test: its live status screen, the eyes of both link
// lanes of all modules, and the uncompressed 10G loop streams.
#pragma once

// "SFP Status N4m": per module of the mask that is present and has an SDI I/O board, the
// counters of its two stream cores, the link configuration and receive mode of lanes 17
// and 19, the eye figures the SDI I/O board reports for its side of each link (every
// 16th pass) and the module temperature with its extremes since the test started (every
// 16th pass, 8 passes later). The test start and the extremes are kept for the whole
// run. Keys: Z restarts the test, C clears the counters when the pass just shown had no
// error, I starts the test streams, F1 to F3 bring the links up (10G, 12.5G preset 1 or
// 2), Y the eyes screen; Esc or F9 leaves. The second argument is not used.
void N4m_SfpStatus(int Sx, int unused, int moduleMask);
// The graphics screen of the eyes of lanes 17 and 19 of each present module of the mask,
// with their openings and figures, scanned again at each key until Esc.
void N4m_EyesAllMod(int Sx, int moduleMask);
// Starts the uncompressed 10G loop streams on the selector's module: its stream cores as
// nodes 1 and 2, stream 4 from core 1 to node 2 and stream 3 from core 2 to node 1.
void N4m_StartNocomp10G(int Sx);
