// The host board FPGA's PLL phase steps, through its control register pair.
#pragma once

// Steps the phase counter of the PLL with that control register index, interactive until
// Q or Esc.
void AdjC4PllPhase(int& index);
