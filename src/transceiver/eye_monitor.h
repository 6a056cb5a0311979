// The on-die eye monitor of an FPGA module's transceiver receive lane: one error count at
// one point (phase step, vertical offset), the building block of every eye picture.
//
// The monitor's registers lie in the selected lane's reconfiguration window (offsets
// from gGxBase on the selector family, as they stand on the codec-module family):
//   0x50C bits 7-2 offset magnitude, bits 1-0 mode (2 monitoring)
//   0x510 bit 2 offset sign (1 for 0 and up); 0x514 bits 6-0 the phase code
//   0x530 bits 5-0 test bus select (0x2D status, 0x2C count high, 0x2B count low)
//   0x5A0 bits 4-3 counter half; 0x5A4 bits 2-0 counter control (4, 6, 7 start a count)
//   0x5DC the test bus: bit 1 count finished, or the count byte selected
// A count is the sum of the two 16-bit half counts (0 to 2 x 65535); 0 means no sample
// disagreed with the data at that point.
//
// A scan: TQ27m_OdiBegin, counts with first flag 1 on the first and 0 on the others (the
// first one captures the register bits the count leaves alone), TQ27m_OdiEnd.
#pragma once

// The result of a count on a selector that no register road serves.
inline constexpr int kOdiRefused = 1000;
// The phase steps and vertical offsets a count takes.
inline constexpr int kOdiSteps = 128;
inline constexpr int kOdiOffsetMax = 31;

// The count on the module the selector names (phase step 1 to 128, offset -31 to 31).
// Low byte 0 to 2: TQ27m_odi_PatChkDir; 3: TQ27m_odi_PatChkUdp. Any other selector, which
// no register road serves, is refused before anything is accessed: "TQ27m_odi_PatChk -
// Invalid value for Sx: 0x<Sx>" and kOdiRefused.
int TQ27m_odi_PatChk(int Sx, int first, int step, int offset);

// The variants, each keeping its own saved register bits (captured when first is 1;
// zeros until then). Refused accesses are those of the register roads.
// One register at a time: every field written as a whole word (saved bits OR field),
// the finished bit polled at most 6 times ("*" at row 1, column 80 when it never came).
int TQ27m_odi_PatChkDir(int Sx, int first, int step, int offset);
// Its older form, which no screen calls, with saved bits of its own: the same count, but
// the second half waits for the configuration busy bit (TQ27m_WaitGxCfg) between the
// control steps 6 and 7.
int TQ27m_odi_PatChkDirOld(int Sx, int first, int step, int offset);
// Three UDP batch exchanges a count, no poll. A half counts 0xFFFF unless every batch
// up to the one that brings its count came back good: a batch lost or refused on the way
// leaves its count undone or unread.
int TQ27m_odi_PatChkUdp(int Sx, int first, int step, int offset);
// The writes of each half in one UDP batch exchange; poll and count reads one at a time.
int TQ27m_odi_PatChk21(int Sx, int first, int step, int offset);
// A masked write for every field; no saved bits (first is not used).
int TQ27m_odi_PatChk5(int Sx, int first, int step, int offset);

// Selects the lane's receive side and switches its monitor on (the third argument is
// not used); and off again, handing the reconfiguration bus back.
void TQ27m_OdiBegin(int Sx, int lane, int option);
void TQ27m_OdiEnd(int Sx);

// The count on the codec module selected for the codec-board mailbox, in the channel the
// caller selected, with the reconfiguration bus taken by the caller.
int Xcvr_OdiPatChk(int step, int offset);
