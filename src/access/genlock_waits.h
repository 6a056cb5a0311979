// Waits on the genlock board's vertical counter, for acting at a fixed point of the
// video frame: a count, a count in a given field, or a number of frames or fields.
//
// The counter is register 1 of the genlock block at legacy port gGlkIoBase (index
// written at window byte 0x1B001 + port, data read at 0x1B000 + port): bits 6-0 the
// line number divided by 4, bit 7 the field. The waits pause through the clock between
// two reads, so that a wait of a frame costs a few percent of a core, not all of it: a
// pause of kGlkPollPauseUs per whole count that certainly lies before what the wait
// waits for (the wrap into the next field, the count past n).
//
// A counter that does not move (no genlock board: the port reads 0xFF; or a stopped
// board) must not hang the program, so every counter wait gives up after
// kGlkWaitLimitS seconds of the seconds timer. Nothing else ends a counter wait early:
// play and record start on one, and a key must not start them at an arbitrary line. The
// frame and field waits look at the keyboard only between their counter waits, and
// treat a counter wait that gave up as a key: they return -1.
#pragma once

// How long one counter wait may take: five frames of the slowest standard (25 Hz). A
// running counter passes any count within one frame; this is only the way out when it
// does not.
inline constexpr double kGlkWaitLimitS = 0.2;

// The pause per count between two counter reads. A count lasts 4 lines, at least 59.3 us
// (1080p at 60 Hz; 256 us in 625i): the pauses and a read stay under the counts they
// cover, so a wait sees every count and ends within one count of its target (a few
// microseconds more for the kernel's wake-up on the real clock).
inline constexpr int kGlkPollPauseUs = 50;

// Results of the counter waits.
inline constexpr int kGlkWaitDone = 0;        // the counter passed the count
inline constexpr int kGlkWaitNoCounter = -2;  // the counter did not get there in time

// Waits until the count is greater than n, never in the part of a field already past n
// when called: above n it first waits for the counter to wrap into the next field.
// field = bit 7 of the last read.
int Glk_WaitVcnt(int n, int& field);
// Glk_WaitVcnt (n), and once more when the field it ended in is not f.
int Glk_WaitVcntFld(int f, int n);
// Glk_WaitVcnt (n), field ignored.
int Glk_WaitVcntAny(int n);

// N frames (count 10 of field 0) or N fields (count 10 of any field); after each one a
// key read without waiting: a key (consumed) or a counter wait that gave up ends the
// wait with -1, otherwise 0. N = 0 touches nothing.
int Glk_WaitNFrm(int nFrames);
int Glk_WaitNFld(int nFields);
// Glk_WaitNFrm with a 1 ms pause before each frame and a "." printed at the cursor after
// every 24th frame.
int Glk_WaitNFrmDot(int nFrames);

// Reads the genlock's standard flags (register 4) into g50Hz, gn1125, gHdGl, gHdMd and
// gStd.
void Glk_RdStd();
