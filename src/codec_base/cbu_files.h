// Picture files of type "cbu": the picture of codec channel 0 that the uncompressed
// picture menu keeps in two 4 MB buffers of a module's codec buffer (at byte addresses 0
// and 0x400000), nMB macroblocks of 256 bytes each. The file has no header: the nMB
// bursts from address 0, then the nMB bursts from 0x400000, each a byte-exact image (see
// the burst files of codbuf.h); it says nothing of nMB, so the split between the parts
// follows the nMB given when it is written or read.
//
// Both ask for the file in the selector (Esc there ends them and touches no file), show
// "Save " or "Get " and the name at row 1 and the burst address at row 1, column 71
// every 64 KB; Esc between two bursts ends the current part only. The module matters
// only on the host path (codbuf.h).
#pragma once

// Saves both buffers to a file, an existing one replaced.
void Tq27n_SaveCbu(int module, int nMB);
// Loads a file into both buffers. The current folder is made the program folder before
// the selector opens and is not put back afterwards (so files named later without a
// folder are found there, or wherever the operator walked in the selector). A file shorter than two
// parts fills the burst it ends in with zeros and leaves the rest of that part as it was.
void Tq27n_GetCbu(int module, int nMB);
