// The codec modules into a known state: their default registers, the re-initialisation
// of every codec channel from the settings, and the check that each module's code was
// loaded by its EPLD.
#pragma once

// Writes the default codec registers to every module and channel, one module-DPRAM
// queue each (the generation rows by G.gEnN4M, the UltraHD rows by bits 4-5 of
// G.gOutNewStd), sends the last one again, and sets G.gCodExtLC, G.gCodLpMd and
// G.gCodAddInc from bit 5 of G.gCodExtReg.
void SetCodDefRegs();

// Re-initialises every codec channel: operating-mode variables, the channel
// initialisation of the fitted generation, the default registers, the output control
// (0xFF00), the mix, rate and phase registers in one queue, the on-screen display ("/T"
// in operating mode 0, else "/Y"), then four frames of the genlock. Returns that wait's
// result: 0, or -1 when a key or a genlock that does not count ended it.
int Full_Reinit_Ch();

// Asks every module of the active range (codec command 0x26) whether its EPLD loaded its
// code; each module that says no is shown on row 24 for 2 s.
void ChkCodDwlMode();
