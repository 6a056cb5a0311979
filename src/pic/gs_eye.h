// The eye-opening scan of a GS chip (gs_spi.h), run by the board's PIC in its debug mode
// (the caller opens it) on one ESC 0x10 command:
//   ESC 0x10, unit - 1, phase step << 4 | vertical step, phase start, phase end,
//   vertical start, vertical end
// The PIC answers with blocks, each a count n (2 bytes, high first) and n count bytes
// (0 to 255), vertical by vertical and phase by phase within each; n = 0 ends the
// stream, n = 0xFFFF is the chip's error (unlocked) and ends it too.
//
// The scan of the whole eye asks phases 0 to 126 in steps of 2 (the 64 rows of an
// EyeMap) and verticals 0 to 248 in steps of 4 (vertical code 4r is offset 31 - r).
// Points the scan did not receive (the command ended early) read 0xFFFF (not measured).
#pragma once
#include "pic/sdi_link.h"
#include "transceiver/eye_scan.h"

// Written once for both layers: the counts go to G.gEomBuf from element 0 (bytes beyond
// its end are dropped); returns how many arrived. Faults: "<layer>_GS_EOM_Cmd - ErrorN
// Nbr: 0x" and the serial error of a count, "... - ErrorD Nbr: 0x" of the data, and
// "... - Error from GS (unlocked?)" for the chip's error answer.
int GsEomCmd(const SdiLink& link, int unit, int phaseStep, int vertStep, int phaseStart, int phaseEnd, int vertStart,
             int vertEnd);
// The scan of the whole eye into the map (given its shape): one command, or on a
// selector whose low byte is 0x12 eight pieces of 8 verticals (the last piece's eighth
// vertical, code 252, is dropped).
void GsEyeScan(const SdiLink& link, int unit, EyeMap& map);
// The same with the pieces chosen by the caller.
void GsEyeScanInto(const SdiLink& link, int unit, bool inPieces, EyeMap& map);

void Zulp_GS_EOM_Cmd(int Sx, int unit, int phaseStep, int vertStep, int phaseStart, int phaseEnd, int vertStart,
                     int vertEnd);
// The scan, then Zulp_GS_EyeCentre.
void Zulp_GS_EyeScan(int Sx, int unit, EyeMap& map);
// Turns the phase rows so that the closed part of the eye lies at row 0 and the open eye
// in the middle: per row j, S(j) is the sum of the counts at offsets -1, 0 and 1; a row is
// closed when S summed over rows j - 3 to j + 3 (round the 64 rows) exceeds 42. With C
// closed rows, L the run of rows like row 0 from row 0 on, and a = L - C / 2 when row 0 is
// closed, else L + C / 2, the new row j is the old row (a + j) mod 64.
void Zulp_GS_EyeCentre(EyeMap& map);
void Tulp_GS_EOM_Cmd(int unit, int phaseStep, int vertStep, int phaseStart, int phaseEnd, int vertStart, int vertEnd);
// The scan in one command, not centred.
void Tulp_GS_EyeScan(int unit, EyeMap& map);
