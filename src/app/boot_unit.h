// The genlock check and the boot of the unit: `ChkGlk` identifies the genlock board (and
// with it the codec-board generation) and makes sure it carries an output standard;
// `BootUnit` runs the host boot tool in modes 1 to 3 and, in every mode, brings up the
// channels, the host FPGA and its transceivers and the codec modules, then publishes which
// access paths are available; `SelVideoStd` lets the user pick the genlock's output standard.
#pragma once

// aglk 1 initialises a genlock without an output standard with the word std; 0 asks the user.
void ChkGlk(int aglk, int std);
void SelVideoStd();
// mode: 0 initialisation only, 1 boot tool, 2 dual configuration ("U"), 3 no host reset.
void BootUnit(int mode);
