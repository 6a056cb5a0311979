// The operating modes of the codec module firmware: how many channels a module carries
// and how many DPRAMs it uses for them. G.gNmmFwOpMode holds the mode number; the
// variables derived from it (G.gNmmFwOpMode_Name, G.gNmmChPerMod, G.gNmmChPerModPly,
// G.gNmmNbrDpr) follow only when SetVar_NmmFwOpMode runs, so code that changes the mode
// calls it before the channels are set up again.
#pragma once

// Sets the derived variables for the fitted codec generation (G.gEnN4M): generation 4
// directly, generation 3 after FixN3mFwOpMode. A mode the table does not know gets the
// name "(<low hex digit>)   ??????", one channel and one DPRAM, and a one-second error
// line; the mode number itself is kept.
void SetVar_NmmFwOpMode();

// The steps of SetVar_NmmFwOpMode, called only by it.
// Generation 4: modes 0, 2, 7; sets G.gQ3mTDCh to 1.
void SetVar_N4mFwOpMode();
// Generation 3: modes 0, 2, 4, 5, 8 in true dual channel (G.gQ3mTDCh non-zero), and
// also 1 and 3 otherwise; mode 5 plays 2 of its 4 channels.
void SetVar_N3mFwOpMode();
// Generation 3 normalisation: in true dual channel (G.gQ3mTDCh exactly 1) modes 1 and 3
// become 2; XDCAM and the multi-viewer output are cleared unless HD mode is on and the
// codec base board is the 201.
void FixN3mFwOpMode();
