// Eye pictures of an FPGA module's receive lane from single eye-monitor counts: the
// centre search over all 128 phase steps at the data slicer, the full and the fast scan
// of 64 phase steps around the centre over the offsets -31 to 31, and the automatic
// measurement of the eye's edges, centre and vertical opening.
//
// EyeMap: counts by row 0 to 63 and vertical offset -31 to 31. Row r is phase step
// (window offset + r), less 128 above 128; column 0 is the data slicer level. The
// scans cap counts at 0xFFFE and write 0xFFFF where they did not measure; column 0
// holds the centre counts as measured. Callers own the map and may pass one with wider
// rows (an EomMap): only the columns -31 to 31 are touched. A map without a shape is
// given this one.
//
// A selector no register road serves is refused once, before anything is measured,
// with "<routine> - Invalid value for Sx: 0x<Sx>"; every count of that scan then reads
// as the refused count (1000), so that the map shows no eye.
#pragma once
#include "base/barray.h"

using EyeMap = BArr2<int>;
inline constexpr int kEyeRows = 64;
inline constexpr int kEyeCols = 31;  // offsets -31 to 31
inline constexpr int kEyeUnmeasured = 0xFFFF;
inline constexpr int kEyeCountCap = 0xFFFE;
// The error limit the eye screens scan with.
inline constexpr int kEyeLimit = 0x8000;

// Gives the map its shape (rows 0 to 63, offsets -31 to 31), every count 0.
void DimEyeMap(EyeMap& map);

// The centre search (TQ27m_EyeCenter forwards to TQ27m_EyeCenterScan; the second
// argument is not used): counts at offset 0 for steps 1 to 128 (the first one with
// first flag 1), the first run of 5 error-free steps widened both ways into the eye,
// the window offset s (1 to 160) that centres it in the 64 rows, and the eye's first and
// last error-free step as rows of the window (left, right; 1 to 128). Without a run:
// s 32, left = right = 96. An eye is present when left < right. Column 0 of the map gets
// the counts of the window's steps. Called within TQ27m_OdiBegin / TQ27m_OdiEnd.
void TQ27m_EyeCenter(int Sx, int unused, int& left, int& right, int& s, EyeMap& map);
void TQ27m_EyeCenterScan(int Sx, int unused, int& left, int& right, int& s, EyeMap& map);

// Older forms of the centre search, which no screen calls; same arguments, their counts in
// a table of their own (EyeCenterCount keeps the current search's).
// The first: counts at offset 0 for steps 1 to 128, none with the first flag; the first
// run of 3 error-free steps without wrapping round step 128; s centres the run up to the
// first erroring step after it in the 64 rows, kept within 1 to 65 (32 without a run);
// left and right are the run's first and last step as rows of the window, unwrapped
// (without a run -32 both).
void TQ27m_EyeCenterOld(int Sx, int unused, int& left, int& right, int& s, EyeMap& map);
// A copy of TQ27m_EyeCenterScan that adds 128 to s, left and right only below 0.
void TQ27m_EyeCenterScanOld(int Sx, int unused, int& left, int& right, int& s, EyeMap& map);

// Full scan (the option word only goes to TQ27m_OdiBegin): centre search, then per row
// both directions from offset 1 outwards until a count above the limit; the row number
// + 1 shows at row 1, column 77 while it runs.
void TQ27m_EyeScan(int Sx, int lane, int option, int limit, EyeMap& map);
// Fast scan: rows 1, 4, ..., 61 and the odd offsets only, each count copied to the rows
// beside it (row 61's to row 63 too) and to the next even offset.
void TQ27m_EyeScanFast(int Sx, int lane, int option, int limit, EyeMap& map);

// Automatic measurement: the centre search, then the vertical opening at the eye's
// middle step. Without an eye left is -1 and the other results are not written.
void TQ27m_EyeAuto(int Sx, int lane, int option, int& left, int& right, int& centre, int& down, int& up,
                   EyeMap& map);
// The vertical opening at a phase step: up the last error-free offset above the data
// slicer (31 when all are), down the same below (-31); an error at the slicer itself
// gives up -1 and down 1. Called within TQ27m_OdiBegin / TQ27m_OdiEnd.
void TQ27m_EyeVOpen(int Sx, int step, int& down, int& up);

// The centre counts of the last centre search, by phase step 1 to 128.
int EyeCenterCount(int step);
