// CRC and PVID error counters of the codec module's video inputs. The module counts the
// errors of each input in one byte (0x1040 + i: CRC errors in bits 6-0, a PVID error in
// bit 7), taken over when 1 is written to it; 0x1020 + i is the input's status byte
// (bit 5: locked). The program adds the counts up in totals per input, held at 255,
// that live for the whole run and are shared by every screen that shows them.
#pragma once

// The most inputs the totals hold.
inline constexpr int kCrcPvidInputs = 20;

// One refresh of inputs 0 to inputs - 1 (10 and 11 are skipped: no access, no line) on
// consecutive rows from firstRow, through the codec module selected last: with labels
// 1 each row's label is drawn; with clear 1 each input's totals start again from 0 (and
// its counter is taken over once more before the read). Both flags are 0 afterwards.
// More inputs than the totals hold are refused ("Xcvr_ShowCrcPvidErr - Too many inputs:
// <count>"); nothing is read or drawn and the flags stay.
void Xcvr_ShowCrcPvidErr(int firstRow, int inputs, int& labels, int& clear);

// Every total back to 0 (program start).
void ResetCrcPvidTotals();
