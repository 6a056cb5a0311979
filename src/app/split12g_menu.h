// The "Split 12G" menu: a software phase-locked loop that keeps the fill level of the
// selected codec module's 12G split FIFO at its middle by steering the genlock DAC, with
// the DAC, the FIFO phase select and a debug register set by hand.
#pragma once

// Runs until "Q" or Esc; every pass (30 ms) shows the DAC, the FIFO level and the loop
// values and, with the loop on ("1"; "0" turns it off), writes DAC = 2048 + integral /
// 100 + error / 10, the error being the level - 512 limited to -10 to +10.
void Tq27n_Split12GMenu();
